/*
 * Checks the geometry value types (vectors, points, matrices, scales, quaternions and arrays)
 * against results worked out by hand. The tests share no geometry; what they share is the error
 * handler in OdGeContext and g_lastError, which the singular-inverse test changes and a guard puts
 * back. Several tests walk a local table of cases, so a new case there is a new row. Results that
 * involve rounding are compared within kEps or 1.e-12, while a tolerance of 0.0 marks values that
 * are only copied or stay small whole numbers.
 */
#include "GeTestUtils.h"

#include "OdGeMatrix2d.h"
#include "OdGeMatrix3d.h"
#include "OdGeScale3d.h"
#include "OdGeQuaternion.h"
#include "OdGePlane.h"
#include "OdGeLine3d.h"
#include "OdGeLine2d.h"
#include "OdGePoint3dArray.h"
#include "OdGeDoubleArray.h"
#include "OdError.h"

#include <cmath>

using getest::kPi;
using getest::kEps;

namespace
{
  // Restores the global error handler after a test replaces it.
  struct ErrorFuncGuard
  {
    // The handler is captured when the guard is built, so the guard must be declared before the
    // test installs its own.
    OdGeContext::ErrorFunc saved = OdGeContext::gErrorFunc;
    // Runs on every way out of the scope, including the early return that FAIL() makes, so later
    // tests get the previous handler back.
    ~ErrorFuncGuard() { OdGeContext::gErrorFunc = saved; }
  };

  // Keeps its value between calls, so a test sets it to eOk before the call it wants to observe.
  OdResult g_lastError = eOk;
  // Returns instead of throwing, which lets the failing operation carry on to its own return path.
  void recordError(OdResult r) { g_lastError = r; }
}

TEST(OdGeVector3d, LengthNormalAndZeroVector)
{
  // 9 + 16 + 144 = 169 = 13 * 13, so the length is exact and can be compared without a tolerance.
  OdGeVector3d v(3.0, 4.0, 12.0);
  EXPECT_DOUBLE_EQ(v.length(), 13.0);
  EXPECT_DOUBLE_EQ(v.lengthSqrd(), 169.0);
  EXPECT_VECTOR_NEAR(v.normal(), OdGeVector3d(3.0 / 13, 4.0 / 13, 12.0 / 13), kEps);
  EXPECT_TRUE(v.normal().isUnitLength());
  // Going from length 13 to 26 doubles each component, so z becomes 24. This changes v itself.
  EXPECT_DOUBLE_EQ(v.setLength(26.0).z, 24.0);

  // A zero vector stays zero instead of turning into NaN.
  OdGeVector3d zero;
  zero.normalize();
  EXPECT_FALSE(std::isnan(zero.x) || std::isnan(zero.y) || std::isnan(zero.z));
  EXPECT_TRUE(zero.isZeroLength());
  // The form with a status reports the zero vector as k0This; presetting kOk shows that the call
  // really wrote it.
  OdGeError status = OdGe::kOk;
  zero.normalize(OdGeContext::gTol, status);
  EXPECT_EQ(status, OdGe::k0This);
  // Below the vector tolerance counts as zero.
  EXPECT_TRUE(OdGeVector3d(1.e-11, 0.0, 0.0).isZeroLength());
  // The same 1.e-11 vector counts as non-zero under gZeroTol, so the answer depends on the
  // tolerance passed and not on the vector alone.
  EXPECT_FALSE(OdGeVector3d(1.e-11, 0.0, 0.0).isZeroLength(OdGeContext::gZeroTol));
}

TEST(OdGeVector3d, EqualityUsesTolerance)
{
  const OdGeVector3d a(1.0, 2.0, 3.0);
  // The two offsets bracket the default vector tolerance: 5.e-11 is still equal, 5.e-10 is not.
  EXPECT_TRUE(a.isEqualTo(OdGeVector3d(1.0 + 5.e-11, 2.0, 3.0)));
  EXPECT_FALSE(a.isEqualTo(OdGeVector3d(1.0 + 5.e-10, 2.0, 3.0)));
  EXPECT_TRUE(a.isEqualTo(OdGeVector3d(1.001, 2.0, 3.0), OdGeTol(1.e-2)));
  // Points use the first value of OdGeTol and vectors the second: the gap of 1.e-2 passes under
  // 0.1 and would fail under 1.e-10.
  EXPECT_TRUE(OdGePoint3d(1, 1, 1).isEqualTo(OdGePoint3d(1, 1, 1 + 1.e-2), OdGeTol(0.1, 1.e-10)));
}

TEST(OdGeVector3d, AngleToUnsignedAndAboutReference)
{
  // With a reference, the angle is the unsigned one when a x b points to the reference's side, and
  // 2 pi minus it otherwise. X to Y about -Z: X x Y = +Z is on the far side, so pi/2 becomes 3
  // pi/2.
  struct Case { OdGeVector3d a, b, ref; double unsignedAngle, refAngle; };
  const Case cases[] = {
    { OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis, kPi / 2, kPi / 2 },
    { OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, -OdGeVector3d::kZAxis, kPi / 2, 3 * kPi / 2 },
    { OdGeVector3d::kXAxis, OdGeVector3d(0, -1, 0), OdGeVector3d::kZAxis, kPi / 2, 3 * kPi / 2 },
    { OdGeVector3d::kXAxis, OdGeVector3d(-1, 0, 0), OdGeVector3d::kZAxis, kPi, kPi },
    { OdGeVector3d(2, 0, 0), OdGeVector3d(5, 0, 0), OdGeVector3d::kZAxis, 0.0, 0.0 },
    { OdGeVector3d(1, 0, 0), OdGeVector3d(1, 1, 0), OdGeVector3d::kZAxis, kPi / 4, kPi / 4 },
    { OdGeVector3d(1, 0, 0), OdGeVector3d(1, -1, 0), OdGeVector3d::kZAxis, kPi / 4, 7 * kPi / 4 },
    // The reference only picks the sense; it need not be the exact normal.
    { OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(0, -1, 0.3), kPi / 2, kPi / 2 },
  };
  for (const Case& c : cases)
  {
    EXPECT_NEAR(c.a.angleTo(c.b), c.unsignedAngle, kEps);
    const double a = c.a.angleTo(c.b, c.ref);
    EXPECT_NEAR(a, c.refAngle, kEps);
    EXPECT_GE(a, 0.0);
    // The upper end is excluded: codirectional vectors must give 0 and not a full turn.
    EXPECT_LT(a, 2 * kPi);
  }
}

TEST(OdGeVector3d, PerpVectorFollowsArbitraryAxisRule)
{
  // Written out, Y x v is (v.z, 0, -v.x) and Z x v is (-v.y, v.x, 0). So (0.01, 0, 1) gives (1, 0,
  // -0.01), while (0.1, 0, 1) is too far from Z and gives (0, 0.1, 0).
  struct Case { OdGeVector3d v, expected; };
  const Case cases[] = {
    // Near the Z axis: Y x v.
    { OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0) },
    { OdGeVector3d(0, 0, 5), OdGeVector3d(5, 0, 0) }, // not normalised
    { OdGeVector3d(0, 0, -1), OdGeVector3d(-1, 0, 0) },
    { OdGeVector3d(0.01, 0, 1), OdGeVector3d(1, 0, -0.01) },
    // Elsewhere: Z x v.
    { OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0) },
    { OdGeVector3d(1, 1, 0), OdGeVector3d(-1, 1, 0) },
    { OdGeVector3d(0, 2, 0), OdGeVector3d(-2, 0, 0) },
    { OdGeVector3d(0.1, 0, 1), OdGeVector3d(0, 0.1, 0) },
  };
  for (const Case& c : cases)
  {
    const OdGeVector3d p = c.v.perpVector();
    EXPECT_VECTOR_NEAR(p, c.expected, kEps);
    // The result can be much shorter than v (0.1 in the last case), so callers that need a unit
    // vector must normalise it.
    EXPECT_NEAR(p.dotProduct(c.v), 0.0, kEps);
  }
}

TEST(OdGeVector3d, DirectionTests)
{
  const OdGeVector3d x(2, 0, 0);
  EXPECT_TRUE(x.isParallelTo(OdGeVector3d(-5, 0, 0)));
  EXPECT_FALSE(x.isCodirectionalTo(OdGeVector3d(-5, 0, 0)));
  EXPECT_TRUE(x.isCodirectionalTo(OdGeVector3d(5, 0, 0)));
  EXPECT_TRUE(x.isPerpendicularTo(OdGeVector3d(0, 3, 4)));
  // The directions differ by about 1.e-3 radians, which is outside the default tolerance but
  // inside the 1.e-2 of the next check.
  EXPECT_FALSE(x.isParallelTo(OdGeVector3d(1, 1.e-3, 0)));
  EXPECT_TRUE(x.isParallelTo(OdGeVector3d(1, 1.e-3, 0), OdGeTol(1.e-2)));
  // A zero vector has no direction.
  EXPECT_FALSE(OdGeVector3d().isParallelTo(x));
  // The dot product with a zero vector is 0, so a bare dot product test would answer true; zero
  // length has to be ruled out separately.
  EXPECT_FALSE(OdGeVector3d().isPerpendicularTo(x));
}

TEST(OdGeVector3d, RotateMirrorProjectConvert)
{
  OdGeVector3d v = OdGeVector3d::kXAxis;
  // The axis has length 3: only its direction counts, and the rotated vector keeps its length.
  v.rotateBy(kPi / 2, OdGeVector3d(0, 0, 3));
  EXPECT_VECTOR_NEAR(v, OdGeVector3d::kYAxis, kEps);
  // A third of a turn about (1,1,1) permutes the axes.
  v = OdGeVector3d::kXAxis;
  v.rotateBy(2 * kPi / 3, OdGeVector3d(1, 1, 1));
  EXPECT_VECTOR_NEAR(v, OdGeVector3d::kYAxis, 1.e-12);

  OdGeVector3d m(1, 2, 3);
  // The argument is the normal of the mirror plane, of any length. The component along it is
  // subtracted twice: 3 - 2 * 3 = -3.
  m.mirror(OdGeVector3d(0, 0, 2));
  EXPECT_VECTOR_NEAR(m, OdGeVector3d(1, 2, -3), kEps);

  EXPECT_VECTOR_NEAR(OdGeVector3d(1, 2, 3).orthoProject(OdGeVector3d::kZAxis), OdGeVector3d(1, 2, 0), kEps);
  // Projecting along (1, 0, 1) subtracts the multiple of it that removes z: (0, 0, 1) - 1 * (1, 0,
  // 1) = (-1, 0, 0).
  EXPECT_VECTOR_NEAR(OdGeVector3d(0, 0, 1).project(OdGeVector3d::kZAxis, OdGeVector3d(1, 0, 1)),
    OdGeVector3d(-1, 0, 0), kEps);
  const OdGeVector2d v2 = OdGeVector3d(1, 2, 3).convert2d();
  EXPECT_DOUBLE_EQ(v2.x, 1.0);
  EXPECT_DOUBLE_EQ(v2.y, 2.0);
  // Elements are compared by magnitude, so -7 at index 1 beats 3.
  EXPECT_EQ(OdGeVector3d(1, -7, 3).largestElement(), 1u);
}

TEST(OdGeVector3d, AngleOnPlaneMeasuredFromUAxis)
{
  const OdGePlane xy(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);
  EXPECT_NEAR(OdGeVector3d(1, 1, 0).angleOnPlane(xy), kPi / 4, kEps);
  // The part along the plane normal (z = 5) is dropped first. What remains points down the
  // negative v axis, and the range 0 to 2 pi makes that 3 pi/2 and not -pi/2.
  EXPECT_NEAR(OdGeVector3d(0, -1, 5).angleOnPlane(xy), 3 * kPi / 2, kEps);
  // The plane x = 0 with u axis Y and v axis Z (normal +X).
  const OdGePlane yz(OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis);
  // x = 7 lies along the normal and drops out, leaving u = 0 and v = 1.
  EXPECT_NEAR(OdGeVector3d(7, 0, 1).angleOnPlane(yz), kPi / 2, kEps);
  EXPECT_NEAR(OdGeVector3d(0, -1, 0).angleOnPlane(yz), kPi, kEps);
}

TEST(OdGePoint3d, OperatorsDistanceAndTransforms)
{
  const OdGePoint3d p(1, 2, 3);
  EXPECT_POINT_NEAR(p + OdGeVector3d(1, 1, 1), OdGePoint3d(2, 3, 4), 0.0);
  EXPECT_VECTOR_NEAR(p - OdGePoint3d(1, 0, 0), OdGeVector3d(0, 2, 3), 0.0);
  EXPECT_DOUBLE_EQ(p.distanceTo(OdGePoint3d(4, 6, 3)), 5.0);
  EXPECT_POINT_NEAR(p * 2.0, OdGePoint3d(2, 4, 6), 0.0);

  // A quarter turn about the Z axis through (1,0,0).
  OdGePoint3d q(2, 0, 0);
  // The offset from the center, (1, 0, 0), turns into (0, 1, 0), and adding the center back gives
  // (1, 1, 0).
  q.rotateBy(kPi / 2, OdGeVector3d::kZAxis, OdGePoint3d(1, 0, 0));
  EXPECT_POINT_NEAR(q, OdGePoint3d(1, 1, 0), kEps);
  // About a tilted axis through a center: (1,1,1) axis through (1,0,0).
  OdGePoint3d r(2, 0, 0);
  r.rotateBy(2 * kPi / 3, OdGeVector3d(1, 1, 1), OdGePoint3d(1, 0, 0));
  EXPECT_POINT_NEAR(r, OdGePoint3d(1, 1, 0), 1.e-12);

  OdGePoint3d s(3, 2, 1);
  // The plane is x = 1, so x goes to 2 * 1 - 3 = -1 and the other coordinates stay.
  s.mirror(OdGePlane(OdGePoint3d(1, 0, 0), OdGeVector3d::kXAxis));
  EXPECT_POINT_NEAR(s, OdGePoint3d(-1, 2, 1), kEps);
  // Scaling works on the offset from the center: 1 + 2 * (3 - 1) = 5.
  EXPECT_POINT_NEAR(OdGePoint3d(3, 3, 3).scaleBy(2.0, OdGePoint3d(1, 1, 1)), OdGePoint3d(5, 5, 5), kEps);

  const OdGePlane plane(OdGePoint3d(0, 0, 5), OdGeVector3d::kZAxis);
  EXPECT_POINT_NEAR(OdGePoint3d(1, 2, 3).orthoProject(plane), OdGePoint3d(1, 2, 5), kEps);
  // From z = 0 it takes 5 steps of (1, 0, 1) to reach z = 5, which also moves x to 5.
  EXPECT_POINT_NEAR(OdGePoint3d(0, 0, 0).project(plane, OdGeVector3d(1, 0, 1)), OdGePoint3d(5, 0, 5), kEps);
  const OdGePoint2d p2 = OdGePoint3d(4, 5, 6).convert2d();
  EXPECT_POINT2D_NEAR(p2, OdGePoint2d(4, 5), 0.0);
}

TEST(OdGeArrays, HoldGeometryValues)
{
  OdGePoint3dArray pts;
  pts.append(OdGePoint3d(1, 2, 3));
  pts.append(OdGePoint3d::kOrigin);
  OdGePoint3dArray copy = pts;
  // Writing to the copy must not show through in pts, even though the copy was made by plain
  // assignment.
  copy[0].x = 9.0;
  EXPECT_EQ(pts.size(), 2u);
  EXPECT_DOUBLE_EQ(pts[0].x, 1.0);
  EXPECT_DOUBLE_EQ(copy[0].x, 9.0);
  OdGeDoubleArray d;
  d.append(0.5);
  EXPECT_DOUBLE_EQ(d.first(), 0.5);
}

TEST(OdGeMatrix3d, ProductsAreCompositions)
{
  const OdGeMatrix3d t = OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3));
  const OdGeMatrix3d s = OdGeMatrix3d::scaling(2.0);
  // (t * s) p = t(s(p)): scale first.
  EXPECT_POINT_NEAR((t * s) * OdGePoint3d(1, 1, 1), OdGePoint3d(3, 4, 5), kEps);
  // Here the translation acts first: (1, 1, 1) moves to (2, 3, 4) and is then doubled.
  EXPECT_POINT_NEAR((s * t) * OdGePoint3d(1, 1, 1), OdGePoint3d(4, 6, 8), kEps);

  OdGeMatrix3d m = t;
  // postMultBy puts its argument on the right (m * s) and preMultBy on the left (s * m). Both
  // change m in place, so m is reset to t between them.
  m.postMultBy(s);
  EXPECT_MATRIX_NEAR(m, t * s, 0.0);
  m = t;
  m.preMultBy(s);
  EXPECT_MATRIX_NEAR(m, s * t, 0.0);
  m.setToProduct(t, s);
  EXPECT_MATRIX_NEAR(m, t * s, 0.0);

  // No symmetry hides a swapped index here. Entry [0][3] of the product, for example, is 1*0 + 2*3
  // + 0*1 + 1*1 = 7.
  const OdGeMatrix3d a = getest::rows({ { 1, 2, 0, 1 }, { 0, 1, 3, 0 }, { 4, 0, 1, 2 }, { 0, 0, 0, 1 } });
  const OdGeMatrix3d b = getest::rows({ { 2, 0, 1, 0 }, { 1, 1, 0, 3 }, { 0, 2, 1, 1 }, { 0, 0, 0, 1 } });
  const OdGeMatrix3d ab = getest::rows({ { 4, 2, 1, 7 }, { 1, 7, 3, 6 }, { 8, 2, 5, 3 }, { 0, 0, 0, 1 } });
  EXPECT_MATRIX_NEAR(a * b, ab, kEps);
  // Vectors ignore the translation.
  EXPECT_VECTOR_NEAR(t * OdGeVector3d(1, 0, 0), OdGeVector3d(1, 0, 0), 0.0);
}

TEST(OdGeMatrix3d, InverseAndDeterminant)
{
  // The inverse translation is the negated translation divided by the scale: -1/2, -2/4, -3/8. The
  // determinant is 2 * 4 * 8 = 64, with no share from the translation.
  const OdGeMatrix3d m = getest::rows({ { 2, 0, 0, 1 }, { 0, 4, 0, 2 }, { 0, 0, 8, 3 }, { 0, 0, 0, 1 } });
  const OdGeMatrix3d inv = getest::rows({ { 0.5, 0, 0, -0.5 }, { 0, 0.25, 0, -0.5 }, { 0, 0, 0.125, -0.375 }, { 0, 0, 0, 1 } });
  EXPECT_MATRIX_NEAR(m.inverse(), inv, kEps);
  EXPECT_DOUBLE_EQ(m.det(), 64.0);
  OdGeMatrix3d n = m;
  n.invert();
  EXPECT_MATRIX_NEAR(n * m, OdGeMatrix3d::kIdentity, kEps);

  // A general matrix: inverse times matrix is the identity.
  const OdGeMatrix3d g = getest::rows({ { 1, 2, 0, 1 }, { 0, 1, 3, 0 }, { 4, 0, 1, 2 }, { 0, 0, 0, 1 } });
  // Expanding along the first row: 1 * (1*1 - 3*0) - 2 * (0*1 - 3*4) = 1 + 24 = 25.
  EXPECT_NEAR(g.det(), 25.0, kEps);
  EXPECT_MATRIX_NEAR(g.inverse() * g, OdGeMatrix3d::kIdentity, 1.e-12);
  EXPECT_MATRIX_NEAR(g * g.inverse(), OdGeMatrix3d::kIdentity, 1.e-12);

  // A rotation keeps volume and handedness, so its determinant is 1; a mirror flips handedness and
  // gives -1.
  EXPECT_NEAR(OdGeMatrix3d::rotation(0.7, OdGeVector3d(1, 2, 3)).det(), 1.0, kEps);
  EXPECT_NEAR(OdGeMatrix3d::mirroring(OdGePlane::kXYPlane).det(), -1.0, kEps);

  OdGeMatrix3d tr = g;
  tr.transposeIt();
  // Entries are indexed [row][column]: the 4 at [2][0] has moved to [0][2], and the 0 from there
  // to [2][0].
  EXPECT_DOUBLE_EQ(tr.entry[0][2], 4.0);
  EXPECT_DOUBLE_EQ(tr.entry[2][0], 0.0);
}

TEST(OdGeMatrix3d, SingularInverseIsReported)
{
  ErrorFuncGuard guard;
  // A zero z factor flattens space onto a plane, so no inverse exists.
  OdGeMatrix3d flat = OdGeMatrix3d::scaling(OdGeScale3d(1.0, 1.0, 0.0));
  EXPECT_TRUE(flat.isSingular());
  EXPECT_FALSE(OdGeMatrix3d::kIdentity.isSingular());
  try
  {
    flat.inverse();
    FAIL() << "inverse of a singular matrix did not throw";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  // The throwing checks must run before recordError is installed, because that handler returns
  // instead of throwing.
  EXPECT_THROW(flat.invert(), OdError);

  OdGeMatrix3d result = OdGeMatrix3d::translation(OdGeVector3d(7, 7, 7));
  // This overload answers false instead of throwing and leaves the output alone, which the preset
  // translation of 7 makes visible.
  EXPECT_FALSE(flat.inverse(result, 1.e-10));
  EXPECT_DOUBLE_EQ(result.entry[0][3], 7.0); // untouched

  // An installed handler that returns: the matrix stays as it was.
  g_lastError = eOk;
  OdGeContext::gErrorFunc = &recordError;
  OdGeMatrix3d same = flat;
  same.invert();
  EXPECT_EQ(g_lastError, eInvalidInput);
  // flat is still unchanged by the failed calls above, so it serves as the reference for the copy.
  EXPECT_MATRIX_NEAR(same, flat, 0.0);
}

TEST(OdGeMatrix3d, CoordSystemRoundTrip)
{
  const OdGePoint3d origin(1, 2, 3);
  const OdGeVector3d x(0, 1, 0), y(-1, 0, 0), z(0, 0, 1);
  OdGeMatrix3d m;
  // The axes become the first three columns and the origin the fourth, so getCoordSystem reads
  // back the same numbers exactly.
  m.setCoordSystem(origin, x, y, z);
  OdGePoint3d o2;
  OdGeVector3d x2, y2, z2;
  m.getCoordSystem(o2, x2, y2, z2);
  EXPECT_POINT_NEAR(o2, origin, 0.0);
  EXPECT_VECTOR_NEAR(x2, x, 0.0);
  EXPECT_VECTOR_NEAR(y2, y, 0.0);
  EXPECT_VECTOR_NEAR(z2, z, 0.0);
  EXPECT_POINT_NEAR(m * OdGePoint3d(1, 0, 0), OdGePoint3d(1, 3, 3), kEps);
  // Origin plus 2 * y: (1, 2, 3) + 2 * (-1, 0, 0) = (-1, 2, 3).
  EXPECT_POINT_NEAR(m * OdGePoint3d(0, 2, 0), OdGePoint3d(-1, 2, 3), kEps);
  EXPECT_VECTOR_NEAR(m.translation(), OdGeVector3d(1, 2, 3), 0.0);
  EXPECT_VECTOR_NEAR(m.getTranslation(), OdGeVector3d(1, 2, 3), 0.0);
  // World back to the coordinate system.
  EXPECT_POINT_NEAR(m.inverse() * OdGePoint3d(1, 3, 3), OdGePoint3d(1, 0, 0), kEps);
}

TEST(OdGeMatrix3d, RotationAboutAxisThroughCenter)
{
  // An axis need not have unit length, and reversing it reverses the turn. In the third row the
  // offset (1, 0, 0) turns about -Z into (0, -1, 0), which lands on (1, 0, 7).
  struct Case { double angle; OdGeVector3d axis; OdGePoint3d center, from, to; };
  const Case cases[] = {
    { kPi / 2, OdGeVector3d::kZAxis, OdGePoint3d::kOrigin, OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0) },
    { kPi, OdGeVector3d::kZAxis, OdGePoint3d(1, 1, 0), OdGePoint3d(2, 1, 0), OdGePoint3d(0, 1, 0) },
    { kPi / 2, OdGeVector3d(0, 0, -2), OdGePoint3d(1, 1, 7), OdGePoint3d(2, 1, 7), OdGePoint3d(1, 0, 7) },
    { kPi / 2, OdGeVector3d::kXAxis, OdGePoint3d(0, 0, 1), OdGePoint3d(5, 0, 2), OdGePoint3d(5, -1, 1) },
    { 2 * kPi / 3, OdGeVector3d(1, 1, 1), OdGePoint3d::kOrigin, OdGePoint3d(0, 0, 3), OdGePoint3d(3, 0, 0) },
  };
  for (const Case& c : cases)
  {
    EXPECT_POINT_NEAR(OdGeMatrix3d::rotation(c.angle, c.axis, c.center) * c.from, c.to, 1.e-12);
    // The center stays where it is.
    EXPECT_POINT_NEAR(OdGeMatrix3d::rotation(c.angle, c.axis, c.center) * c.center, c.center, 1.e-12);
  }
}

TEST(OdGeMatrix3d, ScalingAndMirroring)
{
  // Each coordinate is center + 3 * offset: 1 + 3 * 1 = 4, 1 + 0 = 1 and 1 + 3 * (-1) = -2.
  EXPECT_POINT_NEAR(OdGeMatrix3d::scaling(3.0, OdGePoint3d(1, 1, 1)) * OdGePoint3d(2, 1, 0), OdGePoint3d(4, 1, -2), kEps);
  EXPECT_POINT_NEAR(OdGeMatrix3d::scaling(OdGeScale3d(1, 2, 3)) * OdGePoint3d(1, 1, 1), OdGePoint3d(1, 2, 3), kEps);

  // Mirroring in a point takes p to 2 * center - p, here (2 - 2, 2 - 3, 2 - 4).
  EXPECT_POINT_NEAR(OdGeMatrix3d::mirroring(OdGePoint3d(1, 1, 1)) * OdGePoint3d(2, 3, 4), OdGePoint3d(0, -1, -2), kEps);
  const OdGePlane plane(OdGePoint3d(1, 0, 0), OdGeVector3d::kXAxis);
  EXPECT_POINT_NEAR(OdGeMatrix3d::mirroring(plane) * OdGePoint3d(3, 2, 1), OdGePoint3d(-1, 2, 1), kEps);
  // A tilted plane through the origin with normal (1,1,0): swaps and negates x and y.
  const OdGePlane diag(OdGePoint3d::kOrigin, OdGeVector3d(1, 1, 0));
  EXPECT_POINT_NEAR(OdGeMatrix3d::mirroring(diag) * OdGePoint3d(2, 0, 5), OdGePoint3d(0, -2, 5), kEps);
  const OdGeLine3d line(OdGePoint3d(1, 0, 0), OdGeVector3d::kZAxis);
  // Mirroring in a line is a half turn about it, so the coordinate along the line (z = 5) is kept.
  EXPECT_POINT_NEAR(OdGeMatrix3d::mirroring(line) * OdGePoint3d(2, 0, 5), OdGePoint3d(0, 0, 5), kEps);
  EXPECT_POINT_NEAR(OdGeMatrix3d::mirroring(line) * OdGePoint3d(1, 3, 0), OdGePoint3d(1, -3, 0), kEps);

  // Projection onto z = 5 along (1, 0, 1).
  const OdGePlane z5(OdGePoint3d(0, 0, 5), OdGeVector3d::kZAxis);
  EXPECT_POINT_NEAR(OdGeMatrix3d::projection(z5, OdGeVector3d(1, 0, 1)) * OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 5), kEps);
}

TEST(OdGeMatrix3d, PlaneToWorldUsesArbitraryAxis)
{
  // The x axis is Wy x N when N is within 1/64 of Z in both x and y, otherwise Wz x N; the y axis
  // is N x xAxis. The limit is 0.015625, so 0.015 and 0.016 fall on either side of it.
  struct Case { OdGeVector3d normal, xAxis, yAxis; };
  const Case cases[] = {
    { OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0) },
    { OdGeVector3d(0, 0, -3), OdGeVector3d(-1, 0, 0), OdGeVector3d(0, 1, 0) },
    { OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, 1) },
    { OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0), OdGeVector3d(0, 0, 1) },
    // Just inside the 1/64 limit: still Wy x N.
    { OdGeVector3d(0.015, 0, 1).normal(), OdGeVector3d(1, 0, -0.015).normal(),
      OdGeVector3d(0.015, 0, 1).normal().crossProduct(OdGeVector3d(1, 0, -0.015).normal()) },
    // Just outside: Wz x N.
    { OdGeVector3d(0.016, 0, 1).normal(), OdGeVector3d(0, 1, 0),
      OdGeVector3d(0.016, 0, 1).normal().crossProduct(OdGeVector3d(0, 1, 0)) },
  };
  for (const Case& c : cases)
  {
    const OdGeMatrix3d m = OdGeMatrix3d::planeToWorld(c.normal);
    EXPECT_VECTOR_NEAR(m * OdGeVector3d::kXAxis, c.xAxis, 1.e-12);
    EXPECT_VECTOR_NEAR(m * OdGeVector3d::kYAxis, c.yAxis, 1.e-12);
    EXPECT_VECTOR_NEAR(m * OdGeVector3d::kZAxis, c.normal.normal(), 1.e-12);
    // worldToPlane must choose the same axes as planeToWorld, or the two would not cancel.
    EXPECT_MATRIX_NEAR(OdGeMatrix3d::worldToPlane(c.normal) * m, OdGeMatrix3d::kIdentity, 1.e-12);
  }
  // The plane form carries the plane's origin.
  const OdGePlane plane(OdGePoint3d(1, 2, 3), OdGeVector3d(1, 0, 0));
  // For normal X the plane's axes are world Y and Z, so (1, 1, 0) goes to (1, 2 + 1, 3 + 1).
  EXPECT_POINT_NEAR(OdGeMatrix3d::planeToWorld(plane) * OdGePoint3d(1, 1, 0), OdGePoint3d(1, 3, 4), 1.e-12);
  EXPECT_POINT_NEAR(OdGeMatrix3d::worldToPlane(plane) * OdGePoint3d(1, 3, 4), OdGePoint3d(1, 1, 0), 1.e-12);
}

TEST(OdGeMatrix3d, AlignCoordSys)
{
  // The first four arguments are the source frame, the last four the target. A point keeps its
  // coordinates relative to its frame: one step along source x from (1, 0, 0) becomes one step
  // along target x from (0, 0, 5).
  const OdGeMatrix3d m = OdGeMatrix3d::alignCoordSys(OdGePoint3d(1, 0, 0), OdGeVector3d::kXAxis,
    OdGeVector3d::kYAxis, OdGeVector3d::kZAxis, OdGePoint3d(0, 0, 5), OdGeVector3d::kYAxis,
    -OdGeVector3d::kXAxis, OdGeVector3d::kZAxis);
  EXPECT_POINT_NEAR(m * OdGePoint3d(1, 0, 0), OdGePoint3d(0, 0, 5), kEps);
  EXPECT_POINT_NEAR(m * OdGePoint3d(2, 0, 0), OdGePoint3d(0, 1, 5), kEps);
  EXPECT_POINT_NEAR(m * OdGePoint3d(1, 1, 0), OdGePoint3d(-1, 0, 5), kEps);
}

TEST(OdGeMatrix3d, OrthogonalityAndScale)
{
  const OdGeMatrix3d rot = OdGeMatrix3d::rotation(0.3, OdGeVector3d(1, 2, 2));
  const OdGeMatrix3d uni = rot * OdGeMatrix3d::scaling(2.5);
  // The scaling acts before the rotation, so the columns stay perpendicular with lengths 1, 2 and
  // 3. Multiplied the other way round, they would in general be skewed.
  const OdGeMatrix3d nonUni = rot * OdGeMatrix3d::scaling(OdGeScale3d(1, 2, 3));
  OdGeMatrix3d shear;
  // Column 1 becomes (0.5, 1, 0), no longer perpendicular to column 0 and of length sqrt(1.25).
  shear.entry[0][1] = 0.5;
  struct Case { OdGeMatrix3d m; bool scaledOrtho, uniScaledOrtho; double scale; };
  const Case cases[] = {
    { OdGeMatrix3d::kIdentity, true, true, 1.0 },
    { uni, true, true, 2.5 },
    { nonUni, true, false, 3.0 },
    { OdGeMatrix3d::mirroring(OdGePlane::kXYPlane), true, true, 1.0 },
    { shear, false, false, std::sqrt(1.25) },
    { OdGeMatrix3d::scaling(OdGeScale3d(1, 1, 0)), false, false, 1.0 },
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(c.m.isScaledOrtho(), c.scaledOrtho);
    EXPECT_EQ(c.m.isUniScaledOrtho(), c.uniScaledOrtho);
    // The expected value is the length of the longest column, hence 3 for factors 1, 2, 3 and 1
    // for the flattened matrix.
    EXPECT_NEAR(c.m.scale(), c.scale, 1.e-12);
  }
  // norm() is the largest absolute entry, so the -7 counts as 7.
  EXPECT_DOUBLE_EQ(getest::rows({ { 1, -7, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } }).norm(), 7.0);
  // The offset passes through the scale of 2.5 and becomes 2.5e-11, still within the default
  // tolerance.
  EXPECT_TRUE(uni.isEqualTo(uni * OdGeMatrix3d::translation(OdGeVector3d(1.e-11, 0, 0))));
  EXPECT_FALSE(uni.isEqualTo(uni * OdGeMatrix3d::translation(OdGeVector3d(1.e-3, 0, 0))));
}

TEST(OdGeScale3d, ExtractScale)
{
  // With the scaling to the right of the rotation, each column is a unit vector times its factor,
  // so the column lengths give back 2, 3, 4. The translation affects only the fourth column.
  const OdGeMatrix3d m = OdGeMatrix3d::rotation(1.1, OdGeVector3d(0, 1, 1))
    * OdGeMatrix3d::scaling(OdGeScale3d(2, 3, 4)) * OdGeMatrix3d::translation(OdGeVector3d(5, 6, 7));
  OdGeScale3d s;
  s.extractScale(m);
  EXPECT_NEAR(s.sx, 2.0, 1.e-12);
  EXPECT_NEAR(s.sy, 3.0, 1.e-12);
  EXPECT_NEAR(s.sz, 4.0, 1.e-12);
  // This matrix is minus the identity. Its column lengths are all 1, so the expected -1 factors
  // have to carry the change of handedness.
  s.extractScale(OdGeMatrix3d::mirroring(OdGePoint3d::kOrigin));
  EXPECT_TRUE(s.isEqualTo(OdGeScale3d(-1, -1, -1)));
  EXPECT_TRUE(OdGeScale3d::kIdentity == OdGeScale3d(1.0));
}

TEST(OdGeQuaternion, AxisAngleAndMatrix)
{
  OdGeQuaternion q;
  q.set(OdGeVector3d::kZAxis, kPi / 2);
  // A quaternion holds half the angle: w = cos(pi/4) and z = sin(pi/4), both sqrt(0.5).
  EXPECT_NEAR(q.w, std::sqrt(0.5), kEps);
  EXPECT_NEAR(q.z, std::sqrt(0.5), kEps);
  const OdGeMatrix3d m = q.getMatrix();
  EXPECT_VECTOR_NEAR(m * OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, kEps);
  EXPECT_MATRIX_NEAR(m, OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis), 1.e-12);

  const OdGeMatrix3d r = OdGeMatrix3d::rotation(2.5, OdGeVector3d(1, -2, 0.5));
  OdGeQuaternion back;
  back.set(r);
  // The matrices are compared because q and -q describe the same rotation, so the components could
  // differ in sign.
  EXPECT_MATRIX_NEAR(back.getMatrix(), r, 1.e-12);
  // Composition matches the matrix product.
  OdGeQuaternion a, b;
  a.set(OdGeVector3d::kXAxis, 0.4);
  b.set(OdGeVector3d::kYAxis, 1.3);
  EXPECT_MATRIX_NEAR((a * b).getMatrix(), a.getMatrix() * b.getMatrix(), 1.e-12);
}

TEST(OdGeMatrix2d, BuildInvertCompare)
{
  OdGeMatrix2d cs;
  // The axes have length 2, so (1, 0) lands on (1, 2) + (0, 2) = (1, 4) and the determinant is 0 *
  // 0 - (-2) * 2 = 4.
  cs.setCoordSystem(OdGePoint2d(1, 2), OdGeVector2d(0, 2), OdGeVector2d(-2, 0));
  EXPECT_POINT2D_NEAR(cs * OdGePoint2d(1, 0), OdGePoint2d(1, 4), kEps);
  OdGePoint2d o;
  OdGeVector2d x, y;
  cs.getCoordSystem(o, x, y);
  EXPECT_POINT2D_NEAR(o, OdGePoint2d(1, 2), 0.0);
  EXPECT_DOUBLE_EQ(x.y, 2.0);
  EXPECT_DOUBLE_EQ(y.x, -2.0);
  EXPECT_DOUBLE_EQ(cs.det(), 4.0);
  EXPECT_TRUE((cs.inverse() * cs).isEqualTo(OdGeMatrix2d::kIdentity));
  EXPECT_FALSE(cs.isEqualTo(OdGeMatrix2d::kIdentity, OdGeContext::gTol));
  EXPECT_TRUE(cs.isUniScaledOrtho());

  EXPECT_POINT2D_NEAR(OdGeMatrix2d::rotation(kPi / 2, OdGePoint2d(1, 1)) * OdGePoint2d(2, 1), OdGePoint2d(1, 2), kEps);
  // The line is y = 1, so y = 3 goes to 2 * 1 - 3 = -1.
  EXPECT_POINT2D_NEAR(OdGeMatrix2d::mirroring(OdGeLine2d(OdGePoint2d(0, 1), OdGeVector2d(1, 0))) * OdGePoint2d(3, 3),
    OdGePoint2d(3, -1), kEps);
  EXPECT_POINT2D_NEAR(OdGeMatrix2d::scaling(2.0, OdGePoint2d(1, 1)) * OdGePoint2d(2, 2), OdGePoint2d(3, 3), kEps);
  const OdGeVector2d t = OdGeMatrix2d::translation(OdGeVector2d(4, 5)).translation();
  EXPECT_DOUBLE_EQ(t.x, 4.0);
  EXPECT_DOUBLE_EQ(t.y, 5.0);

  OdGeMatrix2d singular;
  // A new matrix starts as the identity; clearing one diagonal entry makes the determinant 0.
  singular.entry[1][1] = 0.0;
  EXPECT_TRUE(singular.isSingular());
  EXPECT_THROW(singular.inverse(), OdError);
}

TEST(OdGeVector2d, AnglesAndTests)
{
  EXPECT_NEAR(OdGeVector2d(0, -1).angle(), 3 * kPi / 2, kEps);
  // angleTo gives the smaller, unsigned angle, while angleToCCW goes counterclockwise from the
  // first vector and so takes the long way, 3 pi/2.
  EXPECT_NEAR(OdGeVector2d(1, 0).angleTo(OdGeVector2d(0, -1)), kPi / 2, kEps);
  EXPECT_NEAR(OdGeVector2d(1, 0).angleToCCW(OdGeVector2d(0, -1)), 3 * kPi / 2, kEps);
  EXPECT_DOUBLE_EQ(OdGeVector2d(1, 0).crossProduct(OdGeVector2d(0, 1)), 1.0);
  EXPECT_TRUE(OdGeVector2d(1, 1).isParallelTo(OdGeVector2d(-2, -2)));
  EXPECT_TRUE(OdGeVector2d(1, 1).isPerpendicularTo(OdGeVector2d(-2, 2)));
  OdGeVector2d zero;
  EXPECT_TRUE(zero.normal().isZeroLength());
  OdGeVector2d r(1, 0);
  r.rotateBy(kPi / 2);
  EXPECT_NEAR(r.x, 0.0, kEps);
  EXPECT_NEAR(r.y, 1.0, kEps);
}
