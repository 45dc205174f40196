// The filed record of the building, as a drawing file holds it: its
// parameters, pillar flags, meshes, pitched roof, terrain edges, patio ids,
// materials, units, bill of materials and IFC identity. The first byte says
// whether the drawing carries the format stamp (0x80; without it the reader
// of the older layout runs) and whether the building is also built in a
// drawing, as an edit builds it (0x40). A refused record must leave the
// building's own fields as they were; one that reads must write and read back
// the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSiteEntity.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbTaggedFiler.h"
#include "kvnDbBuilding.h"
#include "kvnDbPitchedRoof.h"
#include "kvnOCMaterialManager.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbXSpline, kvnDbPitchedRoof, kvnDbBuilding>;
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzBuildingSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbBuildingPtr building = kvnFuzzClosedEntityIn<kvnDbBuilding>(
      pDb, kvnFuzzPoints({OdGePoint3d(0, 0, 0), OdGePoint3d(8, 0, 0), OdGePoint3d(8, 6, 0), OdGePoint3d(0, 6, 0)}));
  building->disableRebuild();
  SBuildingParameters params;
  params.setDefaults(pDb);
  params.WallType = WALL_TYPE_PILLAR;
  params.PillarFlags.append(true);
  params.PillarFlags.append(false);
  building->setParams(params, false);
  buildingEdge edge;
  edge.StartParam = 0.25;
  edge.EndParam = 0.75;
  OdArray<buildingEdge> edges;
  edges.append(edge);
  building->setEdge(edges, false, false);
  building->setMaterialManager(std::make_shared<kvnOCMaterialManager>());
  // Unbuilt: the meshes of a build would make the seed a megabyte.
  const std::vector<OdUInt8> record = kvnFuzzRecordOf(building, pDb);
  // Version 4 in the older layout: the version word, the outline, then the
  // fields without the version 5 flags and without the IFC identity.
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  filer->wrInt32(4);
  building->kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrInt8(Plane);
  for (int i = 0; i < 10; ++i)
    filer->wrDouble(0.25 * (i + 1));
  building->meshes().dwgOutFields(filer);
  filer->wrBool(false);
  filer->wrInt16(0);
  filer->wrInt32(0);
  filer->wrBool(false);
  building->dwgOutPlacedObjects(filer);
  kvnFieldEntityUnitTransform().dwgOutFields(filer);
  building->getBOMForRead().dwgOutFields(filer);
  const std::vector<OdUInt8> old = filer->takeData();
  std::vector<std::pair<QString, QByteArray>> out;
  kvnFuzzAddStampedSeeds(out, QStringLiteral("building"), record, old);
  // The rebuild form of the stamped record.
  out.emplace_back(QStringLiteral("building-rebuilt.bin"), QByteArray(1, char(0xC0)) + out.front().second.mid(1));
  return out;
}

int kvnFuzzBuilding(const uint8_t* data, size_t size)
{
  SetUp::start();
  kvnDbBuildingPtr building = kvnDbBuilding::createObject();
  return kvnFuzzStampedRecordBody(data, size, building, "building", [&] {
    if (building->isInitialised() || building->meshes().getMeshCount() != 0 || building->materialManager() ||
        !building->patioIds().isEmpty() || building->getHatZone() != nullptr)
      kvnFuzzFail("a refused building record left a half-read building");
  }, [&] {
    kvnFuzzRebuildInDrawing(data, size, kvnDbBuilding::createObject(),
                            [](OdDbEntity* entity) { static_cast<kvnDbBuilding*>(entity)->invalidateBuilding(true, true); });
  });
}
