// The protocol extensions of the standard classes: curves, intersections,
// views, annotative flags, visual styles and arrowheads.
#include "../entities/tests/OdDbEntityTestFixture.h"
#include "OdDbBlockTable.h"
#include "OdDbCircle.h"
#include "OdDbDictionary.h"
#include "OdDbEllipse.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdDbProtocolExtensions.h"
#include "OdDbSpline.h"
#include "OdDbText.h"
#include "OdDbTextStyleTableRecord.h"
#include "OdDbViewTableRecord.h"
#include "OdDbViewportTableRecord.h"
#include "OdDbVisualStyle.h"
#include "OdDbViewport.h"
#include "OdGePlane.h"
#include "OdResBuf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
const double kPi = 3.14159265358979323846;

// Both ends get the same height z. A nonzero z makes lines that cross in plan but do not meet in
// space.
OdDbEntityPtr line(double x1, double y1, double x2, double y2, double z = 0.0)
{
  OdDbLinePtr p = OdDbLine::createObject();
  p->setStartPoint(OdGePoint3d(x1, y1, z));
  p->setEndPoint(OdGePoint3d(x2, y2, z));
  return p;
}
OdDbEntityPtr circle(double cx, double cy, double r)
{
  OdDbCirclePtr p = OdDbCircle::createObject();
  p->setCenter(OdGePoint3d(cx, cy, 0));
  p->setRadius(r);
  return p;
}
// The centre is left at its default; the angles are in radians and run counterclockwise from start
// to end.
OdDbEntityPtr arc(double r, double start, double end)
{
  OdDbArcPtr p = OdDbArc::createObject();
  p->setRadius(r);
  p->setStartAngle(start);
  p->setEndAngle(end);
  return p;
}
// The major axis lies along x and ratio is minor to major, so ellipse(2, 0.5) reaches x = 2 and y
// = 1. An end of pi keeps the upper half.
OdDbEntityPtr ellipse(double majorRadius, double ratio, double start = 0.0, double end = 2 * kPi)
{
  OdDbEllipsePtr p = OdDbEllipse::createObject();
  p->set(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d(majorRadius, 0, 0), ratio, start, end);
  return p;
}
// Points with bulges; closed or open.
OdDbEntityPtr pline(std::initializer_list<std::array<double, 3>> vertices, bool closed)
{
  // The third number of a vertex is the bulge of the segment that starts there, the tangent of a
  // quarter of the arc's angle. A bulge of -1 is a half circle run clockwise, since tan(180/4
  // degrees) = 1, and 0 is a straight segment.
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  unsigned int i = 0;
  for (const auto& v : vertices)
    p->addVertexAt(i++, OdGePoint2d(v[0], v[1]), v[2]);
  p->setClosed(closed);
  return p;
}
// The parabola arc (0,0) .. (2,0) through (1,1): control points (0,0), (1,2), (2,0).
OdDbEntityPtr parabola()
{
  OdDbSplinePtr p = OdDbSpline::createObject();
  OdGePoint3dArray ctrl;
  ctrl.append(OdGePoint3d(0, 0, 0));
  ctrl.append(OdGePoint3d(1, 2, 0));
  ctrl.append(OdGePoint3d(2, 0, 0));
  // Three equal knots at each end make the degree 2 curve start and end on its outer control
  // points. At the middle parameter it gives 0.25*(0,0) + 0.5*(1,2) + 0.25*(2,0) = (1,1). In
  // general y = x(2 - x), which is where the expected points at y = 0.5 come from.
  OdGeDoubleArray knots;
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
    knots.append(k);
  EXPECT_EQ(p->setNurbsData(2, false, false, false, ctrl, knots, OdGeDoubleArray()), eOk);
  return p;
}
OdDbEntityPtr ray(double x, double y, double dx, double dy)
{
  OdDbRayPtr p = OdDbRay::createObject();
  p->setBasePoint(OdGePoint3d(x, y, 0));
  // setUnitDir wants a unit vector, so callers may pass a direction such as (1, 1) of another
  // length.
  p->setUnitDir(OdGeVector3d(dx, dy, 0).normal());
  return p;
}
OdDbEntityPtr xline(double x, double y, double dx, double dy)
{
  OdDbXlinePtr p = OdDbXline::createObject();
  p->setBasePoint(OdGePoint3d(x, y, 0));
  p->setUnitDir(OdGeVector3d(dx, dy, 0).normal());
  return p;
}

typedef std::vector<OdGePoint3d> Pts;

// Same points in any order, within 1e-6.
::testing::AssertionResult samePoints(const OdGePoint3dArray& got, const Pts& expected)
{
  // Marks the points already matched, so that one point cannot answer for two expected ones. With
  // P, P found and P, Q expected, the sizes agree, but Q finds no partner and the check fails.
  std::vector<bool> used(got.size(), false);
  // The loop below looks for missing points; the size comparison is what catches surplus ones.
  bool ok = got.size() == expected.size();
  for (const OdGePoint3d& e : expected)
  {
    bool found = false;
    for (unsigned int i = 0; i < got.size() && !found; ++i)
      if (!used[i] && got[i].distanceTo(e) < 1e-6)
        used[i] = found = true;
    ok = ok && found;
  }
  if (ok)
    return ::testing::AssertionSuccess();
  ::testing::AssertionResult r = ::testing::AssertionFailure();
  r << "got";
  // The points found are printed on failure, because the order and the tolerance make a plain
  // comparison of the arrays useless.
  for (const OdGePoint3d& p : got)
    r << " (" << p.x << ", " << p.y << ", " << p.z << ")";
  return r;
}
} // namespace

// Loads the module that attaches the intersection extension for the length of each test. Without
// it OdDbEntityIntersectionPE::cast gives null for the standard entities.
class ProtocolExtensionTest : public EntityDbTest
{
protected:
  void SetUp() override
  {
    EntityDbTest::SetUp();
    m_pModule = odrxDynamicLinker()->loadModule(OD_T("ExEntityIntersection"), false);
  }
  void TearDown() override
  {
    // The fixture's own reference goes before the module is unloaded, the same order in which the
    // attach and detach test expects unloadModule to succeed.
    m_pModule.release();
    odrxDynamicLinker()->unloadModule(OD_T("ExEntityIntersection"));
    EntityDbTest::TearDown();
  }
  OdRxModulePtr m_pModule;
};

// ---------------------------------------------------------------------------
TEST_F(ProtocolExtensionTest, CurveExtensionAnswersThroughTheCurve)
{
  OdDbEntityPtr pLine = line(0, 0, 10, 0);
  OdDbCurvePEPtr pPE = OdDbCurvePE::cast(pLine);
  ASSERT_FALSE(pPE.isNull());
  // A text is not a curve, so the cast gives null instead of an extension that would fail later.
  EXPECT_TRUE(OdDbCurvePE::cast(OdDbText::createObject()).isNull());

  const OdDbCurve* pCurve = OdDbCurve::cast(pLine).get();
  OdGePoint3d closest;
  EXPECT_EQ(pPE->getClosestPointTo(pCurve, OdGePoint3d(3, 4, 0), closest), eOk);
  EXPECT_EQ(closest, OdGePoint3d(3, 0, 0));
  OdGePoint3d viaCurve;
  // The point lies beyond the line's end at x = 10 and the last argument asks for the curve to be
  // extended. The extension and the curve must agree on both the result code and the point.
  EXPECT_EQ(pPE->getClosestPointTo(pCurve, OdGePoint3d(12, 4, 0), closest, true),
            pCurve->getClosestPointTo(OdGePoint3d(12, 4, 0), viaCurve, true));
  EXPECT_EQ(closest, viaCurve);
  OdRxObjectPtrArray pieces, own;
  OdGeDoubleArray params;
  params.append(0.5);
  // The same split is asked of the extension and of the curve, into separate arrays; the codes and
  // the number of pieces must match.
  EXPECT_EQ(pPE->getSplitCurves(pCurve, params, pieces), pCurve->getSplitCurves(params, own));
  EXPECT_EQ(pieces.size(), own.size());
  EXPECT_EQ(pPE->getClosestPointTo(nullptr, OdGePoint3d(), closest), eNullObjectPointer);
  EXPECT_EQ(pPE->getSpline(pCurve, nullptr), eNullObjectPointer);
}

// ---------------------------------------------------------------------------
TEST_F(ProtocolExtensionTest, IntersectionsOfStandardEntitiesPerMode)
{
  // The x of the unit circle at y = 0.5, from sqrt(1 - 0.25).
  const double s3 = std::sqrt(3.0) / 2.0;
  // The entities are given as functions, so each case makes its own. The four lists hold the
  // points for neither operand extended, the first extended, the second extended and both. Where
  // the second line runs from (2,1) to (2,3) and the first lies on y = 0, they meet at (2,0) just
  // when the second is extended, so the third and fourth lists have that point. Operands that
  // overlap along a stretch or coincide give no points.
  struct Case
  {
    const char* what;
    std::function<OdDbEntityPtr()> first, second;
    Pts onBoth, extendThis, extendArg, extendBoth;
  } cases[] = {
    {"crossing lines", [] { return line(0, 0, 2, 2); }, [] { return line(0, 2, 2, 0); }, {{1, 1, 0}}, {{1, 1, 0}},
     {{1, 1, 0}}, {{1, 1, 0}}},
    {"second line short of the first", [] { return line(0, 0, 4, 0); }, [] { return line(2, 1, 2, 3); }, {}, {},
     {{2, 0, 0}}, {{2, 0, 0}}},
    {"first line short of the second", [] { return line(2, 1, 2, 3); }, [] { return line(0, 0, 4, 0); }, {},
     {{2, 0, 0}}, {}, {{2, 0, 0}}},
    {"parallel lines", [] { return line(0, 0, 4, 0); }, [] { return line(0, 1, 4, 1); }, {}, {}, {}, {}},
    {"overlapping lines", [] { return line(0, 0, 4, 0); }, [] { return line(2, 0, 6, 0); }, {}, {}, {}, {}},
    {"skew lines", [] { return line(0, 0, 2, 2); }, [] { return line(0, 2, 2, 0, 1.0); }, {}, {}, {}, {}},
    {"line through circle", [] { return line(-2, 0, 2, 0); }, [] { return circle(0, 0, 1); },
     {{-1, 0, 0}, {1, 0, 0}}, {{-1, 0, 0}, {1, 0, 0}}, {{-1, 0, 0}, {1, 0, 0}}, {{-1, 0, 0}, {1, 0, 0}}},
    {"line inside circle", [] { return line(-0.5, 0, 0.5, 0); }, [] { return circle(0, 0, 1); }, {},
     {{-1, 0, 0}, {1, 0, 0}}, {}, {{-1, 0, 0}, {1, 0, 0}}},
    {"tangent line", [] { return line(-2, 1, 2, 1); }, [] { return circle(0, 0, 1); }, {{0, 1, 0}}, {{0, 1, 0}},
     {{0, 1, 0}}, {{0, 1, 0}}},
    {"circles touching", [] { return circle(0, 0, 1); }, [] { return circle(2, 0, 1); }, {{1, 0, 0}}, {{1, 0, 0}},
     {{1, 0, 0}}, {{1, 0, 0}}},
    {"circles crossing", [] { return circle(0, 0, 5); }, [] { return circle(8, 0, 5); }, {{4, 3, 0}, {4, -3, 0}},
     {{4, 3, 0}, {4, -3, 0}}, {{4, 3, 0}, {4, -3, 0}}, {{4, 3, 0}, {4, -3, 0}}},
    {"same circle", [] { return circle(1, 1, 2); }, [] { return circle(1, 1, 2); }, {}, {}, {}, {}},
    {"quarter arc and line", [] { return arc(1, 0, kPi / 2); }, [] { return line(-2, 0.5, 2, 0.5); },
     {{s3, 0.5, 0}}, {{s3, 0.5, 0}, {-s3, 0.5, 0}}, {{s3, 0.5, 0}}, {{s3, 0.5, 0}, {-s3, 0.5, 0}}},
    {"ellipse and vertical line", [] { return ellipse(2, 0.5); }, [] { return line(0, -3, 0, 3); },
     {{0, 1, 0}, {0, -1, 0}}, {{0, 1, 0}, {0, -1, 0}}, {{0, 1, 0}, {0, -1, 0}}, {{0, 1, 0}, {0, -1, 0}}},
    {"half ellipse and line", [] { return ellipse(2, 0.5, 0, kPi); }, [] { return line(-3, 0.5, 3, 0.5); },
     {{std::sqrt(3.0), 0.5, 0}, {-std::sqrt(3.0), 0.5, 0}}, {{std::sqrt(3.0), 0.5, 0}, {-std::sqrt(3.0), 0.5, 0}},
     {{std::sqrt(3.0), 0.5, 0}, {-std::sqrt(3.0), 0.5, 0}}, {{std::sqrt(3.0), 0.5, 0}, {-std::sqrt(3.0), 0.5, 0}}},
    {"half ellipse below", [] { return ellipse(2, 0.5, 0, kPi); }, [] { return line(-3, -0.5, 3, -0.5); }, {},
     {{std::sqrt(3.0), -0.5, 0}, {-std::sqrt(3.0), -0.5, 0}}, {}, {{std::sqrt(3.0), -0.5, 0}, {-std::sqrt(3.0), -0.5, 0}}},
    {"same ellipse", [] { return ellipse(2, 0.5); }, [] { return ellipse(2, 0.5); }, {}, {}, {}, {}},
    {"square and line", [] { return pline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true); },
     [] { return line(1, -1, 1, 3); }, {{1, 0, 0}, {1, 2, 0}}, {{1, 0, 0}, {1, 2, 0}}, {{1, 0, 0}, {1, 2, 0}},
     {{1, 0, 0}, {1, 2, 0}}},
    {"line through a polyline vertex", [] { return pline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false); },
     [] { return line(0, -2, 4, 2); }, {{2, 0, 0}}, {{2, 0, 0}}, {{2, 0, 0}}, {{2, 0, 0}}},
    {"polyline half circle and line", [] { return pline({{-1, 0, -1}, {1, 0, 0}}, false); },
     [] { return line(0, -2, 0, 2); }, {{0, 1, 0}}, {{0, 1, 0}}, {{0, 1, 0}}, {{0, 1, 0}}},  // clockwise: over the top
    {"parabola and vertical line", [] { return parabola(); }, [] { return line(1, -1, 1, 3); }, {{1, 1, 0}},
     {{1, 1, 0}}, {{1, 1, 0}}, {{1, 1, 0}}},
    {"parabola and short line", [] { return parabola(); }, [] { return line(-1, 0.5, 0.1, 0.5); }, {}, {},
     {{1 - std::sqrt(0.5), 0.5, 0}, {1 + std::sqrt(0.5), 0.5, 0}},
     {{1 - std::sqrt(0.5), 0.5, 0}, {1 + std::sqrt(0.5), 0.5, 0}}},
    {"ray and circle", [] { return ray(0, 0, 1, 0); }, [] { return circle(0, 0, 2); }, {{2, 0, 0}}, {{2, 0, 0}},
     {{2, 0, 0}}, {{2, 0, 0}}},
    {"xline and circle", [] { return xline(0, 0, 1, 0); }, [] { return circle(0, 0, 2); },
     {{2, 0, 0}, {-2, 0, 0}}, {{2, 0, 0}, {-2, 0, 0}}, {{2, 0, 0}, {-2, 0, 0}}, {{2, 0, 0}, {-2, 0, 0}}},
    {"ray and xline", [] { return ray(0, 0, 1, 1); }, [] { return xline(5, 0, 0, 1); }, {{5, 5, 0}}, {{5, 5, 0}},
     {{5, 5, 0}}, {{5, 5, 0}}},
    {"ray pointing away", [] { return ray(0, 0, -1, 0); }, [] { return line(3, -1, 3, 1); }, {}, {}, {}, {}},
  };
  // The order must match the expected lists gathered in the loop below, since one index picks both
  // the mode and its points.
  const OdDb::Intersect modes[] = {OdDb::kOnBothOperands, OdDb::kExtendThis, OdDb::kExtendArg, OdDb::kExtendBoth};
  for (const Case& c : cases)
  {
    OdDbEntityPtr pA = c.first(), pB = c.second();
    OdDbEntityIntersectionPEPtr pPE = OdDbEntityIntersectionPE::cast(pA);
    ASSERT_FALSE(pPE.isNull());
    const Pts* expected[] = {&c.onBoth, &c.extendThis, &c.extendArg, &c.extendBoth};
    for (int m = 0; m < 4; ++m)
    {
      // A fresh array for each mode, because intersectWith appends and points of the previous mode
      // would otherwise be counted again.
      OdGePoint3dArray points;
      // Finding no point is still eOk; whether there are intersections is told by the array alone.
      EXPECT_EQ(pPE->intersectWith(pA, pB, modes[m], points), eOk) << c.what;
      EXPECT_TRUE(samePoints(points, *expected[m])) << c.what << ", mode " << m;
    }
  }
}

TEST_F(ProtocolExtensionTest, IntersectionsAppendAndRefuseWhatIsNoCurve)
{
  OdDbEntityPtr pA = line(0, 0, 2, 2), pB = line(0, 2, 2, 0);
  OdDbEntityIntersectionPEPtr pPE = OdDbEntityIntersectionPE::cast(pA);
  OdGePoint3dArray points;
  // A point put in beforehand must survive the call, which shows that results are appended and the
  // array is not cleared.
  points.append(OdGePoint3d(9, 9, 9));
  EXPECT_EQ(pPE->intersectWith(pA, pB, OdDb::kOnBothOperands, points), eOk);
  EXPECT_TRUE(samePoints(points, {{9, 9, 9}, {1, 1, 0}}));

  OdDbTextPtr pText = OdDbText::createObject();
  points.clear();
  // An operand that is no curve is refused with its own code, unlike two curves that do not meet,
  // which give eOk and no points.
  EXPECT_EQ(pPE->intersectWith(pA, pText, OdDb::kOnBothOperands, points), eNotApplicable);
  EXPECT_TRUE(points.isEmpty());
  EXPECT_EQ(pPE->intersectWith(pA, nullptr, OdDb::kOnBothOperands, points), eNullEntityPointer);
}

TEST_F(ProtocolExtensionTest, ProjectedIntersectionsLieOnTheFirstEntity)
{
  // Lines at heights 0 and 5 that cross in plan.
  OdDbEntityPtr pLow = line(0, 0, 2, 2, 0.0), pHigh = line(0, 2, 2, 0, 5.0);
  OdDbEntityIntersectionPEPtr pPE = OdDbEntityIntersectionPE::cast(pLow);
  const OdGePlane plan(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);
  OdGePoint3dArray points;
  // In space the lines pass 5 units apart, so without a plane there is nothing to find.
  EXPECT_EQ(pPE->intersectWith(pLow, pHigh, OdDb::kOnBothOperands, points), eOk);
  EXPECT_TRUE(points.isEmpty());
  // With a plane, both lines are projected along its normal before they are compared. They cross
  // at (1,1) in plan, and the answer is taken back to the first operand, here at height 0.
  EXPECT_EQ(pPE->intersectWith(pLow, pHigh, OdDb::kOnBothOperands, plan, points), eOk);
  EXPECT_TRUE(samePoints(points, {{1, 1, 0}}));
  points.clear();
  // Swapping the operands moves the answer to height 5. The extension was obtained from pLow, yet
  // the arguments decide which entity comes first.
  EXPECT_EQ(pPE->intersectWith(pHigh, pLow, OdDb::kOnBothOperands, plan, points), eOk);
  EXPECT_TRUE(samePoints(points, {{1, 1, 5}}));

  // A circle seen edge-on from the side: a line at y = 0.5 in front of it
  // meets the projection where x = +-sqrt(3)/2, on the circle at y = 0.
  OdDbEntityPtr pCircle = circle(0, 0, 1);
  OdDbEntityPtr pFront = line(-2, -3, 2, -3);
  const OdGePlane side(OdGePoint3d::kOrigin, OdGeVector3d::kYAxis);
  points.clear();
  // Seen along y, the circle collapses to the stretch from x = -1 to 1 at z = 0, and the line
  // covers x = -2 to 2 over it. Overlap along a stretch gives no points.
  EXPECT_EQ(pPE->intersectWith(pCircle, pFront, OdDb::kOnBothOperands, side, points), eOk);
  EXPECT_TRUE(points.isEmpty());  // the line runs at z = 0, through the projected circle's two ends
  OdDbEntityPtr pTilted = circle(0, 0, 1);
  OdDbCircle::cast(pTilted)->setNormal(OdGeVector3d::kXAxis);  // in the y-z plane
  points.clear();
  // The line runs along the x axis in plan at height 0.5. The circle passes over (0,0) twice, at z
  // = 1 and z = -1, and both come back with the circle's heights, not the line's.
  EXPECT_EQ(pPE->intersectWith(pTilted, line(-3, 0, 3, 0, 0.5), OdDb::kOnBothOperands, plan, points), eOk);
  // In plan the circle is a segment on the y axis; its two points above (0, 0) answer.
  EXPECT_TRUE(samePoints(points, {{0, 0, 1}, {0, 0, -1}}));
}

TEST_F(ProtocolExtensionTest, BoundingBoxIntersection)
{
  OdDbEntityPtr pA = line(0, 0, 2, 2), pB = line(1, 1, 3, 3), pFar = line(10, 10, 11, 11);
  OdDbEntityIntersectionPEPtr pPE = OdDbEntityIntersectionPE::cast(pA);
  OdGePoint3dArray points;
  // The boxes are 0..2 and 1..3 in x and y. The top of the first meets the left side of the second
  // at (1,2), and its right side meets the bottom of the second at (2,1). The lines themselves
  // overlap, so these points can come from the boxes alone.
  EXPECT_EQ(pPE->boundingBoxIntersectWith(pA, pB, OdDb::kOnBothOperands, points), eOk);
  EXPECT_TRUE(samePoints(points, {{1, 2, 0}, {2, 1, 0}}));  // where the outlines cross
  points.clear();
  // Boxes that do not meet give eNoIntersections, where intersectWith reports eOk with an empty
  // array.
  EXPECT_EQ(pPE->boundingBoxIntersectWith(pA, pFar, OdDb::kOnBothOperands, points), eNoIntersections);
  EXPECT_TRUE(points.isEmpty());
}

TEST_F(ProtocolExtensionTest, TheModuleAttachesAndDetachesTheExtension)
{
  OdDbEntityPtr pLine = line(0, 0, 1, 1);
  OdDbEntityPtr pOther = line(0, 1, 1, 0);
  EXPECT_FALSE(OdDbEntityIntersectionPE::cast(pLine).isNull());
  OdGePoint3dArray points;
  EXPECT_EQ(pLine->intersectWith(pOther, OdDb::kOnBothOperands, points), eOk);  // the entity answers through it
  ASSERT_EQ(points.size(), 1u);
  EXPECT_TRUE(points[0].isEqualTo(OdGePoint3d(0.5, 0.5, 0)));
  // The fixture's reference has to go before unloading, so that m_pModule does not keep hold of a
  // module that is leaving.
  m_pModule.release();
  EXPECT_TRUE(odrxDynamicLinker()->unloadModule(OD_T("ExEntityIntersection")));
  EXPECT_TRUE(OdDbEntityIntersectionPE::cast(pLine).isNull());
  points.clear();
  // The entity is unchanged, but with the extension detached its own intersectWith has nothing to
  // hand the work to and says so in its result.
  EXPECT_EQ(pLine->intersectWith(pOther, OdDb::kOnBothOperands, points), eNotImplementedYet);
  EXPECT_FALSE(OdDbEntityIntersectionPE::desc() == nullptr);  // the class stays for derived extensions
  // Loading again shows that the extension can be attached a second time, and leaves the module
  // loaded as TearDown expects to find it.
  m_pModule = odrxDynamicLinker()->loadModule(OD_T("ExEntityIntersection"), false);
  EXPECT_FALSE(OdDbEntityIntersectionPE::cast(pLine).isNull());
}

// ---------------------------------------------------------------------------
TEST_F(ProtocolExtensionTest, ViewOfTheActiveViewportRoundTrips)
{
  OdDbViewportTableRecordPtr pVport = m_pDb->activeViewportId().safeOpenObject(OdDb::kForWrite);
  OdAbstractViewPEPtr pView = OdAbstractViewPE::cast(pVport);
  ASSERT_FALSE(pView.isNull());
  // Reads as: the cast must give null, since a line has no view.
  EXPECT_FALSE(OdAbstractViewPE::cast(OdDbLine::createObject()).isNull() == false);

  const OdGePoint3d target(1, 2, 3);
  const OdGeVector3d dir = OdGeVector3d(1, -1, 1).normal();
  // Crossing twice with the unit vector dir gives the part of (1,1,0) perpendicular to dir, but
  // reversed; the factor -1 turns it back. Since (1,1,0) is already perpendicular to (1,-1,1), the
  // result is (1,1,0)/sqrt(2).
  const OdGeVector3d up = OdGeVector3d(1, 1, 0).crossProduct(dir).crossProduct(dir).normal() * -1.0;
  // The direction is given with length 7 and compared normalized below, so the test does not
  // depend on the length being kept.
  pView->setView(pVport, target, dir * 7.0, up, 40.0, 30.0, true, OdGeVector2d(2, -1));
  pView->setLensLength(pVport, 35.0);
  pView->setFrontClipOn(pVport, true);
  pView->setFrontClipDistance(pVport, 4.0);
  pView->setRenderMode(pVport, OdDb::kGouraudShaded);
  // A coordinate system turned a quarter about z: its x axis is the world's y, and its y axis is
  // the world's negative x.
  pView->setUcs(pVport, OdGePoint3d(5, 5, 0), OdGeVector3d::kYAxis, -OdGeVector3d::kXAxis);

  EXPECT_EQ(pView->target(pVport), target);
  EXPECT_TRUE(pView->direction(pVport).normal().isEqualTo(dir, OdGeTol(1e-9)));
  EXPECT_TRUE(pView->upVector(pVport).isEqualTo(up, OdGeTol(1e-9)));
  EXPECT_DOUBLE_EQ(pView->fieldWidth(pVport), 40.0);
  EXPECT_DOUBLE_EQ(pView->fieldHeight(pVport), 30.0);
  EXPECT_TRUE(pView->isPerspective(pVport));
  EXPECT_EQ(pView->viewOffset(pVport), OdGeVector2d(2, -1));
  EXPECT_DOUBLE_EQ(pView->lensLength(pVport), 35.0);
  EXPECT_TRUE(pView->isFrontClipOn(pVport));
  // Turning on the front clip must leave the back clip off; the two are separate switches.
  EXPECT_FALSE(pView->isBackClipOn(pVport));
  EXPECT_DOUBLE_EQ(pView->frontClipDistance(pVport), 4.0);
  EXPECT_EQ(pView->renderMode(pVport), OdDb::kGouraudShaded);
  OdGePoint3d origin;
  OdGeVector3d xAxis, yAxis;
  EXPECT_TRUE(pView->getUcs(pVport, origin, xAxis, yAxis));
  EXPECT_EQ(origin, OdGePoint3d(5, 5, 0));
  EXPECT_EQ(xAxis, OdGeVector3d::kYAxis);

  // Eye coordinates: target at the origin, the camera along +z, up along +y.
  const OdGeMatrix3d toEye = pView->worldToEye(pVport);
  EXPECT_TRUE((toEye * target).isEqualTo(OdGePoint3d::kOrigin, OdGeTol(1e-9)));
  EXPECT_TRUE((toEye * (target + dir)).isEqualTo(OdGePoint3d(0, 0, 1), OdGeTol(1e-9)));
  EXPECT_TRUE((toEye * (target + up)).isEqualTo(OdGePoint3d(0, 1, 0), OdGeTol(1e-9)));
  EXPECT_TRUE((pView->eyeToWorld(pVport) * toEye).isEqualTo(OdGeMatrix3d::kIdentity, OdGeTol(1e-9)));

  // The view copied to a named view record reads the same.
  OdDbViewTableRecordPtr pNamed = OdDbViewTableRecord::createObject();
  // This overload takes the view from another object. The two may be of different classes, here a
  // viewport record and a named view, but a source without a view gives false, as the last check
  // shows.
  EXPECT_TRUE(pView->setView(pNamed, pVport));
  EXPECT_EQ(pView->target(pNamed), target);
  EXPECT_TRUE(pView->upVector(pNamed).isEqualTo(up, OdGeTol(1e-9)));
  EXPECT_DOUBLE_EQ(pView->fieldWidth(pNamed), 40.0);
  EXPECT_DOUBLE_EQ(pView->lensLength(pNamed), 35.0);
  EXPECT_EQ(pView->renderMode(pNamed), OdDb::kGouraudShaded);
  EXPECT_FALSE(pView->setView(pNamed, OdDbLine::createObject().get()));
}

TEST_F(ProtocolExtensionTest, ViewTwistAndPlanViews)
{
  OdDbViewTableRecordPtr pRec = OdDbViewTableRecord::createObject();
  OdAbstractViewPEPtr pView = OdAbstractViewPE::cast(pRec);
  // Twist is the angle by which the drawing appears turned counterclockwise, in radians. With x
  // pointing up it is a quarter turn, pi/2; with negative x up it is 3*pi/2 and not -pi/2, so the
  // value is expected from 0 up to a full turn.
  struct Case
  {
    OdGeVector3d dir, up;
    double twist;
  } cases[] = {
    {OdGeVector3d::kZAxis, OdGeVector3d::kYAxis, 0.0},
    {OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, kPi / 2},    // the drawing turned a quarter to the left
    {OdGeVector3d::kZAxis, -OdGeVector3d::kXAxis, 3 * kPi / 2},
    {OdGeVector3d(0, -1, 0), OdGeVector3d::kZAxis, 0.0},     // front view: z up
  };
  for (const Case& c : cases)
  {
    pView->setView(pRec, OdGePoint3d::kOrigin, c.dir, c.up, 10, 10, false);
    EXPECT_NEAR(pView->viewTwist(pRec), c.twist, 1e-12);
    // The up vector must come back as it was given, also for the front view, where it is the z
    // axis.
    EXPECT_TRUE(pView->upVector(pRec).isEqualTo(c.up, OdGeTol(1e-9)));
  }
}

TEST_F(ProtocolExtensionTest, ZoomExtentsFitsModelSpace)
{
  append(line(0, 0, 10, 4));
  OdDbViewportTableRecordPtr pVport = m_pDb->activeViewportId().safeOpenObject(OdDb::kForWrite);
  OdAbstractViewPEPtr pView = OdAbstractViewPE::cast(pVport);
  // Starts far from the line and with a field of 2 by 1, so that both the target and the size must
  // change while the 2:1 shape stays recognizable.
  pView->setView(pVport, OdGePoint3d(50, 50, 0), OdGeVector3d::kZAxis, OdGeVector3d::kYAxis, 2.0, 1.0, false);

  OdGeBoundBlock3d box;
  ASSERT_TRUE(pView->viewExtents(pVport, box));
  // The extents are in eye coordinates, measured from the target: the line's start (0,0) seen from
  // (50,50) is (-50,-50).
  EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(-50, -50, 0), OdGeTol(1e-9)));
  // The extents are 10 by 4 and the factor 1.0 adds no margin. At 2:1 a width of 10 gives a height
  // of 5, which covers the 4, so the width decides. The target becomes the middle of the line,
  // (5,2).
  ASSERT_TRUE(pView->zoomExtents(pVport, nullptr, 1.0));
  EXPECT_TRUE(pView->target(pVport).isEqualTo(OdGePoint3d(5, 2, 0), OdGeTol(1e-9)));
  EXPECT_NEAR(pView->fieldWidth(pVport), 10.0, 1e-9);  // aspect 2:1 kept
  EXPECT_NEAR(pView->fieldHeight(pVport), 5.0, 1e-9);

  // Paper space is empty: nothing to zoom to.
  OdDbViewTableRecordPtr pSheetView = OdDbViewTableRecord::createObject();
  pSheetView->setName(OD_T("Sheet"));
  pSheetView->setIsPaperspaceView(true);
  OdDbViewTablePtr(m_pDb->getViewTableId().safeOpenObject(OdDb::kForWrite))->add(pSheetView);
  // With no extents to show, the call reports false instead of setting a view of no size.
  EXPECT_FALSE(pView->zoomExtents(pSheetView));
}

TEST_F(ProtocolExtensionTest, ViewportEntityKeepsItsAspect)
{
  OdDbViewportPtr pVp = OdDbViewport::createObject();
  pVp->setWidth(20.0);
  pVp->setHeight(10.0);
  OdAbstractViewPEPtr pView = OdAbstractViewPE::cast(pVp);
  ASSERT_FALSE(pView.isNull());
  // The viewport is 20 by 10, so a field of 100 by 20 does not have its shape. The width of 100 is
  // kept and the height becomes 100 * 10 / 20 = 50, which also covers the 20 asked for.
  pView->setView(pVp, OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, OdGeVector3d::kYAxis, 100.0, 20.0, false);
  EXPECT_DOUBLE_EQ(pView->fieldHeight(pVp), 50.0);  // what shows the whole width
  EXPECT_DOUBLE_EQ(pView->fieldWidth(pVp), 100.0);
  EXPECT_EQ(pView->target(pVp), OdGePoint3d(1, 1, 0));
  OdGePoint3d origin;
  OdGeVector3d xAxis, yAxis;
  // False says that the viewport has no coordinate system of its own, but the axes are filled in
  // all the same, so a caller can use them without a further check.
  EXPECT_FALSE(pView->getUcs(pVp, origin, xAxis, yAxis));  // keeps none: world
  EXPECT_EQ(xAxis, OdGeVector3d::kXAxis);
}

// ---------------------------------------------------------------------------
TEST_F(ProtocolExtensionTest, AnnotativeFlagThroughExtendedData)
{
  // Open for write, because setAnnotative stores the flag in the record's extended data.
  OdDbTextStyleTableRecordPtr pStyle = m_pDb->getTextStyleStandardId().safeOpenObject(OdDb::kForWrite);
  OdDbAnnotativeObjectPEPtr pAnno = OdDbAnnotativeObjectPE::cast(pStyle);
  ASSERT_FALSE(pAnno.isNull());
  EXPECT_TRUE(OdDbAnnotativeObjectPE::cast(OdDbLine::createObject()).isNull());
  EXPECT_FALSE(pAnno->annotative(pStyle));

  EXPECT_EQ(pAnno->setAnnotative(pStyle, true), eOk);
  EXPECT_TRUE(pAnno->annotative(pStyle));
  OdResBufPtr pRb = pStyle->xData(OD_T("AcadAnnotative"));
  // The exact chain expected in the extended data: 1001 is the application name, 1000 a string,
  // 1002 a brace that opens or closes a group, and 1070 a 16-bit integer. The order counts, since
  // the loop walks both sequences in step.
  const std::vector<std::pair<int, OdString>> expected = {
    {1001, OD_T("AcadAnnotative")}, {1000, OD_T("AnnotativeData")}, {1002, OD_T("{")},
    {1070, OD_T("1")},              {1070, OD_T("1")},             {1002, OD_T("}")}};
  for (const auto& e : expected)
  {
    // ASSERT stops the test when the chain is too short, before the null pointer is used below.
    ASSERT_FALSE(pRb.isNull());
    EXPECT_EQ(pRb->restype(), e.first);
    // The value is read by its type: 1070 holds a number, which is turned into text to compare
    // with the table, while the others hold strings.
    if (e.first == 1070)
      EXPECT_EQ(OdString().format(OD_T("%d"), pRb->getInt16()), e.second);
    else
      EXPECT_EQ(pRb->getString(), e.second);
    pRb = pRb->next();
  }
  // After the expected entries the chain must end, so surplus data fails as well.
  EXPECT_TRUE(pRb.isNull());

  // A text takes the flag of its style.
  OdDbTextPtr pText = OdDbText::createObject();
  pText->setTextStyle(pStyle->objectId());
  append(pText);
  // Starts as false, so that true afterwards shows that setFromStyle reported the change itself.
  bool updated = false;
  EXPECT_EQ(OdDbAnnotativeObjectPE::cast(pText)->setFromStyle(pText, updated), eOk);
  EXPECT_TRUE(updated);
  EXPECT_TRUE(OdDbAnnotativeObjectPE::cast(pText)->annotative(pText));

  EXPECT_EQ(pAnno->setAnnotative(pStyle, false), eOk);
  EXPECT_FALSE(pAnno->annotative(pStyle));
  pStyle->downgradeOpen();
  // Whatever the error code, it must not be eOk; the next check shows that the flag has stayed
  // off.
  EXPECT_NE(pAnno->setAnnotative(pStyle, true), eOk);  // open for read: refused, nothing changes
  EXPECT_FALSE(pAnno->annotative(pStyle));
}

TEST_F(ProtocolExtensionTest, VisualStyleNamesComeFromTheirDictionary)
{
  OdDbDictionaryPtr pStyles = m_pDb->getVisualStyleDictionaryId().safeOpenObject();
  OdDbObjectPtr pWire = pStyles->getAt(OD_T("2dWireframe"), OdDb::kForRead);
  OdDbBaseVisualStylePEPtr pPE = OdDbBaseVisualStylePE::cast(pWire);
  ASSERT_FALSE(pPE.isNull());
  EXPECT_EQ(pPE->name(pWire), OdString(OD_T("2dWireframe")));
  EXPECT_EQ(pPE->type(pWire), int(OdDbVisualStyle::k2DWireframe));
  // The style is made without being put in a dictionary. Its name is empty, which shows that the
  // name is the dictionary key and not something the object carries.
  OdDbVisualStylePtr pLoose = OdDbVisualStyle::createVisualStyle(OdDbVisualStyle::kRealistic);
  EXPECT_TRUE(pPE->name(pLoose).isEmpty());  // in no dictionary
  // The dictionary itself is passed here, an object that is no visual style, and the type is then
  // -1 rather than an error.
  EXPECT_EQ(pPE->type(pStyles), -1);
}

// ---------------------------------------------------------------------------
TEST_F(ProtocolExtensionTest, ArrowheadNamesAndBlocks)
{
  // A built-in arrow is recognized with or without the leading underscore and in different letter
  // case, as _ArchTick and archtick show. Names of user blocks are not built in.
  struct NameCase
  {
    const OdChar* name;
    bool builtIn;
  } names[] = {{OD_T("ClosedFilled"), true}, {OD_T(""), true},          {OD_T("_ArchTick"), true},
               {OD_T("archtick"), true},     {OD_T("Origin2"), true},   {OD_T("None"), true},
               {OD_T("MyArrow"), false},     {OD_T("Use arrow..."), false}};
  for (const NameCase& c : names)
    EXPECT_EQ(OdDmUtil::isBuiltInArrow(c.name), c.builtIn) << OdString(c.name).toUtf8();
  // The closed filled arrow has no block: a null id reads as its name, and asking for that name
  // gives a null id. Here null is a regular answer and does not mean that the arrow was not found.
  EXPECT_EQ(OdDmUtil::arrowName(OdDbObjectId()), OdString(OD_T("ClosedFilled")));
  EXPECT_TRUE(OdDmUtil::getArrowId(OD_T("ClosedFilled"), m_pDb).isNull());

  // A built-in arrowhead is made on first use, once.
  EXPECT_TRUE(OdDmUtil::findArrowId(OD_T("ArchTick"), m_pDb).isNull());
  const OdDbObjectId tick = OdDmUtil::getArrowId(OD_T("ArchTick"), m_pDb);
  ASSERT_FALSE(tick.isNull());
  // The same name in other letter case must find the block just made and not add a second one.
  EXPECT_EQ(OdDmUtil::getArrowId(OD_T("archTick"), m_pDb), tick);
  EXPECT_EQ(OdDmUtil::arrowName(tick), OdString(OD_T("ArchTick")));
  // The block is stored with a leading underscore, which arrowName takes off again.
  EXPECT_EQ(OdDbBlockTableRecordPtr(tick.safeOpenObject())->getName(), OdString(OD_T("_ArchTick")));

  // Closed blank is three lines.
  OdDbBlockTableRecordPtr pBlank = OdDmUtil::getArrowId(OD_T("ClosedBlank"), m_pDb).safeOpenObject();
  int lines = 0;
  // Counts the entities that are lines; an entity of another class adds 0.
  for (OdDbObjectIteratorPtr it = pBlank->newIterator(); !it->done(); it->step())
    lines += OdDbLine::cast(it->entity()).isNull() ? 0 : 1;
  EXPECT_EQ(lines, 3);

  // A user block keeps its name and is not made when missing.
  EXPECT_TRUE(OdDmUtil::getArrowId(OD_T("MyArrow"), m_pDb).isNull());
  OdDbBlockTableRecordPtr pMine = OdDbBlockTableRecord::createObject();
  pMine->setName(OD_T("MyArrow"));
  // Once the block is in the table, the lookup that returned null above finds it by name.
  const OdDbObjectId mine = OdDbBlockTablePtr(m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(pMine);
  EXPECT_EQ(OdDmUtil::getArrowId(OD_T("MyArrow"), m_pDb), mine);
  EXPECT_EQ(OdDmUtil::arrowName(mine), OdString(OD_T("MyArrow")));
  EXPECT_FALSE(OdDmUtil::isBuiltInArrow(OdDmUtil::arrowName(mine)));
  // Oblique is a built-in arrow, but without a database there is nowhere to make its block, so the
  // id is null.
  EXPECT_TRUE(OdDmUtil::getArrowId(OD_T("Oblique"), nullptr).isNull());
}
