// The collector's build order and the shell conversion, on small hand-made
// builders and on random point sets checked against the plain pairwise rule.
#include "CMeshBuilderCollector.h"
#include "kvnMeshBuilderToShell.h"

#include "kvnDbPolyMesh.h"

#include "OdGeTol.h"

#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <utility>

namespace {

// Corners run counter-clockwise from (x0, y0), and the closed flag stands for the last side, so no
// point is repeated. The result is a raw new object: a test wraps it in a unique_ptr or passes it
// straight to the collector.
TPolyline* square(double x0, double y0, double size, double z = 0.0)
{
  auto* p = new TPolyline;
  p->appendPoint(OdGePoint3d(x0, y0, z));
  p->appendPoint(OdGePoint3d(x0 + size, y0, z));
  p->appendPoint(OdGePoint3d(x0 + size, y0 + size, z));
  p->appendPoint(OdGePoint3d(x0, y0 + size, z));
  p->setClosed(true);
  return p;
}

// A composite cubic Bezier curve through the passing points (handles at thirds).
opencascade::handle<Geom_BSplineCurve> bezierPath(const std::vector<gp_Pnt>& passing)
{
  // Needs at least two passing points. Neighbouring spans share a pole, so three points make 3 * 2
  // + 1 = 7 poles with the passing points at 1, 4 and 7; the pole lifting test relies on those
  // numbers.
  const int spans = int(passing.size()) - 1;
  TColgp_Array1OfPnt poles(1, 3 * spans + 1);
  for (int s = 0; s < spans; ++s)
  {
    const gp_Pnt& a = passing[size_t(s)];
    const gp_Pnt& b = passing[size_t(s + 1)];
    poles.SetValue(3 * s + 1, a);
    // With handles at one and two thirds of the chord, each span is a straight line, so expected
    // coordinates can be worked out by hand.
    poles.SetValue(3 * s + 2, gp_Pnt(a.XYZ() + (b.XYZ() - a.XYZ()) / 3.0));
    poles.SetValue(3 * s + 3, gp_Pnt(a.XYZ() + (b.XYZ() - a.XYZ()) * 2.0 / 3.0));
  }
  poles.SetValue(3 * spans + 1, passing.back());
  TColStd_Array1OfReal knots(1, spans + 1);
  TColStd_Array1OfInteger mults(1, spans + 1);
  for (int k = 0; k <= spans; ++k)
  {
    knots.SetValue(k + 1, k);
    // Multiplicity 4 makes the cubic start and stop on its end poles, and 3 makes it pass through
    // the inner points. The sum must equal poles + degree + 1: for two spans 4 + 3 + 4 = 7 + 3 +
    // 1.
    mults.SetValue(k + 1, k == 0 || k == spans ? 4 : 3);
  }
  return new Geom_BSplineCurve(poles, knots, mults, 3);
}

// The rule as the pairwise walk states it.
void pairwise(OdGePoint3dArray& points, OdArray<OdGePoint3d>& uvs, double tolerance)
{
  // The walk depends on order because it compares points already moved. At 1e-4, x values 0, 8e-5
  // and 1.6e-4 end as 0, 0 and 1.6e-4: point 1 has gone to 0 before its own turn and no longer
  // reaches point 2.
  const OdGeTol tol(tolerance);
  for (unsigned i = 0; i < points.size(); ++i)
    for (unsigned j = 0; j < points.size(); ++j)
      if (i != j && points[i].isEqualTo(points[j], tol))
      {
        points[j] = points[i];
        uvs[j] = uvs[i];
      }
}

TEST(ShellConversionTest, CoincidentVerticesEndAsThePairwiseRuleLeavesThem)
{
  // Dense clusters near the origin, far from it, and spread wide enough
  // that the cells along x are coarser than the tolerance.
  struct Case
  {
    unsigned seed;
    double origin, spread;
  };
  for (const Case& c : {Case{1u, 0.0, 0.01}, Case{2u, 0.0, 0.01}, Case{3u, -5e5, 0.01}, Case{4u, 0.0, 0.01},
                        Case{5u, 0.0, 1e4}, Case{6u, 2e6, 1e7}})
  {
    SCOPED_TRACE(c.seed);
    std::mt19937 random(c.seed);
    // near reaches 1.5e-4 on each axis, past the 1e-4 tolerance, so a derived point may fall on
    // either side of the limit.
    std::uniform_real_distribution<double> where(c.origin, c.origin + c.spread), near(-1.5e-4, 1.5e-4);
    OdGePoint3dArray points;
    OdArray<OdGePoint3d> uvs;
    for (int i = 0; i < 600; ++i)
    {
      OdGePoint3d p(where(random), where(random), where(random) * 0.01);
      if (i > 0 && i % 3 == 0)  // chains and clusters around earlier points
        p = points[unsigned(random() % points.size())] + OdGeVector3d(near(random), near(random), near(random));
      points.append(p);
      // The x value is the index of the point, so after the merge it tells which point the
      // coordinate was taken from.
      uvs.append(OdGePoint3d(i, -i, 0));
    }
    // The copies are taken before either routine runs, since both change their arrays in place.
    OdGePoint3dArray expectedPoints = points;
    OdArray<OdGePoint3d> expectedUvs = uvs;
    pairwise(expectedPoints, expectedUvs, 1e-4);
    mergeCoincidentVertices(points, uvs, 1e-4);
    for (unsigned i = 0; i < points.size(); ++i)
    {
      ASSERT_EQ(points[i].x, expectedPoints[i].x) << i;
      ASSERT_EQ(points[i].y, expectedPoints[i].y) << i;
      ASSERT_EQ(points[i].z, expectedPoints[i].z) << i;
      ASSERT_EQ(uvs[i].x, expectedUvs[i].x) << i;
    }
  }
  // Lattices: columns of equal x, spaced within the tolerance (chains through
  // the whole lattice) and apart from it, with near copies of some points.
  for (double spacing : {5e-5, 1.0})
  {
    SCOPED_TRACE(spacing);
    OdGePoint3dArray points;
    OdArray<OdGePoint3d> uvs;
    for (int i = 0; i < 25; ++i)
      for (int j = 0; j < 25; ++j)
      {
        // At 5e-5 the next point along an axis is within 1e-4, and so is the diagonal one at about
        // 7.1e-5; at 1.0 only the added copies are near enough to merge.
        points.append(OdGePoint3d(i * spacing, j * spacing, 0.0));
        // The copy is about 5.1e-5 from its source, within tolerance, and follows it in the array.
        // With 90 copies there are 715 points.
        if ((i * 25 + j) % 7 == 0)
          points.append(OdGePoint3d(i * spacing + 3e-5, j * spacing - 4e-5, 1e-5));
      }
    // Numbered in a second pass, because the added copies shift the indices away from i * 25 + j.
    for (unsigned i = 0; i < points.size(); ++i)
      uvs.append(OdGePoint3d(i, 0, 0));
    OdGePoint3dArray expectedPoints = points;
    OdArray<OdGePoint3d> expectedUvs = uvs;
    pairwise(expectedPoints, expectedUvs, 1e-4);
    mergeCoincidentVertices(points, uvs, 1e-4);
    for (unsigned i = 0; i < points.size(); ++i)
    {
      ASSERT_TRUE(points[i].x == expectedPoints[i].x && points[i].y == expectedPoints[i].y &&
                  points[i].z == expectedPoints[i].z)
          << i;
      ASSERT_EQ(uvs[i].x, expectedUvs[i].x) << i;
    }
  }

  // Points that are not finite or very far away take no part in a merge.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  OdGePoint3dArray odd;
  OdArray<OdGePoint3d> oddTex;
  for (const OdGePoint3d& p : {OdGePoint3d(nan, 0, 0), OdGePoint3d(1e300, 0, 0), OdGePoint3d(-1e300, 0, 0),
                               OdGePoint3d(0, 0, 0), OdGePoint3d(5e-5, 0, 0), OdGePoint3d(nan, 0, 0)})
  {
    odd.append(p);
    oddTex.append(OdGePoint3d(odd.size(), 0, 0));
  }
  mergeCoincidentVertices(odd, oddTex, 1e-4);
  // NaN is unequal even to itself, so EXPECT_EQ could not confirm that these two were left alone.
  EXPECT_TRUE(std::isnan(odd[0].x) && std::isnan(odd[5].x));
  EXPECT_EQ(odd[1].x, 1e300);
  EXPECT_EQ(odd[2].x, -1e300);
  EXPECT_EQ(odd[4], OdGePoint3d(0, 0, 0));
  // The values count from 1, as append runs before size is read. Point 4 lies 5e-5 from point 3
  // and takes over its value 4 along with its position, while the NaN point after it keeps its own
  // 6.
  EXPECT_EQ(oddTex[4].x, 4.0);
  EXPECT_EQ(oddTex[5].x, 6.0);

  // Three at one point all end with the first one's point and coordinate.
  OdGePoint3dArray three;
  OdArray<OdGePoint3d> tex;
  for (int i = 0; i < 3; ++i)
  {
    // x runs 5, 5.00003, 5.00006, so even the last is within 1e-4 of the first and no chain is
    // needed.
    three.append(OdGePoint3d(5 + i * 3e-5, 5, 0));
    tex.append(OdGePoint3d(i, 0, 0));
  }
  mergeCoincidentVertices(three, tex, 1e-4);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(three[unsigned(i)], OdGePoint3d(5, 5, 0));
    EXPECT_EQ(tex[unsigned(i)].x, 0.0);
  }
}

TEST(ShellConversionTest, FacesTurnCounterClockwiseFromAboveAndInvisibleOnesAreLeftOut)
{
  TMeshBuilder builder;
  builder.addVertex(0, 0, 0);  // 1
  builder.addVertex(1, 0, 0);  // 2
  builder.addVertex(0, 1, 0);  // 3
  builder.addVertex(9, 9, 9);  // 4: unused, compacted away
  builder.addVertex(1, 1, 0);  // 5 -> 4
  builder.addVertex(2, 2, 0);  // 6 -> 5
  TMeshTriangle ccw;  // counter-clockwise already: kept as a, b, c
  ccw.a = 1, ccw.b = 2, ccw.c = 3;
  TMeshTriangle cw;
  // From (1, 0) to (0, 1) to (1, 1) the cross product has z = -1 * 1 - 1 * 0 = -1, so this
  // triangle is clockwise.
  cw.a = 2, cw.b = 3, cw.c = 5;
  TMeshTriangle hidden;
  // Its corners are all used by the other triangles, so leaving it out frees no further vertex.
  hidden.a = 1, hidden.b = 2, hidden.c = 5, hidden.visible = 0;
  TMeshTriangle flat;  // degenerate: normal height 0, swapped
  flat.a = 1, flat.b = 5, flat.c = 6;
  for (const TMeshTriangle& t : {ccw, cw, hidden, flat})
    builder.appendTriangle(t);

  TShellData data;
  ASSERT_TRUE(meshBuilderToShellData(&builder, nullptr, nullptr, data));
  ASSERT_EQ(data.points.size(), 5u) << "the unused vertex is compacted away";
  ASSERT_EQ(data.faceCount, 3);
  // Compaction moves the highest vertex, (2, 2), into the freed slot 4.
  const OdInt32 expected[] = {3, 0, 1, 2, 3, 1, 4, 2, 3, 0, 3, 4};
  // Each face takes four entries: the corner count 3, then three indices from 0. Builder vertex 5
  // is index 4, so the clockwise 2, 3, 5 comes out with its last two corners swapped, as 1, 4, 2.
  ASSERT_EQ(data.faces.size(), 12u);
  for (unsigned i = 0; i < 12; ++i)
    EXPECT_EQ(data.faces[i], expected[i]) << i;
  // Every written face turns counter-clockwise seen from above (or is flat).
  for (unsigned f = 0; f < data.faces.size(); f += 4)
  {
    const OdGePoint3d& a = data.points[unsigned(data.faces[f + 1])];
    const OdGePoint3d& b = data.points[unsigned(data.faces[f + 2])];
    const OdGePoint3d& c = data.points[unsigned(data.faces[f + 3])];
    EXPECT_GE((b - a).crossProduct(c - a).z, 0.0);
  }

  TMeshBuilder empty;
  EXPECT_FALSE(meshBuilderToShellData(&empty, nullptr, nullptr, data));
  EXPECT_FALSE(meshBuilderToShellData(nullptr, nullptr, nullptr, data));
  EXPECT_EQ(meshBuilderToShell(5, &builder, OdSmartPtr<kvnDbPolyMesh>(), 30, OdString(), nullptr, nullptr), 0);
}

// A record handed again keeps its storage, not its contents: after a larger
// and before a larger conversion, each result equals that of a fresh record.
TEST(ShellConversionTest, AReusedRecordGivesWhatAFreshOneGives)
{
  // The contents depend on the two arguments alone, so calling it twice gives equal builders, and
  // each conversion works on one that no other conversion has touched.
  auto terrain = [](int points, unsigned seed) {
    std::unique_ptr<TMeshBuilder> builder(new TMeshBuilder);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> where(0.0, 30.0);
    for (int i = 0; i < points; ++i)
    {
      const double x = where(random), y = where(random);
      builder->addVertex(x, y, std::sin(x) * std::cos(y));
    }
    builder->addVertex(1.0, 1.0, 0.0);
    builder->addVertex(1.0 + 2e-5, 1.0, 0.0);  // merged into the one before
    builder->triangulate(true, false);
    return builder;
  };
  TShellData reused;
  for (const auto& c : {std::make_pair(400, 1u), std::make_pair(60, 2u), std::make_pair(900, 3u)})
  {
    SCOPED_TRACE(c.first);
    std::unique_ptr<TMeshBuilder> a = terrain(c.first, c.second), b = terrain(c.first, c.second);
    TShellData fresh;
    ASSERT_TRUE(meshBuilderToShellData(a.get(), nullptr, nullptr, fresh));
    ASSERT_TRUE(meshBuilderToShellData(b.get(), nullptr, nullptr, reused));
    // Sizes come first: leftovers of the 400-point pass would show here in the 60-point pass, and
    // the loops below index both records by the fresh one's size.
    ASSERT_EQ(reused.faceCount, fresh.faceCount);
    ASSERT_EQ(reused.points.size(), fresh.points.size());
    ASSERT_EQ(reused.uvs.size(), fresh.uvs.size());
    ASSERT_EQ(reused.faces.size(), fresh.faces.size());
    for (unsigned i = 0; i < fresh.points.size(); ++i)
    {
      ASSERT_EQ(reused.points[i], fresh.points[i]) << i;
      ASSERT_EQ(reused.uvs[i], fresh.uvs[i]) << i;
    }
    for (unsigned i = 0; i < fresh.faces.size(); ++i)
      ASSERT_EQ(reused.faces[i], fresh.faces[i]) << i;
  }
  TMeshBuilder empty;
  EXPECT_FALSE(meshBuilderToShellData(&empty, nullptr, nullptr, reused));
  // The record still held the 900-point result before this call, so the zeros show that a failed
  // conversion clears it too.
  EXPECT_EQ(reused.points.size(), 0u);
  EXPECT_EQ(reused.faces.size(), 0u);
  EXPECT_EQ(reused.faceCount, 0);
}

class CollectorTest : public ::testing::Test
{
protected:
  // A 10 x 10 site with a 2 x 2 hole and a 2 x 2 wall plateau.
  void fill(CMeshBuilderCollector& c)
  {
    c.setOutline(square(0, 0, 10));
    // The hole is destroyed when fill returns, before the mesh is built, so the collector must not
    // need the pointer afterwards. The outline and the wall are handed over as raw pointers with
    // no owner kept here.
    std::unique_ptr<TPolyline> hole(square(2, 2, 2));
    c.addPolyline(hole.get(), true, 0);
    TPolyline* wall = square(6, 6, 2, 1.0);
    wall->setWallFlag(true);
    // Each wall vertex carries two heights: z = 1.0 for the plateau and Z2 = 0.0 for the foot of
    // the skirt.
    for (TVertex* v = wall->firstVertex(); v; v = wall->nextVertex(v))
      v->setZ2(0.0);
    c.walls().pushBack(wall);
  }
};

TEST_F(CollectorTest, CopyTargetHoldsTheCutOutlineWithItsHolesStillFilled)
{
  TMeshBuilder builder, copy;
  CMeshBuilderCollector collector(&builder);
  fill(collector);
  collector.addEdgeVertices();
  collector.buildMesh(&copy, false);
  double z = 0.0;
  EXPECT_TRUE(copy.zAt(OdGePoint3d(3, 3, 0), z)) << "the hole is still triangulated in the copy";
  EXPECT_FALSE(builder.zAt(OdGePoint3d(3, 3, 0), z)) << "and cut from the terrain";
  // This point is inside the outline and clear of hole and wall, so it shows that the cut did not
  // take more than the hole.
  EXPECT_TRUE(builder.zAt(OdGePoint3d(5, 1, 0), z));
  EXPECT_FALSE(copy.zAt(OdGePoint3d(11, 1, 0), z)) << "the outside is removed";
  // The wall's plateau and skirt are in the terrain only.
  bool skirtInCopy = false;
  // The outline and the hole were made at z = 0, so a vertex with x = 6 and z = 1 can only come
  // from the wall. Vertex numbers start at 1 and include the count.
  for (T_SINT32 i = 1; i <= copy.vertexCount(); ++i)
    skirtInCopy = skirtInCopy || (copy.vertex(i).x == 6.0 && copy.vertex(i).z == 1.0);
  EXPECT_FALSE(skirtInCopy);
  bool skirtInTerrain = false;
  for (T_SINT32 i = 1; i <= builder.vertexCount(); ++i)
    skirtInTerrain = skirtInTerrain || (builder.vertex(i).x == 6.0 && builder.vertex(i).z == 1.0);
  EXPECT_TRUE(skirtInTerrain);
}

TEST_F(CollectorTest, WallSkirtAddsTwoVerticesAndTwoTrianglesPerVertex)
{
  TMeshBuilder builder;
  CMeshBuilderCollector collector(&builder);
  std::unique_ptr<TPolyline> wall(square(0, 0, 2, 3.0));
  for (TVertex* v = wall->firstVertex(); v; v = wall->nextVertex(v))
    v->setZ2(1.0);
  // The wall flag is not set yet, so this call adds the plateau alone and gives the baseline
  // counts. The second call adds the plateau again plus the skirt, hence the factor 2 below.
  collector.addWall(*wall);
  const T_SINT32 plateauVertices = builder.vertexCount(), plateauTriangles = builder.triangleCount();
  EXPECT_GE(plateauTriangles, 2);
  wall->setWallFlag(true);
  collector.addWall(*wall);
  EXPECT_EQ(builder.vertexCount() - 2 * plateauVertices, 8);
  EXPECT_EQ(builder.triangleCount() - 2 * plateauTriangles, 8);
  // The first quad closes the loop from the last vertex (0, 2) to the first (0, 0).
  const TMeshTriangle& first = builder.triangle(2 * plateauTriangles + 1);
  // Corner a is the lower point under the last vertex and b the upper point of the first, so side
  // a-b is the diagonal of that quad.
  EXPECT_EQ(builder.vertex(first.a).y, 2.0);
  EXPECT_EQ(builder.vertex(first.a).z, 1.0);
  EXPECT_EQ(builder.vertex(first.b).y, 0.0);
  EXPECT_EQ(builder.vertex(first.b).z, 3.0);
  std::unique_ptr<TPolyline> open(square(5, 5, 1));
  open->setClosed(false);
  const T_SINT32 before = builder.vertexCount();
  collector.addWall(*open);
  EXPECT_EQ(builder.vertexCount(), before) << "an open polyline is no wall";
}

TEST_F(CollectorTest, PointsDropTrailingRepeatsOfTheFirst)
{
  // The first case shrinks to one point and does not vanish, the second loses only its closing
  // copy of (0, 0, 0), and the third has no repeat to lose.
  const struct { std::vector<OdGePoint3d> points; int kept; } cases[] = {
    {{{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, 1},
    {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 0, 0}}, 3},
    {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, 3},
  };
  for (const auto& c : cases)
  {
    TMeshBuilder builder;
    CMeshBuilderCollector collector(&builder);
    OdGePoint3dArray points;
    for (const OdGePoint3d& p : c.points)
      points.append(p);
    collector.addPoints(points, true, false);
    ASSERT_NE(collector.outline(), nullptr);
    EXPECT_EQ(collector.outline()->vertexCount(), c.kept);
    EXPECT_TRUE(collector.outline()->isClosed());
    EXPECT_EQ(builder.vertexCount(), c.kept);
  }
}

TEST_F(CollectorTest, HardEdgesJoinTheRightVerticesAfterCompactionAndRefinement)
{
  TMeshBuilder builder;
  CMeshBuilderCollector collector(&builder);
  collector.setOutline(square(0, 0, 10));
  TPolyline line;
  line.appendPoint(OdGePoint3d(2, 5, 0));
  line.appendPoint(OdGePoint3d(8, 5, 0));
  collector.addPolyline(&line, false, 0);
  // The order matters: edge ends enter the builder, the mesh is built, the edges are matched to
  // vertex numbers, then refinement adds vertices. The numbers must still lead to the same points
  // after the conversion.
  collector.addEdgeVertices();
  collector.buildMesh(nullptr, false);
  collector.resolveEdgeVertices();
  collector.refineWithGrid(2.5, false);
  TShellData data;
  ASSERT_TRUE(meshBuilderToShellData(&builder, nullptr, &collector.edges(), data));
  ASSERT_EQ(data.hardEdges.size(), 1u);
  // The ends are looked up through the stored indices, so a stale number would lead to some other
  // point, for example a grid vertex.
  EXPECT_EQ(data.points[unsigned(data.hardEdges[0].first)], OdGePoint3d(2, 5, 0));
  EXPECT_EQ(data.points[unsigned(data.hardEdges[0].second)], OdGePoint3d(8, 5, 0));
}

TEST(StationProfileTest, ValuesInterpolateSnapAndEndAtTheLastStation)
{
  TStationProfile one;
  one.add(0, 5);
  EXPECT_EQ(one.valueAt(0), 0.0) << "fewer than two entries";
  TStationProfile p;
  p.add(0, 1);
  p.add(10, 3);
  // This entry is only a millionth past the one before, so station 9.995 is close to both; the
  // expected 3 shows that the earlier one wins.
  p.add(10.000001, 7);
  // Station 5 is halfway between 1 and 3 and gives 2. Interpolation alone would give 1.001 at
  // 0.005 and 2.999 at 9.995, so the expected 1 and 3 come from snapping to the nearby entry.
  const struct { double station, value; } cases[] = {
    {0, 1}, {0.005, 1}, {5, 2}, {9.995, 3}, {10.5, 0}, {100, 0}, {-1, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(p.valueAt(c.station), c.value, 1e-12) << c.station;
}

TEST(ContourLineTest, EveryLineLiesAtTheElevationAndIsPlaced)
{
  // The z shift of 1 takes elevation 3.0 to 4.0 and the line raised by 0.5 to 4.5. The curves are
  // drawn at z = 9, so a line that kept its own height would show up at 10.
  const OdGeMatrix3d shift = OdGeMatrix3d::translation(OdGeVector3d(100, 0, 1));
  const struct { int type; double width; size_t lines; } cases[] = {
    {0, 0.0, 1}, {1, 0.05, 2}, {1, 0.5, 3}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.width);
    TMeshBuilder builder;
    CMeshBuilderCollector collector(&builder);
    TContourLineParameters params;
    params.type = c.type;
    params.side = 1;
    params.elevation = 3.0;
    params.secondLineZOffset = 0.5;
    params.wallWidth = c.width;
    ASSERT_TRUE(collector.addContourLineCurve(bezierPath({{0, 0, 9}, {10, 0, 9}, {20, 5, 9}}), params, shift, nullptr));
    std::set<double> heights;
    for (T_SINT32 i = 0; i < collector.edges().count(); ++i)
    {
      const TConstraintEdge& e = collector.edges().at(i);
      EXPECT_GE(e.a.x, 99.0) << "placed by the transform";
      // Rounding to thousandths keeps floating point noise from splitting one height into several
      // set entries.
      heights.insert(std::round(e.a.z * 1000) / 1000);
    }
    if (c.type == 0)
      EXPECT_EQ(heights, (std::set<double>{4.0}));
    else
      EXPECT_EQ(heights, (std::set<double>{4.0, 4.5})) << "the raised copy and the offset lines at the elevation";
  }
  TMeshBuilder builder;
  CMeshBuilderCollector collector(&builder);
  EXPECT_FALSE(collector.addContourLineCurve(nullptr, TContourLineParameters(), shift, nullptr));
  EXPECT_EQ(collector.edges().count(), 0);
}

TEST(ConstrainCurveTest, TransformIsAppliedAndTheDoubleLineRisesByItsProfile)
{
  const OdGeMatrix3d shift = OdGeMatrix3d::translation(OdGeVector3d(0, 50, 0));
  TMeshBuilder builder;
  CMeshBuilderCollector collector(&builder);
  TConstrainCurveParameters params;
  params.type = 1;
  params.side = 0;
  params.wallWidth = 1.0;
  params.zOffsets = {2.0, 0.0, 2.0};
  ASSERT_TRUE(collector.addConstrainCurveFromCurve(bezierPath({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}), params, false,
                                                   shift, nullptr));
  double maxZ = -1, minY = 1e9;
  for (T_SINT32 i = 0; i < collector.edges().count(); ++i)
  {
    const TConstraintEdge& e = collector.edges().at(i);
    minY = std::min({minY, e.a.y, e.b.y});
    maxZ = std::max({maxZ, e.a.z, e.b.z});
  }
  // The shift puts the curve at y = 50 and the second line is one wall width of 1.0 wide of it, so
  // 49 is the limit; an untransformed curve would stay near 0.
  EXPECT_GE(minY, 49.0);
  EXPECT_NEAR(maxZ, 2.0, 1e-6) << "the raised second line";

  // Pole lifting: every passing pole is raised, a zero offset by the minimum.
  opencascade::handle<Geom_BSplineCurve> curve = bezierPath({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
  liftCurvePoles(curve, {2.0, 0.0, 1.0}, 0.01);
  EXPECT_NEAR(curve->Pole(1).Z(), 2.0, 1e-12);
  EXPECT_NEAR(curve->Pole(4).Z(), 0.01, 1e-12);
  EXPECT_NEAR(curve->Pole(7).Z(), 1.0, 1e-12);
  // Pole 2 sits one third of the way from pole 1 at 2.0 to pole 4 at 0.01, so its height is about
  // 2.0 - 0.6633 = 1.3367, which keeps the span straight.
  EXPECT_NEAR(curve->Pole(2).Z(), 2.0 + (0.01 - 2.0) / 3.0, 1e-9) << "the handle on the slope";
}

} // namespace
