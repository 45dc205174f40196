// The road junction as an entity: setters, derived elevations, materials by
// slot and marker, sub-entities, clones within and between drawings, the
// default IFC project through owner changes and erases, and the file.
#include "kvnDbRoadJunction.h"
#include "kvnFakeIfcProject.h"
#include "kvnRoadsTestFixture.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbVersion.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbIdMapping.h"
#include "OdDbPoint.h"
#include "OdDbSubentPath.h"
#include "OdDbTaggedFiler.h"
#include "OdStaticRxObject.h"
#include "../../builders/tests/kvnCloneCopies.h"
#include "../../builders/tests/kvnWrittenAndRead.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

// Junctions are handed around by id and opened for as long as a check needs them; the helpers make
// the drawing, add a built junction and open it.
class JunctionEntityTest : public kvnRoadsModuleTest
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startRoadTests(OD_T("JUNCTION_ENTITY_TESTS")));
    m_pDb = drawing();
  }
  OdDbDatabasePtr drawing()
  {
    // Metric is a choice of drawing defaults; the insertion unit is set separately because the
    // junction's sizes follow from it.
    OdDbDatabasePtr pDb = odDbCreateDatabase(&m_services, OdDb::kMetric);
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    return pDb;
  }
  OdDbObjectId addJunction(OdDbDatabase* pDb, ROAD_JUNCTION_TYPE type = JUNCTION_RIGHT_SIDE)
  {
    OdDbObjectId id;
    kvnDbRoadJunctionPtr junction = kvnAppendJunction(pDb, id);
    SRoadJunctionParams p;
    p.setDefaults(pDb);
    p.JunctionType = type;
    // Passing true builds the junction, so callers get one that already has meshes, a perimeter
    // and join points. The local pointer ends with the function, leaving the id free to be opened
    // again.
    junction->setParams(p, true);
    return id;
  }
  // Opens for write unless told otherwise; safeOpenObject throws when the open fails, so a bad id
  // does not come back as a null pointer.
  static kvnDbRoadJunctionPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForWrite)
  {
    return kvnDbRoadJunction::cast(id.safeOpenObject(mode));
  }
  // The material slots of the meshes.
  static std::set<int> slotsOf(const kvnDbRoadJunction& j)
  {
    // A set, since several meshes may share a slot; meshes that report no slot are passed over.
    std::set<int> used;
    for (int i = 0; i < j.getMeshManager().getMeshCount(); ++i)
    {
      int slot = -1;
      if (j.getMeshManager().getMeshReafIdAt(i, slot))
        used.insert(slot);
    }
    return used;
  }

  OdStaticRxObject<ExHostAppServices> m_services;
};

} // namespace

TEST_F(JunctionEntityTest, SettersElevationsAndTheSlotsOfEachMode)
{
  const OdDbObjectId id = addJunction(m_pDb);
  kvnDbRoadJunctionPtr j = open(id);
  EXPECT_EQ(kvnDbRoadJunction::getIniSectionName(), QStringLiteral("kvnDbRoadJunction"));
  ASSERT_TRUE(j->materialManager());
  // The table has seven slots in both modes. A default Road junction has no crossings and uses the
  // first four.
  EXPECT_EQ(j->materialManager()->getCount(), 7);
  EXPECT_EQ(slotsOf(*j), (std::set<int>{0, 1, 2, 3}));

  // Derived elevations.
  SRoadJunctionParams p;
  // This is a local copy that is changed and handed back several times below, so values set in one
  // step carry over to the next.
  j->getParams(p);
  p.Elevation = 1.0;
  p.FootPathOut = true;
  j->setParams(p, false);
  // With the footpath out, the attach level equals the elevation of 1.0. The road lies one road
  // thickness lower: 1.0 - 0.1 = 0.9.
  EXPECT_DOUBLE_EQ(j->getAttachElevation(), 1.0);
  EXPECT_DOUBLE_EQ(j->getRoadElevation(), 0.9);
  EXPECT_DOUBLE_EQ(j->getSideWalkElevation(), 1.0);
  p.FootPathOut = false;
  j->setParams(p, false);
  // With the footpath not out, the level drops by the footpath thickness: 1.0 - 0.3 = 0.7.
  EXPECT_DOUBLE_EQ(j->getAttachElevation(), 0.7);
  // setParams validates; without rebuild the meshes stay.
  const OdUInt32 counter = j->buildVersion();
  // The junction raises this to its lower limit, but the local copy keeps the zero, so the width
  // has to be set again before the Rural build.
  p.roadWayWidth = 0.0;
  j->setParams(p, false);
  EXPECT_DOUBLE_EQ(j->params().roadWayWidth, 0.01);
  EXPECT_EQ(j->buildVersion(), counter);
  j->setElevation(3.0, false);
  double e = 0.0;
  j->getElevation(e);
  EXPECT_EQ(e, 3.0);

  // Rural: ground cover and grass shoulders, the slot table untouched; the crossing keeps its slot.
  p.roadWayWidth = 4.0;
  p.JunctionMode = JUNCTION_MODE_RURAL;
  p.CreateZebraCrossingTop = true;
  // The copy was taken before setElevation, so this call also brings the elevation back from 3.0
  // to 1.0.
  j->setParams(p, true);
  EXPECT_EQ(slotsOf(*j), (std::set<int>{1, 2, 4, 5, 6}));
  EXPECT_EQ(j->materialManager()->getCount(), 7);
  // FootPathOut is still false here, which in Road mode would give 0.7.
  EXPECT_DOUBLE_EQ(j->getAttachElevation(), 1.0) << "a Rural junction attaches where it built its join points";
}

TEST_F(JunctionEntityTest, MarkerMaterialsAndSubEntities)
{
  const OdDbObjectId id = addJunction(m_pDb);
  kvnDbRoadJunctionPtr j = open(id);
  kvnDbPolyMeshPtr mesh;
  ASSERT_TRUE(j->getMeshManager().getMeshAt(0, mesh));
  // The loop below sets the marker to m + 1 for each rejected m, so it ends equal to the first
  // accepted one. If none is accepted it ends at 100000 and the assertion after it fails.
  OdGsMarker marker = 0;
  {
    int slot = -1;
    // The first marker of the first mesh.
    for (OdGsMarker m = 0; m < 100000 && !j->supportGsMarkerMaterial(m); ++m)
      marker = m + 1;
    ASSERT_TRUE(j->supportGsMarkerMaterial(marker));
    ASSERT_TRUE(j->getMeshManager().findMeshByMarker(marker, mesh, slot));
    const OdDbObjectId material = j->getGsMarkerMaterial(marker);
    // Writes back the material just read, which tests the setter without changing the junction's
    // look.
    EXPECT_EQ(j->setGsMarkerMaterial(marker, material), eOk);
  }
  EXPECT_FALSE(j->supportGsMarkerMaterial(-5));
  EXPECT_TRUE(j->getGsMarkerMaterial(-5).isNull());
  // The result compared with zero is eOk: a marker that belongs to no mesh is ignored, not
  // reported as an error.
  EXPECT_EQ(j->setGsMarkerMaterial(-5, OdDbObjectId()), OdResult(0));

  OdDbFullSubentPathArray paths;
  EXPECT_EQ(j->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, 77, OdGePoint3d(), OdGeMatrix3d(), paths), eOk);
  ASSERT_EQ(paths.size(), 1u);
  // The marker itself becomes the face index, and the default pick point has no influence.
  EXPECT_EQ(paths[0].subentId().index(), 77);
  // Only points come back as sub-entities.
  const OdDbFullSubentPath face(id, OdDb::SubentType(5), marker);
  const OdDbEntityPtr sub = j->subentPtr(face);
  EXPECT_TRUE(sub.isNull() || sub->isKindOf(OdDbPoint::desc()));
  EXPECT_TRUE(j->subentPtr(OdDbFullSubentPath(id, OdDb::SubentType(5), -5)).isNull());
  OdGePlane plane;
  // Starts as planar, so the answer below must have been written by getPlane.
  OdDb::Planarity planarity = OdDb::kPlanar;
  EXPECT_EQ(j->getPlane(plane, planarity), eOk);
  EXPECT_EQ(planarity, OdDb::kNonPlanar);
}

TEST_F(JunctionEntityTest, ClonesKeepOrRenewTheIfcIdentity)
{
  const OdDbObjectId id = addJunction(m_pDb, JUNCTION_TWO_SIDES);
  // Kept as a string, so it can be compared after the source junction has been closed.
  const OdAnsiString guid = open(id, OdDb::kForRead)->ifcData().guid;
  // A copy inside the drawing is a new IFC object.
  OdDbObjectId copy;
  ASSERT_TRUE(kvnDeepCopyOf(m_pDb, id, copy));
  EXPECT_NE(open(copy, OdDb::kForRead)->ifcData().guid, guid);
  OdDbObjectId same;
  // Source and target drawing are the same, so this counts as a copy inside the drawing even
  // though it takes the wblock route.
  ASSERT_TRUE(kvnWblockCopyOf(m_pDb, id, m_pDb, same));
  ASSERT_NE(same, id);
  EXPECT_NE(open(same, OdDb::kForRead)->ifcData().guid, guid);

  // Into another drawing the identity travels, with the junction's geometry and materials.
  OdDbDatabasePtr other = drawing();
  OdDbObjectId movedId;
  ASSERT_TRUE(kvnWblockCopyOf(m_pDb, id, other, movedId));
  kvnDbRoadJunctionPtr moved = open(movedId, OdDb::kForRead);
  EXPECT_EQ(moved->database(), other.get());
  EXPECT_EQ(moved->ifcData().guid, guid);
  EXPECT_EQ(moved->getMeshManager().getMeshCount(), open(id, OdDb::kForRead)->getMeshManager().getMeshCount());
  EXPECT_TRUE(moved->joinPoint(4).valid);
  // The join point stores its owner's id, which must be remapped to the clone; the old value would
  // point into the source drawing.
  EXPECT_EQ(moved->joinPoint(4).ownerId, movedId);
  ASSERT_TRUE(moved->materialManager());
  EXPECT_EQ(moved->materialManager()->getCount(), 7);
}

TEST_F(JunctionEntityTest, TheDefaultIfcProjectListsTheJunctionAndErasesAreNeverRefused)
{
  // The project is set up before the junction is added, so that it is there when the junction
  // joins the drawing.
  kvnIfcProjectScope scope(m_pDb);
  const OdDbObjectId id = addJunction(m_pDb);
  kvnExpectProjectMembership(scope, id, OD_T("roadjunction"), OD_T("roadjunction"), true);
  kvnDbRoadJunctionPtr j = open(id, OdDb::kForRead);
  EXPECT_EQ(j->getSubentVisName(0), OdString(OD_T("RoadJunction")));
  EXPECT_EQ(j->getGUID(0), j->ifcData().guid);
  EXPECT_EQ(j->ifcData().objectType, OdString(OD_T("CustomRoadJunction")));
  EXPECT_EQ(j->appendToProject(nullptr), eNullPtr);
  // Closes the first junction before the project is altered for the second.
  j.release();
  // A project whose tree refuses: the erase is still the base erase's.
  const OdDbObjectId second = addJunction(m_pDb);
  scope.project(true)->hasTree = false;
  EXPECT_EQ(open(second)->erase(true), eOk);
  // The extra argument allows an erased object to be opened. Undoing the erase must succeed as
  // well while the project has no tree.
  EXPECT_EQ(kvnDbRoadJunction::cast(second.safeOpenObject(OdDb::kForWrite, true))->erase(false), eOk);
}

TEST_F(JunctionEntityTest, SavedAndOpenedWithoutARebuild)
{
  // The stamp has to be there before saving, because an unstamped drawing is read with the older
  // layout, which holds no IFC identity.
  stampKvnDbVersion(m_pDb);
  const OdDbObjectId id = addJunction(m_pDb, JUNCTION_TWO_SIDES);
  kvnDbRoadJunctionPtr source = open(id, OdDb::kForRead);
  QTemporaryDir dir;
  OdDbDatabasePtr read = kvnWrittenAndRead(m_pDb, dir, "junction.dwg");
  ASSERT_FALSE(read.isNull());
  // An object id belongs to one database in memory, while the handle is stored in the file, so the
  // junction is found again by its handle.
  kvnDbRoadJunctionPtr back = kvnDbRoadJunction::cast(read->getOdDbObjectId(id.getHandle()).safeOpenObject());
  ASSERT_FALSE(back.isNull());
  EXPECT_TRUE(back->params() == source->params());
  // The counter is still zero although the mesh count below matches, so the meshes came from the
  // file.
  EXPECT_EQ(back->buildVersion(), 0u) << "read, not built";
  EXPECT_EQ(back->getMeshManager().getMeshCount(), source->getMeshManager().getMeshCount());
  EXPECT_TRUE(back->perimeter().isEqual(source->perimeter()));
  EXPECT_EQ(back->ifcData().guid, source->ifcData().guid);
  // Join points must name the junction as it is in the drawing just read, not the one that was
  // saved.
  EXPECT_EQ(back->joinPoint(4).ownerId, back->objectId());
}

TEST_F(JunctionEntityTest, AMillimetreJunctionIsTheMetreOneScaled)
{
  const OdDbObjectId metres = addJunction(m_pDb, JUNCTION_TWO_SIDES);
  OdDbDatabasePtr mm = drawing();
  // Set before the junction is added, since its default sizes are taken in the drawing's unit.
  mm->setINSUNITS(OdDb::kUnitsMillimeters);
  const OdDbObjectId millimetres = addJunction(mm, JUNCTION_TWO_SIDES);
  kvnDbRoadJunctionPtr a = open(metres, OdDb::kForRead), b = open(millimetres, OdDb::kForRead);
  // The chord and mesh tolerances are sizes in metres: the same vertices either way.
  ASSERT_EQ(a->perimeter().vertexCount(), b->perimeter().vertexCount());
  // Walks both perimeters in step and stops at the end of the shorter one, which is why the vertex
  // counts are asserted first. Metre points are multiplied by 1000 before they are compared.
  for (TVertex *v = a->perimeter().firstVertex(), *w = b->perimeter().firstVertex(); v && w;
       v = a->perimeter().nextVertex(v), w = b->perimeter().nextVertex(w))
    EXPECT_NEAR(OdGePoint3d(w->getPoint()).distanceTo(OdGePoint3d(v->getPoint()) * 1000.0), 0.0, 1e-6);
  // Meshed at the same fineness (the kernel's own absolute tolerances may differ by a vertex).
  ASSERT_EQ(a->getMeshManager().getMeshCount(), b->getMeshManager().getMeshCount());
  size_t va = 0, vb = 0;
  for (int i = 0; i < a->getMeshManager().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr ma, mb;
    ASSERT_TRUE(a->getMeshManager().getMeshAt(i, ma));
    ASSERT_TRUE(b->getMeshManager().getMeshAt(i, mb));
    va += ma->getVertices().size();
    vb += mb->getVertices().size();
  }
  // Totals are compared over all the meshes with a 2 percent margin: 1000 vertices in metres allow
  // 980 to 1020 in millimetres.
  EXPECT_NEAR(double(vb), double(va), 0.02 * double(va));
}

TEST_F(JunctionEntityTest, TheFrozenLayoutOfUnstampedDrawings)
{
  const OdDbObjectId id = addJunction(m_pDb, JUNCTION_TWO_SIDES);
  kvnDbRoadJunctionPtr source = open(id, OdDb::kForRead);
  // The version word before the entity's fields, no IFC identity; read by a file filer of an unstamped drawing.
  for (OdInt32 version : {1, 2, 5})
  {
    // The record as that version wrote it.
    OdSmartPtr<OdDbTaggedFiler> g = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb.get());
    // The record is a bare sequence of values, so the order of the writes below is the layout
    // itself; moving one would make the reader take it for another field.
    g->wrInt32(version);
    source->OdDbEntity::dwgOutFields(g);
    kvnWriteJunctionParamsOf(g, source->params(), version);
    for (int index : {1, 2, 4, 3})
      source->joinPoint(index).dwgOutFields(g);
    // The placement is stored as an origin and three axes, not as a whole matrix.
    OdGePoint3d origin;
    OdGeVector3d x, y, z;
    source->placement().getCoordSystem(origin, x, y, z);
    g->wrPoint3d(origin);
    g->wrVector3d(x);
    g->wrVector3d(y);
    g->wrVector3d(z);
    source->perimeter().dwgOutFields(g);
    source->getMeshManager().dwgOutFields(g);
    // Tells the reader that no material manager follows.
    g->wrBool(false);
    // The unit transform joined the layout with version 2, so a version 1 record ends at the flag
    // above.
    if (version >= 2)
      source->unitTransform().dwgOutFields(g);
    g->rewind();
    kvnDbRoadJunctionPtr read = kvnDbRoadJunction::createObject();
    // A new object already has an identity of its own; it is noted here to show that reading
    // leaves it alone.
    const OdAnsiString fresh = read->ifcData().guid;
    // A manager is given in advance so that its removal by the read can be seen.
    read->setMaterialManager(kvnDbRoadJunction::createMaterialManager(m_pDb));
    ASSERT_EQ(read->dwgInFields(g), eOk) << version;
    EXPECT_EQ(g->bytesLeft(), 0u) << version;
    EXPECT_EQ(read->ifcData().guid, fresh) << "no IFC identity in the frozen layout";
    EXPECT_FALSE(read->materialManager()) << "a record without materials drops the junction's";
    EXPECT_EQ(read->getMeshManager().getMeshCount(), source->getMeshManager().getMeshCount());
    EXPECT_EQ(read->params().EngagementWidthLeft, version > 3 ? source->params().EngagementWidthLeft : 4.0);
  }
  // A stamped drawing reads the current layout through the same file filer.
  stampKvnDbVersion(m_pDb);
  // The drawing and the kind of filer are the same as in the loop, so the stamp is what selects
  // the layout, and the identity now comes from the record.
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb.get());
  source->dwgOutFields(f);
  f->rewind();
  kvnDbRoadJunctionPtr read = kvnDbRoadJunction::createObject();
  ASSERT_EQ(read->dwgInFields(f), eOk);
  EXPECT_EQ(read->ifcData().guid, source->ifcData().guid);
}
