// The pool build: its quantities against hand-computed volumes and areas,
// the build modes and copings, the tiled water, the build version, the
// depths along the outline, the section profiles and the edge objects.
#include "../../builders/tests/kvnShapeMeasures.h"
#include "kvnSwimPoolTestFixture.h"
#include "kvnSwimPoolProfiles.h"

#include "CBillOfMaterials.h"
#include "IkvnConsole.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOCTools.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdError.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>

#include <QStringList>

#include <cmath>
#include <functional>

namespace {

// Each test sets a pool's parameters, depths or outline, runs build() and then measures the
// result: bill rows through row(), solids through volumeOf(), and meshes counted by material slot.
// Expected values are worked out by hand or taken from a second pool built from equivalent input.
// Some tests call single steps directly, such as the elevation of a curve or the placing of
// objects along an edge. The build probe and the warning handler are plain functions, so they work
// through file-level variables that a test must set before the build and whose hooks it must
// remove afterwards.
class SwimPoolBuildTest : public SwimPoolFixture
{
protected:
  static double row(const kvnDbSwimPool* pool, int index)
  {
    // A missing row gives -1, which no measured quantity can be, so it cannot pass for a row of 0.
    const BomRow* r = pool->getBOMForRead().rowAt(index);
    return r ? r->value : -1.0;
  }
  // The sign of a volume depends on which way the solid's faces are turned, so the size alone is
  // compared.
  static double volumeOf(const TopoDS_Shape& shape) { return std::fabs(kvnShapeVolume(shape)); }
  kvnDbSwimPoolPtr builtPool(int mode, std::function<void(SSwimPoolParameters&)> change = nullptr)
  {
    kvnDbSwimPoolPtr pool = poolOver(rectangle(0, 0, 10, 5), mode);
    SSwimPoolParameters p = pool->getParameters();
    // The change runs after the mode and the defaults are in place and before the record is
    // stored, so a test can override any parameter and still gets a single build.
    if (change)
      change(p);
    pool->setParameters(p);
    pool->build(true);
    return pool;
  }
};

} // namespace

TEST_F(SwimPoolBuildTest, ARectangularPoolMeasuresWhatItIs)
{
  // A 10 x 5 outline, depth 2, water 0.1 below the top, walls 0.3 and a
  // footing 1 x 0.3; the walls reach 2.01234 down.
  const double wallDepth = 2.01234;
  struct Case
  {
    int mode;
    double footing, tolerance;
  };
  for (const Case& c : { Case{ SWIMPOOL_BUILD_DRAFT, 0.0, 1e-6 }, Case{ SWIMPOOL_BUILD_MEDIUM, 10.2, 1e-6 },
                         Case{ SWIMPOOL_BUILD_FINAL, 10.2, 1e-6 } })
  {
    SCOPED_TRACE(c.mode);
    kvnDbSwimPoolPtr pool = builtPool(c.mode);
    ASSERT_EQ(pool->getBOMForRead().rowCount(), 7);
    // The rows in numbers: the surface 50; water 50 x 1.9 = 95; walls 30 around x 2 = 60; the
    // level bottom 50; wall volume (59.36 - 50) x 2.01234, about 18.84; the footing; and the outer
    // wall face, 2 x (10.6 + 5.6) = 32.4 around. The footing's 10.2 is the outline widened by 1 on
    // each side: (12 x 7 - 50) x 0.3.
    const double expected[7] = { 50.0, 50.0 * 1.9, 30.0 * 2.0, 50.0, (10.6 * 5.6 - 50.0) * wallDepth, c.footing,
                                 32.4 * wallDepth };
    // The tolerance is relative for large rows and absolute for small ones: 95 may be off by
    // 9.5e-5, the draft's footing of 0 by 1e-6.
    for (int i = 0; i < 7; ++i)
      EXPECT_NEAR(row(pool, i), expected[i], std::max(c.tolerance, c.tolerance * expected[i])) << "row " << i;
    EXPECT_EQ(pool->getBOMForRead().rowAt(0)->kind, 2);
    EXPECT_EQ(pool->getBOMForRead().rowAt(1)->kind, 4);
    EXPECT_EQ(meshesOfMaterial(pool, 4) > 0, c.mode != SWIMPOOL_BUILD_DRAFT) << "no footing in a draft";
    EXPECT_GT(meshesOfMaterial(pool, 0), 0) << "coping";
    EXPECT_GT(meshesOfMaterial(pool, 2), 0) << "walls";
    EXPECT_GT(meshesOfMaterial(pool, 5), 0) << "water";
    TopoDS_Shape inner, cut;
    pool->getInnerSolid(inner);
    ASSERT_FALSE(inner.IsNull());
    // The inner solid goes down as far as the walls do, 2.01234, not just the pool's depth of 2:
    // 50 x 2.01234 = 100.617.
    EXPECT_NEAR(volumeOf(inner), 50.0 * wallDepth, 1e-3);
    pool->getCuttingShape(cut);
    ASSERT_FALSE(cut.IsNull());
    EXPECT_NEAR(volumeOf(cut), 10.6 * 5.6 * 40.0, 1e-2) << "the outline widened by the walls, 20 down and up";
    EXPECT_FALSE(pool->needsRebuild());
    // The finer the mode, the smaller the angle allowed between neighbouring facets: 9 degrees for
    // a draft, 4.5 for medium and 2 for final.
    EXPECT_NEAR(pool->angularDeflection(), c.mode == 0 ? M_PI / 20 : c.mode == 1 ? M_PI / 40 : M_PI / 90, 1e-15);
    EXPECT_EQ(pool->coarseBuild(), c.mode != SWIMPOOL_BUILD_FINAL);
  }
}

TEST_F(SwimPoolBuildTest, TheCuttingShapeFollowsTheWallOfEachBuild)
{
  // The 10 x 5 outline widened by walls of 0.3, then 0.5, then 0.3 again.
  kvnDbSwimPoolPtr pool = builtPool(SWIMPOOL_BUILD_DRAFT);
  // A missing shape counts as 0, so it fails the volume checks instead of stopping the lambda.
  const auto cutVolume = [&pool]() {
    TopoDS_Shape cut;
    pool->getCuttingShape(cut);
    return cut.IsNull() ? 0.0 : volumeOf(cut);
  };
  const double first = cutVolume();
  EXPECT_NEAR(first, 10.6 * 5.6 * 40.0, 1e-2);
  SSwimPoolParameters p = pool->getParameters();
  const double wall = p.WallThickness;
  p.WallThickness = wall + 0.2;
  pool->setParameters(p);
  pool->build(true);
  // Walls of 0.5 widen 10 x 5 to 11 x 6, giving 11 x 6 x 40 = 2640. A shape left over from the
  // first build would still measure 2374.4.
  EXPECT_NEAR(cutVolume(), 11.0 * 6.0 * 40.0, 1e-2);
  p.WallThickness = wall;
  pool->setParameters(p);
  pool->build(true);
  // Going back to the first wall must give the first volume again, so nothing of the thicker wall
  // may stay in the pool.
  EXPECT_NEAR(cutVolume(), first, 1e-9 * first);
}

TEST_F(SwimPoolBuildTest, TheBottomFollowsTheDepthsOfEachBuild)
{
  // The depths changed between builds of one pool, then back: each build
  // gives the water, the bottom and the inner solid of a pool built once
  // with those depths.
  const auto figures = [](const kvnDbSwimPool* pool) {
    // The three figures are the water volume, the bottom area and the inner volume, the ones that
    // depend on the depths.
    TopoDS_Shape inner;
    pool->getInnerSolid(inner);
    return std::vector<double>{ row(pool, 1), row(pool, 3), inner.IsNull() ? 0.0 : volumeOf(inner) };
  };
  const auto depths = [](std::initializer_list<double> values) {
    OdGeDoubleArray d;
    for (double v : values)
      d.append(v);
    return d;
  };
  kvnDbSwimPoolPtr pool = builtPool(SWIMPOOL_BUILD_FINAL);
  // The first set of depths returns as the third. Anything a build keeps from the set before it
  // would then differ from the fresh pool.
  for (const OdGeDoubleArray& d : { depths({ 1.0, 2.0, 1.0, 2.0 }), depths({ 1.5, 1.5, 2.5, 2.5 }),
                                    depths({ 1.0, 2.0, 1.0, 2.0 }) })
  {
    pool->setDepths(d, false);
    pool->build(true);
    // The reference pool has had one build and no other depths, so it carries nothing over from an
    // earlier pass.
    kvnDbSwimPoolPtr fresh = poolOver(rectangle(0, 0, 10, 5), SWIMPOOL_BUILD_FINAL);
    fresh->setDepths(d, false);
    fresh->build(true);
    const std::vector<double> got = figures(pool), want = figures(fresh);
    for (size_t i = 0; i < want.size(); ++i)
      EXPECT_NEAR(got[i], want[i], 1e-9 * std::max(1.0, std::fabs(want[i]))) << i;
    // The plan area is 50, and a bottom that slopes has to be larger than its plan.
    EXPECT_GT(want[1], 50.0) << "a sloping bottom";
  }
}

TEST_F(SwimPoolBuildTest, CopingsDecideWhatIsBuiltOnTop)
{
  // The draft keeps the case small. Coping type 0 leaves out the coping and nothing else that is
  // checked here.
  kvnDbSwimPoolPtr none = builtPool(SWIMPOOL_BUILD_DRAFT, [](SSwimPoolParameters& p) { p.CopingType = 0; });
  EXPECT_EQ(meshesOfMaterial(none, 0), 0) << "no coping";
  EXPECT_GT(meshesOfMaterial(none, 2), 0) << "the walls are still built";

  kvnDbSwimPoolPtr infinity = builtPool(SWIMPOOL_BUILD_MEDIUM, [](SSwimPoolParameters& p) {
    p.CopingType = SWIMPOOL_BORDER_INFINITY_SQUARE;
  });
  // The infinity coping sets the stored water level from 0.1 to 0, so the water volume becomes 50
  // x 2.0 = 100 instead of 95.
  EXPECT_DOUBLE_EQ(infinity->getParameters().WaterLevel, 0.0) << "stored";
  EXPECT_GT(meshesOfMaterial(infinity, 1), 0) << "the grating";
  EXPECT_NEAR(row(infinity, 1), 50.0 * 2.0, 1e-6) << "water up to the top";
  EXPECT_EQ(meshesOfMaterial(infinity, 6), 0) << "a whole outline has no channel ends";
}

TEST_F(SwimPoolBuildTest, TiledWaterIsOneMeshAndAShallowPoolBuildsOnlyIt)
{
  kvnDbSwimPoolPtr tiled = builtPool(SWIMPOOL_BUILD_DRAFT, [](SSwimPoolParameters& p) { p.WaterMeshTiled = 1.0; });
  EXPECT_EQ(meshesOfMaterial(tiled, 5), 1);
  kvnDbPolyMeshPtr water;
  // The mesh is found by its material, so the check does not depend on the order in which the
  // build adds meshes.
  ASSERT_TRUE(tiled->meshes().getMeshAt(tiled->meshes().findMeshByMaterialID(5), water));
  ASSERT_FALSE(water.isNull());
  EXPECT_GT(water->getVisData().vertexList.size(), 50u) << "a grid, not one face";

  kvnDbSwimPoolPtr shallow = builtPool(SWIMPOOL_BUILD_DRAFT, [](SSwimPoolParameters& p) {
    // A pool 5 mm deep gets no walls, bottom or inner solid, but its water surface is still
    // meshed.
    p.Depth = 0.005;
    p.WaterMeshTiled = 1.0;
  });
  // The rows must be there and hold 0. A bill without rows would fail, as row() gives -1 for a
  // missing one.
  for (int i = 0; i < 7; ++i)
    EXPECT_DOUBLE_EQ(row(shallow, i), 0.0) << "row " << i;
  EXPECT_EQ(meshesOfMaterial(shallow, 2), 0);
  EXPECT_EQ(meshesOfMaterial(shallow, 5), 1);
  TopoDS_Shape inner;
  shallow->getInnerSolid(inner);
  EXPECT_TRUE(inner.IsNull());
}

TEST_F(SwimPoolBuildTest, TheBuildVersionMovesWhenThePoolChanged)
{
  kvnDbSwimPoolPtr pool = builtPool(SWIMPOOL_BUILD_DRAFT);
  const OdUInt32 built = pool->buildVersion();
  EXPECT_GT(built, 0u);
  // Even a forced build leaves the version alone when the result is the same, so a version that
  // moved stands for a real change.
  pool->build(true);
  EXPECT_EQ(pool->buildVersion(), built) << "nothing changed";
  SSwimPoolParameters p = pool->getParameters();
  p.Depth = 1.5;
  pool->setParameters(p);
  pool->build(true);
  EXPECT_EQ(pool->buildVersion(), built + 1);
  // The version is put one step below the modulus, so that the single change made by transformBy()
  // wraps it to 0.
  pool->setBuildVersion(kvnDbSwimPool::kBuildVersionModulus - 1);
  pool->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  EXPECT_EQ(pool->buildVersion(), 0u) << "modulo 0xFFFFFFFF";
  pool->build(true);
  EXPECT_EQ(pool->buildVersion(), 1u) << "a build of version 0 always counts";
}

TEST_F(SwimPoolBuildTest, DepthsFollowTheOutlineVerticesAndTheirHandles)
{
  kvnDbSwimPoolPtr pool = poolOver(kvnDbXSpline::fromPassingPoints(pts({ { 0, 0, 0 }, { 9, 0, 0 }, { 9, 6, 0 }, { 0, 6, 0 } }),
                                                                   kvnOdDbSplineStaticEx::Sharp));
  OdGeDoubleArray depths;
  // Six depths are given for four vertices. The two surplus sevens are deeper than the rest, so
  // getMaxDepth() would return 7 if they survived.
  for (double d : { 1.0, 2.0, 1.0, 2.0, 7.0, 7.0 })
    depths.append(d);
  pool->setDepths(depths, false);
  opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(pool->outlineCache().get(), true);
  ASSERT_FALSE(curve.IsNull());
  ASSERT_GE(curve->NbPoles(), 7);
  // The call changes both arguments: the poles of the curve get their heights and the depth array
  // is cut to one entry per vertex.
  pool->AssignLinearElevation(curve, depths, 0.0);
  EXPECT_EQ(depths.size(), 4u) << "one depth per vertex";
  // Vertex poles 1, 4, 7, ...: the handles between take the line between them.
  const double z1 = curve->Pole(1).Z(), z4 = curve->Pole(4).Z();
  // With vertex heights of -1 and -2, the two handles come to -1.333 and -1.667, which makes the
  // edge a straight line in height.
  EXPECT_NEAR(curve->Pole(2).Z(), z1 + (z4 - z1) / 3.0, 1e-9);
  EXPECT_NEAR(curve->Pole(3).Z(), z1 + 2.0 * (z4 - z1) / 3.0, 1e-9);
  // Neighbouring vertices are 1 and 2 deep. The absolute value leaves open which of the two the
  // curve starts at.
  EXPECT_NEAR(std::fabs(z1 - z4), 1.0, 1e-9);
  pool->build(true);
  pool->getDepths(depths);
  EXPECT_EQ(depths.size(), 4u) << "the build keeps one depth per vertex, the surplus dropped";
  EXPECT_DOUBLE_EQ(pool->getMaxDepth(), 2.0);

  kvnDbSwimPoolPtr bare = kvnDbSwimPool::createObject();
  EXPECT_DOUBLE_EQ(bare->getMaxDepth(), 2.0) << "Depth without per-vertex depths";
  OdGeDoubleArray three;
  for (double d : { 1.2, 2.5, 1.8 })
    three.append(d);
  // Three depths are held without any outline, so the maximum comes from the array itself.
  bare->setDepths(three, false);
  EXPECT_DOUBLE_EQ(bare->getMaxDepth(), 2.5);
}

TEST_F(SwimPoolBuildTest, SectionProfilesHaveTheirCorners)
{
  auto corners = [](const TopoDS_Wire& wire) {
    std::vector<std::pair<double, double>> yz;
    // The explorer follows the wire from edge to connected edge, so the corners come in drawing
    // order and a profile with the right points in the wrong order fails too.
    for (BRepTools_WireExplorer e(wire); e.More(); e.Next())
    {
      const gp_Pnt p = BRep_Tool::Pnt(e.CurrentVertex());
      yz.emplace_back(p.Y(), p.Z());
    }
    return yz;
  };
  struct Case
  {
    const char* name;
    TopoDS_Wire wire;
    std::vector<std::pair<double, double>> expected;
  };
  // The corners follow from the arguments. In the infinity wall the channel starts at 0.08 and is
  // 0.18 wide, so it ends at 0.26, and its floor is at -0.1. In the wedge the foot lies at 0.3 +
  // 0.1 = 0.4 across and at -0.5 - 1 = -1.5 in height.
  const Case cases[] = {
    { "infinity wall", kvnSwimPoolProfiles::makeInfinityWallProfile(0.3, -2.01234, 0.04, 0.08, 0.1, 0.18),
      { { 0, -0.04 }, { 0.08, -0.04 }, { 0.08, -0.1 }, { 0.26, -0.1 }, { 0.26, 0 }, { 0.3, 0 }, { 0.3, -2.01234 },
        { 0, -2.01234 } } },
    { "wall", kvnSwimPoolProfiles::makeWallProfile(0.3, -2), { { 0, 0 }, { 0.3, 0 }, { 0.3, -2 }, { 0, -2 } } },
    { "rectangle", kvnSwimPoolProfiles::makeRectangleProfile(1, -0.3, 0, -2),
      { { 0, -2 }, { 1, -2 }, { 1, -2.3 }, { 0, -2.3 } } },
    { "grating", kvnSwimPoolProfiles::makeGratingProfile(0.01, 0.08, 0, 0.18),
      { { 0.08, 0 }, { 0.26, 0 }, { 0.26, -0.01 }, { 0.08, -0.01 } } },
    { "slope", kvnSwimPoolProfiles::makeSlopeWallProfile(0.3, 1, 0.1, 0),
      { { 0, 0 }, { 0.3, -0.1 }, { 0.3, -1 }, { 0, -1 } } },
    { "wedge", kvnSwimPoolProfiles::makeWedgeProfile(0.1, 1, 0.3, -0.5),
      { { 0.3, -0.5 }, { 0.3, -1.5 }, { 0.4, -1.5 } } },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.wire.IsNull());
    const auto got = corners(c.wire);
    // The sizes have to agree before the loop, which uses one index for both lists.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
      EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-9) << i;
      EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-9) << i;
    }
  }
  // For the rounded wall the test asks just that a wire comes back, not where its corners lie.
  EXPECT_FALSE(kvnSwimPoolProfiles::makeRoundedWallProfile(0.3, 1, 0.1, 0).IsNull());
}

TEST_F(SwimPoolBuildTest, ObjectsAlongAnEdgeAreSpacedAlongEachPiece)
{
  kvnDbSwimPoolPtr pool = poolOver(rectangle(0, 0, 10, 5));
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(OD_T("Lounger"));
  {
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    // The block has an object id once the table holds it, so this comes before opBlockId is filled
    // below. The inner scope closes the table again.
    table->add(block);
  }
  SSwimPoolEdge edge;
  edge.EdgeType = SWIMPOOL_EDGE_OBJECT;
  edge.opBlockId = block->objectId();
  edge.opDistanceFromVertex = 2.0;
  edge.opSpacing = 3.0;
  // A straight edge 10 long: tries at 2, 5, 8 and 11, the last beyond it.
  OdGePoint3dArray poles;
  // Poles at even thirds make the cubic run along the line at constant speed, so distances along
  // the edge are easy to check.
  for (double x : { 0.0, 10.0 / 3, 20.0 / 3, 10.0 })
    poles.append(OdGePoint3d(x, 0, 0));
  OdGeDoubleArray knots, weights;
  for (double k : { 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0 })
    knots.append(k);
  opencascade::handle<Geom_BSplineCurve> line = kvnOCTools::ocConvertCurve(3, false, poles, weights, knots, false);
  ASSERT_FALSE(line.IsNull());
  // The ids of the new block references are collected in the local edge record, not in the pool's
  // own edges.
  pool->placeEdgeObjects(line, line, 2.0, edge);
  ASSERT_EQ(edge.placedObjects.size(), 3u);
  const double xs[3] = { 2.0, 5.0, 8.0 };
  for (unsigned i = 0; i < 3; ++i)
  {
    // The objects must stand in the order of their distance along the edge, as the index pairs
    // them with 2, 5 and 8.
    OdDbBlockReferencePtr ref = edge.placedObjects[i].safeOpenObject();
    const OdGeMatrix3d m = ref->blockTransform();
    EXPECT_NEAR(m.getCsOrigin().x, xs[i], 1e-6);
    EXPECT_NEAR(m.getCsOrigin().y, -0.5, 1e-6) << "half a unit to the right of the edge";
    EXPECT_NEAR(m.getCsXAxis().x, 1.0, 1e-9) << "the object's X follows the edge";
  }
  // Every build erases them first.
  OdArray<SSwimPoolEdge> edges;
  edges.append(edge);
  // The local edge is handed to the pool together with its placed ids, as eraseEdgeObjects() works
  // through the pool's own edges.
  pool->setEdges(edges, false, false);
  pool->eraseEdgeObjects();
  // The second argument opens an erased object. Without it the open would fail and the erased
  // state could not be checked.
  OdDbObjectPtr erased = edge.placedObjects[0].openObject(OdDb::kForRead, true);
  ASSERT_FALSE(erased.isNull());
  EXPECT_TRUE(erased->isErased());
  // The ids are dropped along with the objects, so the next build starts from an empty list.
  pool->getEdges(edges, false);
  EXPECT_TRUE(edges[0].placedObjects.isEmpty());
}

namespace {

// Faces of each of the pool's meshes, in mesh order.
std::vector<unsigned> faceCounts(const kvnDbSwimPool* pool)
{
  std::vector<unsigned> counts;
  for (int i = 0; i < pool->meshes().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    // A mesh that cannot be had counts as 0 faces and keeps its place, so the two pools' lists
    // stay aligned by index.
    counts.push_back(pool->meshes().getMeshAt(i, mesh) && !mesh.isNull() ? unsigned(mesh->getFaces().size()) : 0u);
  }
  return counts;
}

// An 8 x 4 outline, its long sides bowed outwards when curved.
OdDbPolylinePtr poolOutline(double scale, bool curved)
{
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  // A bulge is the tangent of a quarter of the arc's angle and has no unit, so it is not scaled.
  // On a side 8 long, 0.25 bows the line out by 0.25 x 4 = 1.
  const double bulge = curved ? 0.25 : 0.0;
  p->addVertexAt(0, OdGePoint2d(0, 0), bulge);
  p->addVertexAt(1, OdGePoint2d(8 * scale, 0));
  p->addVertexAt(2, OdGePoint2d(8 * scale, 4 * scale), bulge);
  p->addVertexAt(3, OdGePoint2d(0, 4 * scale));
  p->setClosed(true);
  return p;
}

} // namespace

TEST_F(SwimPoolBuildTest, AMetreAndAMillimetreDrawingOfOnePoolGiveTheSameMeshes)
{
  struct Case
  {
    const char* name;
    int coping;
    int mode;
    bool curved;
  };
  const Case cases[] = {
    {"bullnose coping, medium", SWIMPOOL_BORDER_BULLNOSE, SWIMPOOL_BUILD_MEDIUM, false},
    {"rounded infinity coping, medium", SWIMPOOL_BORDER_INFINITY_ROUNDED, SWIMPOOL_BUILD_MEDIUM, false},
    {"curved outline, bullnose coping, medium", SWIMPOOL_BORDER_BULLNOSE, SWIMPOOL_BUILD_MEDIUM, true},
    {"curved outline, rounded infinity coping, medium", SWIMPOOL_BORDER_INFINITY_ROUNDED, SWIMPOOL_BUILD_MEDIUM, true},
    {"curved outline, square coping, final", SWIMPOOL_BORDER_SQUARE, SWIMPOOL_BUILD_FINAL, true},
  };
  OdDbDatabasePtr mmDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  // The unit is set before any pool is added, since resetUnitTransform() and the conversion below
  // are given this drawing.
  mmDb->setINSUNITS(OdDb::kUnitsMillimeters);
  stampKvnDbVersion(mmDb);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbSwimPoolPtr metres = kvnDbSwimPool::createObject();
    addToModelSpace(metres);
    // The pool takes its unit transform from the drawing before it gets its parameters and its
    // outline, and the millimetre pool follows the same order.
    metres->resetUnitTransform(m_pDb);
    SSwimPoolParameters p = metres->getParameters();
    p.BuildMode = c.mode;
    p.CopingType = c.coping;
    metres->setParameters(p);
    metres->setCurve(OdDbCurvePtr(poolOutline(1.0, c.curved)));
    metres->build(true);

    kvnDbSwimPoolPtr millimetres = kvnDbSwimPool::createObject();
    {
      OdDbBlockTableRecordPtr space = mmDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      space->appendOdDbEntity(millimetres);
    }
    millimetres->resetUnitTransform(mmDb);
    kvnFieldEntityUnitTransform toMm;
    // Converting from metres into this drawing multiplies lengths by 1000, so a wall of 0.3
    // becomes 300, while the build mode and the coping type stay as they are.
    toMm.initConvertFrom(mmDb, OdDb::kUnitsMeters);
    // The copy is taken from the metre pool's record after its mode and coping were set, so the
    // two pools differ in scale alone.
    SSwimPoolParameters q = p;
    q.convertUnits(toMm);
    millimetres->setParameters(q);
    millimetres->setCurve(OdDbCurvePtr(poolOutline(1000.0, c.curved)));
    millimetres->build(true);

    const std::vector<unsigned> m = faceCounts(metres.get()), mm = faceCounts(millimetres.get());
    ASSERT_FALSE(m.empty());
    if (!c.curved)
      EXPECT_EQ(m, mm);
    else
    {
      // A curve's sampling may fall a point apart at either scale; it was
      // over ten times finer in millimetres when its sag was a metre length.
      ASSERT_EQ(m.size(), mm.size());
      // The allowance is two faces plus two in a hundred: a mesh of 100 faces may differ by 4. An
      // error in the unit of the sag would go far beyond that.
      for (size_t i = 0; i < m.size(); ++i)
        EXPECT_NEAR(double(mm[i]), double(m[i]), 2.0 + 0.02 * m[i]) << "mesh " << i;
    }
    OdGeExtents3d a, b;
    ASSERT_TRUE(metres->meshes().getGeomExtents(a));
    ASSERT_TRUE(millimetres->meshes().getGeomExtents(b));
    // The diagonal of the box is compared, as a single number that covers all three directions.
    const double size = 1000.0 * (a.maxPoint() - a.minPoint()).length();
    EXPECT_NEAR((b.maxPoint() - b.minPoint()).length(), size, 1e-5 * size)
      << "the same shape a thousand times larger";
    TopoDS_Shape cutM, cutMm;
    metres->getCuttingShape(cutM);
    millimetres->getCuttingShape(cutMm);
    ASSERT_FALSE(cutM.IsNull());
    ASSERT_FALSE(cutMm.IsNull());
    Bnd_Box boxM, boxMm;
    BRepBndLib::AddOptimal(cutM, boxM, false, false);
    BRepBndLib::AddOptimal(cutMm, boxMm, false, false);
    // The reach up and down is a fixed length in metres, so it shows whether the cutting shape was
    // scaled with the drawing.
    EXPECT_NEAR(boxMm.CornerMin().Z(), 1000.0 * boxM.CornerMin().Z(), 1e-3) << "the cutting shape reaches as far down";
    EXPECT_NEAR(boxMm.CornerMax().Z(), 1000.0 * boxM.CornerMax().Z(), 1e-3);
  }
}

namespace {

// Requests made from inside the first build the probe sees.
int g_requests = 0;
// Tells the probe whether its requests are forced.
bool g_forced = false;
// Makes the probe throw once its requests are made, which ends the running pass as a failure.
bool g_fail = false;

void requestWhileBuilding(kvnDbSwimPool* pool)
{
  EXPECT_TRUE(pool->isBuilding());
  // The loop counts on build() returning without a nested pass while one is running. It also uses
  // the requests up, so a further pass finds none left and the passes come to an end.
  for (; g_requests > 0; --g_requests)
    pool->build(g_forced);
  if (g_fail)
    throw OdError(eInvalidInput);
}

} // namespace

TEST_F(SwimPoolBuildTest, ARequestDuringABuildLeavesItAloneAForcedOneRunsOnceAfterItAndAFailureKeepsThePool)
{
  kvnDbSwimPoolPtr pool = builtPool(SWIMPOOL_BUILD_DRAFT);
  // The water volume before the cases is the value each of them has to leave in the bill, the
  // failing one included.
  const double water = row(pool.get(), 1);
  ASSERT_GT(water, 0.0);
  // The probe is set for the class, not for one pool, so it has to be taken out at the end or it
  // would be called by the builds of later tests.
  kvnDbSwimPool::setBuildProbe(requestWhileBuilding);
  struct Case
  {
    const char* name;
    bool forced;
    int requests;
    int passes;
    bool fail;
  };
  const Case cases[] = {
    {"a plain request is refused", false, 1, 1, false},
    {"two forced requests run as one more pass", true, 2, 2, false},
    {"a failing build keeps what the pool had", false, 0, 1, true},
  };
  const int meshes = pool->meshes().getMeshCount();
  ASSERT_GT(meshes, 0);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The count goes up with each pass that is started, also one that fails, so the difference
    // gives the number of passes a single call led to.
    const int before = pool->buildCount();
    g_requests = c.requests;
    g_forced = c.forced;
    g_fail = c.fail;
    TopoDS_Shape innerBefore;
    pool->getInnerSolid(innerBefore);
    OdGeExtents3d extentsBefore;
    pool->meshes().getGeomExtents(extentsBefore);
    // The failing pass builds a deeper pool before it fails.
    if (c.fail)
      pool->setAllDepths(2.0 * pool->getMaxDepth(), false);
    pool->build(true);
    // Cleared directly after the build, so that no further build is made to fail.
    g_fail = false;
    if (c.fail)
    {
      TopoDS_Shape innerAfter;
      pool->getInnerSolid(innerAfter);
      // IsSame() asks for the very same shape and not for an equal one, so a solid built anew with
      // the same size would not do.
      EXPECT_TRUE(innerAfter.IsSame(innerBefore)) << "the solid it had";
      OdGeExtents3d extentsAfter;
      pool->meshes().getGeomExtents(extentsAfter);
      EXPECT_NEAR(extentsAfter.minPoint().z, extentsBefore.minPoint().z, 1e-9) << "the meshes it had";
    }
    // The requests were used up, which shows that the probe did run in the cases that make some.
    EXPECT_EQ(g_requests, 0);
    EXPECT_EQ(pool->buildCount(), before + c.passes);
    EXPECT_FALSE(pool->isBuilding());
    TopoDS_Shape inner;
    pool->getInnerSolid(inner);
    EXPECT_FALSE(inner.IsNull()) << "the running build's inner solid was kept";
    // In the failing case the pool is now set twice as deep, yet the bill still describes the last
    // build that succeeded.
    EXPECT_NEAR(row(pool.get(), 1), water, 1e-9 * water);
    EXPECT_EQ(pool->meshes().getMeshCount(), meshes);
  }
  kvnDbSwimPool::setBuildProbe(nullptr);
}

namespace {

// A straight cubic from (0, 0) to (length, 0).
opencascade::handle<Geom_BSplineCurve> straightEdge(double length)
{
  OdGePoint3dArray poles;
  for (double x : { 0.0, length / 3, 2 * length / 3, length })
    poles.append(OdGePoint3d(x, 0, 0));
  OdGeDoubleArray knots, weights;
  // A clamped cubic with four poles needs 4 + 3 + 1 = 8 knots, four at each end.
  for (double k : { 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0 })
    knots.append(k);
  return kvnOCTools::ocConvertCurve(3, false, poles, weights, knots, false);
}

} // namespace

TEST_F(SwimPoolBuildTest, EdgeObjectsGoIntoThePoolsBlockOffsetInMetresAndNeedASpacing)
{
  OdDbBlockTableRecordPtr lounger = OdDbBlockTableRecord::createObject();
  lounger->setName(OD_T("Lounger"));
  OdDbBlockTableRecordPtr holder = OdDbBlockTableRecord::createObject();
  holder->setName(OD_T("Garden"));
  {
    // Both blocks go into the table here, which gives them the ids used as block and as owner
    // below.
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    table->add(lounger);
    table->add(holder);
  }
  struct Case
  {
    const char* name;
    OdDb::UnitsValue units;
    double scale;
    double spacing;
    unsigned placed;
  };
  const Case cases[] = {
    { "metres", OdDb::kUnitsMeters, 1.0, 3.0, 3 },
    { "millimetres", OdDb::kUnitsMillimeters, 1000.0, 3.0, 3 },
    { "no spacing", OdDb::kUnitsMeters, 1.0, 0.0, 0 },
    { "a negative spacing", OdDb::kUnitsMeters, 1.0, -2.0, 0 },
    { "a spacing below a thousandth", OdDb::kUnitsMeters, 1.0, 1e-4, 0 },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The drawing's unit is changed before the pool is made, so the pool is created under the unit
    // of its case.
    m_pDb->setINSUNITS(c.units);
    // The pool stands in a block of its own while model space is current.
    kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
    pool->setDatabaseDefaults(m_pDb);
    holder->upgradeOpen();
    // Appending the pool makes the holder its owner, and the owner decides where the edge objects
    // go.
    holder->appendOdDbEntity(pool);
    SSwimPoolEdge edge;
    edge.EdgeType = SWIMPOOL_EDGE_OBJECT;
    edge.opBlockId = lounger->objectId();
    edge.opDistanceFromVertex = 2.0 * c.scale;
    // Scaled along with the edge: in millimetres the spacing is 3000 on an edge of 10000, so three
    // objects fit again, at 2000, 5000 and 8000.
    edge.opSpacing = c.spacing * c.scale;
    const opencascade::handle<Geom_BSplineCurve> line = straightEdge(10.0 * c.scale);
    ASSERT_FALSE(line.IsNull());
    pool->placeEdgeObjects(line, line, 2.0 * c.scale, edge);
    // A spacing of 0 or less would never reach the end of the edge, and 1e-4 would ask for some
    // 80000 objects on the remaining 8 units. In these cases nothing is placed.
    ASSERT_EQ(edge.placedObjects.size(), c.placed);
    for (unsigned i = 0; i < edge.placedObjects.size(); ++i)
    {
      OdDbBlockReferencePtr ref = edge.placedObjects[i].safeOpenObject();
      EXPECT_EQ(ref->ownerId(), holder->objectId()) << "beside the pool, not in the current space";
      // The first object stands at the distance from the vertex and each further one a spacing
      // beyond it: 2, 5 and 8 times the scale.
      EXPECT_NEAR(ref->blockTransform().getCsOrigin().x, (2.0 + 3.0 * i) * c.scale, 1e-6 * c.scale);
      EXPECT_NEAR(ref->blockTransform().getCsOrigin().y, -0.5 * c.scale, 1e-6 * c.scale) << "half a metre aside";
    }
  }
}

TEST_F(SwimPoolBuildTest, DepthSearchesEndAndFallBackToTheDepth)
{
  kvnDbSwimPoolPtr pool = poolOver(rectangle(0, 0, 9, 6));
  SSwimPoolParameters p = pool->getParameters();
  p.Depth = 1.6;
  pool->setParameters(p);
  // Every vertex 1 deep, so the fallback to Depth shows.
  OdGeDoubleArray ones;
  for (int i = 0; i < 4; ++i)
    ones.append(1.0);
  pool->setDepths(ones, false);
  struct Case
  {
    const char* name;
    std::vector<OdGePoint3d> poles;
    std::vector<double> expected;
  };
  // The outline's vertices are (0,0) (9,0) (9,6) (0,6), each 1 below the top at 0.
  const Case cases[] = {
    { "no pole meets a vertex", { { 1, 1, 0 }, { 2, 1, 0 }, { 3, 2, 0 }, { 4, 2, 0 } }, { -1.6, -1.6, -1.6, -1.6 } },
    { "one pole meets a vertex: the others take its height",
      { { 9, 0, 0 }, { 2, 1, 0 }, { 3, 2, 0 }, { 4, 2, 0 } },
      { -1.0, -1.0, -1.0, -1.0 } },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdGePoint3dArray poles;
    // The poles start at height 5, which no case expects, so each of them has to be given a new
    // height by the call.
    for (const OdGePoint3d& q : c.poles)
      poles.append(OdGePoint3d(q.x, q.y, 5.0));
    OdGeDoubleArray knots, weights;
    for (double k : { 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0 })
      knots.append(k);
    opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(3, false, poles, weights, knots, false);
    ASSERT_FALSE(curve.IsNull());
    OdGeDoubleArray depths;
    pool->getDepths(depths);
    pool->AssignLinearElevation(curve, depths, 0.0);
    // The poles are checked one by one. With no match each falls back to Depth, 1.6 below the top;
    // with one match the height of -1.0 found there is passed on to the others.
    for (int i = 1; i <= curve->NbPoles(); ++i)
      EXPECT_NEAR(curve->Pole(i).Z(), c.expected[size_t(i - 1)], 1e-9) << "pole " << i;
  }

  // A hopper without per-point depths takes the hopper depth at every vertex.
  kvnDbXSplinePtr hopper = kvnDbXSpline::fromPassingPoints(pts({ { 2, 1, 0 }, { 4, 1, 0 }, { 3, 3, 0 } }),
                                                           kvnOdDbSplineStaticEx::Sharp);
  ASSERT_TRUE(pool->setHopper(OdDbCurvePtr(hopper), 2.4));
  // For the hopper an empty array clears the per-point depths, in contrast to setDepths(), where
  // it fills the existing entries.
  pool->setHopperDepths(OdGeDoubleArray(), false);
  OdGeDoubleArray hopperDepths;
  pool->getHopperDepths(hopperDepths);
  ASSERT_TRUE(hopperDepths.isEmpty());
  opencascade::handle<Geom_BSplineCurve> hopperCurve = kvnOCTools::ocConvertCurve(pool->hopperOutline().get(), true);
  ASSERT_FALSE(hopperCurve.IsNull());
  pool->assignHopperElevation(hopperCurve);
  // Every third pole is a vertex: 1, 4, 7 and so on. The handles between them are not checked
  // here.
  for (int i = 1; i <= hopperCurve->NbPoles(); i += 3)
    EXPECT_NEAR(hopperCurve->Pole(i).Z(), pool->topLevel() - 2.4, 1e-9) << "vertex pole " << i;
}

TEST_F(SwimPoolBuildTest, AWallThinnerThanTheOverflowChannelIsThickenedToHoldIt)
{
  // The channel's outer edge lies 0.26 m inside the wall.
  kvnDbSwimPoolPtr thin = builtPool(SWIMPOOL_BUILD_DRAFT, [](SSwimPoolParameters& p) {
    p.CopingType = SWIMPOOL_BORDER_INFINITY_SQUARE;
    // The wall of 0.15 is less than the 0.26 the channel needs, while the 0.28 of the second pool
    // is enough.
    p.WallThickness = 0.15;
  });
  kvnDbSwimPoolPtr held = builtPool(SWIMPOOL_BUILD_DRAFT, [](SSwimPoolParameters& p) {
    p.CopingType = SWIMPOOL_BORDER_INFINITY_SQUARE;
    p.WallThickness = 0.28;
  });
  EXPECT_DOUBLE_EQ(thin->getParameters().WallThickness, 0.15) << "the record keeps what was asked";
  // The wall volume row: the thin wall is built as the 0.28 one.
  EXPECT_GT(row(thin.get(), 4), 0.0);
  // The comparison is relative, and the check above it keeps two empty rows from passing as equal.
  EXPECT_NEAR(row(thin.get(), 4), row(held.get(), 4), 1e-9 * row(held.get(), 4));
  // At 0.15 the profile runs out to the channel edge at 0.26 and then back to 0.15, so it crosses
  // itself. At 0.28 the wall's top still has 0.02 beyond the channel.
  const TopoDS_Wire folded = kvnSwimPoolProfiles::makeInfinityWallProfile(0.15, -2.0, 0.04, 0.08, 0.1, 0.18);
  const TopoDS_Wire kept = kvnSwimPoolProfiles::makeInfinityWallProfile(0.28, -2.0, 0.04, 0.08, 0.1, 0.18);
  BRepBuilderAPI_MakeFace face(kept, true);
  // The wider profile has to give a sound face first, or the failure of the folded one would say
  // nothing about the thickness.
  ASSERT_TRUE(face.IsDone());
  EXPECT_TRUE(BRepCheck_Analyzer(face.Face()).IsValid());
  BRepBuilderAPI_MakeFace foldedFace(folded, true);
  EXPECT_FALSE(foldedFace.IsDone() && BRepCheck_Analyzer(foldedFace.Face()).IsValid()) << "why it is thickened";
}

namespace {

// Qt takes a plain function as message handler, so the texts are collected in a file-level list,
// which is emptied before each build.
QStringList g_warnings;

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
  if (type == QtWarningMsg)
    g_warnings.append(text);
}

} // namespace

// An outline a millimetre wide leaves no room for the wall, coping and
// footing sweeps: the bottom is still built and each missing part is named
// (without a console, as a warning).
TEST_F(SwimPoolBuildTest, APartThatCannotBeBuiltIsNamedAndTheOthersStay)
{
  // With a console the messages would not arrive as Qt warnings, and the handler would have
  // nothing to collect.
  ASSERT_EQ(getConsole(), nullptr);
  struct Case
  {
    const char* name;
    double width;
    QStringList missing;
  };
  // The expected names are in alphabetical order, because the collected ones are sorted before the
  // comparison.
  const Case cases[] = {
    { "a pool with room for every part", 4.0, {} },
    { "a pool a millimetre wide", 0.001, { "coping", "footing", "wall" } },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbSwimPoolPtr pool = poolOver(rectangle(0, 0, 8, c.width), SWIMPOOL_BUILD_MEDIUM);
    g_warnings.clear();
    // The handler is in place for the build alone and the previous one is restored before any
    // check, so that messages from the checks go their usual way.
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    pool->build(true);
    qInstallMessageHandler(previous);
    QStringList named;
    // The part's name is cut out of the text between ": the " and " could not". A line ending in
    // ": the wall could not be built" gives "wall", and other warnings are passed over.
    for (const QString& line : g_warnings)
      if (line.contains(QStringLiteral("could not be built")))
        named.append(line.section(QStringLiteral(": the "), 1).section(QStringLiteral(" could not"), 0, 0));
    named.sort();
    EXPECT_EQ(named, c.missing) << qPrintable(g_warnings.join(QStringLiteral("\n")));
    TopoDS_Shape inner;
    pool->getInnerSolid(inner);
    EXPECT_FALSE(inner.IsNull()) << "the bottom is built either way";
    EXPECT_EQ(meshesOfMaterial(pool.get(), 2) > 0, c.missing.isEmpty()) << "the wall's meshes";
  }
}

namespace {

// A closed spline through the poles, as a file may hold a pool's outline.
OdDbCurvePtr fileOutline(int degree, std::initializer_list<OdGePoint3d> poles, std::initializer_list<double> knots)
{
  OdDbSplinePtr spline = OdDbSpline::createObject();
  // The flags say not rational, closed and not periodic. The weights are therefore empty, and the
  // first pole is repeated at the end of the list by the caller.
  EXPECT_EQ(spline->setNurbsData(degree, false, true, false, OdGePoint3dArray(poles), OdGeDoubleArray(knots),
                                 OdGeDoubleArray()),
            eOk);
  return OdDbCurvePtr(spline);
}

} // namespace

// Two corners on one point (a repeated vertex) give the outline a side of no
// length, which the kernel's sweep of the full build followed without end:
// the pool is built as its outline without that side is.
TEST_F(SwimPoolBuildTest, ASideOfNoLengthIsBuiltAsTheOutlineWithoutIt)
{
  // In this style the child process starts the test program afresh instead of going on from a
  // fork, which matters when other threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case
  {
    const char* name;
    OdDbCurvePtr outline, without;
  };
  const OdGePoint3d a(0, 0, 0), b(8, 0, 0), c(8, 6, 0), d(0, 6, 0);
  // Each outline comes with its counterpart. Knots number poles + degree + 1: six poles of degree
  // 1 take 8, and five take 7. In the cubic case one side has its four poles on b, which makes 16
  // poles and 20 knots against 13 and 17.
  const Case cases[] = {
    { "a polygon with a repeated corner", fileOutline(1, { a, b, b, c, d, a }, { 0, 0, 1, 2, 3, 4, 5, 5 }),
      fileOutline(1, { a, b, c, d, a }, { 0, 0, 1, 2, 3, 4, 4 }) },
    { "a polygon with its start repeated", fileOutline(1, { a, a, b, c, d, a }, { 0, 0, 1, 2, 3, 4, 5, 5 }),
      fileOutline(1, { a, b, c, d, a }, { 0, 0, 1, 2, 3, 4, 4 }) },
    { "cubic sides, one drawn onto its corner",
      fileOutline(3, { a, { 3, 0, 0 }, { 6, 0, 0 }, b, b, b, b, { 8, 2, 0 }, { 8, 4, 0 }, c, { 6, 6, 0 }, { 2, 6, 0 }, d,
                       { 0, 4, 0 }, { 0, 2, 0 }, a },
                  { 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5 }),
      fileOutline(3, { a, { 3, 0, 0 }, { 6, 0, 0 }, b, { 8, 2, 0 }, { 8, 4, 0 }, c, { 6, 6, 0 }, { 2, 6, 0 }, d,
                       { 0, 4, 0 }, { 0, 2, 0 }, a },
                  { 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4 }) },
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(k.name);
    // Built first in a child, which the endless sweep would take down.
    ASSERT_EXIT(
      {
        poolOver(k.outline, SWIMPOOL_BUILD_FINAL)->build(true);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
    // What the child built is lost when it exits, so the pool is built again here to be measured.
    kvnDbSwimPoolPtr pool = poolOver(k.outline, SWIMPOOL_BUILD_FINAL);
    pool->build(true);
    // The reference goes through the same build in the same mode, so any difference comes from the
    // extra side alone.
    kvnDbSwimPoolPtr expected = poolOver(k.without, SWIMPOOL_BUILD_FINAL);
    expected->build(true);
    ASSERT_EQ(pool->getBOMForRead().rowCount(), 7);
    for (int i = 0; i < 7; ++i)
      EXPECT_NEAR(row(pool, i), row(expected, i), 1e-6 * std::max(1.0, row(expected, i))) << "row " << i;
    // Equal rows could also be equal zeros, so the walls and the footing are asked for by their
    // meshes.
    EXPECT_GT(meshesOfMaterial(pool, 2), 0) << "walls";
    EXPECT_GT(meshesOfMaterial(pool, 4), 0) << "footing";
  }
}
