// Plane utilities, the 2D shape and the rectangle.
#include "kvnShapesTestFixture.h"

#include "kvnDb2DShape.h"
#include "kvnPlaneUtilities.h"

#include "OdGeCircArc2d.h"
#include "OdGeLineSeg2d.h"
#include "OdGeNurbCurve2d.h"

#include <memory>

namespace {

// An absolute tolerance, which suits the small coordinates used here; results of parameter and
// distance searches are compared with the looser 1e-6.
const double kTol = 1e-9;

// The arguments are evaluated again for the failure text, so they must be free of side effects.
#define EXPECT_PT_NEAR(a, b)                                                                                           \
  EXPECT_LE((a).distanceTo(b), kTol) << "(" << (a).x << ", " << (a).y << ") vs (" << (b).x << ", " << (b).y << ")"

OdSharedPtr<OdGeCurve2d> segment(double x0, double y0, double x1, double y1)
{
  return OdSharedPtr<OdGeCurve2d>(new OdGeLineSeg2d(OdGePoint2d(x0, y0), OdGePoint2d(x1, y1)));
}

// A plane turned 30 degrees about z and raised to z = 5.
OdGePlane turnedPlane()
{
  // The axes are unit vectors at right angles, so lengths survive the mapping. The parameters (4,
  // 0) land at about (4.464, 4, 5): 1 + 4 * 0.866, 2 + 4 * 0.5 and the height 5.
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  return OdGePlane(OdGePoint3d(1, 2, 5), OdGeVector3d(c, s, 0), OdGeVector3d(-s, c, 0));
}

class Shape2dTest : public ShapesTest
{
protected:
  void SetUp() override
  {
    ShapesTest::SetUp();
    // The shape class is registered before the rectangle, and TearDown unregisters them in the
    // opposite order.
    kvnDb2DShape::rxInit();
    kvnDb2DRect::rxInit();
  }
  void TearDown() override
  {
    kvnDb2DRect::rxUninit();
    kvnDb2DShape::rxUninit();
    ShapesTest::TearDown();
  }

  static kvnDb2DRectPtr rect(double x, double y, double w, double h, const OdGePlane& plane = OdGePlane())
  {
    kvnDb2DRectPtr r = kvnDb2DRect::createObject();
    // EXPECT is used because the ASSERT macros return without a value and so need a void function.
    EXPECT_TRUE(r->construct(OdGePoint2d(x, y), OdGeVector2d::kXAxis, OdGeVector2d::kYAxis, w, h, plane));
    return r;
  }
};

} // namespace

TEST(kvnPlaneUtilities, FrameMatricesAndPointsOfAPlane)
{
  OdGePoint3d o;
  OdGeVector3d x, y;
  planeFrame(OdGePlane(), o, x, y);
  EXPECT_EQ(o, OdGePoint3d::kOrigin);
  EXPECT_EQ(x, OdGeVector3d::kXAxis);
  EXPECT_EQ(y, OdGeVector3d::kYAxis);
  OdGeMatrix3d m;
  worldToPlaneMatrix(OdGePlane(), m);
  EXPECT_TRUE(m.isEqualTo(OdGeMatrix3d::kIdentity));

  const OdGePlane plane = turnedPlane();
  OdGeMatrix3d toWorld, toPlane;
  planeToWorldMatrix(plane, toWorld);
  worldToPlaneMatrix(plane, toPlane);
  EXPECT_TRUE((toWorld * toPlane).isEqualTo(OdGeMatrix3d::kIdentity));
  const OdGePoint2d param(3, -2);
  const OdGePoint3d world = planePoint(plane, param);
  // The matrix and planePoint are two ways to the same world point and must agree.
  EXPECT_LE((toWorld * OdGePoint3d(3, -2, 0)).distanceTo(world), kTol);
  // The point lies 7 above the plane; the parameters ignore the distance along the normal.
  EXPECT_PT_NEAR(planeParamsOfPoint(plane, world + OdGeVector3d(0, 0, 7)), param);
  // A vector is turned but not moved: (2, 0) becomes about (1.732, 1, 0), without the plane's
  // origin added.
  EXPECT_LE((planeVector(plane, OdGeVector2d(2, 0)) - OdGeVector3d(2 * std::cos(M_PI / 6), 1, 0)).length(), kTol);
}

TEST(kvnPlaneUtilities, PiecesInRangeChainTrimAndLeaveTheCompositeWhole)
{
  OdGeCurve2dPtrArray pieces;
  pieces.push_back(segment(0, 0, 4, 0));
  pieces.push_back(segment(4, 3, 4, 0)); // runs backwards
  pieces.push_back(segment(4, 3, 4, 3)); // zero length
  pieces.push_back(segment(4, 3, 0, 3));
  const OdGeCompositeCurve2d composite(pieces);

  // Of the four pieces the zero-length one is dropped, and the backward one is turned so that its
  // start meets the end of the piece before it.
  OdGeCurve2dPtrArray chained = curvesInRange(composite);
  ASSERT_EQ(chained.size(), 3u);
  OdGePoint2d s, e;
  ASSERT_TRUE(chained[1]->hasStartPoint(s) && chained[1]->hasEndPoint(e));
  EXPECT_PT_NEAR(s, OdGePoint2d(4, 0));
  EXPECT_PT_NEAR(e, OdGePoint2d(4, 3));

  // A sub-range trims copies: the composite still runs its whole way.
  OdGeCurve2dPtrArray part = curvesInRange(composite, 0.5, 1.5);
  // Each piece spans one unit of parameter, so 0.5 is the middle of the first piece, x = 4 * 0.5 =
  // 2, and 1.5 the middle of the second, y = 3 * 0.5 = 1.5.
  ASSERT_EQ(part.size(), 2u);
  ASSERT_TRUE(part[0]->hasStartPoint(s) && part[1]->hasEndPoint(e));
  EXPECT_PT_NEAR(s, OdGePoint2d(2, 0));
  EXPECT_PT_NEAR(e, OdGePoint2d(4, 1.5));
  ASSERT_TRUE(composite.curveList()[0]->hasStartPoint(s));
  EXPECT_PT_NEAR(s, OdGePoint2d(0, 0));
  // The zero-length piece adds nothing, which leaves 11; a smaller length would mean that the
  // trimming had reached the composite's own pieces.
  EXPECT_NEAR(composite.length(), 4 + 3 + 4, kTol);
}

TEST(kvnPlaneUtilities, ReversingCurvesOfEachKind)
{
  OdGeCurve2dPtrArray pieces;
  pieces.push_back(segment(0, 0, 2, 0));
  // A half circle from (2, 0) over (3, 1) to (2, 2), which continues the segment.
  pieces.push_back(OdSharedPtr<OdGeCurve2d>(new OdGeCircArc2d(OdGePoint2d(2, 1), 1, -M_PI / 2, M_PI / 2)));
  OdGeCompositeCurve2d composite(pieces);
  reverseCurve2d(composite);
  ASSERT_EQ(composite.numCurves(), 2);
  OdGePoint2d s, e;
  ASSERT_TRUE(composite.hasStartPoint(s) && composite.hasEndPoint(e));
  EXPECT_PT_NEAR(s, OdGePoint2d(2, 2));
  EXPECT_PT_NEAR(e, OdGePoint2d(0, 0));
  // Reversing changes the order of the pieces as well as their directions, so the arc now comes
  // first, and it must still be an arc.
  EXPECT_EQ(composite.curveList()[0]->type(), OdGe::kCircArc2d);
  // The arc spans pi in parameter, so pi / 2 is its middle.
  EXPECT_PT_NEAR(composite.evalPoint(M_PI / 2), OdGePoint2d(3, 1));

  // Degree 2 with three poles needs 3 + 2 + 1 = 6 knots. The threefold end knots make the curve
  // start and end exactly on its outer poles, so the reversal shows as swapped end points.
  const double k[] = {0, 0, 0, 1, 1, 1};
  OdGePoint2dArray poles;
  poles.push_back(OdGePoint2d(0, 0));
  poles.push_back(OdGePoint2d(1, 2));
  poles.push_back(OdGePoint2d(3, 0));
  OdGeNurbCurve2d nurb(2, OdGeKnotVector(6, k), poles);
  reverseCurve2d(nurb);
  ASSERT_TRUE(nurb.hasStartPoint(s) && nurb.hasEndPoint(e));
  EXPECT_PT_NEAR(s, OdGePoint2d(3, 0));
  EXPECT_PT_NEAR(e, OdGePoint2d(0, 0));
}

TEST_F(Shape2dTest, RectangleCornersGripsAreaAndRotation)
{
  kvnDb2DRectPtr r = rect(0, 0, 4, 2);
  const OdGePoint2d corners[] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_PT_NEAR(r->getVertex2d(i), corners[i]);
    // Corner numbers wrap around after four, so index 4 is corner 0 again.
    EXPECT_PT_NEAR(r->getVertex2d(i + 4), corners[i]);
  }
  OdGePoint3dArray grips;
  ASSERT_EQ(r->getGripPoints(grips), eOk);
  ASSERT_EQ(grips.size(), 8u);
  // Grips 4 to 7 are the midpoints of edges 0 to 3, where edge i runs from corner i to the next
  // one.
  const OdGePoint3d mids[] = {{2, 0, 0}, {4, 1, 0}, {2, 2, 0}, {0, 1, 0}};
  for (int i = 0; i < 4; ++i)
    EXPECT_LE(grips[4 + i].distanceTo(mids[i]), kTol) << i;
  double area = 0;
  r->getArea(area);
  EXPECT_DOUBLE_EQ(area, 8);
  EXPECT_DOUBLE_EQ(r->getPerimeter(), 12);
  EXPECT_DOUBLE_EQ(r->getRotation(), 0);
  EXPECT_EQ(r->numCurves(), 4);
  // The valid indices are 0 to 3; both neighbours of that range must throw.
  EXPECT_THROW(r->Curve(4), OdError_InvalidIndex);
  EXPECT_THROW(r->Curve(-1), OdError_InvalidIndex);
  OdGePoint3dArray stretch;
  r->getStretchPoints(stretch);
  EXPECT_EQ(stretch.size(), 4u);
}

TEST_F(Shape2dTest, GripMovesAsATable)
{
  // The expected origin is corner 0 after the move, and the sizes are the edge lengths.
  struct Case
  {
    const char* name;
    std::vector<int> grips;
    OdGeVector3d offset;
    OdGePoint2d origin;
    double width, height;
  };
  // A moved corner leaves the opposite one in place: corner 1 goes from (4, 0) to (5, 1) while
  // corner 3 stays at (0, 2), which gives origin (0, 1), width 5 and height 1. A midpoint follows
  // only the part of the offset across its edge, so the 3 along edge 2 is ignored and the height
  // becomes 2 + 1 = 3. Corner 0 together with grip 4 must apply the offset once: the height is 1,
  // not 0.
  const Case cases[] = {
      {"corner 2", {2}, {1, 1, 0}, {0, 0}, 5, 3},
      {"corner 0", {0}, {1, 1, 0}, {1, 1}, 3, 1},
      {"corner 0 then the midpoint it already moved", {0, 4}, {0, 1, 0}, {0, 1}, 4, 1},
      {"corner 1", {1}, {1, 1, 0}, {0, 1}, 5, 1},
      {"midpoint of edge 2", {6}, {3, 1, 0}, {0, 0}, 4, 3},
      {"midpoint of edge 3", {7}, {1, 5, 0}, {1, 0}, 3, 2},
      {"an unknown grip", {9}, {1, 1, 0}, {0, 0}, 4, 2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh rectangle, so no move builds on the one before.
    kvnDb2DRectPtr r = rect(0, 0, 4, 2);
    OdIntArray indices;
    for (int g : c.grips)
      indices.push_back(g);
    ASSERT_EQ(r->moveGripPointsAt(indices, c.offset), eOk);
    EXPECT_PT_NEAR(r->getVertex2d(0), c.origin);
    EXPECT_NEAR(r->getWidth(), c.width, kTol);
    EXPECT_NEAR(r->getHeight(), c.height, kTol);
    EXPECT_NEAR(r->getRotation(), 0, kTol);
  }

  // Past the fixed edge the rectangle turns over.
  kvnDb2DRectPtr r = rect(0, 0, 4, 2);
  OdIntArray five;
  five.push_back(5);
  // The right edge moves from x = 4 to x = -2, past the fixed left edge at 0. The width is a
  // length and stays positive, while the x edge itself now points to the left.
  ASSERT_EQ(r->moveGripPointsAt(five, OdGeVector3d(-6, 0, 0)), eOk);
  EXPECT_NEAR(r->getWidth(), 2, kTol);
  EXPECT_NEAR(r->xEdge().x, -2, kTol);
  EXPECT_PT_NEAR(r->getVertex2d(0), OdGePoint2d(0, 0));
}

TEST_F(Shape2dTest, ZeroSizesAreRefusedOrOnlyTranslated)
{
  kvnDb2DRectPtr r = rect(1, 1, 4, 2);
  // A zero direction is refused, and the rectangle keeps its earlier size; a zero width with a
  // valid direction, as used below, is accepted.
  EXPECT_FALSE(r->construct(OdGePoint2d(0, 0), OdGeVector2d(0, 0), OdGeVector2d::kYAxis, 1, 1, OdGePlane()));
  EXPECT_NEAR(r->getWidth(), 4, kTol);
  r->setWidth(0);
  r->setHeight(0);
  EXPECT_NEAR(r->getWidth(), 4, kTol);
  EXPECT_NEAR(r->getHeight(), 2, kTol);

  // A rectangle of zero width: its grips move it along x, nothing divides by zero.
  kvnDb2DRectPtr thin = rect(0, 0, 0, 2);
  EXPECT_NEAR(thin->getRotation(), 0, kTol);
  OdIntArray grips;
  grips.push_back(2);
  // The height grows by the y part, 2 + 1 = 3, while the x part cannot give the zero-length edge a
  // width.
  ASSERT_EQ(thin->moveGripPointsAt(grips, OdGeVector3d(3, 1, 0)), eOk);
  EXPECT_NEAR(thin->getWidth(), 0, kTol);
  EXPECT_NEAR(thin->getHeight(), 3, kTol);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(std::isfinite(thin->getVertex2d(i).x) && std::isfinite(thin->getVertex2d(i).y));
  // It can be widened again, square to its height.
  thin->setWidth(2);
  EXPECT_NEAR(thin->getWidth(), 2, kTol);
  EXPECT_NEAR(thin->xEdge().dotProduct(thin->yEdge()), 0, kTol);
  EXPECT_NEAR(thin->xEdge().x, 2, kTol);
}

TEST_F(Shape2dTest, SettersKeepTheRectangleSquare)
{
  kvnDb2DRectPtr r = kvnDb2DRect::createObject();
  // The y direction is deliberately skewed by 45 degrees; after setWidth the edges must be square.
  ASSERT_TRUE(r->construct(OdGePoint2d(0, 0), OdGeVector2d(1, 0), OdGeVector2d(1, 1), 4, 2, OdGePlane()));
  r->setWidth(6);
  EXPECT_NEAR(r->xEdge().dotProduct(r->yEdge()), 0, kTol);
  EXPECT_NEAR(r->getWidth(), 6, kTol);

  kvnDb2DRectPtr s = rect(1, 1, 4, 2);
  // Setting the angle it already has must change nothing: corner 1 stays at 1 + 4 = 5.
  s->setRotation(0);
  EXPECT_PT_NEAR(s->getVertex2d(1), OdGePoint2d(5, 1));
  // The rotation turns about corner 0, so corner 1 swings from (5, 1) to (1, 5).
  s->setRotation(M_PI / 2);
  EXPECT_PT_NEAR(s->getVertex2d(0), OdGePoint2d(1, 1));
  EXPECT_PT_NEAR(s->getVertex2d(1), OdGePoint2d(1, 5));
  EXPECT_NEAR(s->getRotation(), M_PI / 2, kTol);
  // Moving the origin keeps the quarter turn: the width now runs along +y and the height along -x,
  // which puts corner 2 at (-2, 4).
  s->setOrigin(OdGePoint2d(0, 0));
  EXPECT_PT_NEAR(s->getVertex2d(2), OdGePoint2d(-2, 4));
  s->setElevation(3);
  EXPECT_DOUBLE_EQ(s->getElevation(), 3);
  OdGePoint3d start;
  ASSERT_EQ(s->getStartPoint(start), eOk);
  EXPECT_LE(start.distanceTo(OdGePoint3d(0, 0, 3)), kTol);
}

TEST_F(Shape2dTest, TransformsStayInThePlane)
{
  kvnDb2DRectPtr r = rect(0, 0, 4, 2, turnedPlane());
  // The shift along the normal is dropped, so the elevation stays at 5 instead of becoming 15.
  ASSERT_EQ(r->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 10))), eOk);
  EXPECT_PT_NEAR(r->getVertex2d(0), OdGePoint2d(0, 0));
  EXPECT_DOUBLE_EQ(r->getElevation(), 5);

  OdGePoint3d c0;
  r->getStartPoint(c0);
  // Turning about corner 0 in world space leaves its plane coordinates alone, and the angle is
  // measured from the plane's own x axis, so the plane's 30 degrees do not show up in it.
  ASSERT_EQ(r->transformBy(OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis, c0)), eOk);
  EXPECT_NEAR(r->getRotation(), M_PI / 2, kTol);
  EXPECT_NEAR(r->getWidth(), 4, kTol);
  EXPECT_PT_NEAR(r->getVertex2d(0), OdGePoint2d(0, 0));

  kvnDb2DRectPtr s = rect(1, 1, 2, 2);
  // The matrix is two-dimensional and works in plane coordinates; scaling by 2 about the corner
  // doubles the width from 2 to 4.
  s->subTransformBy(OdGeMatrix2d::scaling(2, OdGePoint2d(1, 1)));
  EXPECT_NEAR(s->getWidth(), 4, kTol);
}

TEST_F(Shape2dTest, QueriesExplodeAndCurveInATurnedRaisedPlane)
{
  const OdGePlane plane = turnedPlane();
  kvnDb2DRectPtr r = rect(0, 0, 4, 2, plane);
  const OdGePoint3d corner1 = planePoint(plane, OdGePoint2d(4, 0));
  const OdGePoint3d corner2 = planePoint(plane, OdGePoint2d(4, 2));

  double t0 = 0, t1 = 0;
  ASSERT_EQ(r->getStartParam(t0), eOk);
  ASSERT_EQ(r->getEndParam(t1), eOk);
  // Each edge takes one unit of parameter, whatever its length. Parameter 1.5 is therefore the
  // middle of edge 1, at (4, 1), and the distance to it is 4 + 1 = 5.
  EXPECT_DOUBLE_EQ(t1 - t0, 4);
  OdGePoint3d p;
  ASSERT_EQ(r->getPointAtParam(1.5, p), eOk);
  EXPECT_LE(p.distanceTo(planePoint(plane, OdGePoint2d(4, 1))), kTol);
  double t = 0;
  ASSERT_EQ(r->getParamAtPoint(corner2, t), eOk);
  EXPECT_NEAR(t, 2, 1e-6);
  double d = 0;
  ASSERT_EQ(r->getDistAtParam(1.5, d), eOk);
  EXPECT_NEAR(d, 5, 1e-6);
  ASSERT_EQ(r->getParamAtDist(5, t), eOk);
  EXPECT_NEAR(t, 1.5, 1e-6);
  OdGeVector3d v;
  ASSERT_EQ(r->getFirstDeriv(0.5, v), eOk);
  // With one unit of parameter per edge, the derivative is the whole edge vector, of length 4, and
  // not a unit vector.
  EXPECT_LE((v - (corner1 - planePoint(plane, OdGePoint2d(0, 0)))).length(), kTol);
  // The test point is 3 above the plane and beyond corner 1 on the line of edge 1, so the nearest
  // point is the corner itself.
  ASSERT_EQ(r->getClosestPointTo(corner1 + OdGeVector3d(0, 0, 3) + (corner1 - corner2), p), eOk);
  EXPECT_LE(p.distanceTo(corner1), 1e-6);

  // The outline and the exploded edges lie where the rectangle is drawn.
  OdGeCurve3d* curve = nullptr;
  ASSERT_EQ(r->getOdGeCurve(curve), eOk);
  // The curve belongs to the caller, and the unique_ptr deletes it even when an ASSERT leaves the
  // test early.
  std::unique_ptr<OdGeCurve3d> owned(curve);
  // The offset is counted from the lower bound, since the interval need not begin at zero; one
  // unit further lies the end of edge 0.
  EXPECT_LE(curve->evalPoint(curve->interval().lowerBound() + 1.0).distanceTo(corner1), kTol);
  OdRxObjectPtrArray parts;
  ASSERT_EQ(r->explode(parts), eOk);
  ASSERT_EQ(parts.size(), 4u);
  OdDbCurvePtr edge1 = OdDbCurve::cast(parts[1]);
  ASSERT_FALSE(edge1.isNull());
  OdGePoint3d s, e;
  edge1->getStartPoint(s);
  edge1->getEndPoint(e);
  EXPECT_LE(s.distanceTo(corner1), kTol);
  EXPECT_LE(e.distanceTo(corner2), kTol);
}

TEST_F(Shape2dTest, OsnapsByMode)
{
  kvnDb2DRectPtr r = rect(0, 0, 4, 2);
  struct Case
  {
    OdDb::OsnapMode mode;
    OdGePoint3d pick, last;
    std::vector<OdGePoint3d> expected;
  };
  // A perpendicular foot counts only within its edge. From (6, 1) the height 1 lies within 0 to 2,
  // so the edges at x = 4 and x = 0 qualify, while 6 lies outside 0 to 4; from (6, 5) both tests
  // fail. A mode without points still returns eOk with an empty list.
  const Case cases[] = {
      {OdDb::kOsModeEnd, {}, {}, {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}},
      {OdDb::kOsModeMid, {}, {}, {{2, 0, 0}, {4, 1, 0}, {2, 2, 0}, {0, 1, 0}}},
      {OdDb::kOsModeCen, {}, {}, {{2, 1, 0}}},
      {OdDb::kOsModePerp, {}, {1, 1, 0}, {{1, 0, 0}, {4, 1, 0}, {1, 2, 0}, {0, 1, 0}}},
      // Beyond the corner only the two edges it faces squarely offer a foot.
      {OdDb::kOsModePerp, {}, {6, 1, 0}, {{4, 1, 0}, {0, 1, 0}}},
      {OdDb::kOsModePerp, {}, {6, 5, 0}, {}},
      {OdDb::kOsModeNear, {3, 1.8, 0}, {}, {{3, 2, 0}}},
      {OdDb::kOsModeIns, {}, {}, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(int(c.mode));
    OdGePoint3dArray snaps;
    ASSERT_EQ(r->getOsnapPoints(c.mode, 0, c.pick, c.last, OdGeMatrix3d::kIdentity, snaps), eOk);
    // Must be an ASSERT, because the loop below indexes the snaps by the expected count. The
    // points are compared one by one, so their order is checked too.
    ASSERT_EQ(snaps.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_LE(snaps[unsigned(i)].distanceTo(c.expected[i]), kTol) << i;
  }
  EXPECT_TRUE(r->isContentSnappable());
}

TEST_F(Shape2dTest, FilingWithBothReadersAndDamagedRecords)
{
  kvnDb2DRectPtr r = rect(1, 2, 4, 3, turnedPlane());
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kCopyFiler})
  {
    SCOPED_TRACE(int(type));
    kvnDb2DRectPtr back = refiled<kvnDb2DRect>(r, type);
    ASSERT_FALSE(back.isNull());
    // Corner 2 is the origin plus both edges: (1 + 4, 2 + 3).
    EXPECT_PT_NEAR(back->getVertex2d(2), OdGePoint2d(5, 5));
    EXPECT_DOUBLE_EQ(back->getElevation(), 5);
    EXPECT_EQ(back->numCurves(), 4);
  }

  // A skewed y edge is made square when read, and the squared rectangle reads
  // back exactly as it writes: also a y edge nearly along x (what is left of
  // it is mostly rounding), edges of very different lengths, and a y edge
  // shorter than the tolerance (no direction to square; its products with x
  // would fall below the normal doubles).
  const std::pair<OdGeVector2d, OdGeVector2d> edges[] = {
    {OdGeVector2d(3, 0.7), OdGeVector2d(0.3, 2.9)},
    {OdGeVector2d(-1e5, 3.3), OdGeVector2d(0.3, 2.9)},
    {OdGeVector2d(0.001, 17), OdGeVector2d(0.3, 2.9)},
    {OdGeVector2d(3, 0.7), OdGeVector2d(3e6, 0.7e6 + 1e-3)},
    {OdGeVector2d(0.1, 0.3), OdGeVector2d(1e8 + 0.3, 3e8)},
    {OdGeVector2d(2.2, 2.2), OdGeVector2d(2.2, 2.2 + 1e-9)},
    {OdGeVector2d(4.000000000008412, 2), OdGeVector2d(1.0235339749098685e-307, -2.047067949824042e-307)},
    {OdGeVector2d(3, 0.7), OdGeVector2d(1e-300, 3e-301)},
  };
  for (const auto& edge : edges)
  {
    const OdGeVector2d& x = edge.first;
    SCOPED_TRACE(testing::Message() << x.x << "," << x.y << " / " << edge.second.x << "," << edge.second.y);
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    // The qualified call writes just the base curve's fields. The rest of the record is written by
    // hand: the shape's version and plane, then the rectangle's version, origin and two edges.
    // This gives the reader edges that a rectangle would not write itself.
    r->OdDbCurve::dwgOutFields(f);
    f->wrInt32(0);
    f->wrPoint3d(OdGePoint3d::kOrigin);
    f->wrVector3d(OdGeVector3d::kXAxis);
    f->wrVector3d(OdGeVector3d::kYAxis);
    f->wrInt32(0);
    f->wrPoint2d(OdGePoint2d(2, 3));
    f->wrVector2d(x);
    f->wrVector2d(edge.second);
    f->rewind();
    kvnDb2DRectPtr once = kvnDb2DRect::createObject();
    ASSERT_EQ(once->dwgInFields(f), eOk);
    // The bound grows with the edge lengths, because rounding in the product does. The y length
    // counts as at least 1, so that a tiny y edge does not shrink the bound to nearly nothing.
    EXPECT_NEAR(once->xEdge().dotProduct(once->yEdge()), 0.0,
                1e-9 * once->xEdge().length() * std::max(1.0, once->yEdge().length()));
    kvnDb2DRectPtr twice = refiled<kvnDb2DRect>(once, OdDb::kCopyFiler);
    ASSERT_FALSE(twice.isNull());
    // Compared exactly and not within a tolerance: if squaring changed an already square edge even
    // slightly, the rectangle would drift with each save and load.
    EXPECT_EQ(twice->yEdge().x, once->yEdge().x);
    EXPECT_EQ(twice->yEdge().y, once->yEdge().y);
  }

  // A drawing without the format stamp: no entity fields, the rectangle's
  // version word before the shape's, then the plane.
  OdDbDatabasePtr old = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  OdSmartPtr<OdDbTaggedFiler> frozen = OdDbTaggedFiler::create(OdDb::kFileFiler, old);
  frozen->wrInt32(0);
  frozen->wrInt32(0);
  frozen->wrPoint3d(OdGePoint3d(0, 0, 2));
  frozen->wrVector3d(OdGeVector3d::kXAxis);
  frozen->wrVector3d(OdGeVector3d::kYAxis);
  frozen->wrPoint2d(OdGePoint2d(1, 1));
  frozen->wrVector2d(OdGeVector2d(3, 0));
  frozen->wrVector2d(OdGeVector2d(0, 2));
  frozen->rewind();
  kvnDb2DRectPtr back = kvnDb2DRect::createObject();
  ASSERT_EQ(back->dwgInFields(frozen), eOk);
  // Origin (1, 1) plus the edges (3, 0) and (0, 2).
  EXPECT_PT_NEAR(back->getVertex2d(2), OdGePoint2d(4, 3));
  EXPECT_DOUBLE_EQ(back->getElevation(), 2);

  // A newer version word and a plane with a zero axis: refused, the target unchanged.
  struct Bad
  {
    const char* name;
    OdInt32 shapeVersion, rectVersion;
    OdGeVector3d u;
  };
  // Each record has one defect and is otherwise readable, so a refusal can be traced to that
  // defect.
  const Bad bads[] = {{"newer shape", 1, 0, OdGeVector3d::kXAxis},
                      {"newer rectangle", 0, 7, OdGeVector3d::kXAxis},
                      {"zero axis", 0, 0, OdGeVector3d::kIdentity}};
  for (const Bad& b : bads)
  {
    SCOPED_TRACE(b.name);
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    r->OdDbCurve::dwgOutFields(f);
    f->wrInt32(b.shapeVersion);
    f->wrPoint3d(OdGePoint3d::kOrigin);
    f->wrVector3d(b.u);
    f->wrVector3d(OdGeVector3d::kYAxis);
    f->wrInt32(b.rectVersion);
    f->wrPoint2d(OdGePoint2d(0, 0));
    f->wrVector2d(OdGeVector2d(1, 0));
    f->wrVector2d(OdGeVector2d(0, 1));
    f->rewind();
    // Position and size differ from those in the record, which holds origin (0, 0) and width 1, so
    // a partly applied read would show.
    kvnDb2DRectPtr target = rect(7, 7, 2, 2);
    EXPECT_EQ(target->dwgInFields(f), eInvalidInput);
    EXPECT_PT_NEAR(target->getVertex2d(0), OdGePoint2d(7, 7));
    EXPECT_NEAR(target->getWidth(), 2, kTol);
  }
}

TEST_F(Shape2dTest, PlainShapeReadBackHasNoOutlineAndSaysSo)
{
  kvnDb2DShapePtr shape = kvnDb2DShape::createObject();
  OdGeCurve2dPtrArray pieces;
  pieces.push_back(segment(0, 0, 1, 0));
  pieces.push_back(segment(1, 0, 1, 1));
  shape->setGeCurve(OdSharedPtr<OdGeCompositeCurve2d>(new OdGeCompositeCurve2d(pieces)), turnedPlane());
  shape->setType("rect");
  // The outline works before filing, so the failures below come from reading back and not from how
  // the shape was built.
  EXPECT_EQ(shape->numCurves(), 2);
  OdGePoint3d p;
  EXPECT_EQ(shape->getEndPoint(p), eOk);

  kvnDb2DShapePtr back = refiled<kvnDb2DShape>(shape, OdDb::kCopyFiler);
  ASSERT_FALSE(back.isNull());
  // The plane is filed but the outline is not. Each query must then report eNotApplicable instead
  // of reaching for a curve that is not there.
  EXPECT_TRUE(back->plane().isEqualTo(turnedPlane()));
  EXPECT_EQ(back->numCurves(), 0);
  double t = 0;
  EXPECT_EQ(back->getStartParam(t), eNotApplicable);
  EXPECT_EQ(back->getPointAtParam(0, p), eNotApplicable);
  EXPECT_EQ(back->getStartPoint(p), eNotApplicable);
  EXPECT_EQ(back->getEndPoint(p), eNotApplicable);
  EXPECT_EQ(back->getClosestPointTo(OdGePoint3d::kOrigin, p), eNotApplicable);
  OdGeCurve3d* curve = nullptr;
  EXPECT_EQ(back->getOdGeCurve(curve), eNotApplicable);
}

TEST_F(Shape2dTest, SavedAndOpenedDrawingKeepsRectangles)
{
  kvnDb2DRectPtr r = rect(1, 2, 4, 3, turnedPlane());
  addToModelSpace(r);
  // Closes the rectangle before the drawing is saved.
  r.release();
  OdDbDatabasePtr back = savedAndReread();
  ASSERT_FALSE(back.isNull());
  OdDbBlockTableRecordPtr ms = back->getModelSpaceId().safeOpenObject();
  // Counted because the checks inside the loop would pass unnoticed if no rectangle came back at
  // all.
  int rects = 0;
  for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    if (kvnDb2DRectPtr s = kvnDb2DRect::cast(it->objectId().openObject()))
    {
      ++rects;
      EXPECT_PT_NEAR(s->getVertex2d(2), OdGePoint2d(5, 5));
      // The angle is relative to the turned plane, so it is 0 and not 30 degrees.
      EXPECT_NEAR(s->getRotation(), 0, kTol);
      EXPECT_DOUBLE_EQ(s->getElevation(), 5);
    }
  EXPECT_EQ(rects, 1);
}
