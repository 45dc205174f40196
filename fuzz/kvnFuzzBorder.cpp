// The filed record of the terrain border, as a drawing file holds it. The
// first byte says whether the drawing carries the format stamp (without it
// the reader of the older layout runs). A record that reads must write and
// read back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSiteEntity.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbTaggedFiler.h"
#include "kvnDbBorder.h"
#include "kvnDbPolyMesh.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbPolyMesh, kvnDbXSpline, kvnDbBorder>;
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzBorderSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbBorderPtr border = kvnDbBorder::createObject();
  const OdGePoint3dArray points = kvnFuzzPoints(
      {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 4, 0), OdGePoint3d(4, 4, 1), OdGePoint3d(4, 0, 0), OdGePoint3d(0, 0, 0)});
  kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(border.get()));
  border->setDatabaseDefaults(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(border);
  border->setMaterialManager(kvnDbBorder::createMaterialManager(pDb));
  border->setCreaseAngle(40.0, false);
  // A built terrain fills the triangulations and the meshes.
  border->BuildTerrain(OdDbObjectId(), false);
  const std::vector<OdUInt8> record = kvnFuzzRecordOf(border, pDb);
  // The older layout: the version word before the spline's fields, and
  // nothing after the fields that follow the line source.
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  border->kvnTerrainXSplineParent::dwgOutFields(filer);
  const std::vector<OdUInt8> spline = filer->takeData();
  filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  filer->wrInt32(kvnDbBorder::kVersion);
  const std::vector<OdUInt8> version = filer->takeData();
  std::vector<OdUInt8> old = version;
  old.insert(old.end(), spline.begin(), spline.end());
  old.insert(old.end(), record.begin() + std::ptrdiff_t(spline.size() + version.size()), record.end());
  std::vector<std::pair<QString, QByteArray>> out;
  kvnFuzzAddStampedSeeds(out, QStringLiteral("border"), record, old);
  return out;
}

int kvnFuzzBorder(const uint8_t* data, size_t size)
{
  SetUp::start();
  kvnDbBorderPtr border = kvnDbBorder::createObject();
  return kvnFuzzStampedRecordBody(data, size, border, "border");
}
