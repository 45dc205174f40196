// The pond: its defaults and setters, the close-time rebuild, the build of
// slopes, bottom and water, transforms, filing, clones and the terrain it cuts.
#include "kvnPondTestFixture.h"
#include "../../builders/tests/kvnFiledBack.h"
#include "kvnFakeIfcProject.h"
#include "kvnOCMaterialManager.h"
#include "kvnBomExport.h"
#include "kvnInvalidateEntityCommand.h"

#include "CObjectTerrainConstrain.h"
#include "OdDbIdMapping.h"
#include "OdDbPoint.h"
#include "OdDbTaggedFiler.h"
#include "OdGeExtents3d.h"

#include <cmath>
#include <set>

TEST_F(PondTest, ANewPondHasTheDefaultsAFreshGuidAndOneDepthPerVertex)
{
  kvnDbPondPtr pond = addPond(0, 0, 10);
  double e, d, t, w;
  pond->getParams(e, d, t, w);
  EXPECT_DOUBLE_EQ(e, 0.0);
  EXPECT_DOUBLE_EQ(d, 2.0);
  EXPECT_DOUBLE_EQ(t, 1.0);
  EXPECT_DOUBLE_EQ(w, 1.0);
  // An IFC GUID in its compressed form has 22 characters.
  EXPECT_EQ(pond->ifcData().guid.getLength(), 22);
  EXPECT_NE(pond->ifcData().guid, kvnDbPond::createObject()->ifcData().guid);
  EXPECT_EQ(pond->ifcData().objectType, OdString(OD_T("CustomPond")));
  EXPECT_EQ(pond->ifcData().tag, OdString(OD_T("KVNCUSTOMPOND")));
  EXPECT_TRUE(pond->ifcData().description.isEmpty());
  OdArray<double> depths;
  pond->getPointsDepth(depths);
  EXPECT_EQ(depths.size(), 4u);
  for (double v : depths)
    EXPECT_DOUBLE_EQ(v, 0.0);
  // The two getters differ: getPointsDepth fills in a zero for each vertex without a stored value,
  // while the stored list stays empty until depths are set.
  EXPECT_TRUE(pond->storedPointsDepth().isEmpty());
  // A longer list is kept as given and shown cut to the vertices.
  pond->setPointsDepth(doubles({1, 2, 3, 4, 5, 6}), false);
  pond->getPointsDepth(depths);
  EXPECT_EQ(depths.size(), 4u);
  EXPECT_EQ(pond->storedPointsDepth().size(), 6u);
  // Four inners are kept, five change nothing and build nothing.
  const int builds = pond->buildCount();
  pond->setInners(innersOf({{1, 1}, {1, 1}, {1, 1}, {0.5, 0.5}}), false);
  pond->setInners(innersOf({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}), true);
  OdArray<SPondInnerData> inners;
  pond->getInners(inners);
  ASSERT_EQ(inners.size(), 4u);
  // The 0.5 marks the first list. Had the refused list of five been cut to four instead, this
  // would read 1.
  EXPECT_DOUBLE_EQ(inners[3].depth, 0.5);
  EXPECT_EQ(pond->buildCount(), builds);
}

// The rebuild runs inside the release, so the count is read through a new open each time. It goes
// 1 after the first close, 1 after an idle close, 1 while the new depth is pending, and 2 once
// that depth has been built.
TEST_F(PondTest, TheCloseRebuildsOnceAfterAChangeAndNeverWithoutOne)
{
  kvnDbPondPtr pond = addPond(0, 0, 10);
  const OdDbObjectId id = pond->objectId();
  pond.release();
  pond = id.safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(pond->buildCount(), 1) << "the first close builds the new outline";
  pond.release();
  pond = id.safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(pond->buildCount(), 1) << "nothing changed";
  pond->setParams(0.0, 3.0, 1.0, 1.0, false);
  EXPECT_EQ(pond->buildCount(), 1);
  pond.release();
  pond = id.safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(pond->buildCount(), 2);
  EXPECT_NEAR(slotExtents(pond, 0).minPoint().z, -3.0, 1e-6);
  pond.release();
  // A further close without a change must leave the count at 2: the build at close has to use up
  // the pending change, or each later open for writing would build again.
  pond = id.safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(pond->buildCount(), 2);
}

TEST_F(PondTest, TheDefaultPondSlopesToItsBottomWithTheWaterBelowTheRim)
{
  kvnDbPondPtr pond = addPond(0, 0, 10);
  pond->BuildPond(true);
  // Without inners the slope and the flat bottom share slot 0, and the water has a slot of its
  // own.
  EXPECT_EQ(slotsOf(pond), (std::set<int>{0, kvnDbPond::kWaterSlot}));
  const OdGeExtents3d ring = slotExtents(pond, 0);
  EXPECT_NEAR(ring.maxPoint().z, 0.0, 1e-6);
  EXPECT_NEAR(ring.minPoint().z, -2.0, 1e-6);
  EXPECT_NEAR(ring.minPoint().x, 0.0, 1e-6);
  EXPECT_NEAR(ring.maxPoint().x, 10.0, 1e-6);
  const OdGeExtents3d water = slotExtents(pond, kvnDbPond::kWaterSlot);
  // The water level is measured downwards from the rim: 0 - 1 = -1, halfway to the bottom at -2.
  EXPECT_NEAR(water.minPoint().z, -1.0, 1e-6);
  EXPECT_NEAR(water.maxPoint().z, -1.0, 1e-6);
  EXPECT_NEAR(water.minPoint().x, 0.0, 1e-6) << "the water spans the whole outline";
  // The row counts the outline seen in plan, 10 by 10, and not the larger sloping surface.
  EXPECT_NEAR(area(pond), 100.0, 1e-3);
  EXPECT_EQ(pond->getBOMForRead().rowAt(0)->kind, kvnDbPond::kBomArea);
  EXPECT_FALSE(pond->getBOMForRead().getId().isEmpty());
}

TEST_F(PondTest, InnerStepsGoDownInTheirOwnSlotsAndTheBottomTakesTheLast)
{
  struct Case
  {
    const char* name;
    OdArray<SPondInnerData> inners;
    std::set<int> used;
    double bottom;
  };
  // Depths add up from the pond's own depth of 2. Two inners of 1 give -2 - 1 - 1 = -4, and four
  // of 0.5 give -2 - 4 * 0.5 = -4. With a depth of -0.5 the inner climbs from -2 to -1.5, so the
  // lowest level stays at -2, where the inner's slope begins.
  const Case cases[] = {
    {"two inners", innersOf({{1, 1}, {1, 1}}), {0, 1, 2, 5}, -4.0},
    {"four inners", innersOf({{0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}}), {0, 1, 2, 3, 4, 5}, -4.0},
    {"negative depth raises, negative taper insets", innersOf({{-0.5, -1}}), {0, 1, 5}, -2.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbPondPtr pond = addPond(0, 0, 20);
    pond->setInners(c.inners, true);
    EXPECT_EQ(slotsOf(pond), c.used);
    double lowest = 0.0;
    // The water surface is no step, so its slot has no part in the search for the lowest level.
    for (int s : c.used)
      if (s != kvnDbPond::kWaterSlot)
        lowest = std::min(lowest, slotExtents(pond, s).minPoint().z);
    EXPECT_NEAR(lowest, c.bottom, 1e-6);
    // The set is sorted and the water slot is its largest number, so the last but one is the
    // deepest step in use: 4 for the four inners, 1 for the single one.
    const int last = *std::prev(std::prev(c.used.end()));
    EXPECT_NEAR(slotExtents(pond, last).minPoint().z, c.bottom, 1e-6);
    // Each step lies inside the one above.
    for (int s = 1; s <= last; ++s)
      EXPECT_GT(slotExtents(pond, s).minPoint().x, slotExtents(pond, s - 1).minPoint().x - 1e-9) << s;
  }
}

TEST_F(PondTest, PointDepthsLowerTheRimAndTheLowestRimPointSetsTheLevels)
{
  kvnDbPondPtr pond = addPond(0, 0, 10);
  pond->setPointsDepth(doubles({0, 0.5, 0, 0.5}), true);
  EXPECT_NEAR(slotExtents(pond, 0).maxPoint().z, 0.0, 1e-6);
  // The lowest rim point is at 0 - 0.5 = -0.5, and both levels are measured from there: the bottom
  // at -0.5 - 2 = -2.5 and the water at -0.5 - 1 = -1.5. The highest rim point stays at 0.
  EXPECT_NEAR(slotExtents(pond, 0).minPoint().z, -2.5, 1e-6);
  EXPECT_NEAR(slotExtents(pond, kvnDbPond::kWaterSlot).maxPoint().z, -1.5, 1e-6);
  // The rim is not planar: the row is the plan's area.
  EXPECT_NEAR(area(pond), 100.0, 1e-3);
  // The profile is what the pond hands to the terrain, so the rim heights are checked on it and
  // not on the meshes.
  std::shared_ptr<CObjectTerrainConstrain> profile;
  pond->getTerrainProfiles(profile);
  ASSERT_TRUE(profile && profile->outline());
  const TPolyline& rim = *profile->outline();
  // The depths go to the vertices in their order and are taken off the elevation, so the second
  // and fourth corners sink to -0.5.
  const struct
  {
    double x, y, z;
  } corners[] = {{0, 0, 0}, {10, 0, -0.5}, {10, 10, 0}, {0, 10, -0.5}};
  for (const auto& c : corners)
  {
    // The rim may hold more vertices than the four corners and may start at another one, so each
    // corner is looked up by its place in plan. The flag makes a missing corner a failure instead
    // of a silent pass.
    bool found = false;
    for (TVertex* v = rim.firstVertex(); v; v = rim.nextVertex(v))
      if (std::fabs(v->x() - c.x) < 1e-6 && std::fabs(v->y() - c.y) < 1e-6)
      {
        EXPECT_NEAR(v->z(), c.z, 1e-6) << c.x << "," << c.y;
        found = true;
      }
    EXPECT_TRUE(found) << c.x << "," << c.y;
  }
  // Halfway along an edge the rim climbs linearly.
  for (TVertex* v = rim.firstVertex(); v; v = rim.nextVertex(v))
    if (std::fabs(v->y()) < 1e-6 && v->x() > 0.1 && v->x() < 9.9)
    {
      // Along y = 0 the rim falls from 0 at x = 0 to -0.5 at x = 10, a slope of -0.05; at x = 4
      // that is -0.2.
      EXPECT_NEAR(v->z(), -0.05 * v->x(), 1e-3);
    }
}

TEST_F(PondTest, AStepThatCannotBeInsetHasNoRingAndTheBottomComesFromTheUnInsetWire)
{
  kvnDbPondPtr pond = addPond(0, 0, 10);
  // A square of side 10 vanishes once each side moves in by 5, so a taper of 50 leaves no inset
  // wire to slope down to.
  pond->setParams(0.0, 2.0, 50.0, 1.0, true);
  const OdGeExtents3d bottom = slotExtents(pond, 0);
  ASSERT_TRUE(bottom.isValidExtents()) << m_console->history().join(QLatin1Char('\n')).toStdString();
  EXPECT_NEAR(bottom.minPoint().z, -2.0, 1e-6);
  EXPECT_NEAR(bottom.maxPoint().z, -2.0, 1e-6) << "only the flat bottom, at the first level";
  // The bottom starts at x = 0, which shows that it was made from the outline itself.
  EXPECT_NEAR(bottom.minPoint().x, 0.0, 1e-6);
}

TEST_F(PondTest, AFailedBuildKeepsThePreviousMeshesAndRowAndEveryBuildResumesWhatItSuspended)
{
  kvnDbPondPtr pond = addPond(0, 0, 10);
  // The application's counters may already have moved before this test, so the starting values are
  // kept and only the differences are compared.
  const int suspended = app()->renderSuspensions(), resumed = app()->renderResumptions();
  pond->BuildPond(true);
  const int meshes = pond->meshManager().getMeshCount();
  const OdString id = pond->getBOMForRead().getId();
  ASSERT_GT(meshes, 0);
  // Control points that all lie on the x axis enclose no area, which makes the next build fail.
  for (int i = 0; i < pond->numControlPoints(); ++i)
    pond->setControlPointAt(i, OdGePoint3d(double(i), 0, 0));
  // With the history emptied here, the one failure line counted below can only come from the next
  // build.
  m_console->clearHistory();
  pond->BuildPond(true);
  // Mesh count, row id and area are all those of the good build: a failing build must not clear
  // the old result before it has a new one.
  EXPECT_EQ(pond->meshManager().getMeshCount(), meshes);
  EXPECT_EQ(pond->getBOMForRead().getId(), id);
  EXPECT_NEAR(area(pond), 100.0, 1e-3);
  const QStringList failed = m_console->history().filter(QStringLiteral("the build failed"));
  ASSERT_EQ(failed.size(), 1) << "one line names the pond and the failure";
  EXPECT_TRUE(failed[0].startsWith(QStringLiteral("Pond %1: ").arg(pond->objectId().getHandle().ascii().toQString())))
    << failed[0].toStdString();
  // The building flag must also come down on the way out of a failure, as a flag left up would
  // make the pond look busy.
  EXPECT_FALSE(pond->isBuilding());
  // There were two builds, one good and one failed, and each suspends rendering once. A failure
  // that left without resuming would show 2 suspensions against 1 resumption.
  EXPECT_EQ(app()->renderSuspensions() - suspended, 2);
  EXPECT_EQ(app()->renderResumptions() - resumed, 2);
}

TEST_F(PondTest, EachBuildAsksForOneQueuedTerrainBuildWhenThereIsABorder)
{
  kvnDbPondPtr pond = addPond(0, 0, 10);
  // Takes out whatever is queued already, so that the next reading holds just what this build has
  // asked for.
  takeQueued();
  pond->BuildPond(true);
  EXPECT_TRUE(takeQueued().filter(QStringLiteral("BuildTerrain")).isEmpty()) << "no border, no terrain";
  pond.release();
  addBorder(m_pDb, square(40.0), true);
  // A pending request keeps further builds from queueing another command, so the one raised by
  // adding the border has to be cleared before the counting starts.
  kvnDbBorder::clearTerrainBuildRequest(m_pDb);
  takeQueued();
  kvnDbPondPtr second = addPond(20, 20, 5);
  second->BuildPond(true);
  second->BuildPond(true);
  // Two builds give one command, because the second finds the first one's request still pending.
  // After the clearing below, the next build queues a command again.
  EXPECT_EQ(takeQueued().filter(QStringLiteral("BuildTerrain")).size(), 1);
  kvnDbBorder::clearTerrainBuildRequest(m_pDb);
  second->BuildPond(true);
  EXPECT_EQ(takeQueued().filter(QStringLiteral("BuildTerrain")).size(), 1);
  kvnDbBorder::clearTerrainBuildRequest(m_pDb);
}

TEST_F(PondTest, TheTerrainMeetsTheRimAndOpensInsideIt)
{
  addBorder(m_pDb, square(40.0), true);
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(m_pDb);
  kvnDbPondPtr pond = addPond(10, 10, 10);
  // Nothing is built here; the new elevation reaches the meshes and the terrain through the close
  // at the release below.
  pond->setParams(1.5, 2.0, 1.0, 1.0, false);
  const OdDbObjectId id = pond->objectId();
  pond.release();
  // The close built it and entered it in the terrain's list.
  kvnDbBorder::RebuildMainBorder(m_pDb, OdDbObjectId(), false);
  kvnDbBorder::clearTerrainBuildRequest(m_pDb);
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject());
  double z = 0.0;
  // The pond covers 10 to 20 both ways, so (10, 15) lies on its left edge and (15, 15) at its
  // centre. The rim stands at 1.5 over ground at 0, so a rim that had no effect on the terrain
  // would show at once.
  ASSERT_TRUE(border->getElevation(10.0, 15.0, z, false));
  EXPECT_NEAR(z, 1.5, 1e-3) << "the terrain at the rim is the rim's height";
  EXPECT_FALSE(border->getElevation(15.0, 15.0, z, false)) << "no terrain inside the rim";
  EXPECT_TRUE(border->getDbTerrainReactor()->isTracked(id));
  // The border is let go before the pond is erased and the terrain rebuilt, and is opened again
  // afterwards, so the last readings come from the new terrain.
  border.release();
  // Erased, the pond leaves the terrain's list: the next terrain has no hole.
  id.safeOpenObject(OdDb::kForWrite)->erase(true);
  EXPECT_FALSE(kvnDbBorder::cast(borderId.safeOpenObject())->getDbTerrainReactor()->isTracked(id));
  kvnDbBorder::RebuildMainBorder(m_pDb, OdDbObjectId(), false);
  kvnDbBorder::clearTerrainBuildRequest(m_pDb);
  border = kvnDbBorder::cast(borderId.safeOpenObject());
  ASSERT_TRUE(border->getElevation(15.0, 15.0, z, false));
  // The centre has ground again, at the level of the border and not at the height of the former
  // rim.
  EXPECT_NEAR(z, 0.0, 1e-6);
}

TEST_F(PondTest, AMoveMovesTheMeshesAndAScaleRebuildsAtOnceBothRebuildAtClose)
{
  kvnDbPondPtr pond = addPond(0, 0, 10);
  const OdDbObjectId id = pond->objectId();
  pond.release();
  pond = id.safeOpenObject(OdDb::kForWrite);
  ASSERT_EQ(pond->buildCount(), 1);
  const double x0 = slotExtents(pond, 0).minPoint().x;
  // A translation carries the existing meshes along: the count stays at 1 while the lowest x goes
  // from x0 to x0 + 5. The move still counts as a change, so the close that follows builds once.
  ASSERT_EQ(pond->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0))), eOk);
  EXPECT_EQ(pond->buildCount(), 1);
  EXPECT_NEAR(slotExtents(pond, 0).minPoint().x, x0 + 5, 1e-9);
  pond.release();
  pond = id.safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(pond->buildCount(), 2) << "the close after a move rebuilds";
  // The scaling is about the corner that the move brought to (5, 0, 0). It builds at once, taking
  // the count from 2 to 3, and the close afterwards adds the fourth.
  ASSERT_EQ(pond->transformBy(OdGeMatrix3d::scaling(2.0, OdGePoint3d(5, 0, 0))), eOk);
  EXPECT_EQ(pond->buildCount(), 3);
  pond.release();
  pond = id.safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(pond->buildCount(), 4);
  // The side has grown from 10 to 20, so the area is 20 * 20 = 400.
  EXPECT_NEAR(area(pond), 400.0, 1e-3);
}

TEST_F(PondTest, AUnitChangeConvertsEveryDistanceAndTheRowOnce)
{
  kvnDbPondPtr pond = addPond(0, 0, 10);
  pond->setParams(0.5, 2.0, 1.0, 0.75, false);
  pond->setPointsDepth(doubles({0, 0.25, 0, 0}), false);
  pond->setInners(innersOf({{1, 0.5}}), true);
  const double rowBefore = area(pond);
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  // An identity transform is enough to start the conversion, since what counts is the drawing's
  // unit against the last one the pond kept. The second call must find them equal: converting
  // again would turn the elevation of 500 into 500000.
  ASSERT_EQ(pond->transformBy(OdGeMatrix3d::kIdentity), eOk);
  ASSERT_EQ(pond->transformBy(OdGeMatrix3d::kIdentity), eOk);
  double e, d, t, w;
  pond->getParams(e, d, t, w);
  EXPECT_DOUBLE_EQ(e, 500.0);
  EXPECT_DOUBLE_EQ(d, 2000.0);
  EXPECT_DOUBLE_EQ(t, 1000.0);
  EXPECT_DOUBLE_EQ(w, 750.0);
  EXPECT_DOUBLE_EQ(pond->storedPointsDepth()[1], 250.0);
  OdArray<SPondInnerData> inners;
  pond->getInners(inners);
  EXPECT_DOUBLE_EQ(inners[0].depth, 1000.0);
  EXPECT_DOUBLE_EQ(inners[0].taper, 500.0);
  // An area goes with the square of the length factor: 1000 * 1000 = 1e6.
  EXPECT_NEAR(area(pond), rowBefore * 1e6, 1e-3);
}

TEST_F(PondTest, TheDictionaryAndCopiesTakeTheFourValuesOnly)
{
  kvnDbPondPtr pond = addPond(0, 0, 10);
  pond->setParams(0.5, 2.5, 1.5, 0.75, false);
  const QMap<QString, QVariant> dictionary = pond->getParametersDictionary();
  EXPECT_EQ(dictionary.value(QStringLiteral("EntityType")).toString(), QStringLiteral("Pond"));
  EXPECT_DOUBLE_EQ(dictionary.value(QStringLiteral("Depth")).toDouble(), 2.5);
  EXPECT_DOUBLE_EQ(dictionary.value(QStringLiteral("WaterLevel")).toDouble(), 0.75);
  const int builds = pond->buildCount();
  // One call with a good and a bad value: the elevation is taken, the text that is no number
  // leaves the depth at 2.5, and no build runs at once.
  pond->setParametersByDictionary({{QStringLiteral("Elevation"), 3.0}, {QStringLiteral("Depth"), QStringLiteral("deep")}});
  double e, d, t, w;
  pond->getParams(e, d, t, w);
  EXPECT_DOUBLE_EQ(e, 3.0);
  EXPECT_DOUBLE_EQ(d, 2.5);
  EXPECT_EQ(pond->buildCount(), builds);

  OdDbDatabasePtr millimetres = newDrawing();
  millimetres->setINSUNITS(OdDb::kUnitsMillimeters);
  kvnDbPondPtr source = addPond(0, 0, 10000, millimetres);
  // The copy converts from the source's unit to the target's, so the source has to be set to
  // millimetres first; then 100 becomes 0.1 and 1500 becomes 1.5.
  source->resetUnits(millimetres);
  source->setParams(100.0, 1500.0, 800.0, 400.0, false);
  // Inners and point depths are set on the source to show that they do not come along with the
  // four values.
  source->setInners(innersOf({{1000, 1000}}), false);
  source->setPointsDepth(doubles({100, 0, 0, 0}), false);
  ASSERT_TRUE(pond->copyParametersFrom(source));
  pond->getParams(e, d, t, w);
  EXPECT_NEAR(e, 0.1, 1e-12);
  EXPECT_NEAR(d, 1.5, 1e-12);
  EXPECT_NEAR(t, 0.8, 1e-12);
  EXPECT_NEAR(w, 0.4, 1e-12);
  OdArray<SPondInnerData> inners;
  pond->getInners(inners);
  EXPECT_TRUE(inners.isEmpty());
  EXPECT_TRUE(pond->storedPointsDepth().isEmpty());
  // A source of another class is refused and not read as far as it fits.
  EXPECT_FALSE(pond->copyParametersFrom(kvnDbBorder::createObject()));
}

TEST_F(PondTest, AMarkerMaterialSetsTheWholeSlotAndAnUnknownMarkerNothing)
{
  kvnDbPondPtr pond = addPond(0, 0, 20);
  pond->setInners(innersOf({{1, 1}}), true);
  OdDbObjectId material = m_pDb->byLayerMaterialId();
  // This marker belongs to no mesh. The support query says so, but setting a material through it
  // still answers eOk, so the status alone does not tell a caller that something was set.
  EXPECT_FALSE(pond->supportGsMarkerMaterial(1 << 30));
  EXPECT_EQ(pond->setGsMarkerMaterial(1 << 30, material), eOk);
  // The bottom shares slot 1 with the inner's slope.
  const CEntityMeshManager& meshes = pond->meshManager();
  std::vector<int> inSlot;
  for (int i = 0; i < meshes.getMeshCount(); ++i)
  {
    int ref = -1;
    if (meshes.getMeshReafIdAt(i, ref) && ref == 1)
      inSlot.push_back(i);
  }
  ASSERT_EQ(inSlot.size(), 2u);
  kvnDbPolyMeshPtr first;
  ASSERT_TRUE(meshes.getMeshAt(inSlot[0], first));
  OdGsMarker marker = -1;
  // The marker numbers are found by trying them from 0 upwards, as findMeshByMarker only leads
  // from a marker to its mesh. The search ends at the first marker that answers with the slot's
  // first mesh.
  for (OdGsMarker m = 0; m < 1 << 20 && marker < 0; ++m)
  {
    kvnDbPolyMeshPtr mesh;
    int slot = -1;
    if (meshes.findMeshByMarker(m, mesh, slot) && mesh.get() == first.get())
      marker = m;
  }
  ASSERT_GE(marker, 0);
  ASSERT_TRUE(pond->supportGsMarkerMaterial(marker));
  EXPECT_EQ(pond->setGsMarkerMaterial(marker, material), eOk);
  // The marker pointed at one mesh, yet both meshes of the slot must carry the material, or slope
  // and bottom would part in looks.
  for (int i : inSlot)
  {
    kvnDbPolyMeshPtr mesh;
    ASSERT_TRUE(meshes.getMeshAt(i, mesh));
    EXPECT_EQ(mesh->materialId(), material) << i;
  }
  // A sub-entity is the point its mesh answers for the marker; an unknown marker gives nothing.
  OdDbFullSubentPathArray paths;
  ASSERT_EQ(pond->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, marker, OdGePoint3d(), OdGeMatrix3d(), paths), eOk);
  ASSERT_EQ(paths.size(), 1u);
  // A face was asked for, but the path comes back with the class type, and this is the type
  // subentPtr has to be given.
  EXPECT_EQ(paths[0].subentId().type(), OdDb::kClassSubentType);
  OdDbEntityPtr sub = pond->subentPtr(paths[0]);
  ASSERT_FALSE(sub.isNull());
  EXPECT_TRUE(sub->isKindOf(OdDbPoint::desc()));
  EXPECT_TRUE(pond->subentPtr(OdDbFullSubentPath(pond->objectId(), OdDb::kClassSubentType, 1 << 30)).isNull());
}

TEST_F(PondTest, TheRecordRoundTripsThroughEveryFilerWithEveryField)
{
  kvnDbPondPtr pond = addPond(0, 0, 10);
  pond->setParams(0.5, 2.5, 1.5, 0.75, false);
  pond->setPointsDepth(doubles({0, 0.25, 0.5, 0}), false);
  pond->setInners(innersOf({{1, 0.5}, {0.25, 0.125}}), true);
  // The same checks run for file, undo, copy and wblock clone filers, as the reader treats at
  // least the copy filer differently: it gives the pond a new GUID.
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kUndoFiler, OdDb::kCopyFiler, OdDb::kWblockCloneFiler})
  {
    SCOPED_TRACE(int(type));
    kvnDbPondPtr back;
    ASSERT_EQ(kvnFiledBack(pond, filer(type), back), eOk);
    double a[4], b[4];
    pond->getParams(a[0], a[1], a[2], a[3]);
    back->getParams(b[0], b[1], b[2], b[3]);
    for (int i = 0; i < 4; ++i)
      EXPECT_DOUBLE_EQ(a[i], b[i]);
    EXPECT_TRUE(back->storedPointsDepth() == pond->storedPointsDepth());
    OdArray<SPondInnerData> ia, ib;
    pond->getInners(ia);
    back->getInners(ib);
    EXPECT_TRUE(ia == ib);
    EXPECT_EQ(back->meshManager().getMeshCount(), pond->meshManager().getMeshCount());
    EXPECT_EQ(back->getBOMForRead().getId(), pond->getBOMForRead().getId());
    EXPECT_NEAR(area(back), area(pond), 1e-9);
    ASSERT_TRUE(back->materialManager());
    EXPECT_EQ(back->unitTransform().getLastUnit(), pond->unitTransform().getLastUnit());
    EXPECT_EQ(back->ifcData().name, pond->ifcData().name);
    EXPECT_EQ(back->ifcData().tag, pond->ifcData().tag);
    if (type == OdDb::kCopyFiler)
      EXPECT_NE(back->ifcData().guid, pond->ifcData().guid) << "a copy inside the drawing is a new element";
    else
      EXPECT_EQ(back->ifcData().guid, pond->ifcData().guid);
  }
  // The version word follows the spline's fields.
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
  pond->dwgOutFields(f);
  // The spline's part is written alone just to learn its length. Seeking to that offset in the
  // pond's own record must land on the version word; a field put in between would shift it.
  OdSmartPtr<OdDbTaggedFiler> spline = filer(OdDb::kCopyFiler);
  pond->kvnDbXSpline::dwgOutFields(spline);
  f->seek(spline->tell(), OdDb::kSeekFromStart);
  EXPECT_EQ(f->rdInt32(), kvnDbPond::kVersion);
  // A record without a material manager drops the held one; the next build makes the six slots.
  OdSmartPtr<OdDbTaggedFiler> bare = filer(OdDb::kUndoFiler);
  // This pond has not been closed or built, so it has no material manager to file, and its record
  // says so.
  kvnDbPondPtr plain = addPond(0, 0, 10);
  plain->dwgOutFields(bare);
  bare->rewind();
  ASSERT_EQ(pond->dwgInFields(bare), eOk);
  EXPECT_FALSE(pond->materialManager());
  pond->BuildPond(true);
  ASSERT_TRUE(pond->materialManager());
  // Six slots: one for the first slope, four for the inners and one for the water, however many
  // inners the pond has.
  EXPECT_EQ(pond->materialManager()->getCount(), 6);
}

TEST_F(PondTest, OlderVersionsAndTheFrozenLayoutRead)
{
  kvnDbPondPtr source = addPond(0, 0, 10);
  // Version word, version; frozen layout puts it first and never has the IFC record.
  struct Case
  {
    const char* name;
    bool frozen;
    OdInt32 version;
  };
  const Case cases[] = {{"version 1", false, 1}, {"version 3", false, 3},
                        {"frozen, version 3", true, 3}, {"frozen, version 4", true, 4}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr old = odDbCreateDatabase(m_pDb->appServices(), OdDb::kMetric);
    // The frozen layout goes through a file filer on a drawing of its own, the others through an
    // undo filer. In the frozen one the version comes before the spline's fields, in the others
    // after them.
    OdSmartPtr<OdDbTaggedFiler> f = c.frozen ? filer(OdDb::kFileFiler, old) : filer(OdDb::kUndoFiler);
    if (c.frozen)
      f->wrInt32(c.version);
    source->kvnDbXSpline::dwgOutFields(f);
    if (!c.frozen)
      f->wrInt32(c.version);
    for (double v : {1.25, 3.0, 0.5, 0.25})
      f->wrDouble(v);
    // One point depth of 0.125, then one inner with depth and taper 0.5. The false after them says
    // that no material record follows.
    f->wrInt16(1);
    f->wrDouble(0.125);
    f->wrInt16(1);
    f->wrDouble(0.5);
    f->wrDouble(0.5);
    f->wrBool(false);
    CEntityMeshManager().dwgOutFields(f);
    // Later versions add to the end: the unit transform comes with version 2 and the bill of
    // materials with version 3, so a version 1 record stops after the meshes.
    if (c.version > 1)
      kvnFieldEntityUnitTransform().dwgOutFields(f);
    if (c.version > 2)
      CBillOfMaterials().dwgOutFields(f);
    // The reader must stop exactly here. If it looked for a field that the version does not have,
    // or left one unread, the next reader of the same filer would start at the wrong place.
    const OdUInt64 end = f->tell();
    f->rewind();
    kvnDbPondPtr pond = kvnDbPond::createObject();
    const OdAnsiString made = pond->ifcData().guid;
    ASSERT_EQ(pond->dwgInFields(f), eOk);
    EXPECT_EQ(f->tell(), end);
    double e, d, t, w;
    pond->getParams(e, d, t, w);
    EXPECT_DOUBLE_EQ(e, 1.25);
    EXPECT_DOUBLE_EQ(w, 0.25);
    EXPECT_DOUBLE_EQ(pond->storedPointsDepth()[0], 0.125);
    // None of these records holds an IFC part, so the pond must keep the GUID it was created with.
    EXPECT_EQ(pond->ifcData().guid, made);
    EXPECT_EQ(pond->numControlPoints(), source->numControlPoints());
  }
}

TEST_F(PondTest, ADamagedRecordIsRefusedAndThePondStaysAsItWas)
{
  kvnDbPondPtr source = addPond(0, 0, 10);
  // Each record is whole after its damage, so that only the reader's checks can refuse it.
  struct Case
  {
    const char* name;
    OdInt32 version;
    OdInt16 depths;
    OdInt16 inners;
    bool badMaterials;
    OdInt32 unit;
  };
  const OdInt32 metres = OdDb::kUnitsMeters;
  const Case cases[] = {
    {"newer version", 5, 0, 0, false, metres},
    {"negative version", -1, 0, 0, false, metres},
    {"negative depth count", 4, -1, 0, false, metres},
    {"more depths than the record holds", 4, 3000, 0, false, metres},
    {"five inners", 4, 0, 5, false, metres},
    {"negative inner count", 4, 0, -2, false, metres},
    {"a material record that fails", 4, 0, 0, true, metres},
    {"a unit transform that fails", 4, 0, 0, false, 9999},
  };
  const auto record = [&](const Case& c) {
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kUndoFiler);
    source->kvnDbXSpline::dwgOutFields(f);
    f->wrInt32(c.version);
    // The 9.0 is a telltale: a reader that stored values before it had checked the whole record
    // would leave the target's elevation at 9 instead of 0.5.
    for (int i = 0; i < 4; ++i)
      f->wrDouble(9.0);
    f->wrInt16(c.depths);
    f->wrInt16(c.inners);
    // The pairs written match the count, five included, so the reader cannot fail just by running
    // out of data. A negative count writes none.
    for (int i = 0; i < 2 * std::max<int>(0, c.inners); ++i)
      f->wrDouble(1.0);
    // When set, the flag promises a material record, and the 99 stands where that record begins.
    f->wrBool(c.badMaterials);
    if (c.badMaterials)
      f->wrInt32(99);
    CEntityMeshManager().dwgOutFields(f);
    // The unit transform is written field by field so that its last word, the unit, can be given a
    // wrong value such as 9999.
    f->wrInt32(0);
    for (int i = 0; i < 5; ++i)
      f->wrDouble(1.0);
    f->wrInt32(c.unit);
    CBillOfMaterials().dwgOutFields(f);
    source->ifcData().dwgOutFields(f);
    f->rewind();
    return f;
  };
  {
    // The undamaged record is read first and to its last byte. This proves the handwritten layout
    // right, so that the refusals below come from the damage alone.
    OdSmartPtr<OdDbTaggedFiler> f = record({"whole", 4, 0, 2, false, metres});
    kvnDbPondPtr read = addPond(0, 0, 10);
    ASSERT_EQ(read->dwgInFields(f), eOk) << "the undamaged record reads";
    EXPECT_EQ(f->bytesLeft(), 0u);
  }
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbTaggedFiler> f = record(c);
    kvnDbPondPtr target = addPond(0, 0, 10);
    target->setParams(0.5, 2.0, 1.0, 1.0, false);
    EXPECT_NE(target->dwgInFields(f), eOk);
    double e, d, t, w;
    target->getParams(e, d, t, w);
    EXPECT_DOUBLE_EQ(e, 0.5);
    // The spline's fields come before the version word, so they are read before most of the damage
    // is met; the control points must still be there after the refusal.
    EXPECT_EQ(target->numControlPoints(), source->numControlPoints());
  }
}

TEST_F(PondTest, AWblockCloneComesWithItsMeshesAndMaterialsAndIsNotRebuiltAtItsFirstClose)
{
  kvnDbPondPtr pond = addPond(0, 0, 10);
  pond->BuildPond(true);
  const int meshes = pond->meshManager().getMeshCount();
  const OdAnsiString guid = pond->ifcData().guid;
  OdDbObjectIdArray ids;
  ids.append(pond->objectId());
  // The close builds the pond and lets it go, so the clone is taken from a finished object.
  pond.release();
  OdDbDatabasePtr other = newDrawing();
  stampKvnDbVersion(other);
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  map->setDestDb(other);
  m_pDb->wblockCloneObjects(ids, other->getModelSpaceId(), *map, OdDb::kDrcIgnore);
  OdDbIdPair pair(ids[0]);
  ASSERT_TRUE(map->compute(pair));
  kvnDbPondPtr copy = pair.value().safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(copy->database(), other.get());
  EXPECT_EQ(copy->buildCount(), 0) << "the clone's first close did not build it";
  // The skip holds for one close only and must be used up by now, or a later edit of the clone
  // would not be built.
  EXPECT_FALSE(copy->skipsNextCloseUpdate());
  EXPECT_EQ(copy->meshManager().getMeshCount(), meshes);
  EXPECT_EQ(copy->ifcData().guid, guid) << "another drawing keeps the GUID";
  ASSERT_TRUE(copy->materialManager());
  kvnDbPolyMeshPtr mesh;
  ASSERT_TRUE(copy->meshManager().getMeshAt(0, mesh));
  // A mesh's material must belong to the new drawing or be null; an id that still pointed into the
  // source drawing would be of no use once the two are separate.
  EXPECT_TRUE(mesh->materialId().isNull() || mesh->materialId().database() == other.get());
}

TEST_F(PondTest, ACopyInsideTheDrawingIsANewElementWithAGuidOfItsOwn)
{
  kvnDbPondPtr pond = addPond(0, 0, 10);
  const OdAnsiString guid = pond->ifcData().guid;
  OdDbObjectIdArray ids;
  ids.append(pond->objectId());
  pond.release();
  // Both calls must give the same result: a wblock clone keeps the GUID when it goes to another
  // drawing, but here the destination is the pond's own drawing, where two elements must not share
  // one.
  for (bool wblock : {false, true})
  {
    SCOPED_TRACE(wblock ? "wblock clone" : "deep clone");
    OdDbIdMappingPtr map = OdDbIdMapping::createObject();
    if (wblock)
      m_pDb->wblockCloneObjects(ids, m_pDb->getModelSpaceId(), *map, OdDb::kDrcIgnore);
    else
      m_pDb->deepCloneObjects(ids, m_pDb->getModelSpaceId(), *map);
    OdDbIdPair pair(ids[0]);
    ASSERT_TRUE(map->compute(pair));
    // Makes sure that the map led to a new object, as the GUID check below would otherwise compare
    // the source with itself.
    ASSERT_NE(pair.value(), ids[0]);
    kvnDbPondPtr copy = pair.value().safeOpenObject();
    EXPECT_EQ(copy->database(), m_pDb.get());
    EXPECT_EQ(copy->ifcData().guid.getLength(), 22);
    EXPECT_NE(copy->ifcData().guid, guid);
  }
  EXPECT_EQ(kvnDbPondPtr(ids[0].safeOpenObject())->ifcData().guid, guid) << "the source keeps its GUID";
}

TEST_F(PondTest, TheDefaultIfcProjectListsThePond)
{
  kvnIfcProjectScope scope(m_pDb);
  // The pointer is a temporary, so the pond is closed and built at the end of this statement,
  // before its membership is looked at.
  const OdDbObjectId id = addPond(0, 0, 10)->objectId();
  kvnExpectProjectMembership(scope, id, OD_T("pond"), OD_T("pond"), true);
  kvnDbPondPtr pond = id.safeOpenObject();
  EXPECT_EQ(pond->getSubentVisName(0), OdString(OD_T("Pond")));
  EXPECT_EQ(pond->getGUID(0), pond->ifcData().guid);
}

TEST_F(PondTest, TheBomExportListsThePondAndInvalidateEntityRebuildsIt)
{
  kvnDbPondPtr pond = addPond(0, 0, 10);
  pond->BuildPond(true);
  // The addresses are compared: the export must read the pond's own bill of materials and not a
  // copy that could fall behind it.
  EXPECT_EQ(kvnBomOf(pond.get()), &pond->getBOMForRead());
  const QString csv = QString::fromUtf8(kvnBomCsv(m_pDb));
  EXPECT_TRUE(csv.contains(pond->getBOMForRead().getId().toQString())) << csv.toStdString();
  EXPECT_TRUE(csv.contains(QStringLiteral("Area"))) << csv.toStdString();
  const int builds = pond->buildCount();
  // The rebuild runs at once on the open pond, without waiting for a close and without a change to
  // the pond, and counts as exactly one build.
  EXPECT_TRUE(kvnInvalidateEntityCommand::rebuild(pond.get()));
  EXPECT_EQ(pond->buildCount(), builds + 1);
}
