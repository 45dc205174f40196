// The filed record of the garden wall, as a drawing file holds it: its
// parameters, point heights, materials, meshes, units, bill of materials, the
// IFC records of body and coping and the BIM wall fields. The first byte says
// whether the drawing carries the format stamp (without it the reader of the
// older layout runs). A refused record must leave the wall's own fields as
// they were; one that reads must write and read back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSiteEntity.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbTaggedFiler.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbWall.h"
#include "kvnOCMaterialManager.h"

namespace
{
void registerClasses()
{
  kvnFuzzRegisterClasses<kvnDbPolyMesh, kvnDbXSpline, kvnDbWall>();
}

// A wall along the passing points, appended to model space (open for write).
kvnDbWallPtr wallInModelSpace(OdDbDatabase* pDb, const OdGePoint3dArray& points)
{
  return kvnFuzzSplineEntityIn<kvnDbWall>(pDb, points);
}

bool sameParams(const SWallParameters& a, const SWallParameters& b)
{
  return a.buildMode == b.buildMode && a.elevation == b.elevation && a.wallWidth == b.wallWidth &&
         a.wallHeight == b.wallHeight && a.wallTopHeight == b.wallTopHeight &&
         a.wallTopOverhang == b.wallTopOverhang && a.steppedMode == b.steppedMode && a.wallSide == b.wallSide &&
         a.pointHeights == b.pointHeights;
}
} // namespace

void kvnFuzzRegisterWall() { registerClasses(); }

OdDbObjectId kvnFuzzAddWallWithSwitches(OdDbDatabase* pDb, OdDbObjectId* switches)
{
  registerClasses();
  OdGePoint3dArray points;
  points.append(OdGePoint3d(0, 0, 0));
  points.append(OdGePoint3d(3, 1, 0));
  kvnDbWallPtr wall = wallInModelSpace(pDb, points);
  wall->setPropertySetEnabled(0, 0, L"Pset_WallCommon", false);
  wall->setPropertySetEnabled(1, 1, L"Pset_Warranty", false);
  if (switches)
  {
    OdDbDictionaryPtr dict = wall->extensionDictionary().safeOpenObject();
    *switches = dict->getAt(OD_T("kvnWallPSetSwitches"));
  }
  return wall->objectId();
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzWallSeeds()
{
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  OdGePoint3dArray points;
  for (int i = 0; i < 3; ++i)
    points.append(OdGePoint3d(4.0 * i, (i % 2) * 2.0, 0.0));
  kvnDbWallPtr wall = wallInModelSpace(pDb, points);
  SWallParameters p;
  p.steppedMode = 1;
  p.pointHeights.append(1.0);
  p.pointHeights.append(1.5);
  p.pointHeights.append(2.0);
  wall->setParams(p, false);
  wall->setMaterialManager(kvnDbWall::createMaterialManager(pDb));
  wall->getBOMForWrite().addRow(OD_T("Volume"), kBomVolume, 2.5);
  // Unbuilt: the meshes of a build would make the seed large.
  std::vector<std::pair<QString, QByteArray>> out;
  out.emplace_back(QStringLiteral("wall.bin"), kvnFuzzStampedSeed(true, kvnFuzzRecordOf(wall, pDb)));
  // Version 5 in the older layout: the version word, the spline, then the fields up to the bill.
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  filer->wrInt32(5);
  wall->kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrDouble(p.elevation);
  filer->wrBool(true);
  filer->wrDouble(p.wallWidth);
  filer->wrDouble(p.wallHeight);
  filer->wrDouble(p.wallTopHeight);
  filer->wrDouble(p.wallTopOverhang);
  filer->wrInt16(OdInt16(p.steppedMode));
  filer->wrBool(p.wallSide);
  filer->wrBool(true);
  filer->wrInt8(OdInt8(p.buildMode));
  filer->wrInt16(OdInt16(p.pointHeights.size()));
  for (double h : p.pointHeights)
    filer->wrDouble(h);
  filer->wrBool(true);
  wall->materialManager()->dwgOutFields(filer);
  wall->meshManager().dwgOutFields(filer);
  filer->wrInt32(2);
  filer->wrInt32(0);
  wall->unitTransform().dwgOutFields(filer);
  wall->getBOMForRead().dwgOutFields(filer);
  wall->kvnADbBimWall::dwgOutFieldsHelper(filer);
  out.emplace_back(QStringLiteral("wall-old.bin"), kvnFuzzStampedSeed(false, filer->takeData()));
  return out;
}

int kvnFuzzWall(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  registerClasses();
  kvnDbWallPtr wall = kvnDbWall::createObject();
  const SWallParameters before = wall->getParams();
  const OdDAI::CompressedGUID guid = wall->getWallIfcData()->globalId;
  return kvnFuzzStampedRecordBody(data, size, wall, "wall", [&] {
    if (!sameParams(wall->getParams(), before) || wall->materialManager() || wall->meshManager().getMeshCount() != 0 ||
        wall->getBOMForRead().rowCount() != 0 || wall->getWallIfcData()->globalId != guid ||
        !wall->canCreateWall() || !wall->appliesElevation())
      kvnFuzzFail("a refused wall record left a half-read wall");
  });
}
