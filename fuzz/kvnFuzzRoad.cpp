// The filed records of the road, as a drawing file holds it: its sections and
// their blocks, profile, meshes, materials and outline; and of the road
// junction: its parameters, join points, placement, outline, meshes,
// materials, units and IFC identity. The first byte says
// whether the drawing carries the format stamp (without it the reader of the
// older layout runs). A refused record must leave the road's own fields as
// they were; one that reads must write and read back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSiteEntity.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbTaggedFiler.h"
#include "kvnDbRoad.h"
#include "kvnDbRoadJunction.h"
#include "kvnOCMaterialManager.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbXSpline, kvnDbRoad, kvnDbRoadJunction>;
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzRoadSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbRoadPtr road = kvnDbRoad::createObject();
  OdGePoint3dArray points;
  for (int i = 0; i < 3; ++i)
    points.append(OdGePoint3d(10.0 * i, (i % 2) * 3.0, 0.0));
  road->setPassingPoints(points, kvnDbXSpline::PointTangentsMode::Spline);
  kvnFuzzPlaceInModelSpace(pDb, road.get());
  CRoadSectionManager rural;
  kvnDbRoad::createSection(ROAD_SECTION_RURAL, rural);
  road->setParams(ROAD_SECTION_RURAL, rural, false);
  OdArray<double> elevations;
  for (double e : {0.5, 1.0, 1.5})
    elevations.append(e);
  road->setPointsElevation(elevations, false);
  road->setMaterialManager(kvnDbRoad::createMaterialManager(pDb));
  // Unbuilt: the meshes of a build would make the seed a megabyte.
  const std::vector<OdUInt8> record = kvnFuzzRecordOf(road, pDb);
  // Version 2 in the older layout: the version word, the spline, then one
  // section (the current type's) and the fields up to the outline.
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  filer->wrInt32(2);
  road->kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrInt32(ROAD_SECTION_RURAL);
  road->sectionManager(ROAD_SECTION_RURAL).dwgOutFields(filer);
  road->elevationProfile().dwgOutFields(filer);
  road->meshes().dwgOutFields(filer);
  filer->wrBool(true);
  road->materialManager()->dwgOutFields(filer);
  filer->wrInt16(OdInt16(elevations.size()));
  for (double e : elevations)
    filer->wrDouble(e);
  road->outline().dwgOutFields(filer);
  const std::vector<OdUInt8> old = filer->takeData();
  std::vector<std::pair<QString, QByteArray>> out;
  kvnFuzzAddStampedSeeds(out, QStringLiteral("road"), record, old);
  return out;
}

int kvnFuzzRoad(const uint8_t* data, size_t size)
{
  SetUp::start();
  kvnDbRoadPtr road = kvnDbRoad::createObject();
  return kvnFuzzStampedRecordBody(data, size, road, "road", [&] {
    ROAD_SECTION_TYPE type = ROAD_SECTION_NONE;
    road->getParams(type);
    if (type != ROAD_SECTION_ROAD || road->meshes().getMeshCount() != 0 || road->materialManager() != nullptr ||
        road->outline().vertexCount() != 0)
      kvnFuzzFail("a refused road record left a half-read road");
  });
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzRoadJunctionSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbRoadJunctionPtr junction = kvnDbRoadJunction::createObject();
  kvnFuzzPlaceInModelSpace(pDb, junction.get());
  junction->setMaterialManager(kvnDbRoadJunction::createMaterialManager(pDb));
  SRoadJunctionParams params;
  params.setDefaults(pDb);
  params.JunctionType = JUNCTION_TWO_SIDES;
  params.CreateZebraCrossingTop = true;
  junction->setParams(params, true);
  // The built record without its meshes (they would make the seed a third of
  // a megabyte; the mesh cache has its own target): version 6 in the current
  // layout, and version 5 in the older one, the version word before the
  // entity's fields and no IFC identity.
  auto layout = [&](bool legacy) {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
    const OdInt32 version = legacy ? 5 : 6;
    if (legacy)
      filer->wrInt32(version);
    junction->OdDbEntity::dwgOutFields(filer);
    if (!legacy)
      filer->wrInt32(version);
    junction->params().dwgOutFields(filer, version);
    for (int index : {1, 2, 4, 3})
      junction->joinPoint(index).dwgOutFields(filer);
    OdGePoint3d origin;
    OdGeVector3d x, y, z;
    junction->placement().getCoordSystem(origin, x, y, z);
    filer->wrPoint3d(origin);
    filer->wrVector3d(x);
    filer->wrVector3d(y);
    filer->wrVector3d(z);
    junction->perimeter().dwgOutFields(filer);
    CEntityMeshManager().dwgOutFields(filer);
    filer->wrBool(!legacy);
    if (!legacy)
      junction->materialManager()->dwgOutFields(filer);
    junction->unitTransform().dwgOutFields(filer);
    if (!legacy)
      junction->ifcData().dwgOutFields(filer);
    return filer->takeData();
  };
  const std::vector<OdUInt8> record = layout(false);
  const std::vector<OdUInt8> old = layout(true);
  std::vector<std::pair<QString, QByteArray>> out;
  kvnFuzzAddStampedSeeds(out, QStringLiteral("roadjunction"), record, old);
  return out;
}

int kvnFuzzRoadJunction(const uint8_t* data, size_t size)
{
  SetUp::start();
  kvnDbRoadJunctionPtr junction = kvnDbRoadJunction::createObject();
  const SRoadJunctionParams before = junction->params();
  return kvnFuzzStampedRecordBody(data, size, junction, "road junction", [&] {
    if (junction->params() != before || junction->getMeshManager().getMeshCount() != 0 ||
        junction->materialManager() != nullptr || junction->perimeter().vertexCount() != 0 ||
        junction->joinPoint(1).valid)
      kvnFuzzFail("a refused road junction record left a half-read junction");
  });
}
