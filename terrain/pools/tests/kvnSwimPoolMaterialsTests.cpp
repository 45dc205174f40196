// The pool's material slots and how its meshes answer markers.
#include "kvnSwimPoolTestFixture.h"

#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"

#include "OdDbDictionary.h"
#include "OdDbIdMapping.h"
#include "OdDbMaterial.h"
#include "OdGeLine3d.h"

#include "OdDbSubentPath.h"
#include "../../builders/tests/kvnCloneCopies.h"

namespace {

class SwimPoolMaterialsTest : public SwimPoolFixture
{
};

} // namespace

TEST_F(SwimPoolMaterialsTest, TwentySlotsWithTheirFiledSpellings)
{
  const std::shared_ptr<kvnOCMaterialManager> manager = kvnDbSwimPool::createMaterialManager(m_pDb);
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->getCount(), 20);
  EXPECT_EQ(manager->iniSectionName(), QStringLiteral("kvnDbSwimPool"));
  struct Case
  {
    int slot;
    const char* key;
    const char* category;
  };
  // Keys and categories are compared character for character, so InfinitiTop, ExtenalWall and
  // Fundation have to stay spelled this way. Keys tell slots apart but categories may repeat:
  // slots 1 and 6 share SwimmingPool/Grid.
  const Case cases[] = {
    { 0, "Coping", "SwimmingPool/Coping" },
    { 1, "InfinitiTop", "SwimmingPool/Grid" },
    { 2, "ExtenalWall", "SwimmingPool/External Wall" },
    { 4, "FootingWall", "SwimmingPool/Fundation" },
    { 6, "InfinitiEnder", "SwimmingPool/Grid" },
    { 19, "WaterFall", "SwimmingPool/Water" },
  };
  for (const Case& c : cases)
  {
    QString key, category;
    manager->getIniName(c.slot, key);
    manager->getMaterialCategory(c.slot, category);
    EXPECT_EQ(key, QLatin1String(c.key)) << c.slot;
    EXPECT_EQ(category, QLatin1String(c.category)) << c.slot;
  }
}

TEST_F(SwimPoolMaterialsTest, MarkersLeadToOnePathAndUnknownMarkersChangeNothing)
{
  // This pool has no outline and is not built, so 17 cannot be the marker of one of its meshes.
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
  addToModelSpace(pool);
  OdDbFullSubentPathArray paths;
  // The marker is passed on as the index of the path without a lookup: 17 goes in and index 17
  // comes out, even with no mesh behind it.
  ASSERT_EQ(pool->getSubentPathsAtGsMarker(OdDb::kEdgeSubentType, 17, OdGePoint3d(), OdGeMatrix3d(), paths), eOk);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(int(paths[0].subentId().type()), 5);
  EXPECT_EQ(paths[0].subentId().index(), 17);
  EXPECT_FALSE(pool->supportGsMarkerMaterial(17));
  EXPECT_TRUE(pool->getGsMarkerMaterial(17).isNull());
  // The status is eOk even though nothing takes the material. A caller that needs to know
  // beforehand has to ask supportGsMarkerMaterial.
  EXPECT_EQ(pool->setGsMarkerMaterial(17, OdDbObjectId()), eOk);
  EXPECT_TRUE(pool->subentPtr(paths[0]).isNull());
}

TEST_F(SwimPoolMaterialsTest, APickedCopingGivesItsWholeSlotTheMaterialAndNothingElse)
{
  kvnDbSwimPoolPtr pool = poolOver(rectangle(0, 0, 10, 5));
  pool->build(true);
  const CEntityMeshManager& meshes = pool->meshes();
  std::vector<int> copings;
  OdGsMarker marker = -1;
  for (int i = 0; i < meshes.getMeshCount(); ++i)
  {
    int slot = -1;
    kvnDbPolyMeshPtr mesh;
    // The order of the conditions matters: getMeshReafIdAt fills in the slot, and the mesh is
    // fetched only when that slot is 0, the coping.
    if (meshes.getMeshReafIdAt(i, slot) && slot == 0 && meshes.getMeshAt(i, mesh))
    {
      copings.push_back(i);
      // After the loop this is the marker of the last coping mesh. Setting the material through it
      // must still reach the other meshes in copings.
      marker = mesh->startGsMarker();
    }
  }
  // With no coping found, the marker would still be -1 and the loop over copings would pass
  // without checking anything.
  ASSERT_FALSE(copings.empty());
  OdDbDictionaryPtr dict = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
  OdDbMaterialPtr material = OdDbMaterial::createObject();
  material->setName(OD_T("Granite"));
  // setAt files the material in the drawing and returns its id. The pool's slots refer to
  // materials by such ids, so the material has to be filed before it can be assigned.
  const OdDbObjectId granite = dict->setAt(OD_T("Granite"), material);
  // Taken before the assignment, so that the check further down can show that the pick did not
  // spread to the entity itself.
  const OdDbObjectId entityWide = pool->materialId();

  ASSERT_TRUE(pool->supportGsMarkerMaterial(marker));
  ASSERT_EQ(pool->setGsMarkerMaterial(marker, granite), eOk);
  // Each mesh is asked with its own start marker, not with the picked one, so a material that
  // reached only the picked mesh fails here.
  for (int i : copings)
  {
    kvnDbPolyMeshPtr mesh;
    ASSERT_TRUE(meshes.getMeshAt(i, mesh));
    EXPECT_EQ(mesh->getGsMarkerMaterial(mesh->startGsMarker()), granite) << i;
  }
  EXPECT_EQ(pool->getGsMarkerMaterial(marker), granite);
  kvnMaterialData slot;
  pool->materialManager()->getMaterialData(0, slot);
  EXPECT_EQ(slot.materialId, granite) << "the slot on the Materials tab";
  EXPECT_EQ(pool->materialId(), entityWide) << "the entity-wide material stays";
  // Refreshing the meshes of slot 0 would bring back the earlier material if the assignment had
  // reached the meshes but not the slot.
  pool->updatePolyMesh(0);
  kvnDbPolyMeshPtr first;
  ASSERT_TRUE(meshes.getMeshAt(copings.front(), first));
  EXPECT_EQ(first->getGsMarkerMaterial(first->startGsMarker()), granite) << "refreshed from the slot";
}

TEST_F(SwimPoolMaterialsTest, TakingOverSlotsPickingAndThePlane)
{
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
  addToModelSpace(pool);
  // Without slots of its own, none given: an empty list, bound to the tab.
  pool->setMaterialManager(nullptr);
  ASSERT_TRUE(pool->materialManager());
  EXPECT_EQ(pool->materialManager()->getCount(), 0);
  EXPECT_EQ(pool->getMaterialUICollecorForRead().materialManager(), pool->materialManager());
  // A panel's slots are copied, not shared.
  const std::shared_ptr<kvnOCMaterialManager> panel = kvnDbSwimPool::createMaterialManager(m_pDb);
  pool->setMaterialManager(panel);
  EXPECT_EQ(pool->materialManager()->getCount(), 20);
  // The pointers are compared because the count cannot tell a copy from the panel's own manager:
  // both have 20 slots.
  EXPECT_NE(pool->materialManager(), panel);
  EXPECT_EQ(pool->getBOMForRead().getPrefix(), OdString(OD_T("SwimPool")));

  OdGePlane plane(OdGePoint3d(1, 2, 3), OdGeVector3d::kXAxis);
  // Starts as kPlanar so that the kNonPlanar expected below can only come from the call. The
  // status is eOk all the same, so callers have to look at the planarity.
  OdDb::Planarity planarity = OdDb::kPlanar;
  EXPECT_EQ(pool->getPlane(plane, planarity), eOk);
  EXPECT_EQ(planarity, OdDb::kNonPlanar);
  EXPECT_TRUE(plane.pointOnPlane().isEqualTo(OdGePoint3d(1, 2, 3))) << "left as it was";

  // Picking goes to the meshes: a line through a built pool hits it, one beside it does not.
  kvnDbSwimPoolPtr built = poolOver(rectangle(0, 0, 10, 5));
  built->build(true);
  int index = -1;
  OdGePoint3d hit;
  // The line is vertical through (5, 2.5), the middle of the 10 by 5 rectangle. OdGeLine3d has no
  // ends, so the height of 10 does not decide the hit.
  EXPECT_EQ(built->rayIntersect(OdGeLine3d(OdGePoint3d(5, 2.5, 10), OdGeVector3d::kZAxis), OdGeMatrix3d(), index, hit,
                                nullptr),
            eOk);
  // At x = 50 the line passes 40 units beside the rectangle. After a miss only the status is
  // checked, not index or hit.
  EXPECT_NE(built->rayIntersect(OdGeLine3d(OdGePoint3d(50, 2.5, 10), OdGeVector3d::kZAxis), OdGeMatrix3d(), index,
                                hit, nullptr),
            eOk);
}

TEST_F(SwimPoolMaterialsTest, ACopyIntoAnotherDrawingTakesItsMeshesMaterialsAlongByName)
{
  kvnDbSwimPoolPtr pool = poolOver(rectangle(0, 0, 10, 5));
  pool->build(true);
  OdDbDictionaryPtr dict = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
  OdDbMaterialPtr material = OdDbMaterial::createObject();
  material->setName(OD_T("Granite"));
  const OdDbObjectId granite = dict->setAt(OD_T("Granite"), material);
  OdGsMarker marker = -1;
  // The loop ends at the first coping mesh, since one marker is enough to give the whole slot its
  // material.
  for (int i = 0; i < pool->meshes().getMeshCount() && marker < 0; ++i)
  {
    int slot = -1;
    kvnDbPolyMeshPtr mesh;
    if (pool->meshes().getMeshReafIdAt(i, slot) && slot == 0 && pool->meshes().getMeshAt(i, mesh))
      marker = mesh->startGsMarker();
  }
  ASSERT_EQ(pool->setGsMarkerMaterial(marker, granite), eOk);

  // The other drawing has a "Granite" of its own: the copy uses it.
  OdDbDatabasePtr other = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  OdDbDictionaryPtr otherDict = other->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
  OdDbMaterialPtr theirs = OdDbMaterial::createObject();
  theirs->setName(OD_T("Granite"));
  const OdDbObjectId theirGranite = otherDict->setAt(OD_T("Granite"), theirs);
  // Ends the write access to the other drawing's dictionary before the copy, which has to find the
  // material of the same name there.
  otherDict.release();
  OdDbObjectId copyId;
  ASSERT_TRUE(kvnWblockCopyOf(m_pDb, pool->objectId(), other, copyId));
  kvnDbSwimPoolPtr copy = copyId.safeOpenObject();
  EXPECT_EQ(copy->buildVersion(), 0u) << "the copy is not built again at its first close";
  int checked = 0;
  for (int i = 0; i < copy->meshes().getMeshCount(); ++i)
  {
    int slot = -1;
    kvnDbPolyMeshPtr mesh;
    // Entries without a slot or without a mesh are passed over, so that the checks below work on a
    // real mesh.
    if (!copy->meshes().getMeshReafIdAt(i, slot) || !copy->meshes().getMeshAt(i, mesh) || mesh.isNull())
      continue;
    const OdDbObjectId used = mesh->getGsMarkerMaterial(mesh->startGsMarker());
    // A mesh may have no material of its own. If it has one, the id must belong to the other
    // drawing, because an id of the source drawing means nothing there.
    if (!used.isNull())
    {
      EXPECT_EQ(used.database(), other.get()) << "mesh " << i;
    }
    if (slot == 0)
    {
      // The id must be the Granite already filed in the other drawing, not a second material
      // brought along by the copy.
      EXPECT_EQ(used, theirGranite) << "mesh " << i;
      ++checked;
    }
  }
  // Guards against a copy without coping meshes, for which the loop would pass unchecked.
  EXPECT_GT(checked, 0);
  // The copy's slots name materials of its own drawing.
  for (int i = 0; i < copy->materialManager()->getCount(); ++i)
  {
    kvnMaterialData data;
    copy->materialManager()->getMaterialData(i, data);
    // Stricter than for the meshes: a null id has no database, so each slot of the copy must name
    // a material.
    EXPECT_EQ(data.materialId.database(), other.get()) << "slot " << i;
  }
}
