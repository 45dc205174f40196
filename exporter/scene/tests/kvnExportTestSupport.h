#ifndef KVN_EXPORT_TEST_SUPPORT_H
#define KVN_EXPORT_TEST_SUPPORT_H

// A run time with the block classes and the export device, one metric
// drawing, a shell entity whose faces, normals, texture coordinates and
// materials a test sets, and helpers to fill the drawing.
#include "kvnExportGeometryDevice.h"

#include "kvnCaptureTestFixture.h"
#include "kvnDbXBlock.h"
#include "kvnTestShellGeometry.h"

#include "OdDb3dSolid.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbLayerTable.h"
#include "OdDbMaterial.h"
#include "OdDbServicesTestUtils.h"
#include "OdGiWorldDraw.h"
#include "OdGs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QStringList>

#include <memory>
#include <vector>

// A shell as a test gives it; it may set a material in its traits and draw a
// child entity (by id) inside its own draw.
class kvnTestShell : public OdDbEntity, public kvnTestShellGeometry
{
public:
  ODDB_DECLARE_MEMBERS(kvnTestShell);
  OdDbObjectId traitsMaterial;  // set in the traits before the shell when valid
  OdDbObjectId child;           // drawn after the shell when valid

  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    if (traitsMaterial.isValid())
      pWd->subEntityTraits().setMaterial(traitsMaterial.stub());
    drawShell(pWd->geometry());
    if (child.isValid())
    {
      OdDbObjectPtr object = child.openObject();
      if (const OdGiDrawable* drawable = dynamic_cast<const OdGiDrawable*>(object.get()))
        pWd->geometry().draw(drawable);
    }
    return true;
  }
};
typedef OdSmartPtr<kvnTestShell> kvnTestShellPtr;

// Every file below the folder, relative to it, sorted.
inline QStringList filesBelow(const QString& folder)
{
  QStringList found;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    found << QDir(folder).relativeFilePath(it.next());
  found.sort();
  return found;
}

class ExportDrawingTest : public CaptureDrawingTest
{
protected:
  void SetUp() override
  {
    CaptureDrawingTest::SetUp();
    if (!kvnDbXBlock::desc())
      kvnDbXBlock::rxInit();
    if (!kvnTestShell::desc())
      kvnTestShell::rxInit();
    if (!kvnExportGeometryDevice::desc())
      registerExportDeviceClass();
  }
  void TearDown() override
  {
    m_pDb.release();
    if (kvnExportGeometryDevice::desc())
      unregisterExportDeviceClass();
    kvnTestShell::rxUninit();
    if (kvnDbXBlock::desc())
      kvnDbXBlock::rxUninit();
    CaptureDrawingTest::TearDown();
  }

  using CaptureDrawingTest::insert;
  OdDbObjectId insert(OdDbObjectId block, const OdGeMatrix3d& transform, OdDbObjectId owner, OdDbObjectId material)
  {
    const OdDbObjectId id = insert(block, transform, owner);
    OdDbEntityPtr(id.safeOpenObject(OdDb::kForWrite))->setMaterial(material);
    return id;
  }
  // A drawing material with a diffuse colour and, when given, a diffuse map.
  OdDbObjectId newMaterial(const OdString& name, OdUInt8 r = 200, OdUInt8 g = 100, OdUInt8 b = 50,
                           const OdString& diffuseMap = OdString())
  {
    OdDbDictionaryPtr dictionary = m_pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(name);
    OdDbMaterialColor color;
    OdCmEntityColor rgb;
    rgb.setRGB(r, g, b);
    color.setColor(rgb);
    OdDbMaterialMap map;
    map.setSourceFileName(diffuseMap);
    material->setDiffuse(color, map);
    return dictionary->setAt(name, material);
  }
  OdDbObjectId newLayer(const OdString& name, OdDbObjectId material)
  {
    OdDbLayerTablePtr table = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(name);
    if (material.isValid())
      layer->setMaterialId(material);
    return table->add(layer);
  }
  // A unit square in the XY plane as two triangles, facing +Z.
  kvnTestShellPtr square(const OdGePoint3d& corner = OdGePoint3d::kOrigin)
  {
    kvnTestShellPtr shell = kvnTestShell::createObject();
    shell->setUnitSquare(corner);
    return shell;
  }
  OdDb3dSolidPtr box(double size) { return CaptureDrawingTest::box(size, size, size); }
};

#endif
