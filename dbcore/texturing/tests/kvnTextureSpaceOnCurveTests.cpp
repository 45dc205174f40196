#include "kvnTextureSpaceOnCurve.h"

#include "kvnOCTools.h"
#include "kvnPolylineReference.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <vector>

namespace
{
  opencascade::handle<Geom_BSplineCurve> straight(double z = 0.0)
  {
    TColgp_Array1OfPnt pts(1, 2);
    pts.SetValue(1, gp_Pnt(0, 0, z));
    pts.SetValue(2, gp_Pnt(10, 0, z));
    return GeomAPI_PointsToBSpline(pts, 1, 1).Curve();
  }

  opencascade::handle<Geom_BSplineCurve> closedSquare()
  {
    OdGePoint3dArray pts{ OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0), OdGePoint3d(0, 10, 0),
      OdGePoint3d(0, 0, 0) };
    OdGeDoubleArray knots{ 0, 0, 1, 2, 3, 4, 4 };
    return kvnOCTools::ocConvertCurve(1, false, pts, OdGeDoubleArray(), knots, false);
  }

  // The road section at a tenth of its size in the YZ plane, closed.
  TopoDS_Wire tenthOfRoadSection()
  {
    const std::vector<gp_Pnt2d> corners = roadSectionCorners();
    BRepBuilderAPI_MakePolygon polygon;
    for (size_t i = 0; i + 1 < corners.size(); ++i)
      polygon.Add(gp_Pnt(0.0, 0.1 * corners[i].X(), 0.1 * corners[i].Y()));
    polygon.Close();
    return polygon.Wire();
  }

  kvnFaceObject faceAround(double x0, double y0, double x1, double y1)
  {
    kvnFaceObject r;
    BRepBuilderAPI_MakePolygon p(gp_Pnt(x0, y0, 0), gp_Pnt(x1, y0, 0), gp_Pnt(x1, y1, 0), gp_Pnt(x0, y1, 0), true);
    r.face = BRepBuilderAPI_MakeFace(p.Wire()).Face();
    return r;
  }
}

TEST(kvnTextureSpaceOnCurve, OpenCurvesAreExtendedAndVIsDistanceOrHeight)
{
  const kvnTextureSpaceOnCurve distance(straight(), 0.0, false);
  EXPECT_NEAR(distance.planLength(), 10.2, 1e-6);
  gp_Pnt2d uv;
  ASSERT_TRUE(distance.getUVTexture(kvnFaceObject(), gp_Pnt(0, 3, 7), uv));
  EXPECT_NEAR(uv.X(), 0.1, 1e-6);
  EXPECT_NEAR(uv.Y(), 3.0, 1e-6);
  ASSERT_TRUE(distance.getUVTexture(kvnFaceObject(), gp_Pnt(10.05, -2, 0), uv));
  EXPECT_NEAR(uv.X(), 10.15, 1e-6);
  EXPECT_NEAR(uv.Y(), 2.0, 1e-6);

  const kvnTextureSpaceOnCurve height(straight(), 0.0, true);
  ASSERT_TRUE(height.getUVTexture(kvnFaceObject(), gp_Pnt(5, 3, 7), uv));
  EXPECT_NEAR(uv.X(), 5.1, 1e-6);
  EXPECT_NEAR(uv.Y(), 7.0, 1e-9);
  // A sideways offset moves the texture curve, so u is measured along the offset line.
  const kvnTextureSpaceOnCurve offset(straight(), 0.3, true);
  ASSERT_TRUE(offset.getUVTexture(kvnFaceObject(), gp_Pnt(5, 0.3, 2), uv));
  EXPECT_NEAR(uv.Y(), 2.0, 1e-9);
}

TEST(kvnTextureSpaceOnCurve, TheSeamOfAClosedOutlineFollowsTheFace)
{
  const kvnTextureSpaceOnCurve outline(closedSquare(), 0.0, false);
  EXPECT_NEAR(outline.planLength(), 40.0, 1e-6);
  gp_Pnt2d uv;
  // A face just after the start: its seam nodes take u = 0.
  ASSERT_TRUE(outline.getUVTexture(faceAround(0, -1, 2, 0), gp_Pnt(0.001, -0.5, 0), uv));
  EXPECT_NEAR(uv.X(), 0.0, 1e-9);
  // A face just before the end: the same node takes the full length.
  ASSERT_TRUE(outline.getUVTexture(faceAround(-1, 0, 0, 3), gp_Pnt(0.001, -0.5, 0), uv));
  EXPECT_NEAR(uv.X(), 40.0, 1e-6);
  // Away from the seam a node keeps its own projection.
  ASSERT_TRUE(outline.getUVTexture(faceAround(-1, 0, 0, 3), gp_Pnt(5, -1, 0), uv));
  EXPECT_NEAR(uv.X(), 5.0, 1e-6);
}

TEST(kvnTextureSpaceOnCurve, CurveAndDoubleCurveAndPartialSpaces)
{
  const kvnTextureSpaceOnCurve3d along(straight(2.0), true);
  gp_Pnt2d a, b;
  ASSERT_TRUE(along.getUVTexture(kvnFaceObject(), gp_Pnt(4, 3, 0), a));
  ASSERT_TRUE(along.getUVTexture(kvnFaceObject(), gp_Pnt(4, 3, 9), b));
  EXPECT_NEAR(a.X(), 4.0, 1e-9);
  EXPECT_NEAR(a.Y(), 3.0, 1e-9);
  EXPECT_NEAR(b.Y(), 3.0, 1e-9);

  const kvnTextureSpaceOnDoubleCurve3d twice(straight(), straight(5.0), false, true);
  ASSERT_TRUE(twice.getUVTexture(kvnFaceObject(), gp_Pnt(0, 1, 0), a));
  EXPECT_NEAR(a.X(), 10.0, 1e-9);
  EXPECT_NEAR(a.Y(), 0.0, 1e-9);

  const kvnTextureSpaceOnPartialCurve plain(straight());
  ASSERT_TRUE(plain.getUVTexture(kvnFaceObject(), gp_Pnt(3, 0, -4), a));
  EXPECT_NEAR(a.X(), 3.0, 1e-9);
  EXPECT_NEAR(a.Y(), 4.0, 1e-9);
  // A section from the path's left up to a height of 1: v from 0 to 1 across it.
  BRepBuilderAPI_MakePolygon section(gp_Pnt(0, 0, 0), gp_Pnt(0, 1, 0), gp_Pnt(0, 1, 1));
  const kvnTextureSpaceOnPartialCurve profiled(straight(), section.Wire(), false);
  ASSERT_TRUE(profiled.getUVTexture(kvnFaceObject(), gp_Pnt(2, 0, 0), a));
  EXPECT_NEAR(a.Y(), 0.0, 1e-6);
  ASSERT_TRUE(profiled.getUVTexture(kvnFaceObject(), gp_Pnt(2, 1, 1), a));
  EXPECT_NEAR(a.Y(), 1.0, 1e-6);
  ASSERT_TRUE(profiled.getUVTexture(kvnFaceObject(), gp_Pnt(2, 1, 0), a));
  EXPECT_NEAR(a.Y(), 0.5, 1e-6);
}

TEST(kvnTextureSpaceOnCurve, ManyThreadsGiveTheSingleThreadResult)
{
  const kvnTextureSpaceOnCurve space(closedSquare(), 0.0, true);
  const int n = 20000;
  std::vector<gp_Pnt2d> one(n), many(n);
  auto run = [&](std::vector<gp_Pnt2d>& out) {
#pragma omp parallel for schedule(dynamic, 64)
    for (int i = 0; i < n; ++i)
    {
      const double a = i * 0.0007;
      space.getUVTexture(kvnFaceObject(), gp_Pnt(5 + 4 * std::cos(a), 5 + 4 * std::sin(a), i * 1e-4), out[size_t(i)]);
    }
  };
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
  run(one);
  omp_set_num_threads(4);
  run(many);
  omp_set_num_threads(threads);
  for (int i = 0; i < n; ++i)
  {
    EXPECT_EQ(one[size_t(i)].X(), many[size_t(i)].X());
    EXPECT_EQ(one[size_t(i)].Y(), many[size_t(i)].Y());
  }
}

TEST(kvnTextureSpaceOnCurve, PartialCurveAlongALongPathGivesTheFullProjection)
{
  // A 1 km wavy path with a gentle grade, points across, above and beyond its ends.
  TColgp_Array1OfPnt pts(1, 201);
  for (int i = 1; i <= 201; ++i)
  {
    const double x = (i - 1) * 5.0;
    pts.SetValue(i, gp_Pnt(x, 4.0 * std::sin(x * 0.12), 2.0 * std::sin(x * 0.004)));
  }
  const opencascade::handle<Geom_BSplineCurve> path = GeomAPI_PointsToBSpline(pts, 3, 3).Curve();
  const kvnTextureSpaceOnPartialCurve plain(path);
  BRepBuilderAPI_MakePolygon section(gp_Pnt(0, -0.1, 0), gp_Pnt(0, 0.1, 0), gp_Pnt(0, 0.1, 0.1));
  const kvnTextureSpaceOnPartialCurve profiled(path, section.Wire(), false);
  const GeomAdaptor_Curve adaptor(path);
  const struct
  {
    double x, across, up;
  } cases[] = { { 0.0, 0.0, 0.0 }, { -3.0, 0.5, 0.2 }, { 1.2, -0.6, 1.0 }, { 333.3, 0.6, 0.5 }, { 512.0, -0.4, -0.3 },
    { 777.7, 3.0, 2.0 }, { 999.0, 0.2, 0.9 }, { 1004.0, -0.5, 0.0 }, { 250.0, 12.0, 0.0 } };
  for (const auto& c : cases)
  {
    const gp_Pnt q(c.x, 4.0 * std::sin(c.x * 0.12) + c.across, 2.0 * std::sin(c.x * 0.004) + c.up);
    // The nearest point of the whole path: its extrema and its two ends.
    GeomAPI_ProjectPointOnCurve full(q, path, path->FirstParameter(), path->LastParameter());
    double t = path->FirstParameter(), dist = q.Distance(path->StartPoint());
    if (q.Distance(path->EndPoint()) < dist)
    {
      t = path->LastParameter();
      dist = q.Distance(path->EndPoint());
    }
    if (full.NbPoints() > 0 && full.LowerDistance() < dist)
    {
      t = full.LowerDistanceParameter();
      dist = full.LowerDistance();
    }
    const double u = GCPnts_AbscissaPoint::Length(adaptor, path->FirstParameter(), t);
    gp_Pnt2d a, b;
    ASSERT_TRUE(plain.getUVTexture(kvnFaceObject(), q, a)) << c.x;
    EXPECT_NEAR(a.X(), u, 1e-6) << c.x;
    EXPECT_NEAR(a.Y(), dist, 1e-6) << c.x;
    ASSERT_TRUE(profiled.getUVTexture(kvnFaceObject(), q, b)) << c.x;
    EXPECT_NEAR(b.X(), u, 1e-6) << c.x;
  }
}

TEST(kvnTextureSpaceOnCurve, AnOffsetCurveGivesTheNearestPlaceAlongIt)
{
  // The line from 0 to 10 extended by 0.1 at both ends, offset 0.3: u runs
  // along the offset line from its start, held at its ends beyond them.
  const kvnTextureSpaceOnCurve offset(straight(), 0.3, true);
  const struct
  {
    double x, y;
  } cases[] = { { -3.0, 0.3 }, { -0.1, -0.3 }, { -0.09, 1.0 }, { 0.0, 0.0 }, { 2.5, -2.0 }, { 5.0, 0.31 },
    { 9.99, 0.2 }, { 10.1, -0.3 }, { 10.2, 0.0 }, { 14.0, 5.0 } };
  for (const auto& c : cases)
  {
    gp_Pnt2d uv;
    ASSERT_TRUE(offset.getUVTexture(kvnFaceObject(), gp_Pnt(c.x, c.y, 1.5), uv)) << c.x;
    EXPECT_NEAR(uv.X(), std::min(10.2, std::max(0.0, c.x + 0.1)), 1e-6) << c.x << " " << c.y;
    EXPECT_NEAR(uv.Y(), 1.5, 1e-12);
  }
}

TEST(kvnTextureSpaceOnCurve, ASectionGivesTheNearestPlaceOnTheWholeSection)
{
  // The road section drawn at a tenth of its size in the YZ plane; the space
  // scales it and the point's place across (+y is the path's left) and above
  // the path by 10.
  const std::vector<gp_Pnt2d> corners = roadSectionCorners();
  const kvnTextureSpaceOnPartialCurve space(straight(), tenthOfRoadSection(), true);
  const double length = polylineLength(corners);
  const struct
  {
    double x, y, z;
  } cases[] = { { 5.0, 0.03, 0.09 }, { 2.0, -0.055, 0.03 }, { 7.5, 0.0, 0.002 }, { 0.0, -0.06, 0.05 },
    { 10.0, 0.02, 0.05 }, { 9.5, 0.01, 0.093 }, { 0.5, -0.04, 0.01 }, { 3.0, 0.25, 0.3 }, { 4.0, -0.4, -0.1 },
    { 6.0, 0.01, 1.2 }, { 8.0, 0.0485, 0.087 } };
  for (const auto& c : cases)
  {
    gp_Pnt2d uv;
    ASSERT_TRUE(space.getUVTexture(faceAround(0, -1, 10, 1), gp_Pnt(c.x, c.y, c.z), uv)) << c.x;
    EXPECT_NEAR(uv.X(), std::min(10.0, std::max(0.0, c.x)), 1e-6) << c.x;
    EXPECT_NEAR(uv.Y(), nearestOnPolyline(corners, gp_Pnt2d(10.0 * c.y, 10.0 * c.z)).length / length, 1e-6) << c.x;
  }
}

TEST(kvnTextureSpaceOnCurve, ASeamNodeWithoutAFaceKeepsItsOwnPlace)
{
  // Without a face there is no centre to follow: the node is placed as it
  // lies instead of reading a null face.
  const kvnTextureSpaceOnCurve outline(closedSquare(), 0.0, false);
  gp_Pnt2d uv;
  ASSERT_TRUE(outline.getUVTexture(kvnFaceObject(), gp_Pnt(0.001, -0.5, 0), uv));
  EXPECT_NEAR(uv.X(), 0.001, 1e-6);
  EXPECT_NEAR(uv.Y(), 0.5, 1e-6);

  const std::vector<gp_Pnt2d> corners = roadSectionCorners();
  const kvnTextureSpaceOnPartialCurve section(straight(), tenthOfRoadSection(), true);
  // Just after the section's first corner (0.6, 0.5).
  ASSERT_TRUE(section.getUVTexture(kvnFaceObject(), gp_Pnt(4.0, 0.06, 0.0501), uv));
  EXPECT_NEAR(uv.Y(), nearestOnPolyline(corners, gp_Pnt2d(0.6, 0.501)).length / polylineLength(corners), 1e-6);
}

TEST(kvnTextureSpaceOnCurve, AClosedOutlineIsOffsetWhereTheKernelsOffsetFails)
{
  // A ring whose radius waves five times round it in 20 vertices: the
  // kernel's offset of it fails, the texture curve still runs 0.3 outside.
  OdGePoint3dArray pts;
  OdGeDoubleArray knots{ 0 };
  const int n = 20;
  for (int i = 0; i <= n; ++i)
  {
    const double a = 2.0 * M_PI * (i % n) / n, r = 6.0 + 0.8 * std::sin(5 * a);
    pts.append(OdGePoint3d(r * std::cos(a), r * std::sin(a), 0));
    knots.append(i);
  }
  knots.append(n);
  const kvnTextureSpaceOnCurve space(kvnOCTools::ocConvertCurve(1, false, pts, OdGeDoubleArray(), knots, false), -0.3,
    true);
  // Grown with sharp corners, each side keeps its line 0.3 out: the length
  // gains 0.3 * 2 tan(turn / 2) at each corner.
  double length = 0.0;
  for (int i = 0; i < n; ++i)
  {
    const OdGeVector3d in = pts[i] - pts[(i + n - 1) % n], out = pts[i + 1] - pts[i];
    length += out.length() + 0.3 * 2.0 * std::tan(in.angleTo(out, OdGeVector3d::kZAxis) / 2.0);
  }
  EXPECT_NEAR(space.planLength(), length, 1e-6);
  // The middle of the first side, 0.3 out, lies on the texture curve half
  // the side and the first corner's gain from its start.
  const OdGeVector3d side = pts[1] - pts[0], outward = OdGeVector3d(side.y, -side.x, 0).normal();
  const OdGePoint3d middle = pts[0] + side * 0.5 + outward * 0.3;
  gp_Pnt2d uv;
  ASSERT_TRUE(space.getUVTexture(kvnFaceObject(), gp_Pnt(middle.x, middle.y, 1.25), uv));
  const double turn = (pts[0] - pts[n - 1]).angleTo(side, OdGeVector3d::kZAxis);
  EXPECT_NEAR(uv.X(), side.length() / 2.0 + 0.3 * std::tan(turn / 2.0), 1e-6);
  EXPECT_NEAR(uv.Y(), 1.25, 1e-9);
}
