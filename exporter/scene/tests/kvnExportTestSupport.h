#ifndef KVN_EXPORT_TEST_SUPPORT_H
#define KVN_EXPORT_TEST_SUPPORT_H

// A run time with the block classes and the export device, one metric
// drawing, a shell entity whose faces, normals, texture coordinates and
// materials a test sets, and helpers to fill the drawing.
#include "kvnExportGeometryDevice.h"

#include "kvnCaptureTestFixture.h"
#include "kvnDbXBlock.h"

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
class kvnTestShell : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnTestShell);
  std::vector<OdGePoint3d> vertices;
  std::vector<OdInt32> faces;
  std::vector<OdDbStub*> faceMaterials;
  std::vector<OdGeVector3d> faceNormals;
  std::vector<OdUInt8> faceVisibility;
  std::vector<OdGeVector3d> vertexNormals;
  std::vector<OdGePoint3d> mapping;
  OdDbObjectId traitsMaterial;  // set in the traits before the shell when valid
  OdDbObjectId child;           // drawn after the shell when valid

  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    if (traitsMaterial.isValid())
      pWd->subEntityTraits().setMaterial(traitsMaterial.stub());
    OdGiFaceData faceData;
    if (!faceMaterials.empty())
      faceData.setMaterials(const_cast<OdDbStub**>(faceMaterials.data()));
    if (!faceNormals.empty())
      faceData.setNormals(faceNormals.data());
    if (!faceVisibility.empty())
      faceData.setVisibility(faceVisibility.data());
    OdGiVertexData vertexData;
    if (!vertexNormals.empty())
      vertexData.setNormals(vertexNormals.data());
    if (!mapping.empty())
      vertexData.setMappingCoords(mapping.data());
    pWd->geometry().shell(OdInt32(vertices.size()), vertices.data(), OdInt32(faces.size()), faces.data(), nullptr,
                          &faceData, &vertexData);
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
    const OdGeVector3d o = corner.asVector();
    shell->vertices = {OdGePoint3d(0, 0, 0) + o, OdGePoint3d(1, 0, 0) + o, OdGePoint3d(1, 1, 0) + o,
                       OdGePoint3d(0, 1, 0) + o};
    shell->faces = {3, 0, 1, 2, 3, 0, 2, 3};
    return shell;
  }
  OdDb3dSolidPtr box(double size) { return CaptureDrawingTest::box(size, size, size); }
};

#endif
