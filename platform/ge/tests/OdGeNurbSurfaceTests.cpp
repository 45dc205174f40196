/*
 * Checks a NURBS surface by hand-computable values: its definition, evaluation, inverse mapping,
 * transformation and refusal of bad input. Two helpers supply a matching knot vector and a planar
 * control net, and the refusal cases spoil one part at a time of a definition built from them.
 */
#include "OdGeNurbSurface.h"

#include "OdGeMatrix3d.h"
#include "OdError.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
  // Repeats each end knot degree + 1 times and spaces the rest evenly, giving the count + degree +
  // 1 knots one direction needs. clamped(4, 3) is four zeros and four ones; clamped(5, 3) adds 0.5
  // between them.
  OdGeKnotVector clamped(int count, int degree)
  {
    OdGeDoubleArray k;
    for (int i = 0; i <= degree; ++i)
      k.append(0.0);
    for (int i = 1; i < count - degree; ++i)
      k.append(double(i) / (count - degree));
    for (int i = 0; i <= degree; ++i)
      k.append(1.0);
    return OdGeKnotVector(k);
  }

  // A 4 x 3 net over a plane z = x + 2y, V running fastest.
  OdGePoint3dArray planarNet()
  {
    OdGePoint3dArray pts;
    // Point (iu, iv) lands at index 3 * iu + iv; controlPointAt(3, 1) depends on this order to
    // find (3, 2, 7).
    for (int iu = 0; iu < 4; ++iu)
      for (int iv = 0; iv < 3; ++iv)
        pts.append(OdGePoint3d(iu, iv * 2.0, iu + 4.0 * iv));
    return pts;
  }
}

TEST(OdGeNurbSurface, DefinitionRoundTripsAndEvaluates)
{
  const OdGeNurbSurface s(3, 2, 0, 0, 4, 3, planarNet(), OdGeDoubleArray(), clamped(4, 3), clamped(3, 2));
  EXPECT_EQ(s.type(), OdGe::kNurbSurface);
  EXPECT_EQ(s.numControlPointsInU(), 4);
  EXPECT_EQ(s.numControlPointsInV(), 3);
  EXPECT_FALSE(s.isRationalInU());
  EXPECT_EQ(s.controlPointAt(3, 1), OdGePoint3d(3, 2, 7));
  // Corners interpolate the corner points; inner points lie on the plane.
  EXPECT_TRUE(s.evalPoint(OdGePoint2d(0, 0)).isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(s.evalPoint(OdGePoint2d(1, 1)).isEqualTo(OdGePoint3d(3, 4, 11)));
  EXPECT_TRUE(s.evalPoint(OdGePoint2d(1, 0)).isEqualTo(OdGePoint3d(3, 0, 3)));
  for (double u : { 0.1, 0.5, 0.8 })
    for (double v : { 0.3, 0.9 })
    {
      const OdGePoint3d p = s.evalPoint(OdGePoint2d(u, v));
      EXPECT_NEAR(p.z, p.x + 2.0 * p.y, 1e-12);
      // The evenly spaced net makes x = 3u and y = 4v, so each point has exactly one parameter
      // pair to return to.
      const OdGePoint2d back = s.paramOf(p);
      EXPECT_NEAR(back.x, u, 1e-7);
      EXPECT_NEAR(back.y, v, 1e-7);
    }
  int du, dv, pu, pv, nu, nv;
  OdGePoint3dArray pts;
  OdGeDoubleArray w;
  OdGeKnotVector ku, kv;
  s.getDefinition(du, dv, pu, pv, nu, nv, pts, w, ku, kv);
  EXPECT_EQ(du, 3);
  EXPECT_EQ(dv, 2);
  EXPECT_EQ(pts, planarNet());
  EXPECT_EQ(ku, clamped(4, 3));
  EXPECT_TRUE(w.isEmpty());

  // A rational surface with equal weights is the same surface.
  OdGeDoubleArray twos;
  twos.resize(12, 2.0);
  const OdGeNurbSurface r(3, 2, OdGeNurbSurface::kRational, OdGeNurbSurface::kRational, 4, 3, planarNet(), twos,
    clamped(4, 3), clamped(3, 2));
  EXPECT_TRUE(r.isRationalInU() && r.isRationalInV());
  EXPECT_TRUE(r.evalPoint(OdGePoint2d(0.3, 0.6)).isEqualTo(s.evalPoint(OdGePoint2d(0.3, 0.6))));
  EXPECT_DOUBLE_EQ(r.weightAt(2, 1), 2.0);

  OdGeNurbSurface moved(s);
  moved.transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5)));
  EXPECT_TRUE(moved.evalPoint(OdGePoint2d(0.5, 0.5)).isEqualTo(s.evalPoint(OdGePoint2d(0.5, 0.5)) + OdGeVector3d(0, 0, 5)));
  EXPECT_FALSE(moved.isEqualTo(s));
  EXPECT_TRUE(OdGeNurbSurface(s).isEqualTo(s));
}

TEST(OdGeNurbSurface, InconsistentDefinitionsAreRefused)
{
  OdGeDoubleArray shortWeights;
  shortWeights.resize(5, 1.0);
  // Degrees 3 and 2 over 4 x 3 points need 8 knots in U and 12 points. The rows give 9 knots, a
  // degree that would need 7, a count that calls for 15 points, and 5 weights.
  const struct
  {
    const char* name;
    int degreeU, countU;
    OdGeKnotVector knotsU;
    OdGeDoubleArray weights;
  } cases[] = {
    { "knot count", 3, 4, clamped(5, 3), OdGeDoubleArray() },
    { "degree", 2, 4, clamped(4, 3), OdGeDoubleArray() },
    { "point count", 3, 5, clamped(5, 3), OdGeDoubleArray() },
    { "weights", 3, 4, clamped(4, 3), shortWeights },
  };
  for (const auto& c : cases)
  {
    OdGeNurbSurface s;
    // Stays false when set throws, so a throw and a false return both count as refusal.
    bool accepted = false;
    try
    {
      accepted = s.set(c.degreeU, 2, 0, 0, c.countU, 3, planarNet(), c.weights, c.knotsU, clamped(3, 2));
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), eInvalidInput) << c.name;
    }
    EXPECT_FALSE(accepted) << c.name;
    EXPECT_TRUE(s.isEmpty()) << c.name;
  }
}
