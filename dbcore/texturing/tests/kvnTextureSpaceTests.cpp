#include "kvnTextureSpace.h"
#include "kvnOCTools.h"
#include "kvnPolylineReference.h"

#include <Standard_ConstructionError.hxx>
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
  const double kPi = 3.14159265358979323846;

  gp_Pnt2d map(const kvnTextureSpace& space, const gp_Pnt& p, gp_Pnt2d uv = gp_Pnt2d(0, 0))
  {
    kvnFaceObject record;
    EXPECT_TRUE(space.getUVTexture(record, p, uv));
    return uv;
  }
}

TEST(kvnTextureSpaces, PlanarAndNormalised)
{
  const kvnTextureSpacePlanar identity;
  const gp_Pnt2d a = map(identity, gp_Pnt(3, 4, 5), gp_Pnt2d(9, 9));
  EXPECT_EQ(a.X(), 3.0);
  EXPECT_EQ(a.Y(), 4.0);
  const kvnTextureSpacePlanar plane(gp_Pnt(1, 1, 1), gp_Pnt(1, 1, 2));
  const gp_Pnt2d b = map(plane, gp_Pnt(2, 1, 7));
  EXPECT_NEAR(std::hypot(b.X(), b.Y()), 1.0, 1e-12);
  EXPECT_THROW(kvnTextureSpacePlanar(gp_Pnt(1, 1, 1), gp_Pnt(1, 1, 1)), Standard_ConstructionError);

  const kvnTextureSpaceNormalized n(2, 4, 1, 1, 0.5, 0, false);
  const gp_Pnt2d c = map(n, gp_Pnt(), gp_Pnt2d(1, 2));
  EXPECT_NEAR(c.X(), 1.0, 1e-15);
  EXPECT_NEAR(c.Y(), 0.5, 1e-15);
  const gp_Pnt2d d = map(kvnTextureSpaceNormalized(2, 4, 1, 1, 0.5, 0, true), gp_Pnt(), gp_Pnt2d(1, 2));
  EXPECT_NEAR(d.X(), 0.5, 1e-15);
  EXPECT_NEAR(d.Y(), 1.0, 1e-15);
  const gp_Pnt2d e = map(kvnTextureSpaceNormalized(0, 0, 1, 1, 0, 0, false), gp_Pnt(), gp_Pnt2d(3, 7));
  EXPECT_EQ(e.X(), 3.0);
  EXPECT_EQ(e.Y(), 7.0);
}

TEST(kvnTextureSpaces, CylinderSeamsAndSphereOutsideItsRange)
{
  const kvnTextureSpaceFromCylinder cyl(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 5), 2.0);
  // The plane's X direction for a Z normal is the world X axis.
  const gp_Pnt2d quarter = map(cyl, gp_Pnt(0, 2, 3));
  EXPECT_NEAR(quarter.X(), kPi, 1e-9);
  EXPECT_NEAR(quarter.Y(), 3.0, 1e-12);
  EXPECT_NEAR(map(cyl, gp_Pnt(2, 0, 1), gp_Pnt2d(0.5, 0)).X(), 4 * kPi, 1e-9);
  EXPECT_NEAR(map(cyl, gp_Pnt(2, 0, 1), gp_Pnt2d(0, 0)).X(), 0.0, 1e-12);
  EXPECT_NEAR(map(cyl, gp_Pnt(2, 0, -4)).Y(), 4.0, 1e-12);
  const kvnTextureSpaceFromCylinder own(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 1), 0.0);
  EXPECT_NEAR(map(own, gp_Pnt(0, 3, 0)).X(), 1.5 * kPi, 1e-9);

  const kvnTextureSpaceFromSphere sphere(gp_Pnt(0, 0, 0), 2.0);
  const gp_Pnt2d front = map(sphere, gp_Pnt(0, 0, 2));
  EXPECT_NEAR(front.X(), 0.5, 1e-12);
  EXPECT_NEAR(front.Y(), 0.5, 1e-12);
  EXPECT_NEAR(map(sphere, gp_Pnt(2, 0, 0)).X(), 0.75, 1e-12);
  EXPECT_NEAR(map(sphere, gp_Pnt(0, 2, 0)).Y(), 0.0, 1e-12);
  EXPECT_NEAR(map(sphere, gp_Pnt(0, 0, -2)).X(), 1.0, 1e-12);
  // Beyond the poles: held at the pole, never NaN.
  const gp_Pnt2d above = map(sphere, gp_Pnt(0, 5, 0));
  EXPECT_FALSE(std::isnan(above.Y()));
  EXPECT_NEAR(above.Y(), 0.0, 1e-12);
  EXPECT_NEAR(map(sphere, gp_Pnt(0, -5, 0)).Y(), 1.0, 1e-12);
}

TEST(kvnTextureSpaces, LinearLineArcAndProfile)
{
  kvnTextureSpaceLinear line(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), 5.0, false);
  gp_Pnt2d p = map(line, gp_Pnt(4, 2, 1));
  EXPECT_NEAR(p.X(), 2.0, 1e-12);
  EXPECT_NEAR(p.Y(), 9.0, 1e-12);
  EXPECT_NEAR(map(line, gp_Pnt(4, -2, 1)).X(), -2.0, 1e-12);
  EXPECT_NEAR(map(kvnTextureSpaceLinear(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), 5.0, true), gp_Pnt(4, 2, 1)).X(), 1.0,
    1e-12);

  line.setArcCenter(gp_Pnt(0, 10, 0), 10.0, false);
  p = map(line, gp_Pnt(10, 10, 0));
  EXPECT_NEAR(p.Y(), 5.0 - 5.0 * kPi, 1e-9);
  EXPECT_NEAR(p.X(), 10.0, 1e-12);
  line.resetArcCenter();
  EXPECT_NEAR(map(line, gp_Pnt(4, 2, 1)).Y(), 9.0, 1e-12);

  // A degenerate line: v stays at vStart.
  EXPECT_NEAR(map(kvnTextureSpaceLinear(gp_Pnt(1, 1, 0), gp_Pnt(1, 1, 5), 3.0, true), gp_Pnt(7, 8, 2)).Y(), 3.0,
    1e-12);

  // A profile in the XZ plane: a step up 1 and across 2.
  OdGePoint3dArray pts;
  for (const auto& q : { OdGePoint3d(-2, 0, 0), OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 1), OdGePoint3d(2, 0, 1) })
    pts.append(q);
  TopoDS_Wire profile;
  kvnOCTools::ocPolylineToWire(pts, profile);
  const kvnTextureSpaceLinear section(gp_Pnt(0, 0, 0), gp_Pnt(0, 10, 0), 0.0, profile);
  // The line runs along +Y; its left (positive offset) is -X.
  p = map(section, gp_Pnt(-1, 3, 1));
  EXPECT_NEAR(p.Y(), 3.0, 1e-12);
  EXPECT_NEAR(p.X(), 4.0, 1e-6);
  EXPECT_NEAR(map(section, gp_Pnt(1, 3, 0)).X(), 1.0, 1e-6);

  // Many threads on one space give the single-thread answers.
  std::vector<gp_Pnt> points;
  for (int i = 0; i < 2000; ++i)
    points.push_back(gp_Pnt(-2.0 + 4.0 * (i % 97) / 96.0, 0.01 * i, (i % 5) * 0.25));
  std::vector<gp_Pnt2d> serial(points.size()), parallel(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    serial[i] = map(section, points[i]);
  omp_set_num_threads(4);
#pragma omp parallel for
  for (int i = 0; i < int(points.size()); ++i)
  {
    kvnFaceObject record;
    gp_Pnt2d uv(0, 0);
    section.getUVTexture(record, points[i], uv);
    parallel[i] = uv;
  }
  omp_set_num_threads(omp_get_num_procs());
  for (size_t i = 0; i < points.size(); ++i)
  {
    EXPECT_EQ(serial[i].X(), parallel[i].X()) << i;
    EXPECT_EQ(serial[i].Y(), parallel[i].Y()) << i;
  }
}

TEST(kvnTextureSpaces, LinearProfileGivesTheNearestPlaceOnTheWholeProfile)
{
  // The closed road section as the profile, across (x) and up (z).
  const std::vector<gp_Pnt2d> corners = roadSectionCorners();
  OdGePoint3dArray pts;
  for (const gp_Pnt2d& c : corners)
    pts.append(OdGePoint3d(c.X(), 0.0, c.Y()));
  TopoDS_Wire profile;
  kvnOCTools::ocPolylineToWire(pts, profile);
  const kvnTextureSpaceLinear space(gp_Pnt(0, 0, 0), gp_Pnt(0, 10, 0), 0.0, profile);
  const double length = polylineLength(corners);
  // (across, up): on edges and corners, near the start and the end of the
  // profile, inside it and far off it. The line runs along +Y, so across is -x.
  const struct
  {
    double across, up;
  } cases[] = { { 0.3, 0.9 }, { -0.55, 0.3 }, { 0.0, 0.02 }, { 0.18, 0.93 }, { -0.6, 0.5 }, { 0.59, 0.52 },
    { 0.6, 0.46 }, { 0.2, 0.5 }, { -0.1, 0.45 }, { 2.5, 3.0 }, { -4.0, -1.0 }, { 0.1, -6.0 }, { -0.3, 12.0 },
    { 0.485, 0.87 }, { -0.49, 0.15 } };
  for (const auto& c : cases)
  {
    const kvnPolylinePlace place = nearestOnPolyline(corners, gp_Pnt2d(c.across, c.up));
    // The profile's start and end meet: a node there takes the side its own
    // parameter names (0 here).
    const double expected = place.length <= 0.001 || std::fabs(place.length - length) < 0.001 ? 0.0 : place.length;
    const gp_Pnt2d uv = map(space, gp_Pnt(-c.across, 3.0, c.up));
    EXPECT_NEAR(uv.X(), expected, 1e-6) << c.across << " " << c.up;
    EXPECT_NEAR(uv.Y(), 3.0, 1e-12);
  }
}
