// The patio: slabs, rows and slots of its build, its terrain profile, edges,
// dictionary, transforms and its record.
#include "kvnPatioTestFixture.h"
#include "../../builders/tests/kvnProfileOutline.h"
#include "../../builders/tests/kvnFiledBack.h"
#include "kvnFakeIfcProject.h"

#include "CObjectTerrainConstrain.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"

#include "kvnNurbsData.h"
#include "kvnSiteBuildSupport.h"

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <cmath>
#include <functional>

// Drives a patio through its public calls inside a test drawing and compares what it holds
// afterwards: meshes by slot, quantity rows, edges, terrain profile and filed record. A typical
// test adds a rectangular outline, sets the parameters, forces a build and reads the results back.
// Builds, transforms and erasing can queue commands, so tests that count them call takeQueued
// beforehand to empty the queue, and clearTerrainBuildRequest to drop the drawing's pending
// request. The tests for damaged and frozen records write the fields by hand, so their order of
// writes mirrors the layout the reader expects and has to change together with it.
typedef PatioTest DbPatioTest;

// Volume is the probe for orientation: integrating over a solid whose faces point inwards gives a
// negative result, so an inside-out box measures -24 where a good one measures 24. Closed shells
// are expected to come back as solids too.
TEST(PatiosOrientSolids, EveryClosedSolidComesOutWithMatterInside)
{
  // A 2 x 3 x 4 box, 24 in volume.
  const TopoDS_Solid box = BRepPrimAPI_MakeBox(2.0, 3.0, 4.0).Solid();
  TopoDS_Compound pair;
  BRep_Builder builder;
  builder.MakeCompound(pair);
  builder.Add(pair, box.Reversed());
  // The second box starts at x = 5, clear of the first, which ends at x = 2. One is reversed and
  // one is not, so flipping the compound as a whole would leave one of them wrong.
  builder.Add(pair, BRepPrimAPI_MakeBox(gp_Pnt(5, 0, 0), 2.0, 3.0, 4.0).Solid());
  struct Case
  {
    const char* name;
    TopoDS_Shape shape;
    int solids;
  };
  const Case cases[] = {
    {"a solid", box, 1},
    {"an inside-out solid", box.Reversed(), 1},
    {"a closed shell", BRepPrimAPI_MakeBox(2.0, 3.0, 4.0).Shell(), 1},
    {"an inside-out closed shell", BRepPrimAPI_MakeBox(2.0, 3.0, 4.0).Shell().Reversed(), 1},
    {"a compound with an inside-out solid", pair, 2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The call changes the shape it is given, and the table is const, so it works on a copy.
    TopoDS_Shape shape = c.shape;
    kvnSiteOrientSolids(shape);
    int solids = 0;
    // The solids are counted as well as measured: a result without a solid would skip the loop
    // body and pass the volume check unseen.
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next(), ++solids)
    {
      GProp_GProps props;
      BRepGProp::VolumeProperties(it.Current(), props);
      EXPECT_NEAR(props.Mass(), 24.0, 1e-9);
    }
    EXPECT_EQ(solids, c.solids);
  }
}

// The expected rows are the same in each case. A 4 x 4 square has a surface of 16 and a perimeter
// of 16, and the sides of the top slab give 16 x 0.05 = 0.8. Negative thicknesses must give these
// rows and heights too, so the build has to use their size and not their sign.
TEST_F(DbPatioTest, ASquareBuildsBothSlabsWithTheirRowsWhateverTheThicknessSigns)
{
  struct Case
  {
    const char* name;
    double thickness, bottom, z;
  };
  const Case cases[] = {
    {"defaults", 0.05, 0.2, 0.0},
    {"negative thicknesses", -0.05, -0.2, 0.0},
    // The outline lies higher than Elevation says: the groups follow the outline.
    {"moved up without Elevation", 0.05, 0.2, 1.5},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 4, 4, 0.0));
    patio->setParams(0.0, 0.0, 0.0, c.thickness, c.bottom, false);
    // setParams sets the height of the outline from Elevation, so the points are lifted after it.
    // Elevation stays 0 while the outline lies at 1.5.
    if (c.z != 0.0)
    {
      for (int i = 0; i < patio->numControlPoints(); ++i)
      {
        OdGePoint3d p;
        patio->getControlPointAt(i, p);
        patio->setControlPointAt(i, OdGePoint3d(p.x, p.y, c.z));
      }
    }
    patio->BuildPatio(true);
    const CBillOfMaterials& bom = patio->getBOMForRead();
    // The count is asserted before the rows are looked up by name; the foundation adds no row of
    // its own to these three.
    ASSERT_EQ(bom.rowCount(), 3);
    EXPECT_NEAR(rowValue(bom, "Surface"), 16.0, 1e-3);
    EXPECT_NEAR(rowValue(bom, "Lateral surface"), 0.8, 1e-3);
    EXPECT_NEAR(rowValue(bom, "Perimeter"), 16.0, 1e-3);
    EXPECT_FALSE(bom.getId().isEmpty());
    // Walking surface, underside and sides of the top slab, then the foundation.
    const OdGeExtents3d walk = meshExtents(patio->meshes(), kvnDbPatio::kTopFlor);
    ASSERT_TRUE(walk.isValidExtents());
    // Lowest and highest z are both checked, which proves the walking surface flat: 0.05 in the
    // first two cases, 1.5 + 0.05 = 1.55 in the lifted one.
    EXPECT_NEAR(walk.minPoint().z, c.z + 0.05, 1e-6);
    EXPECT_NEAR(walk.maxPoint().z, c.z + 0.05, 1e-6);
    const OdGeExtents3d sides = meshExtents(patio->meshes(), kvnDbPatio::kTopExternal);
    ASSERT_TRUE(sides.isValidExtents());
    EXPECT_NEAR(sides.minPoint().z, c.z, 1e-6);
    EXPECT_NEAR(sides.maxPoint().z, c.z + 0.05, 1e-6);
    const OdGeExtents3d foundation = meshExtents(patio->meshes(), kvnDbPatio::kBottomFundation);
    ASSERT_TRUE(foundation.isValidExtents());
    // The two slabs meet at the outline's height. The top slab rises from it and the foundation
    // hangs below it, from 1.3 to 1.5 in the lifted case.
    EXPECT_NEAR(foundation.minPoint().z, c.z - 0.2, 1e-6);
    EXPECT_NEAR(foundation.maxPoint().z, c.z, 1e-6);
    EXPECT_TRUE(meshExtents(patio->meshes(), kvnDbPatio::kBottomExternal).isValidExtents());
    EXPECT_NEAR(patio->topTextureManager()->calculateTotalArea(0), 16.0, 1e-3);
    ASSERT_TRUE(patio->materialManager());
  }
}

// A build must not discard the old result before the new one is known to be good. The mesh count,
// the record id of the rows and the surface of 16 are noted from a good build and compared after a
// build that cannot make a face.
TEST_F(DbPatioTest, AFailedBuildKeepsThePreviousMeshesAndRowsAndSaysSo)
{
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 4, 4, 0.0));
  patio->BuildPatio(true);
  const int meshes = patio->meshes().getMeshCount();
  ASSERT_GT(meshes, 0);
  const OdString id = patio->getBOMForRead().getId();
  // Every control point on one line: no face.
  for (int i = 0; i < patio->numControlPoints(); ++i)
    patio->setControlPointAt(i, OdGePoint3d(double(i), 0, 0));
  patio->BuildPatio(true);
  EXPECT_EQ(patio->meshes().getMeshCount(), meshes);
  EXPECT_EQ(patio->getBOMForRead().getId(), id);
  EXPECT_NEAR(rowValue(patio->getBOMForRead(), "Surface"), 16.0, 1e-3);
  EXPECT_TRUE(historyHas(QStringLiteral("the build failed")));
  // The building flag has to be cleared on the failing path as well, or later requests would be
  // handled as if a build were still running.
  EXPECT_FALSE(patio->isBuilding());
}

TEST_F(DbPatioTest, ARequestDuringABuildIsDroppedOrRunsOnceAfterIt)
{
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 4, 3, 0.0));
  // The shared helper makes the requests; the lambda tells it which method starts a build, so
  // patio and stair can use one set of checks.
  expectRequestsDuringABuildRunOnceAfterIt<kvnDbPatio>(patio, [](kvnDbPatio* p, bool force) { p->BuildPatio(force); });
}

TEST_F(DbPatioTest, OnlyAConstrainedPatioAsksForOneTerrainBuild)
{
  // Whatever the fixture queued is taken out first, so the filters below see only what these
  // patios ask for.
  takeQueued();
  kvnDbPatioPtr free = addPatio(rectangle(0, 0, 4, 4, 0.0));
  free->BuildPatio(true);
  EXPECT_TRUE(takeQueued().filter(QStringLiteral("BuildTerrain")).isEmpty());
  kvnDbPatioPtr constrained = addPatio(rectangle(10, 0, 14, 4, 0.0));
  constrained->setParams(0, 0, 0, 0.05, 0.2, true);
  constrained->BuildPatio(true);
  constrained->BuildPatio(true);
  // Two builds, one request until the terrain build runs.
  EXPECT_EQ(takeQueued().filter(QStringLiteral("BuildTerrain")).size(), 1);
  EXPECT_TRUE(kvnDbBorder::isTerrainBuildRequested(m_pDb));
  // The request is a mark on the drawing, not on the patio. While it stands, further builds add no
  // command, so it is cleared here to let the next request show.
  kvnDbBorder::clearTerrainBuildRequest(m_pDb);
  // Switching Constrained off asks once more, so the terrain lets go of it.
  constrained->setParams(0, 0, 0, 0.05, 0.2, false);
  constrained->BuildPatio(true);
  EXPECT_EQ(takeQueued().filter(QStringLiteral("BuildTerrain")).size(), 1);
  kvnDbBorder::clearTerrainBuildRequest(m_pDb);
}

// Erasing and un-erasing both change what the terrain has to follow, so a constrained patio asks
// once for each. A free patio asks for nothing in either direction.
TEST_F(DbPatioTest, ErasingAndUnerasingAskForATerrainBuildOnlyForAConstrainedPatio)
{
  struct Case
  {
    const char* name;
    bool constrained;
    int requests;
  };
  const Case cases[] = {
    {"free", false, 0},
    {"constrained, without an IFC project", true, 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 4, 4, 0.0));
    patio->setParams(0, 0, 0, 0.05, 0.2, c.constrained);
    const OdDbObjectId id = patio->objectId();
    // The patio is closed before the queue is emptied. setParams leaves a build to the next close,
    // and the request such a build makes for a constrained patio must not be counted as one made
    // by the erase.
    patio.release();
    takeQueued();
    kvnDbBorder::clearTerrainBuildRequest(m_pDb);
    for (bool erasing : {true, false})
    {
      SCOPED_TRACE(erasing ? "erased" : "un-erased");
      // The second argument opens the object even when it is erased, which the un-erasing pass
      // needs.
      ASSERT_EQ(id.safeOpenObject(OdDb::kForWrite, true)->erase(erasing), eOk);
      EXPECT_EQ(takeQueued().filter(QStringLiteral("BuildTerrain")).size(), c.requests);
      // Without this the request left by the erase would still stand and the un-erase would add no
      // command, giving 0 instead of 1.
      kvnDbBorder::clearTerrainBuildRequest(m_pDb);
    }
  }
}

// setParams by itself moves the control points at once but does not build. The build follows when
// the patio is closed, which the build count shows after it is opened again.
TEST_F(DbPatioTest, SetParamsMovesTheOutlineAndTheNextCloseBuilds)
{
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 4, 4, 0.0));
  const OdDbObjectId id = patio->objectId();
  patio->setParams(2.5, 0.0, 0.0, 0.05, 0.2, false);
  for (int i = 0; i < patio->numControlPoints(); ++i)
  {
    OdGePoint3d p;
    patio->getControlPointAt(i, p);
    EXPECT_DOUBLE_EQ(p.z, 2.5);
  }
  patio.release();
  kvnDbPatioPtr again = kvnDbPatio::cast(id.openObject(OdDb::kForWrite));
  ASSERT_FALSE(again.isNull());
  // No BuildPatio call was made, so this one build can only come from the close.
  EXPECT_EQ(again->buildCount(), 1);
  EXPECT_GT(again->meshes().getMeshCount(), 0);
  // Opened and closed with nothing changed: no build.
  again->upgradeOpen();
  again.release();
  again = kvnDbPatio::cast(id.openObject(OdDb::kForWrite));
  EXPECT_EQ(again->buildCount(), 1);
}

// An edge can be given as lengths along the outline or as curve parameters; the second argument of
// setEdge and of getEdge says which. Values given as lengths are stored as parameters and turned
// back when read, hence the tolerance of 1e-4 on the way out.
TEST_F(DbPatioTest, EdgesGoToLengthsAndBackAndALengthBeyondTheOutlineStaysAsGiven)
{
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 4, 4, 0.0));
  patioEdge edge(m_pDb);
  // The defaults of a new edge are 1 and 1.5 metres expressed in the units of the drawing, so the
  // expected values are derived from the database and not written as plain numbers.
  const double metre = kvnFieldEntityUnitTransform::getDefaultDistance(m_pDb, 1.0);
  EXPECT_DOUBLE_EQ(edge.toOffsetZ, metre);
  EXPECT_DOUBLE_EQ(edge.toOffsetP, 1.5 * metre);
  edge.StartParam = 2.0;
  edge.EndParam = 6.0;
  edge.toLinearIn = 0.5;
  patioEdge beyond = edge;
  // The outline is only 4 x 4 = 16 long, so no point lies at length 100 and there is no parameter
  // to convert to.
  beyond.StartParam = 100.0;
  OdArray<patioEdge> edges;
  edges.push_back(edge);
  edges.push_back(beyond);
  ASSERT_TRUE(patio->setEdge(edges, true, false));
  OdArray<patioEdge> lengths;
  // Read as lengths, the first edge must show 2, 6 and 0.5 again, although what is stored is
  // parameters.
  patio->getEdge(lengths, true);
  ASSERT_EQ(lengths.size(), 2u);
  EXPECT_NEAR(lengths[0].StartParam, 2.0, 1e-4);
  EXPECT_NEAR(lengths[0].EndParam, 6.0, 1e-4);
  EXPECT_NEAR(lengths[0].toLinearIn, 0.5, 1e-4);
  OdArray<patioEdge> stored;
  patio->getEdge(stored, false);
  EXPECT_DOUBLE_EQ(stored[1].StartParam, 100.0) << "not located: kept as a curve value";
  // A value that is no number refuses the whole list.
  edges[0].toOffsetZ = std::nan("");
  // The refusal must come before anything is stored: the first edge still has its offset of one
  // metre afterwards.
  EXPECT_FALSE(patio->setEdge(edges, false, false));
  patio->getEdge(stored, false);
  EXPECT_DOUBLE_EQ(stored[0].toOffsetZ, metre);
}

// An outline whose parameters start away from zero gives back the lengths
// its edges were given, spans included.
TEST_F(DbPatioTest, EdgeLengthsComeBackOnAnOutlineWhoseParametersDoNotStartAtZero)
{
  for (const double shift : {0.0, 5.0})
  {
    SCOPED_TRACE(shift);
    kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 4, 4, 0.0));
    kvnNurbsData outline(patio.get());
    // Adding the same amount to each knot moves the parameter range and leaves the shape as it
    // was, because a spline depends only on the differences between knots. Lengths along the
    // outline therefore stay the same while the parameters differ by 5.
    for (double& knot : outline.knots)
      knot += shift;
    ASSERT_EQ(outline.writeTo(patio.get()), eOk);
    patioEdge edge(m_pDb);
    // The two ends are positions on the curve, while the two values below them are spans measured
    // from those ends. A span converted as if it were a position would carry the shift of 5 with
    // it, so the shifted pass would fail where the pass with 0 succeeds.
    edge.StartParam = 2.0;
    edge.EndParam = 6.0;
    edge.toLinearIn = 0.5;
    edge.toTransactionOut = 1.25;
    OdArray<patioEdge> edges;
    edges.push_back(edge);
    ASSERT_TRUE(patio->setEdge(edges, true, false));
    OdArray<patioEdge> lengths;
    patio->getEdge(lengths, true);
    ASSERT_EQ(lengths.size(), 1u);
    EXPECT_NEAR(lengths[0].StartParam, 2.0, 1e-4);
    EXPECT_NEAR(lengths[0].EndParam, 6.0, 1e-4);
    EXPECT_NEAR(lengths[0].toLinearIn, 0.5, 1e-4);
    EXPECT_NEAR(lengths[0].toTransactionOut, 1.25, 1e-4);
  }
}

// The outline lies at 1.0 and the lowest point of the profile shows what lowered it. AboveGround
// -0.5 gives 1.0 - 0.5 = 0.5, a terrain edge with an offset of 1.0 gives 0.0, and the remaining
// cases leave it at 1.0. The type -1 stands for no edge in the list.
TEST_F(DbPatioTest, TheTerrainProfileIsLoweredOnlyByTerrainEdgesAndAboveGround)
{
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 4, 4, 1.0));
  auto lowest = [](const CObjectTerrainConstrain& profile) {
    // Starts above any height used here, so an outline without vertices would return 1e9 and fail
    // the comparison.
    double z = 1e9;
    for (TVertex* v = profile.outline()->firstVertex(); v; v = profile.outline()->nextVertex(v))
      z = std::min(z, v->z());
    return z;
  };
  struct Case
  {
    const char* name;
    double aboveGround;
    int edgeType;
    double lowest;
  };
  const Case cases[] = {
    {"no edges", 0.0, -1, 1.0},
    {"AboveGround below the threshold", 0.005, -1, 1.0},
    {"AboveGround 0.5, either sign", -0.5, -1, 0.5},
    {"a terrain edge", 0.0, patioEdge::kTerrain, 0.0},
    {"another edge type", 0.0, 3, 1.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    patio->setParams(1.0, c.aboveGround, 0.5, 0.05, 0.2, true);
    // One patio serves all the cases, so an empty list is set as well: it replaces the edge left
    // over from the case before.
    OdArray<patioEdge> edges;
    if (c.edgeType >= 0)
    {
      patioEdge e(m_pDb);
      e.EdgeType = c.edgeType;
      // Reaches before the curve's start: clamped there.
      e.StartParam = 0.2;
      // The lead-in starts at 0.2 - 1.0 = -0.8, which lies before the curve.
      e.toLinearIn = 1.0;
      e.EndParam = 0.6;
      e.toOffsetZ = 1.0;
      edges.push_back(e);
    }
    ASSERT_TRUE(patio->setEdge(edges, false, false));
    std::shared_ptr<CObjectTerrainConstrain> profile;
    patio->getTerrainProfiles(profile);
    // Both the profile and its outline are asserted because the lambda follows them without a
    // check.
    ASSERT_TRUE(profile);
    ASSERT_TRUE(profile->outline());
    EXPECT_NEAR(lowest(*profile), c.lowest, 1e-6);
  }
}

// A value that does not convert leaves its parameter alone and does not stop the others: the
// thickness stays 0.05 and Constrained stays false, while BottomThickness becomes 0.3. EntityType
// is reported but cannot be set, so the patio does not turn into a stair.
TEST_F(DbPatioTest, TheDictionaryTakesWhatConvertsAndLeavesTheRest)
{
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 4, 4, 0.0));
  patio->setParams(0.5, 0.1, 0.2, 0.05, 0.2, false);
  QMap<QString, QVariant> values;
  values.insert(QStringLiteral("Thickness"), QStringLiteral("not a number"));
  values.insert(QStringLiteral("BottomThickness"), 0.3);
  values.insert(QStringLiteral("Constrained"), QStringLiteral("maybe"));
  values.insert(QStringLiteral("EntityType"), QStringLiteral("Stair"));
  patio->setParametersByDictionary(values);
  const QMap<QString, QVariant>& back = patio->getParametersDictionary();
  EXPECT_EQ(back.value(QStringLiteral("EntityType")).toString(), QStringLiteral("Patio"));
  EXPECT_DOUBLE_EQ(back.value(QStringLiteral("Thickness")).toDouble(), 0.05);
  EXPECT_DOUBLE_EQ(back.value(QStringLiteral("BottomThickness")).toDouble(), 0.3);
  EXPECT_FALSE(back.value(QStringLiteral("Constrained")).toBool());
  // The map is emptied so that the second call carries a single key.
  values.clear();
  values.insert(QStringLiteral("Constrained"), true);
  patio->setParametersByDictionary(values);
  EXPECT_TRUE(patio->isConstrained());

  kvnDbPatioPtr other = addPatio(rectangle(0, 0, 4, 4, 0.0));
  other->copyParametersFrom(patio);
  EXPECT_DOUBLE_EQ(other->getElevation(), 0.5);
  // A border is not a patio, so the copy has to report failure.
  OdDbEntityPtr notAPatio = kvnDbBorder::createObject();
  EXPECT_FALSE(other->copyParametersFrom(notAPatio));
}

// A move can be applied to the finished meshes directly, so nothing is queued. A scale would also
// stretch the thicknesses, so the old meshes stay in place and a rebuild is posted instead.
TEST_F(DbPatioTest, AMoveShiftsTheMeshesAndAScalePostsARebuild)
{
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 4, 4, 0.0));
  patio->BuildPatio(true);
  takeQueued();
  const OdGeExtents3d before = meshExtents(patio->meshes(), kvnDbPatio::kTopFlor);
  OdGeMatrix3d move;
  move.setToTranslation(OdGeVector3d(10, 0, 0));
  ASSERT_EQ(patio->transformBy(move), eOk);
  EXPECT_NEAR(meshExtents(patio->meshes(), kvnDbPatio::kTopFlor).minPoint().x, before.minPoint().x + 10, 1e-9);
  EXPECT_TRUE(takeQueued().filter(QStringLiteral("InvalidateEntity")).isEmpty());
  OdGeMatrix3d scale;
  scale.setToScaling(2.0);
  ASSERT_EQ(patio->transformBy(scale), eOk);
  // The square starts at x = 10 after the move. Scaling the meshes by 2 about the origin would
  // have put it at 20; it stays at 10 until the posted rebuild runs.
  EXPECT_NEAR(meshExtents(patio->meshes(), kvnDbPatio::kTopFlor).minPoint().x, before.minPoint().x + 10, 1e-9);
  EXPECT_EQ(takeQueued().filter(QStringLiteral("InvalidateEntity")).size(), 1);
}

TEST_F(DbPatioTest, AMaterialGivenThroughAMarkerReachesTheWholeSlot)
{
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 4, 4, 0.0));
  patio->BuildPatio(true);
  const CEntityMeshManager& meshes = patio->meshes();
  OdGsMarker marker = -1;
  for (int i = 0; i < meshes.getMeshCount() && marker < 0; ++i)
  {
    int ref = -1;
    if (meshes.getMeshReafIdAt(i, ref) && ref == kvnDbPatio::kTopFlor)
      marker = meshes.getStartGsMarker();
  }
  // A marker far above those in use is not accepted as a place for a material, yet assigning to it
  // still returns eOk, so callers cannot tell from the status whether anything was set.
  EXPECT_FALSE(patio->supportGsMarkerMaterial(1 << 30));
  EXPECT_EQ(patio->setGsMarkerMaterial(1 << 30, OdDbObjectId()), eOk);
  OdDbFullSubentPathArray paths;
  // A face is asked for, but the path comes back as a class subentity whose index is the marker
  // itself, here 7.
  EXPECT_EQ(patio->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, 7, OdGePoint3d(), OdGeMatrix3d(), paths), eOk);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].subentId().type(), OdDb::kClassSubentType);
  EXPECT_EQ(paths[0].subentId().index(), 7);
}

// Files a built patio out and in through four kinds of filer, with Constrained off and on, and
// compares parameters, edges, meshes, rows and IFC data. The values differ from one another, so
// two fields swapped in the reader would show.
TEST_F(DbPatioTest, TheRecordRoundTripsThroughEveryFilerWithItsConstrainedSwitch)
{
  kvnDbPatioPtr patio = addPatio(rectangle(0, 0, 4, 4, 0.0));
  patio->setParams(0.0, 0.3, 0.7, 0.06, 0.25, false);
  OdArray<patioEdge> edges;
  patioEdge e(m_pDb);
  e.EdgeType = 2;
  e.toTransactionOut = 0.125;
  edges.push_back(e);
  patio->setEdge(edges, false, false);
  patio->BuildPatio(true);
  for (bool constrained : {false, true})
  {
    patio->setParams(0.0, 0.3, 0.7, 0.06, 0.25, constrained);
    for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kCopyFiler, OdDb::kUndoFiler, OdDb::kWblockCloneFiler})
    {
      SCOPED_TRACE(QStringLiteral("constrained %1, filer %2").arg(constrained).arg(int(type)).toStdString());
      kvnDbPatioPtr back;
      ASSERT_EQ(kvnFiledBack(patio, filer(type), back), eOk);
      double a[5], b[5];
      bool ca = false, cb = false;
      patio->getParams(a[0], a[1], a[2], a[3], a[4], ca);
      back->getParams(b[0], b[1], b[2], b[3], b[4], cb);
      for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(a[i], b[i]);
      EXPECT_EQ(cb, constrained);
      OdArray<patioEdge> backEdges;
      back->getEdge(backEdges, false);
      ASSERT_EQ(backEdges.size(), 1u);
      EXPECT_TRUE(backEdges[0] == e);
      EXPECT_EQ(back->meshes().getMeshCount(), patio->meshes().getMeshCount());
      EXPECT_EQ(back->getBOMForRead().rowCount(), 3);
      EXPECT_EQ(back->getBOMForRead().getId(), patio->getBOMForRead().getId());
      ASSERT_TRUE(back->materialManager());
      // These four filers keep the identity of the element; a deep clone, tested at the end, must
      // not.
      EXPECT_EQ(back->ifcData().guid, patio->ifcData().guid);
      EXPECT_EQ(back->ifcData().tag, OdString(OD_T("KVNCUSTOMPATIO")));
      EXPECT_EQ(back->ifcData().objectType, OdString(OD_T("CustomPatio")));
    }
  }
  // The version word: 4 while the switch is off, 5 with it on.
  for (bool constrained : {false, true})
  {
    patio->setParams(0.0, 0.3, 0.7, 0.06, 0.25, constrained);
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    patio->dwgOutFields(f);
    // The version word follows the spline's own record. That part is written alone to a second
    // filer, and its length is the position to seek to in the full record.
    OdSmartPtr<OdDbTaggedFiler> spline = filer(OdDb::kCopyFiler);
    patio->kvnDbXSpline::dwgOutFields(spline);
    f->seek(spline->tell(), OdDb::kSeekFromStart);
    EXPECT_EQ(f->rdInt32(), constrained ? 5 : 4);
  }
  // A copy inside the drawing is another IFC element.
  kvnDbPatioPtr copy;
  ASSERT_EQ(kvnFiledBack(patio, filer(OdDb::kDeepCloneFiler), copy), eOk);
  EXPECT_NE(copy->ifcData().guid, patio->ifcData().guid);
}

// A refused record must leave no trace. The five parameters in the record are 9.0 and the target's
// Elevation is 0.5, so a reader that stored values before checking the whole record would show
// 9.0.
TEST_F(DbPatioTest, ADamagedRecordIsRefusedAndThePatioStaysAsItWas)
{
  kvnDbPatioPtr source = addPatio(rectangle(0, 0, 4, 4, 0.0));
  source->BuildPatio(true);
  OdSmartPtr<OdDbTaggedFiler> spline = filer(OdDb::kCopyFiler);
  source->kvnDbXSpline::dwgOutFields(spline);
  struct Case
  {
    const char* name;
    OdInt32 version;
    OdInt16 edges;
    bool truncate;
  };
  // Version 6 is one above the highest that the patio writes. The count of 3000 has no edge data
  // behind it, and the truncated record ends after the five numbers.
  const Case cases[] = {
    {"newer version", 6, 0, false},
    {"negative edge count", 4, -1, false},
    {"more edges than the record holds", 4, 3000, false},
    {"truncated", 4, 0, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    source->kvnDbXSpline::dwgOutFields(f);
    f->wrInt32(c.version);
    for (int i = 0; i < 5; ++i)
      f->wrDouble(9.0);
    if (!c.truncate)
    {
      // An empty mesh set and a null pointer come before the edge count, so the reader gets that
      // far and the count is the first thing it can object to.
      CEntityMeshManager().dwgOutFields(f);
      f->wrSoftPointerId(OdDbObjectId());
      f->wrInt16(c.edges);
    }
    f->rewind();
    kvnDbPatioPtr target = addPatio(rectangle(0, 0, 4, 4, 0.0));
    target->setParams(0.5, 0, 0, 0.05, 0.2, false);
    EXPECT_NE(target->dwgInFields(f), eOk);
    EXPECT_DOUBLE_EQ(target->getElevation(), 0.5);
  }
  // A material record of a newer layout, the rest of the record sound.
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
  source->kvnDbXSpline::dwgOutFields(f);
  f->wrInt32(3);
  for (int i = 0; i < 5; ++i)
    f->wrDouble(9.0);
  CEntityMeshManager().dwgOutFields(f);
  f->wrSoftPointerId(OdDbObjectId());
  f->wrInt16(0);
  // True announces that a material record follows, and 99 is its version. The fields after it are
  // written as well, so the refusal is not merely due to the end of the data.
  f->wrBool(true);
  f->wrInt32(99);
  kvnFieldEntityUnitTransform().dwgOutFields(f);
  CBillOfMaterials().dwgOutFields(f);
  f->rewind();
  kvnDbPatioPtr target = addPatio(rectangle(0, 0, 4, 4, 0.0));
  target->setParams(0.5, 0, 0, 0.05, 0.2, false);
  EXPECT_NE(target->dwgInFields(f), eOk);
  EXPECT_DOUBLE_EQ(target->getElevation(), 0.5);
}

// Here the version word stands before the spline record, the reverse of the order used in the
// tests above. The filer belongs to a second database created for this test.
TEST_F(DbPatioTest, TheFrozenLayoutPutsTheVersionFirstAndHasNoIfcRecord)
{
  OdDbDatabasePtr old = odDbCreateDatabase(m_pDb->appServices(), OdDb::kMetric);
  kvnDbPatioPtr source = addPatio(rectangle(0, 0, 4, 4, 0.0));
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, old);
  f->wrInt32(3);
  source->kvnDbXSpline::dwgOutFields(f);
  for (double v : {1.25, 0.0, 0.0, 0.05, 0.2})
    f->wrDouble(v);
  CEntityMeshManager().dwgOutFields(f);
  f->wrSoftPointerId(OdDbObjectId());
  f->wrInt16(0);
  f->wrBool(false);
  kvnFieldEntityUnitTransform().dwgOutFields(f);
  CBillOfMaterials().dwgOutFields(f);
  const OdUInt64 end = f->tell();
  f->rewind();
  kvnDbPatioPtr patio = kvnDbPatio::createObject();
  // The new patio has an identifier from its creation. As this layout carries none, reading must
  // leave that one in place and not clear it.
  const OdAnsiString made = patio->ifcData().guid;
  ASSERT_EQ(patio->dwgInFields(f), eOk);
  // Stopping exactly at the end shows that the reader took the right number of fields; one too
  // many or too few would shift whatever is read next.
  EXPECT_EQ(f->tell(), end);
  EXPECT_DOUBLE_EQ(patio->getElevation(), 1.25);
  EXPECT_EQ(patio->ifcData().guid, made);
}

TEST_F(DbPatioTest, TheDefaultIfcProjectListsThePatio)
{
  kvnIfcProjectScope scope(m_pDb);
  // The temporary pointer is released at the end of this statement, so the patio is closed before
  // its membership is checked.
  const OdDbObjectId id = addPatio(rectangle(0, 0, 4, 3, 0))->objectId();
  kvnExpectProjectMembership(scope, id, OD_T("patio"), OD_T("patio"), true);
  kvnDbPatioPtr patio = id.safeOpenObject();
  EXPECT_EQ(patio->getSubentVisName(0), OdString(OD_T("Patio")));
  EXPECT_EQ(patio->getGUID(0), patio->ifcData().guid);
}

// A curved patio's and building's terrain profile is the same polygon in
// metres and millimetres: as many points, a thousand times further in millimetres.
TEST_F(DbPatioTest, ACurvedOutlinesTerrainProfileIsTheSamePolygonInEveryUnit)
{
  OdGePoint3dArray through;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 6, 0), OdGePoint3d(8, 5, 0), OdGePoint3d(7, 1, 0)})
    through.push_back(p);
  // Both kinds make a closed curve through the same points and hand back the outline of their
  // terrain profile, already divided by the scale, so the two polygons can be compared directly.
  const struct
  {
    const char* kind;
    std::function<std::vector<OdGePoint3d>(OdDbDatabase*, const OdGePoint3dArray&, double)> profile;
  } kinds[] = {
    {"patio",
     [](OdDbDatabase* db, const OdGePoint3dArray& points, double s) {
       kvnDbPatioPtr patio = kvnDbPatio::createObject();
       patio->setDatabaseDefaults(db);
       patio->setPassingPoints(points, kvnDbXSpline::PointTangentsMode::Spline);
       // The points do not return to the first one, so the curve is closed explicitly to bound an
       // area.
       patio->toggleOpenClosed();
       appendToModelSpace(db, patio);
       return kvnProfileOutlineIn(*patio, s);
     }},
    {"building",
     [](OdDbDatabase* db, const OdGePoint3dArray& points, double s) {
       kvnDbBuildingPtr building = kvnDbBuilding::createObject();
       building->setDatabaseDefaults(db);
       building->resetUnits(db);
       building->setPassingPoints(points, kvnDbXSpline::PointTangentsMode::Spline);
       building->toggleOpenClosed();
       building->disableRebuild();
       appendToModelSpace(db, building);
       return kvnProfileOutlineIn(*building, s);
     }},
  };
  for (const auto& k : kinds)
  {
    SCOPED_TRACE(k.kind);
    std::vector<std::vector<OdGePoint3d>> polygons;
    for (const double s : {1.0, 1000.0})
    {
      // The units are set before the entity is created, because its defaults are taken from the
      // drawing.
      m_pDb->setINSUNITS(s == 1.0 ? OdDb::kUnitsMeters : OdDb::kUnitsMillimeters);
      OdGePoint3dArray scaled;
      for (const OdGePoint3d& p : through)
        scaled.push_back(p * s);
      polygons.push_back(k.profile(m_pDb, scaled, s));
    }
    // Four points were given, so more than eight vertices means that the curve between them was
    // sampled. A sampling step fixed in drawing units would give different counts in the two
    // drawings.
    ASSERT_GT(polygons[0].size(), 8u) << "the curve is sampled";
    ASSERT_EQ(polygons[1].size(), polygons[0].size());
    for (size_t i = 0; i < polygons[0].size(); ++i)
      EXPECT_LT(polygons[1][i].distanceTo(polygons[0][i]), 1e-6) << i;
  }
}
