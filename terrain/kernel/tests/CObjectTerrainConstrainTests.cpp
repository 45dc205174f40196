// Terrain constraint profiles of a square site object: the uniform profile,
// terrain edges that lower the outline, runs, joins and connectors.
#include "CObjectTerrainConstrain.h"

#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <gtest/gtest.h>

namespace {

// A closed 10 x 10 square at height 3, parameter 0 to 4 (one per side), counter-clockwise.
opencascade::handle<Geom_BSplineCurve> square()
{
  // The first corner is repeated at the end to close the square.
  const gp_Pnt corners[] = {{0, 0, 3}, {10, 0, 3}, {10, 10, 3}, {0, 10, 3}, {0, 0, 3}};
  TColgp_Array1OfPnt poles(1, 5);
  TColStd_Array1OfReal knots(1, 5);
  TColStd_Array1OfInteger mults(1, 5);
  for (int i = 0; i < 5; ++i)
  {
    poles.SetValue(i + 1, corners[i]);
    knots.SetValue(i + 1, i);
    // Degree 1 with doubled end knots makes the curve pass through its end poles. The
    // multiplicities 2+1+1+1+2 add up to 7, which is the 5 poles plus the degree plus 1, as the
    // curve requires.
    mults.SetValue(i + 1, i == 0 || i == 4 ? 2 : 1);
  }
  return new Geom_BSplineCurve(poles, knots, mults, 1);
}

int count(TPolylineManager* list)
{
  return list->count();
}

TEST(TerrainConstrainTest, WithoutEdgesTheDistanceGivesOneUniformProfileOrNone)
{
  // A distance of 0.001 still counts as none, so only 2.0 yields a profile.
  const struct { double distance; int profiles; } cases[] = {{0.0, 0}, {0.001, 0}, {2.0, 1}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.distance);
    CObjectTerrainConstrain record(square(), c.distance);
    ASSERT_TRUE(record.outline());
    EXPECT_TRUE(record.outline()->isClosed());
    EXPECT_GE(record.outline()->vertexCount(), 4);
    record.buildProfiles(true);
    ASSERT_EQ(count(record.profiles()), c.profiles);
    if (c.profiles == 0)
      continue;
    // Two to the left of a counter-clockwise square is inside it.
    const TPolyline* profile = record.profiles()->first();
    // The sides run from 0 to 10, so an inset of 2 leaves x between 2 and 8; the height stays that
    // of the outline.
    double minX = 1e9, maxX = -1e9;
    for (TVertex* v = profile->firstVertex(); v; v = profile->nextVertex(v))
    {
      minX = std::min(minX, v->x());
      maxX = std::max(maxX, v->x());
      EXPECT_NEAR(v->z(), 3.0, 1e-9);
    }
    EXPECT_NEAR(minX, 2.0, 1e-6);
    EXPECT_NEAR(maxX, 8.0, 1e-6);
  }
}

TEST(TerrainConstrainTest, ATerrainEdgeLowersItsSpanWithRampsAndKeepsItsEnds)
{
  CObjectTerrainConstrain record(square(), 0.0);
  // The span lies within the first side, from x = 2.5 to 7.5, and is lowered by 0.5 from height 3
  // to 2.5.
  record.addTerrainEdge(0.25, 0.75, 0.0, 0.0, 0.5, 0.005);
  EXPECT_EQ(record.edgeCount(), 1);
  // The ramp is 0.0125 of the parameter at each end, so full depth is expected from 0.2625 to
  // 0.7375. Vertices on the ramps themselves are not checked.
  const double ramp = 0.5 / 40;
  // Without this flag the test would pass even if the outline had no vertex in the lowered part.
  bool sawMiddle = false;
  for (TVertex* v = record.outline()->firstVertex(); v; v = record.outline()->nextVertex(v))
  {
    const double u = v->curveParameter();
    if (u <= 0.25 || u >= 0.75)
      EXPECT_NEAR(v->z(), 3.0, 1e-9) << u;
    else if (u >= 0.25 + ramp && u <= 0.75 - ramp)
    {
      EXPECT_NEAR(v->z(), 2.5, 1e-9) << u;
      sawMiddle = true;
    }
  }
  EXPECT_TRUE(sawMiddle);
  record.buildProfiles(true);
  EXPECT_EQ(count(record.profiles()), 0) << "a profile distance of 0.005 starts no run";
}

TEST(TerrainConstrainTest, RunsJoinAcrossTheStartAndBecomeOnePolylineWithFourConnectors)
{
  for (bool join : {false, true})
  {
    SCOPED_TRACE(join);
    CObjectTerrainConstrain record(square(), 2.0);
    // This edge lies on the second side and asks for its own profile distance of 5, where the rest
    // of the outline uses 2.
    record.addTerrainEdge(1.25, 1.75, 0.0, 0.0, 0.2, 5.0);
    record.buildProfiles(join);
    // Two runs (the edge's at 5, the rest at 2 joined across the start) and two connectors each.
    ASSERT_EQ(count(record.profiles()), join ? 5 : 6);
    // The connectors come last, two points each: from an end before the offset to it after.
    int tail = 0;
    // Walks backwards over the last four polylines only, because the runs in front of them have
    // more than a connector's two points or differ in length.
    for (TPolyline* p = record.profiles()->last(); p && tail < 4; p = record.profiles()->previous(p), ++tail)
    {
      ASSERT_EQ(p->vertexCount(), 2);
      // A connector spans the offset itself, so its length is one of the two distances.
      const double length = p->firstVertex()->getPoint().distanceTo(p->lastVertex()->getPoint());
      EXPECT_TRUE(std::fabs(length - 2.0) < 1e-6 || std::fabs(length - 5.0) < 1e-6) << length;
    }
  }

  // A transform must carry the profiles already built along with the outline, so both first
  // vertices are compared.
  CObjectTerrainConstrain moved(square(), 2.0);
  moved.buildProfiles(true);
  const OdGePoint3d before = moved.profiles()->first()->firstVertex()->getPoint();
  const OdGePoint3d outlineBefore = moved.outline()->firstVertex()->getPoint();
  moved.transformBy(OdGeMatrix3d::translation(OdGeVector3d(100, 0, 1)));
  EXPECT_EQ(moved.profiles()->first()->firstVertex()->getPoint(), before + OdGeVector3d(100, 0, 1));
  EXPECT_EQ(moved.outline()->firstVertex()->getPoint(), outlineBefore + OdGeVector3d(100, 0, 1));
}

TEST(TerrainConstrainTest, AnOutlineGivenDirectlyHasNoCurveAndOperationsWithoutOneDoNothing)
{
  CObjectTerrainConstrain empty;
  // A default record has no outline, and each of these calls must leave it that way.
  empty.buildProfiles(true);
  empty.addTerrainEdge(0, 1, 0, 0, 1, 1);
  empty.shiftElevation(1);
  EXPECT_FALSE(empty.outline());
  EXPECT_TRUE(empty.outlineWire().IsNull());

  TPolyline road;
  road.appendPoint(OdGePoint3d(0, 0, 1));
  road.appendPoint(OdGePoint3d(5, 0, 1));
  road.appendPoint(OdGePoint3d(5, 5, 1));
  empty.setOutline(road);
  ASSERT_TRUE(empty.outline());
  EXPECT_EQ(empty.outline()->vertexCount(), 3);
  // Shifting works on the stored polyline, so it needs no curve: height 1 becomes 0.5.
  empty.shiftElevation(-0.5);
  EXPECT_NEAR(empty.outline()->firstVertex()->z(), 0.5, 1e-12);
  // The wire is available here although only a polyline was given.
  EXPECT_FALSE(empty.outlineWire().IsNull());
}

} // namespace
