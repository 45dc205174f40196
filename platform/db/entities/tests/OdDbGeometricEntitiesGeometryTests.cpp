// Geometry of the geometric standard entities against hand-computed values:
// curve parameters, points, lengths and areas; transforms (with the refusal
// of non-uniform scaling where the entity cannot take it); extents; explode.
#include "OdDbEntityTestFixture.h"
#include "OdDb2dPolyline.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbEllipse.h"
#include "OdDbGeometricEntities.h"
#include "OdDbHatch.h"
#include "OdDbLight.h"
#include "OdDbLine.h"
#include "OdDbMText.h"
#include "OdDbPoint.h"
#include "OdDbPolyline.h"
#include "OdDbSolid.h"
#include "OdDbSpline.h"
#include "OdDbSubentPath.h"
#include "OdDbText.h"
#include "OdDbIdMapping.h"
#include "OdGeCircArc3d.h"
#include "OdGeCompositeCurve2d.h"
#include "OdGeLineSeg2d.h"
#include "OdGeNurbCurve2d.h"
#include "OdGePlane.h"
#include "OdGeNurbCurve3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
const double kPi = 3.14159265358979323846;

::testing::AssertionResult near3(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9)
{
  // The tolerance is a straight-line distance, not a per-coordinate one, and the limit itself
  // passes. A NaN coordinate makes the comparison false, so it falls through to the failure
  // message and cannot pass unnoticed.
  if (a.distanceTo(b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") != (" << b.x << "," << b.y
                                       << "," << b.z << ")";
}

::testing::AssertionResult nearExt(const OdGeExtents3d& e, const OdGePoint3d& lo, const OdGePoint3d& hi,
                                   double tol = 1e-9)
{
  ::testing::AssertionResult a = near3(e.minPoint(), lo, tol);
  // The first corner that differs ends the check, so a failure marked (min) says nothing about the
  // max corner.
  if (!a)
    return a << " (min)";
  ::testing::AssertionResult b = near3(e.maxPoint(), hi, tol);
  if (!b)
    return b << " (max)";
  return ::testing::AssertionSuccess();
}

// Adds nothing to the base fixture and just groups these tests under their own name. The database
// and the helpers that append to it, such as append and addBlock, are inherited.
class EntityGeometryTest : public EntityDbTest
{
};

// A square 2 x 2 whose first side bulges out into a half circle below it.
OdDbPolylinePtr bulgedSquare()
{
  // A bulge is the tangent of a quarter of the arc's included angle, so 1.0 gives 4 * atan(1) =
  // 180 degrees. Its positive sign means counter-clockwise travel, which takes the arc from (0,0)
  // through (1,-1) to (2,0). Closing the polyline supplies the fourth side, from (0,2) back to
  // (0,0); tests rely on the resulting four segments and on the arc being segment 0.
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  p->addVertexAt(0, OdGePoint2d(0, 0), 1.0);
  p->addVertexAt(1, OdGePoint2d(2, 0));
  p->addVertexAt(2, OdGePoint2d(2, 2));
  p->addVertexAt(3, OdGePoint2d(0, 2));
  p->setClosed(true);
  return p;
}
} // namespace

// Builds one multiline text and one single-line text and keeps changing them, so the steps depend
// on each other: the expected heights and factors near the end follow from the values left by
// earlier steps.
TEST_F(EntityGeometryTest, TextModesCornersAndRichTextConversion)
{
  // Multiline texts: modes read and set through the attachment point.
  OdDbMTextPtr pMText = OdDbMText::createObject();
  // An attachment point has three columns and three rows, so several modes share one: the third
  // row shows kTextMid landing in the centre column, the fourth shows kTextBase landing in the
  // bottom row. The same object goes through all rows, so each setter has to replace its own axis
  // and leave the other as it was.
  const struct { OdDb::TextHorzMode h; OdDb::TextVertMode v; OdDbMText::AttachmentPoint a; } modes[] = {
    {OdDb::kTextLeft, OdDb::kTextTop, OdDbMText::kTopLeft},
    {OdDb::kTextCenter, OdDb::kTextVertMid, OdDbMText::kMiddleCenter},
    {OdDb::kTextMid, OdDb::kTextBottom, OdDbMText::kBottomCenter},
    {OdDb::kTextRight, OdDb::kTextBase, OdDbMText::kBottomRight}};
  for (const auto& m : modes)
  {
    pMText->setHorizontalMode(m.h);
    pMText->setVerticalMode(m.v);
    EXPECT_EQ(pMText->attachment(), m.a) << m.h << "," << m.v;
  }
  // These read the state left by the last table row. It was set with kTextBase but reads back as
  // kTextBottom, because the attachment point has no separate baseline row to remember it by.
  EXPECT_EQ(pMText->horizontalMode(), OdDb::kTextRight);
  EXPECT_EQ(pMText->verticalMode(), OdDb::kTextBottom);
  // Align and fit stretch a text between two points, which no attachment point can express, so
  // they throw, as does a raw 7 cast to the mode. The check after them shows that a refused mode
  // leaves the attachment at bottom right.
  EXPECT_THROW(pMText->setHorizontalMode(OdDb::kTextAlign), OdError);
  EXPECT_THROW(pMText->setHorizontalMode(OdDb::kTextFit), OdError);
  EXPECT_THROW(pMText->setHorizontalMode(OdDb::TextHorzMode(7)), OdError);
  EXPECT_EQ(pMText->attachment(), OdDbMText::kBottomRight);
  OdGePoint3dArray corners;
  pMText->setAttachment(OdDbMText::kTopLeft);
  pMText->setWidth(4.0);
  // No contents have been set yet, so the distance of 4 between the first two corners comes from
  // setWidth and not from any characters. With a top-left attachment, corner 0 coincides with the
  // location.
  ASSERT_EQ(pMText->getBoundingPoints(corners), eOk);
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_TRUE(near3(corners[1], corners[0] + OdGeVector3d(4, 0, 0)));
  EXPECT_TRUE(near3(corners[0], pMText->location()));

  // Rich text: unbalanced groups are refused and change nothing; Unicode
  // characters and what follows the document's group.
  pMText->setContents(OD_T("kept"));
  // The first string opens two groups and closes one; the next closes one more than it opens. Both
  // must fail before the contents are replaced, which is why the text "kept" is still there
  // afterwards.
  EXPECT_EQ(pMText->setContentsRTF(OD_T("{\\rtf1 {\\b open}")), eInvalidInput);
  EXPECT_EQ(pMText->setContentsRTF(OD_T("{\\rtf1 shut} }")), eInvalidInput);
  EXPECT_EQ(pMText->contents(), OdString(OD_T("kept")));
  EXPECT_EQ(pMText->setContentsRTF(OD_T("{\\rtf1\\uc1 \\u8364?5 \\u-10179?\\u-8704? \\{x\\}\\par} trailing")), eOk);
  EXPECT_EQ(pMText->contents(), OdString(OD_T("\u20ac5 \U0001f600 \\{x\\}")));

  // Single-line texts: corners, and aligned or fit texts between their points.
  OdDbTextPtr pText = OdDbText::createObject();
  pText->setTextString(OD_T("Yew"));
  pText->setHeight(1.0);
  ASSERT_EQ(pText->getBoundingPoints(corners), eOk);
  ASSERT_EQ(corners.size(), 4u);
  // The corners come in rows, not around the box: 0 and 1 are the upper left and right, 2 and 3
  // the lower left and right. Code that draws an outline from them has to visit them as 0, 1, 3,
  // 2.
  EXPECT_TRUE(near3(corners[2], OdGePoint3d::kOrigin));
  EXPECT_TRUE(near3(corners[0], OdGePoint3d(0, 1, 0)));
  EXPECT_TRUE(near3(corners[0] + (corners[3] - corners[2]), corners[1]));
  // The lower left corner is at the origin, so the x of the lower right one is the natural width
  // at height 1 and width factor 1. The distances below are multiples of it, which keeps the test
  // independent of the font's metrics.
  const double width = corners[3].x;
  pText->setHorizontalMode(OdDb::kTextAlign);
  pText->setAlignmentPoint(OdGePoint3d(0, 2 * width, 0));
  // An aligned text keeps its proportions and changes its height to fill the distance. The second
  // point is twice the natural width away, straight up, so height 1 becomes 2 and the rotation
  // becomes 90 degrees.
  pText->adjustAlignment();
  EXPECT_NEAR(pText->rotation(), kPi / 2, 1e-12);
  EXPECT_NEAR(pText->height(), 2.0, 1e-9);
  // A fit text keeps its height and changes the width factor instead. This step starts from the
  // height of 2 left by the aligned one: the text is then 2 * width long at factor 1, and has to
  // cover 4 * width.
  pText->setHorizontalMode(OdDb::kTextFit);
  pText->setRotation(0.0);
  pText->setAlignmentPoint(OdGePoint3d(4 * width, 0, 0));
  pText->adjustAlignment();
  EXPECT_NEAR(pText->rotation(), 0.0, 1e-12);
  EXPECT_NEAR(pText->widthFactor(), 2.0, 1e-9) << "twice the height, twice the distance: the width factor doubles";
}

// Checks that a line's parameter is its length from the start while an arc's parameter is its
// angle, and how each of them reacts to a transform.
TEST_F(EntityGeometryTest, LineAndArcCurveValues)
{
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setStartPoint(OdGePoint3d(1, 1, 0));
  pLine->setEndPoint(OdGePoint3d(4, 5, 0));
  double end = 0, dist = 0, param = 0;
  // From (1,1) to (4,5) the line spans 3 by 4, so its length and its end parameter are both 5. A
  // distance of 2.5 is then the midpoint, (1 + 1.5, 1 + 2).
  ASSERT_EQ(pLine->getEndParam(end), eOk);
  EXPECT_DOUBLE_EQ(end, 5.0);
  OdGePoint3d p;
  ASSERT_EQ(pLine->getPointAtDist(2.5, p), eOk);
  EXPECT_TRUE(near3(p, OdGePoint3d(2.5, 3, 0)));
  // (7,9) is the start plus twice the line's own vector, so it lies exactly on the extension. The
  // parameter lookup refuses it since it is past the end, whereas the closest-point call below,
  // asked to extend the line, returns the point itself.
  EXPECT_EQ(pLine->getParamAtPoint(OdGePoint3d(7, 9, 0), param), eInvalidInput);  // beyond the end
  ASSERT_EQ(pLine->getClosestPointTo(OdGePoint3d(7, 9, 0), p, true), eOk);
  EXPECT_TRUE(near3(p, OdGePoint3d(7, 9, 0)));
  // Lines take non-uniform scaling.
  ASSERT_EQ(pLine->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(2, 1, 1))), eOk);
  EXPECT_TRUE(near3(pLine->endPoint(), OdGePoint3d(8, 5, 0)));

  // Arc r 2 from 0 to 90 degrees.
  OdDbArcPtr pArc = OdDbArc::createObject();
  pArc->setRadius(2);
  pArc->setStartAngle(0);
  pArc->setEndAngle(kPi / 2);
  ASSERT_EQ(pArc->getDistAtParam(kPi / 2, dist), eOk);
  EXPECT_NEAR(dist, kPi, 1e-12);
  ASSERT_EQ(pArc->getEndPoint(p), eOk);
  EXPECT_TRUE(near3(p, OdGePoint3d(0, 2, 0)));
  double area = 0;
  // The area of an open arc is the segment between the arc and its chord, r * r / 2 * (angle -
  // sin(angle)). With r = 2 and 90 degrees that is 2 * (pi/2 - 1), about 1.14.
  pArc->getArea(area);
  EXPECT_NEAR(area, 2.0 * (kPi / 2 - 1.0), 1e-12);
  OdGeVector3d d;
  // The derivative is taken by angle, so its length is the radius: at angle 0 the arc heads along
  // +Y with length 2.
  ASSERT_EQ(pArc->getFirstDeriv(0.0, d), eOk);
  EXPECT_TRUE(d.isEqualTo(OdGeVector3d(0, 2, 0)));
  OdGeExtents3d ext;
  ASSERT_EQ(pArc->getGeomExtents(ext), eOk);
  EXPECT_TRUE(nearExt(ext, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 0)));

  // A mirror in the y axis keeps the arc's points: from (0,2) to (-2,0), counter-clockwise.
  OdGePlane mirrorPlane(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis);
  ASSERT_EQ(pArc->transformBy(OdGeMatrix3d::mirroring(mirrorPlane)), eOk);
  OdGePoint3d s, e;
  pArc->getStartPoint(s);
  pArc->getEndPoint(e);
  EXPECT_TRUE(near3(s, OdGePoint3d(0, 2, 0)));
  EXPECT_TRUE(near3(e, OdGePoint3d(-2, 0, 0)));
  EXPECT_EQ(pArc->normal(), OdGeVector3d::kZAxis);
}

// A circle refuses a stretch in place because it cannot become another class, but the copying call
// is free to return an ellipse. The refusal must also leave the original untouched, since the
// uniform scaling at the end starts from radius 3 and centre (1,2).
TEST_F(EntityGeometryTest, CirclesRefuseNonUniformScalingAndCopyIntoEllipses)
{
  OdDbCirclePtr pCircle = OdDbCircle::createObject();
  pCircle->setCenter(OdGePoint3d(1, 2, 0));
  pCircle->setRadius(3);
  OdGeExtents3d ext;
  ASSERT_EQ(pCircle->getGeomExtents(ext), eOk);
  EXPECT_TRUE(nearExt(ext, OdGePoint3d(-2, -1, 0), OdGePoint3d(4, 5, 0)));

  // The scaling is about the world origin, so the centre moves too: x goes from 1 to 2. The radii
  // become 3 * 2 = 6 and 3, which gives the area 18 * pi and an x range of 2 - 6 to 2 + 6.
  const OdGeMatrix3d stretch = OdGeMatrix3d::scaling(OdGeScale3d(2, 1, 1));
  EXPECT_EQ(pCircle->transformBy(stretch), eCannotScaleNonUniformly);
  EXPECT_EQ(pCircle->radius(), 3.0);  // unchanged
  OdDbEntityPtr pCopy;
  ASSERT_EQ(pCircle->getTransformedCopy(stretch, pCopy), eOk);
  OdDbEllipsePtr pEllipse = OdDbEllipse::cast(pCopy);
  ASSERT_FALSE(pEllipse.isNull());
  EXPECT_TRUE(near3(pEllipse->center(), OdGePoint3d(2, 2, 0)));
  EXPECT_NEAR(pEllipse->majorRadius(), 6.0, 1e-9);
  EXPECT_NEAR(pEllipse->minorRadius(), 3.0, 1e-9);
  double area = 0;
  pEllipse->getArea(area);
  EXPECT_NEAR(area, kPi * 18.0, 1e-9);
  ASSERT_EQ(pEllipse->getGeomExtents(ext), eOk);
  EXPECT_TRUE(nearExt(ext, OdGePoint3d(-4, -1, 0), OdGePoint3d(8, 5, 0), 1e-9));

  // Uniform scaling and rotation are taken.
  ASSERT_EQ(pCircle->transformBy(OdGeMatrix3d::scaling(2.0)), eOk);
  EXPECT_EQ(pCircle->radius(), 6.0);
  EXPECT_TRUE(near3(pCircle->center(), OdGePoint3d(2, 4, 0)));
}

// Grips of circles and arcs: a circle's centre moves it and a quadrant sets
// its radius (in its plane), a stretch takes its centre alone; an arc's
// centre moves it and its end and middle grips make the arc through the
// three, about the same normal; three points on a line are refused.
TEST_F(EntityGeometryTest, CircleAndArcGripsMoveAsDragged)
{
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->setRadius(10);
  ASSERT_EQ(circle->moveGripPointsAt(OdIntArray{0}, OdGeVector3d(3, 4, 0)), eOk);
  EXPECT_TRUE(near3(circle->center(), OdGePoint3d(3, 4, 0)));
  // Grip 0 is the centre and the quadrants follow from angle 0, so grip 2 is at (3,14). Dragged by
  // (0,5,7) it would reach (3,19,7); dropping the part along the normal leaves a distance of 15
  // from the centre (3,4).
  ASSERT_EQ(circle->moveGripPointsAt(OdIntArray{2}, OdGeVector3d(0, 5, 7)), eOk);
  EXPECT_NEAR(circle->radius(), 15.0, 1e-9) << "the quadrant at 90 degrees, out of the plane ignored";
  // Grip 1 is at (18,4), and this drag would put it exactly on the centre. A zero radius is
  // refused and the old one remains.
  EXPECT_EQ(circle->moveGripPointsAt(OdIntArray{1}, OdGeVector3d(-15, 0, 0)), eDegenerateGeometry);
  EXPECT_NEAR(circle->radius(), 15.0, 1e-9);
  OdGePoint3dArray stretch;
  ASSERT_EQ(circle->getStretchPoints(stretch), eOk);
  ASSERT_EQ(stretch.size(), 1u);
  ASSERT_EQ(circle->moveStretchPointsAt(OdIntArray{0}, OdGeVector3d(1, 0, 0)), eOk);
  EXPECT_TRUE(near3(circle->center(), OdGePoint3d(4, 4, 0)));
  EXPECT_NEAR(circle->radius(), 15.0, 1e-9);

  OdDbArcPtr arc = OdDbArc::createObject();
  arc->setRadius(10);  // from (10,0) through (0,10) to (-10,0)
  // Grip 3 is the arc's centre. Moving it by one unit carries the ends to (10,1) and (-10,1) and
  // the middle to (0,11), which are the positions the next drags start from.
  ASSERT_EQ(arc->moveGripPointsAt(OdIntArray{3}, OdGeVector3d(0, 1, 0)), eOk);
  EXPECT_TRUE(near3(arc->center(), OdGePoint3d(0, 1, 0)));
  // The middle goes to (0,6) while the ends stay. The half chord is 10 and the rise 5, so the
  // radius is (10 * 10 + 5 * 5) / (2 * 5) = 12.5.
  ASSERT_EQ(arc->moveGripPointsAt(OdIntArray{1}, OdGeVector3d(0, -5, 0)), eOk);
  OdGePoint3d start, end;
  arc->getStartPoint(start);
  arc->getEndPoint(end);
  EXPECT_TRUE(near3(start, OdGePoint3d(10, 1, 0)));
  EXPECT_TRUE(near3(end, OdGePoint3d(-10, 1, 0)));
  EXPECT_NEAR(arc->radius(), 12.5, 1e-9) << "through (10,1), (0,6) and (-10,1)";
  EXPECT_TRUE(arc->normal().isEqualTo(OdGeVector3d::kZAxis));
  // The middle dragged below the chord: the arc turns the other way, the normal stays.
  ASSERT_EQ(arc->moveGripPointsAt(OdIntArray{1}, OdGeVector3d(0, -10, 0)), eOk);
  EXPECT_TRUE(arc->normal().isEqualTo(OdGeVector3d::kZAxis));
  OdGePoint3d middle;
  arc->getPointAtParam(arc->startAngle() + arc->totalAngle() / 2, middle);
  EXPECT_TRUE(near3(middle, OdGePoint3d(0, -4, 0)));
  // This drag would place the middle at (0,1), in line with (10,1) and (-10,1), and no circle
  // passes through three such points.
  EXPECT_EQ(arc->moveGripPointsAt(OdIntArray{1}, OdGeVector3d(0, 5, 0)), eDegenerateGeometry) << "on the chord";
}

// Splits of circles, arcs and ellipses: the pieces run between the distinct
// cuts (a closed curve from its first cut round to it again; an open one from
// its start to its end, cuts at its ends left out); a closed curve needs a
// cut and an open one refuses a cut off it.
TEST_F(EntityGeometryTest, CircularAndEllipticalSplitsRunBetweenTheCuts)
{
  // Each maker returns the common curve pointer, so one table can hold all three kinds, and builds
  // a new object on every call so that no case sees another's changes.
  auto circle = [] {
    OdDbCirclePtr p = OdDbCircle::createObject();
    p->setRadius(2);
    return OdDbCurvePtr(p.get());
  };
  auto arc = [] {
    OdDbArcPtr p = OdDbArc::createObject();
    p->setRadius(2);
    p->setStartAngle(0);
    p->setEndAngle(kPi);
    return OdDbCurvePtr(p.get());
  };
  auto ellipse = [] {
    OdDbEllipsePtr p = OdDbEllipse::createObject();
    p->set(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d(2, 0, 0), 0.5);
    return OdDbCurvePtr(p.get());
  };
  struct Case
  {
    const char* name;
    std::function<OdDbCurvePtr()> make;
    std::vector<double> cuts;
    OdResult result;
    // Two points for each piece, in the order of the pieces. Cases that fail leave this empty, so
    // the size comparison in the loop also demands that a refused split returns no pieces.
    std::vector<OdGePoint3d> ends;  // start and end of each piece
  };
  // The cuts are listed out of order on purpose, since the split has to sort them and drop
  // repeats: pi, pi/2, pi/2 on the circle leaves two cuts and therefore two pieces. A cut at
  // parameter 0 counts on the closed ellipse, where it is a real place to cut, but not on the arc,
  // where it is already an end.
  const Case cases[] = {
    {"circle at two cuts, one given twice", circle, {kPi, kPi / 2, kPi / 2}, eOk,
     {{0, 2, 0}, {-2, 0, 0}, {-2, 0, 0}, {0, 2, 0}}},
    {"circle without a cut", circle, {}, eInvalidInput, {}},
    {"arc at its start and inside", arc, {kPi / 2, 0.0}, eOk, {{2, 0, 0}, {0, 2, 0}, {0, 2, 0}, {-2, 0, 0}}},
    {"arc at a cut off it", arc, {-1.0}, eInvalidInput, {}},
    {"ellipse at two cuts", ellipse, {kPi, 0.0}, eOk, {{2, 0, 0}, {-2, 0, 0}, {-2, 0, 0}, {2, 0, 0}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdGeDoubleArray at;
    for (double t : c.cuts)
      at.append(t);
    OdRxObjectPtrArray pieces;
    // The result is compared first, then the number of pieces, because the loop below indexes the
    // expected ends by piece.
    ASSERT_EQ(c.make()->getSplitCurves(at, pieces), c.result);
    ASSERT_EQ(pieces.size() * 2, c.ends.size());
    for (unsigned int i = 0; i < pieces.size(); ++i)
    {
      OdDbCurvePtr pPiece = OdDbCurve::cast(pieces[i]);
      ASSERT_FALSE(pPiece.isNull());
      OdGePoint3d s, e;
      ASSERT_EQ(pPiece->getStartPoint(s), eOk);
      ASSERT_EQ(pPiece->getEndPoint(e), eOk);
      EXPECT_TRUE(near3(s, c.ends[2 * i])) << "piece " << i;
      EXPECT_TRUE(near3(e, c.ends[2 * i + 1])) << "piece " << i;
    }
  }
}

// Each planar kind refuses a zero normal, naming itself, and keeps any other
// as its unit vector.
TEST_F(EntityGeometryTest, ZeroNormalsAreRefusedByKind)
{
  struct Case
  {
    const char* message;
    std::function<OdDbEntityPtr()> make;
    std::function<void(OdDbEntity*, const OdGeVector3d&)> setNormal;
    std::function<OdGeVector3d(const OdDbEntity*)> normal;
  };
// Setting and reading the normal goes through the concrete class, so each row gets functions that
// cast back to it. The casts hold because the same row's maker creates exactly that class; a row
// must never be used with an object from another one.
#define KIND_CASE(Class, message)                                                                  \
  {                                                                                                \
    message, [] { return OdDbEntityPtr(Class::createObject().get()); },                            \
      [](OdDbEntity* p, const OdGeVector3d& n) { static_cast<Class*>(p)->setNormal(n); },          \
      [](const OdDbEntity* p) { return static_cast<const Class*>(p)->normal(); }                   \
  }
  const Case cases[] = {
    KIND_CASE(OdDbLine, "The normal of a line cannot be a zero vector"),
    KIND_CASE(OdDbPoint, "The normal of a point cannot be a zero vector"),
    KIND_CASE(OdDbSolid, "The normal of a solid cannot be a zero vector"),
    KIND_CASE(OdDbPolyline, "The normal of a polyline cannot be a zero vector"),
    KIND_CASE(OdDb2dPolyline, "The normal of a polyline cannot be a zero vector"),
    KIND_CASE(OdDbBlockReference, "The normal of a block reference cannot be a zero vector"),
    KIND_CASE(OdDbHatch, "The normal of a hatch cannot be a zero vector"),
  };
#undef KIND_CASE
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.message);
    OdDbEntityPtr p = c.make();
    // The exception is caught by hand rather than with a throwing macro because both its code and
    // its text are checked. Arriving at the line after the call means that nothing was thrown,
    // which is reported as a failure.
    try
    {
      c.setNormal(p.get(), OdGeVector3d(0, 0, 0));
      ADD_FAILURE() << "a zero normal was taken";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), eInvalidInput);
      EXPECT_EQ(e.description(), OdString(c.message));
    }
    // The object that refused the zero vector is used again here, with a length of 4 to show that
    // the stored normal is scaled to unit length.
    c.setNormal(p.get(), OdGeVector3d(0, 0, 4));
    EXPECT_TRUE(c.normal(p.get()).isEqualTo(OdGeVector3d::kZAxis));
  }
}

// An ellipse is parametrised by its eccentric angle t, with points (2 cos t, sin t) here. That
// agrees with the true angle at 0 and 90 degrees but not in between, which is why the test
// converts at 45 degrees.
TEST_F(EntityGeometryTest, EllipseArcAnglesAndParameters)
{
  OdDbEllipsePtr p = OdDbEllipse::createObject();
  // a = 2, b = 1; the arc from angle 0 to 90 degrees.
  ASSERT_EQ(p->set(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d(2, 0, 0), 0.5, 0.0, kPi / 2), eOk);
  OdGePoint3d e;
  p->getEndPoint(e);
  EXPECT_TRUE(near3(e, OdGePoint3d(0, 1, 0)));
  // At 45 degrees the parameter is atan(2): tan(angle) = b sin t / (a cos t).
  EXPECT_NEAR(p->paramAtAngle(kPi / 4), std::atan(2.0), 1e-12);
  OdGePoint3d q;
  // At t = atan(2), about 63.4 degrees, both coordinates are 2 / sqrt(5), about 0.894. Equal x and
  // y confirm a true angle of 45 degrees without using the conversion formula again.
  ASSERT_EQ(p->getPointAtParam(p->paramAtAngle(kPi / 4), q), eOk);
  EXPECT_NEAR(q.x, q.y, 1e-12);
  double area = 0;
  p->getArea(area);
  // The segment between arc and chord, a * b / 2 * (t - sin(t)) with a = 2, b = 1 and t = pi/2.
  EXPECT_NEAR(area, 0.5 * 2.0 * (kPi / 2 - 1.0), 1e-12);
  // Reversing keeps the points and swaps the ends.
  ASSERT_EQ(p->reverseCurve(), eOk);
  OdGePoint3d s;
  p->getStartPoint(s);
  EXPECT_TRUE(near3(s, OdGePoint3d(0, 1, 0)));
  p->getEndPoint(e);
  EXPECT_TRUE(near3(e, OdGePoint3d(2, 0, 0)));
}

// Follows one shape through all the curve queries. A polyline parameter is the segment index plus
// the fraction along that segment, so the four closed sides run from 0 to 4 and 0.5 is the lowest
// point of the arc.
TEST_F(EntityGeometryTest, PolylineSegmentsLengthsAreaAndExplode)
{
  OdDbPolylinePtr p = bulgedSquare();
  EXPECT_EQ(p->segType(0), OdDbPolyline::kArc);
  EXPECT_EQ(p->segType(1), OdDbPolyline::kLine);
  OdGeCircArc3d arc;
  p->getArcSegAt(0, arc);
  EXPECT_TRUE(near3(arc.center(), OdGePoint3d(1, 0, 0)));
  EXPECT_NEAR(arc.radius(), 1.0, 1e-12);
  // Evaluating at the arc's own start angle must give the segment's first vertex, which checks the
  // direction of the arc and not just its circle.
  EXPECT_TRUE(near3(arc.evalPoint(arc.startAng()), OdGePoint3d(0, 0, 0)));
  OdGePoint3d mid;
  ASSERT_EQ(p->getPointAtParam(0.5, mid), eOk);
  EXPECT_TRUE(near3(mid, OdGePoint3d(1, -1, 0)));

  double end = 0, length = 0, area = 0, param = 0;
  p->getEndParam(end);
  EXPECT_EQ(end, 4.0);
  // Three straight sides of 2 and a half circle of radius 1 give 6 + pi. The area further down is
  // the square's 4 plus the half disc's pi/2, since the arc bulges outwards.
  p->getDistAtParam(end, length);
  EXPECT_NEAR(length, 6.0 + kPi, 1e-12);
  p->getArea(area);
  EXPECT_NEAR(area, 4.0 + kPi / 2, 1e-12);
  // (2,1) is halfway up the second side, which is segment 1, hence 1.5.
  ASSERT_EQ(p->getParamAtPoint(OdGePoint3d(2, 1, 0), param), eOk);
  EXPECT_NEAR(param, 1.5, 1e-12);

  OdGeExtents3d ext;
  ASSERT_EQ(p->getGeomExtents(ext), eOk);
  EXPECT_TRUE(nearExt(ext, OdGePoint3d(0, -1, 0), OdGePoint3d(2, 2, 0)));

  OdRxObjectPtrArray pieces;
  ASSERT_EQ(p->explode(pieces), eOk);
  ASSERT_EQ(pieces.size(), 4u);
  OdDbArcPtr pArc = OdDbArc::cast(pieces[0]);
  ASSERT_FALSE(pArc.isNull());
  EXPECT_NEAR(pArc->totalAngle(), kPi, 1e-12);
  OdGePoint3d s;
  pArc->getPointAtParam(pArc->startAngle() + kPi / 2, s);
  EXPECT_TRUE(near3(s, OdGePoint3d(1, -1, 0)));
  // The fourth piece is the closing side, which has no vertex pair of its own at the end of the
  // list; it would be missing if the closed flag were ignored.
  EXPECT_FALSE(OdDbLine::cast(pieces[3]).isNull());

  // Arcs do not survive non-uniform scaling; a mirror keeps the shape.
  EXPECT_EQ(p->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(1, 2, 1))), eCannotScaleNonUniformly);
  // The mirror turns y into -y, so the arc's bottom moves from (1,-1) to (1,1). With the normal
  // kept at +Z the bulge has to change sign for that, and the area stays positive although the
  // outline now runs clockwise.
  OdGePlane mirrorPlane(OdGePoint3d::kOrigin, OdGeVector3d::kYAxis);
  ASSERT_EQ(p->transformBy(OdGeMatrix3d::mirroring(mirrorPlane)), eOk);
  ASSERT_EQ(p->getPointAtParam(0.5, mid), eOk);
  EXPECT_TRUE(near3(mid, OdGePoint3d(1, 1, 0)));
  EXPECT_EQ(p->normal(), OdGeVector3d::kZAxis);
  p->getArea(area);
  EXPECT_NEAR(area, 4.0 + kPi / 2, 1e-12);

  // Reversed, the curve runs back along the same points.
  OdDbPolylinePtr r = bulgedSquare();
  ASSERT_EQ(r->reverseCurve(), eOk);
  // The vertices now run (0,2), (2,2), (2,0), (0,0), so the arc between (2,0) and (0,0) has become
  // the third segment and its middle is at 2.5. A bulge index of 4 is one past the last of the
  // four vertices and throws.
  ASSERT_EQ(r->getPointAtParam(2.5, mid), eOk);
  EXPECT_TRUE(near3(mid, OdGePoint3d(1, -1, 0)));
  EXPECT_THROW(r->getBulgeAt(4), OdError);
}

// An edge path names a segment by its selection marker (segment + 1).
TEST_F(EntityGeometryTest, PolylineEdgesAndClosestPointsAlongADirection)
{
  OdDbPolylinePtr p = bulgedSquare();
  OdDbArcPtr arc = OdDbArc::cast(p->subentPtr(OdDbFullSubentPath(OdDb::kEdgeSubentType, 1)));
  ASSERT_FALSE(arc.isNull());
  EXPECT_TRUE(near3(arc->center(), OdGePoint3d(1, 0, 0)));
  OdDbLinePtr line = OdDbLine::cast(p->subentPtr(OdDbFullSubentPath(OdDb::kEdgeSubentType, 2)));
  ASSERT_FALSE(line.isNull());
  EXPECT_TRUE(near3(line->startPoint(), OdGePoint3d(2, 0, 0)));
  EXPECT_TRUE(near3(line->endPoint(), OdGePoint3d(2, 2, 0)));
  // Markers 1 to 4 name the four sides, so 0 and 5 are the values just outside the range. They
  // give a null pointer rather than an exception, and so does a vertex path even though its marker
  // would be valid for an edge.
  EXPECT_TRUE(p->subentPtr(OdDbFullSubentPath(OdDb::kEdgeSubentType, 0)).isNull());
  EXPECT_TRUE(p->subentPtr(OdDbFullSubentPath(OdDb::kEdgeSubentType, 5)).isNull());
  EXPECT_TRUE(p->subentPtr(OdDbFullSubentPath(OdDb::kVertexSubentType, 1)).isNull());

  // Seen along the normal the plan distance decides; along (1,0,1) the point
  // (1.2,1,1) lies nearest the left side, and along (0,1,1) (1,-0.5,0.5) over
  // the arc's bottom.
  OdGePoint3d q;
  // In plan the point is at (1.2,1), which is 0.8 from the right side and 1.2 from the left, so
  // the right side wins.
  ASSERT_EQ(p->getClosestPointTo(OdGePoint3d(1.2, 1, 1), OdGeVector3d::kZAxis, q), eOk);
  EXPECT_TRUE(near3(q, OdGePoint3d(2, 1, 0)));
  // Following (1,0,1) back down to the polyline's plane moves the point from (1.2,1,1) to
  // (0.2,1,0), now much closer to the left side.
  ASSERT_EQ(p->getClosestPointTo(OdGePoint3d(1.2, 1, 1), OdGeVector3d(1, 0, 1), q), eOk);
  EXPECT_TRUE(near3(q, OdGePoint3d(0, 1, 0), 1e-6));
  // Going along (0,-1,-1) for 0.5 lands exactly on (1,-1,0), the lowest point of the arc. The
  // direction points down here, so the search must not depend on which way along the line it is
  // given.
  ASSERT_EQ(p->getClosestPointTo(OdGePoint3d(1, -0.5, 0.5), OdGeVector3d(0, -1, -1), q), eOk);
  EXPECT_TRUE(near3(q, OdGePoint3d(1, -1, 0), 1e-6));
  // A zero vector gives no direction to look along and is refused.
  EXPECT_EQ(p->getClosestPointTo(OdGePoint3d(), OdGeVector3d(), q), eInvalidInput);
}

TEST_F(EntityGeometryTest, PolylineNurbsMatchesTheSegments)
{
  OdDbPolylinePtr p = bulgedSquare();
  OdGeCurve3d* pCurve = nullptr;
  ASSERT_EQ(p->getOdGeCurve(pCurve), eOk);
  // The curve is handed over by raw pointer and the caller has to delete it, so it is owned at
  // once; a failing assertion further down would otherwise leak it.
  std::unique_ptr<OdGeCurve3d> curve(pCurve);
  // Every curve point lies on the polyline, and the half circle's bottom is reached.
  OdGeInterval range = curve->interval();
  double lowest = 1.0;
  // Both ends are sampled, 201 points in all. The NURBS parameter does not run evenly along the
  // curve, so shape is tested by asking whether the polyline accepts the point and not by
  // comparing parameters.
  for (int i = 0; i <= 200; ++i)
  {
    const OdGePoint3d q = curve->evalPoint(range.lowerBound() + range.length() * i / 200);
    double param = 0;
    EXPECT_EQ(p->getParamAtPoint(q, param), eOk);
    lowest = std::min(lowest, q.y);
  }
  // The tolerance is loose because the nearest sample may fall slightly beside the lowest point.
  // This check is needed since a curve that replaced the arc by its chord would never go below y =
  // 0.
  EXPECT_NEAR(lowest, -1.0, 1e-3);
}

TEST_F(EntityGeometryTest, HeavyPolylines)
{
  OdDb3dPolylinePtr p3 = OdDb3dPolyline::createObject();
  // The two segments measure 5 and 12, which gives the length of 17, and parameter 1.5 is halfway
  // up the second, at z = 6.
  for (const OdGePoint3d& q : {OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 0), OdGePoint3d(3, 4, 12)})
  {
    OdDb3dPolylineVertexPtr v = OdDb3dPolylineVertex::createObject();
    v->setPosition(q);
    p3->appendVertex(v);
  }
  double end = 0, length = 0;
  p3->getEndParam(end);
  EXPECT_EQ(end, 2.0);
  p3->getDistAtParam(end, length);
  EXPECT_NEAR(length, 17.0, 1e-9);
  OdGePoint3d q;
  p3->getPointAtParam(1.5, q);
  EXPECT_TRUE(near3(q, OdGePoint3d(3, 4, 6)));
  int count = 0;
  for (OdDbObjectIteratorPtr it = p3->vertexIterator(); !it->done(); it->step())
    ++count;
  EXPECT_EQ(count, 3);

  // Fitting: control vertices stay, the curve runs through the fit vertices
  // from the first control vertex to the last.
  p3->splineFit(OdDb::k3dCubicSplinePoly, 8);
  EXPECT_EQ(p3->polyType(), OdDb::k3dCubicSplinePoly);
  OdGeCurve3d* pCurve = nullptr;
  ASSERT_EQ(p3->getOdGeCurve(pCurve), eOk);
  std::unique_ptr<OdGeCurve3d> curve(pCurve);
  ASSERT_EQ(curve->type(), OdGe::kNurbCurve3d);
  // A cubic needs at least four control points. With three, the degree has to drop to 2 even
  // though the polyline still reports the cubic type it was asked for.
  EXPECT_EQ(static_cast<OdGeNurbCurve3d*>(pCurve)->degree(), 2);  // three control points
  OdGePoint3d s, e;
  p3->getStartPoint(s);
  p3->getEndPoint(e);
  EXPECT_TRUE(near3(s, OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(near3(e, OdGePoint3d(3, 4, 12)));
  // Straightening removes the vertices that the fitting added, so the count is back to the three
  // control vertices.
  p3->straighten();
  EXPECT_EQ(p3->numVerts(), 3u);

  // A 2D polyline with a bulge explodes like the lightweight one.
  OdDb2dPolylinePtr p2 = OdDb2dPolyline::createObject();
  for (int i = 0; i < 2; ++i)
  {
    OdDb2dVertexPtr v = OdDb2dVertex::createObject();
    v->setPosition(OdGePoint3d(2 * i, 0, 0));
    v->setBulge(i == 0 ? 1.0 : 0.0);
    p2->appendVertex(v);
  }
  // The vertices were given z = 0; the elevation set afterwards is what puts the exploded arc's
  // centre at z = 3. The polyline is open, so two vertices make a single piece.
  p2->setElevation(3);
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(p2->explode(pieces), eOk);
  ASSERT_EQ(pieces.size(), 1u);
  OdDbArcPtr pArc = OdDbArc::cast(pieces[0]);
  ASSERT_FALSE(pArc.isNull());
  EXPECT_TRUE(near3(pArc->center(), OdGePoint3d(1, 0, 3)));
}

TEST_F(EntityGeometryTest, SplineEditingKeepsTheCurve)
{
  OdDbSplinePtr p = OdDbSpline::createObject();
  OdGePoint3dArray ctrl = points3d({OdGePoint3d(0, 0, 0),
                                    OdGePoint3d(1, 2, 0),
                                    OdGePoint3d(3, 2, 0),
                                    OdGePoint3d(4, 0, 0)});
  OdGeDoubleArray knots;
  // The knot count must be control points + degree + 1, here 4 + 2 + 1 = 7. The repeated end knots
  // make the curve start and end on its outer control points.
  for (double k : {0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 2.0})
    knots.append(k);
  ASSERT_EQ(p->setNurbsData(2, false, false, false, ctrl, knots, OdGeDoubleArray()), eOk);
  ASSERT_EQ(p->numControlPoints(), 4);
  // Bad data is refused: a knot count that does not match.
  knots.removeLast();
  EXPECT_EQ(p->setNurbsData(2, false, false, false, ctrl, knots, OdGeDoubleArray()), eInvalidInput);
  EXPECT_EQ(p->numKnots(), 7);

  // Samples at 0, 0.5, 1, 1.5 and 2 cover both ends, the inner knot and a point in each span.
  // Comparing at equal parameters after the degree is raised checks the parametrisation as well as
  // the shape.
  OdGePoint3d before[5];
  for (int i = 0; i < 5; ++i)
    p->getPointAtParam(0.5 * i, before[i]);
  EXPECT_TRUE(near3(before[4], OdGePoint3d(4, 0, 0)));
  ASSERT_EQ(p->elevateDegree(3), eOk);
  EXPECT_EQ(p->degree(), 3);
  for (int i = 0; i < 5; ++i)
  {
    OdGePoint3d q;
    p->getPointAtParam(0.5 * i, q);
    EXPECT_TRUE(near3(q, before[i], 1e-9)) << i;
  }

  OdRxObjectPtrArray pieces;
  OdGeDoubleArray at;
  at.append(1.0);
  ASSERT_EQ(p->getSplitCurves(at, pieces), eOk);
  ASSERT_EQ(pieces.size(), 2u);
  // The first piece keeps the original's parameters: it ends at the sample taken at 1, and its own
  // parameter 0.5 still gives the sample taken at 0.5.
  OdDbSplinePtr pFirst = OdDbSpline::cast(pieces[0]);
  OdGePoint3d s, e;
  pFirst->getStartPoint(s);
  pFirst->getEndPoint(e);
  EXPECT_TRUE(near3(s, before[0]));
  EXPECT_TRUE(near3(e, before[2]));
  OdGePoint3d q;
  pFirst->getPointAtParam(0.5, q);
  EXPECT_TRUE(near3(q, before[1], 1e-9));

  ASSERT_EQ(p->reverseCurve(), eOk);
  p->getStartPoint(s);
  EXPECT_TRUE(near3(s, OdGePoint3d(4, 0, 0)));

  // Fit data: the curve passes through the fit points with the given end tangents.
  OdGePoint3dArray fit = points3d({OdGePoint3d(0, 0, 0), OdGePoint3d(2, 3, 0), OdGePoint3d(5, 1, 0)});
  ASSERT_EQ(p->setFitData(fit, 3, 0.0, OdGeVector3d(1, 0, 0), OdGeVector3d(0, -1, 0)), eOk);
  EXPECT_EQ(p->type(), OdDbSpline::kFitPoints);
  // Index 3 equals the number of fit points, so inserting there appends after the last one.
  ASSERT_EQ(p->insertFitPointAt(3, OdGePoint3d(6, 4, 0)), eOk);
  EXPECT_EQ(p->numFitPoints(), 4);
  for (const OdGePoint3d& f : {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 3, 0), OdGePoint3d(5, 1, 0), OdGePoint3d(6, 4, 0)})
  {
    OdGePoint3d c;
    p->getClosestPointTo(f, c);
    EXPECT_TRUE(near3(c, f, 1e-7));
  }
  OdGeVector3d d;
  double sp = 0;
  p->getStartParam(sp);
  p->getFirstDeriv(sp, d);
  // The derivative is normalised first: the given end tangent fixes the direction at the start,
  // and nothing is claimed about its length.
  EXPECT_TRUE(d.normal().isEqualTo(OdGeVector3d::kXAxis, OdGeTol(1e-9)));
  // Moving a control point drops the fit data.
  ASSERT_EQ(p->setControlPointAt(1, OdGePoint3d(1, 1, 1)), eOk);
  EXPECT_EQ(p->type(), OdDbSpline::kControlPoints);
}

// Takes one reference through placing, exploding, decomposing, stretching and erasing. The block
// holds a unit line and a circle of default radius 1, in that order, and the exploded pieces are
// indexed by that order.
TEST_F(EntityGeometryTest, BlockReferenceTransformExtentsAndExplode)
{
  OdDbObjectId blockId;
  {
    // The scope closes the block record, which is open for writing, before the reference starts to
    // read the block through its id.
    OdDbBlockTableRecordPtr pBlock = addBlock(OD_T("Tree"));
    blockId = pBlock->objectId();
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setEndPoint(OdGePoint3d(1, 0, 0));
    pBlock->appendOdDbEntity(pLine);
    OdDbCirclePtr pCircle = OdDbCircle::createObject();
    pBlock->appendOdDbEntity(pCircle);
  }
  OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
  pRef->setBlockTableRecord(blockId);
  pRef->setPosition(OdGePoint3d(10, 0, 0));
  pRef->setScaleFactors(OdGeScale3d(2));
  pRef->setRotation(kPi / 2);
  const OdDbObjectId refId = append(pRef);

  OdGeExtents3d ext;
  // Scaled by 2 the circle has radius 2 about (10,0), which sets the whole box. The line's end
  // goes from (1,0) to (2,0), turns to (0,2) and lands at (10,2), inside it.
  ASSERT_EQ(pRef->getGeomExtents(ext), eOk);
  EXPECT_TRUE(nearExt(ext, OdGePoint3d(8, -2, 0), OdGePoint3d(12, 2, 0)));
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(pRef->explode(pieces), eOk);
  ASSERT_EQ(pieces.size(), 2u);
  OdDbLinePtr pLine = OdDbLine::cast(pieces[0]);
  EXPECT_TRUE(near3(pLine->endPoint(), OdGePoint3d(10, 2, 0)));
  EXPECT_EQ(OdDbCircle::cast(pieces[1])->radius(), 2.0);

  // The block transform decomposes back into the same fields.
  const OdGeMatrix3d m = pRef->blockTransform();
  OdDbBlockReferencePtr pOther = OdDbBlockReference::createObject();
  pOther->setBlockTableRecord(blockId);
  ASSERT_EQ(pOther->setBlockTransform(m), eOk);
  EXPECT_TRUE(near3(pOther->position(), OdGePoint3d(10, 0, 0)));
  EXPECT_NEAR(pOther->rotation(), kPi / 2, 1e-12);
  EXPECT_TRUE(pOther->scaleFactors().isEqualTo(OdGeScale3d(2)));
  // Skewed axes cannot be a block reference.
  OdGeMatrix3d skew;
  // A 1 at row 0, column 1 of the identity tilts the y axis to (1,1,0), no longer at right angles
  // to x. Position, rotation and three scale factors cannot describe that, so the transform is
  // refused and the old position kept.
  skew(0, 1) = 1.0;
  EXPECT_EQ(pOther->setBlockTransform(skew), eCannotScaleNonUniformly);
  EXPECT_TRUE(near3(pOther->position(), OdGePoint3d(10, 0, 0)));

  // Non-uniform scale: the circle comes out as an ellipse; a text in the block refuses the explode.
  ASSERT_EQ(pRef->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(1, 3, 1), OdGePoint3d(10, 0, 0))), eOk);
  EXPECT_TRUE(pRef->scaleFactors().isEqualTo(OdGeScale3d(6, 2, 2)));
  pieces.clear();
  ASSERT_EQ(pRef->explode(pieces), eOk);
  OdDbEllipsePtr pEllipse = OdDbEllipse::cast(pieces[1]);
  ASSERT_FALSE(pEllipse.isNull());
  EXPECT_NEAR(pEllipse->majorRadius(), 6.0, 1e-9);
  EXPECT_NEAR(pEllipse->minorRadius(), 2.0, 1e-9);
  {
    // The scope closes the block again before the explode reads it. The text is appended last,
    // behind two entities that can be exploded.
    OdDbBlockTableRecordPtr pBlock = blockId.safeOpenObject(OdDb::kForWrite);
    OdDbTextPtr pText = OdDbText::createObject();
    pText->setTextString(OD_T("Oak"));
    pBlock->appendOdDbEntity(pText);
  }
  pieces.clear();
  EXPECT_EQ(pRef->explode(pieces), eCannotScaleNonUniformly);
  // The line and the circle come before the text, yet nothing is returned: an explode that fails
  // must not hand out part of the block.
  EXPECT_TRUE(pieces.isEmpty());

  // The block knows its reference; attributes go with the reference.
  OdDbAttributePtr pAttr = OdDbAttribute::createObject();
  pAttr->setTag(OD_T("H"));
  pAttr->setPosition(OdGePoint3d(10, 0, 0));
  const OdDbObjectId attrId = pRef->appendAttribute(pAttr);
  // The attribute and the reference are released here so that they are closed before being opened
  // again by id, the reference for writing.
  pAttr.release();
  pRef.release();
  {
    OdDbBlockTableRecordPtr pBlock = blockId.safeOpenObject();
    OdDbObjectIdArray refs;
    pBlock->getBlockReferenceIds(refs);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0], refId);
  }
  {
    OdDbBlockReferencePtr p = refId.safeOpenObject(OdDb::kForWrite);
    ASSERT_EQ(p->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 5, 0))), eOk);
  }
  // The translation was applied to the reference alone, so the attribute's move from y = 0 to y =
  // 5 shows that the reference passes its transforms on. Erasing it below reaches the attribute in
  // the same way.
  EXPECT_TRUE(near3(OdDbAttribute::cast(attrId.safeOpenObject())->position(), OdGePoint3d(10, 5, 0)));
  {
    OdDbObjectPtr p = refId.safeOpenObject(OdDb::kForWrite);
    ASSERT_EQ(p->erase(), eOk);
  }
  EXPECT_TRUE(attrId.isErased());
}

// A cloned reference must get attributes of its own. Sharing the original's ids would let an edit
// or an erase of one reference affect the other.
TEST_F(EntityGeometryTest, BlockReferenceDeepCloneTakesItsAttributes)
{
  const OdDbObjectId blockId = addBlock(OD_T("Sign"))->objectId();
  OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
  pRef->setBlockTableRecord(blockId);
  const OdDbObjectId refId = append(pRef);
  OdDbAttributePtr pAttr = OdDbAttribute::createObject();
  pAttr->setTag(OD_T("NAME"));
  pAttr->setTextString(OD_T("North gate"));
  const OdDbObjectId attrId = pRef->appendAttribute(pAttr);
  pAttr.release();
  pRef.release();

  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
  OdDbObjectIdArray ids;
  ids.append(refId);
  m_pDb->deepCloneObjects(ids, m_pDb->getModelSpaceId(), *pMap);
  // The pair goes in holding just the key. compute fills in the value and returns false when the
  // key was not part of the cloning, so it is asserted before the value is used.
  OdDbIdPair pair(refId);
  ASSERT_TRUE(pMap->compute(pair));
  OdDbBlockReferencePtr pClone = pair.value().safeOpenObject();
  ASSERT_EQ(pClone->attributeIds().size(), 1u);
  const OdDbObjectId cloneAttrId = pClone->attributeIds()[0];
  EXPECT_NE(cloneAttrId, attrId);
  OdDbAttributePtr pCloneAttr = cloneAttrId.safeOpenObject();
  EXPECT_EQ(pCloneAttr->textString(), OdString(OD_T("North gate")));
  // A copied attribute that still named the original reference as its owner would pass the checks
  // on id and text, so the owner is compared separately.
  EXPECT_EQ(pCloneAttr->ownerId(), pClone->objectId());
}

// The attribute iterator walks both ways, passes over erased attributes and,
// once it has run off an end, stays done whichever way it is stepped.
TEST_F(EntityGeometryTest, BlockReferenceAttributeIteratorStaysDoneOffItsEnds)
{
  OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
  append(pRef);
  OdDbObjectIdArray attrIds;
  for (const OdChar* tag : {OD_T("A"), OD_T("B"), OD_T("C")})
  {
    OdDbAttributePtr pAttr = OdDbAttribute::createObject();
    pAttr->setTag(tag);
    attrIds.append(pRef->appendAttribute(pAttr));
  }
  {
    OdDbObjectPtr p = attrIds[1].safeOpenObject(OdDb::kForWrite);
    ASSERT_EQ(p->erase(), eOk);
  }
  OdDbObjectIteratorPtr it = pRef->attributeIterator();
  std::vector<OdDbObjectId> seen;
  for (; !it->done(); it->step())
    seen.push_back(it->objectId());
  EXPECT_EQ(seen, (std::vector<OdDbObjectId>{attrIds[0], attrIds[2]}));
  // With the iterator past its end there is no current attribute, so the entity is a null pointer;
  // a backward step from there does not return to C.
  EXPECT_TRUE(it->entity().isNull());
  it->step(false);
  EXPECT_TRUE(it->done());

  // Starting backwards is how the iterator is set on the last attribute. One step then goes from C
  // over the erased B to A, and the next runs off the front.
  it->start(false);
  ASSERT_FALSE(it->done());
  EXPECT_EQ(OdDbAttribute::cast(it->entity())->tag(), OdString(OD_T("C")));
  it->step(false);
  EXPECT_EQ(it->objectId(), attrIds[0]);
  it->step(false);
  EXPECT_TRUE(it->done());
  it->step(true);
  EXPECT_TRUE(it->done());
  EXPECT_TRUE(it->objectId().isNull());
  // Seeking gives a finished iterator a position again, which stepping does not.
  EXPECT_TRUE(it->seek(attrIds[2]));
  EXPECT_EQ(it->objectId(), attrIds[2]);
}

// The expected values are built up loop by loop, and the loops added early count in all later
// areas and extents.
TEST_F(EntityGeometryTest, HatchAreaFromItsLoops)
{
  OdDbHatchPtr p = OdDbHatch::createObject();
  OdGePoint2dArray square;
  for (const OdGePoint2d& q : {OdGePoint2d(0, 0), OdGePoint2d(2, 0), OdGePoint2d(2, 2), OdGePoint2d(0, 2)})
    square.append(q);
  // The empty bulge array means straight sides. The circle of radius 0.5 added next takes pi/4 off
  // the square's 4.
  p->appendLoop(OdDbHatch::kExternal, square, OdGeDoubleArray());
  OdDbHatchEdgeArray hole;
  hole.append(OdDbHatchEdge::arc(OdGePoint2d(1, 1), 0.5, 0.0, 2 * kPi, false));
  p->appendLoop(OdDbHatch::kDefault, hole);
  double area = 0;
  ASSERT_EQ(p->getArea(area), eOk);
  EXPECT_NEAR(area, 4.0 - kPi / 4, 1e-12);

  // A separate island: a half ellipse (a 2, b 1) closed by its diameter.
  OdDbHatchEdgeArray island;
  // The half ellipse runs from (12,0) over the top to (8,0) and the line leads back to (12,0), so
  // the edges join end to end in the order given. Its area is pi * 2 * 1 / 2 = pi, added because
  // it lies apart from the square.
  island.append(OdDbHatchEdge::ellipse(OdGePoint2d(10, 0), OdGeVector2d(2, 0), 0.5, 0.0, kPi));
  island.append(OdDbHatchEdge::line(OdGePoint2d(8, 0), OdGePoint2d(12, 0)));
  p->appendLoop(OdDbHatch::kExternal, island);
  EXPECT_NEAR(p->loopArea(2), kPi, 1e-12);
  p->getArea(area);
  EXPECT_NEAR(area, 4.0 - kPi / 4 + kPi, 1e-12);

  // Rotated by 90 degrees and scaled by 2, the areas grow by 4 and the pattern turns along.
  p->setPattern(OdDbHatch::kPreDefined, OD_T("ANSI31"));
  // Together the two matrices send (x,y) to (-2y, 2x). The square's top at y = 2 becomes the
  // smallest x, -4, and the island's far end at x = 12 becomes the largest y, 24.
  ASSERT_EQ(p->transformBy(OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis) * OdGeMatrix3d::scaling(2.0)), eOk);
  p->getArea(area);
  EXPECT_NEAR(area, 4.0 * (4.0 - kPi / 4 + kPi), 1e-9);
  EXPECT_NEAR(p->patternAngle(), kPi / 2, 1e-12);
  EXPECT_NEAR(p->patternScale(), 2.0, 1e-12);
  OdGeExtents3d ext;
  ASSERT_EQ(p->getGeomExtents(ext), eOk);
  EXPECT_NEAR(ext.minPoint().x, -4.0, 1e-9);
  EXPECT_NEAR(ext.maxPoint().y, 24.0, 1e-9);
  // Curved loops refuse non-uniform scaling.
  EXPECT_EQ(p->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(1, 2, 1))), eCannotScaleNonUniformly);

  EXPECT_THROW(p->setPattern(OdDbHatch::kPreDefined, OD_T("NO_SUCH_PATTERN")), OdError);
  EXPECT_THROW(p->setGradient(OdDbHatch::kPreDefinedGradient, OD_T("RAINBOW")), OdError);
  p->setGradient(OdDbHatch::kPreDefinedGradient, OD_T("linear"));
  // The name was given in lower case and reads back in capitals, so it is matched without regard
  // to case and stored in its listed form.
  EXPECT_EQ(p->gradientName(), OdString(OD_T("LINEAR")));
  EXPECT_TRUE(p->isGradient());
}

// Plane curves given as loop edges: a composite gives its pieces in order, a
// plane NURBS curve one spline edge.
TEST_F(EntityGeometryTest, HatchLoopsTakeCompositesPieceByPieceAndPlaneSplines)
{
  OdGeCurve2dPtrArray pieces;
  pieces.append(OdSharedPtr<OdGeCurve2d>(new OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(4, 0))));
  pieces.append(OdSharedPtr<OdGeCurve2d>(new OdGeLineSeg2d(OdGePoint2d(4, 0), OdGePoint2d(4, 4))));
  OdGeCompositeCurve2d composite;
  composite.setCurveList(pieces);
  OdGePoint2dArray poles;
  for (const OdGePoint2d& q : {OdGePoint2d(4, 4), OdGePoint2d(0, 4), OdGePoint2d(0, 0)})
    poles.append(q);
  OdGeDoubleArray knots;
  for (double k : {0.0, 0.0, 1.0, 2.0, 2.0})
    knots.append(k);
  // Degree 1 with three poles needs 3 + 1 + 1 = 5 knots. The curve runs along the top and left
  // sides, from (4,4) to (0,0), and closes the loop begun by the composite.
  OdGeNurbCurve2d back(1, OdGeKnotVector(knots), poles);
  OdDbHatch::EdgeArray edges;
  // The array holds plain pointers to local objects, so both curves have to stay alive until the
  // loop has been appended.
  edges.append(&composite);
  edges.append(&back);
  OdDbHatchPtr p = OdDbHatch::createObject();
  p->appendLoop(OdDbHatch::kExternal, edges);
  ASSERT_EQ(p->numLoops(), 1);
  OdInt32 type = 0;
  OdDbHatchEdgeArray loop;
  p->getLoopAt(0, type, loop);
  ASSERT_EQ(loop.size(), 3u);
  EXPECT_EQ(loop[0].type, OdDbHatchEdge::kLine);
  EXPECT_EQ(loop[1].type, OdDbHatchEdge::kLine);
  EXPECT_TRUE(loop[1].end.isEqualTo(OdGePoint2d(4, 4)));
  ASSERT_EQ(loop[2].type, OdDbHatchEdge::kSpline);
  EXPECT_EQ(loop[2].controlPoints.size(), 3u);
  // The knots run from 0 to 2, and at knot value 1 the curve would be at (0,4). The expected (0,0)
  // shows that an edge is evaluated by a fraction from 0 to 1 over its whole length.
  EXPECT_TRUE(loop[2].pointAt(1.0).isEqualTo(OdGePoint2d(0, 0), OdGeTol(1e-9)));
}

TEST_F(EntityGeometryTest, HatchPatternManager)
{
  // The manager is one shared instance, so patterns added here would outlive the test. The lookup
  // of BRICKS before it is appended relies on no earlier test having left it behind.
  OdHatchPatternManager& manager = OdHatchPatternManager::instance();
  OdHatchPattern pattern;
  ASSERT_EQ(manager.retrievePattern(OdDbHatch::kPreDefined, OD_T("angle"), OdDb::kEnglish, pattern), eOk);
  ASSERT_EQ(pattern.size(), 2u);
  EXPECT_NEAR(pattern[1].m_dLineAngle, kPi / 2, 1e-12);
  ASSERT_EQ(manager.retrievePattern(OdDbHatch::kPreDefined, OD_T("ANSI31"), OdDb::kMetric, pattern), eOk);
  // The spacing of 0.125 is in inches, so asking for the metric set multiplies it by 25.4 and
  // gives 3.175.
  EXPECT_NEAR(pattern[0].m_patternOffset.y, 0.125 * 25.4, 1e-12);
  EXPECT_EQ(manager.retrievePattern(OdDbHatch::kCustomDefined, OD_T("BRICKS"), OdDb::kMetric, pattern), eKeyNotFound);
  OdHatchPattern bricks;
  bricks.append(OdHatchPatternLine());
  manager.appendPattern(OdDbHatch::kCustomDefined, OD_T("BRICKS"), OdDb::kMetric, bricks);
  EXPECT_TRUE(manager.hasPattern(OdDbHatch::kCustomDefined, OD_T("bricks"), OdDb::kMetric));
  // Clearing drops the custom pattern but must leave the predefined ones, which is checked with
  // SOLID.
  manager.clear();
  EXPECT_FALSE(manager.hasPattern(OdDbHatch::kCustomDefined, OD_T("BRICKS"), OdDb::kMetric));
  EXPECT_TRUE(manager.hasPattern(OdDbHatch::kPreDefined, OD_T("SOLID"), OdDb::kMetric));
}

TEST_F(EntityGeometryTest, TextsAndLights)
{
  OdDbTextPtr pText = OdDbText::createObject();
  pText->setPosition(OdGePoint3d(1, 0, 0));
  pText->setHeight(2);
  EXPECT_EQ(pText->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(2, 1, 1))), eCannotScaleNonUniformly);
  // The scaling applies first: (1,0) goes to (3,0) and the turn takes it to (0,3). The height
  // grows by the same factor, from 2 to 6.
  ASSERT_EQ(pText->transformBy(OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis) * OdGeMatrix3d::scaling(3.0)),
            eOk);
  EXPECT_TRUE(near3(pText->position(), OdGePoint3d(0, 3, 0)));
  EXPECT_NEAR(pText->height(), 6.0, 1e-12);
  EXPECT_NEAR(pText->rotation(), kPi / 2, 1e-12);

  OdDbMTextPtr pMText = OdDbMText::createObject();
  // The font table is a group of its own and its name must not leak into the text. \'f6 is a
  // character given by its hexadecimal code, and the \par between the words becomes \P while the
  // last one adds nothing. contents keeps the formatting codes and escapes, whereas text resolves
  // them into a newline and bare braces.
  pMText->setContentsRTF(OD_T("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hello\\par W\\'f6rld \\{1\\}\\par}"));
  EXPECT_EQ(pMText->contents(), OdString(OD_T("Hello\\PW\u00f6rld \\{1\\}")));
  EXPECT_EQ(pMText->text(), OdString(OD_T("Hello\nW\u00f6rld {1}")));
  pMText->setContentsRTF(OD_T("plain \\P text"));
  EXPECT_EQ(pMText->contents(), OdString(OD_T("plain \\P text")));
  // The result starts with 11/2 because a literal 1 follows the alignment code and the stacked
  // fraction 1/2 comes straight after it. Colour code and braces vanish, leaving their text.
  EXPECT_EQ(OdDbMText::plainTextOf(OD_T("\\A1;1\\S1/2;\\~m{\\C1;red}")), OdString(OD_T("11/2 mred")));

  OdDbLightPtr pLight = OdDbLight::createObject();
  // The hotspot lies inside the falloff cone, so an angle of 1.0 against a falloff of 0.5 is
  // refused.
  EXPECT_EQ(pLight->setHotspotAndFalloff(1.0, 0.5), eInvalidInput);
  pLight->setLampColorType(OdDbLight::kKelvin);
  // 6600 kelvin is close to neutral white, so red and blue are both near the top; at 2000 the
  // light is a deep orange and blue nearly disappears. Blue is checked against bounds because it
  // comes from an approximation.
  pLight->setLampColorTemp(6600);
  const OdCmEntityColor white = pLight->resultingColor().entityColor();
  EXPECT_EQ(white.red(), 255);
  EXPECT_GT(white.blue(), 250);
  pLight->setLampColorTemp(2000);
  const OdCmEntityColor warm = pLight->resultingColor().entityColor();
  EXPECT_EQ(warm.red(), 255);
  EXPECT_LT(warm.blue(), 60);
}

// Both kinds of planar polyline take a transform by one rule: positions
// mapped into the new plane, bulges negated by a mirror, widths and
// thickness scaled by a uniform map, arcs refused by a map that is not.
TEST_F(EntityGeometryTest, BothPlanarPolylinesTransformByOneRule)
{
  const OdGePoint2d points[] = {OdGePoint2d(0, 0), OdGePoint2d(2, 0), OdGePoint2d(2, 1)};
  const double bulges[] = {0.5, 0.0, 0.0};
  // Builds the same shape in both classes, with widths that differ between start and end so that
  // swapping them would show.
  auto make = [&](bool withArcs, OdDbPolylinePtr& pLight, OdDb2dPolylinePtr& pHeavy) {
    pLight = OdDbPolyline::createObject();
    pHeavy = OdDb2dPolyline::createObject();
    for (unsigned int i = 0; i < 3; ++i)
    {
      const double bulge = withArcs ? bulges[i] : 0.0;
      pLight->addVertexAt(i, points[i], bulge, 0.25, 0.5);
      OdDb2dVertexPtr v = OdDb2dVertex::createObject();
      v->setPosition(OdGePoint3d(points[i].x, points[i].y, 0));
      v->setBulge(bulge);
      v->setStartWidth(0.25);
      v->setEndWidth(0.5);
      pHeavy->appendVertex(v);
    }
    pLight->setThickness(2.0);
    pHeavy->setThickness(2.0);
    pLight->setElevation(3.0);
    pHeavy->setElevation(3.0);
  };
  struct Case
  {
    const char* what;
    OdGeMatrix3d xform;
    bool withArcs;
    OdResult expected;
    // The factor expected for widths and thickness, and the sign expected for bulges. A stretch
    // has no single factor, so a straight polyline keeps its widths and thickness, hence 1.0 in
    // that row.
    double widthScale, bulgeSign;
  };
  const Case cases[] = {
    {"moved and turned",
     OdGeMatrix3d::translation(OdGeVector3d(5, 6, 7)) * OdGeMatrix3d::rotation(0.5, OdGeVector3d::kZAxis), true, eOk,
     1.0, 1.0},
    {"scaled by 2", OdGeMatrix3d::scaling(2.0, OdGePoint3d(1, 1, 0)), true, eOk, 2.0, 1.0},
    {"mirrored", OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kYAxis)), true, eOk, 1.0, -1.0},
    {"stretched, straight", OdGeMatrix3d::scaling(OdGeScale3d(1, 2, 1)), false, eOk, 1.0, 1.0},
    {"stretched, with an arc", OdGeMatrix3d::scaling(OdGeScale3d(1, 2, 1)), true, eCannotScaleNonUniformly, 1.0, 1.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    OdDbPolylinePtr pLight;
    OdDb2dPolylinePtr pHeavy;
    make(c.withArcs, pLight, pHeavy);
    // World positions from before the transform, so that the expected ones come from applying the
    // matrix directly and not from either class.
    OdGePoint3dArray before;
    for (unsigned int i = 0; i < 3; ++i)
    {
      OdGePoint3d p;
      pLight->getPointAt(i, p);
      before.append(p);
    }
    ASSERT_EQ(pLight->transformBy(c.xform), c.expected);
    ASSERT_EQ(pHeavy->transformBy(c.xform), c.expected);
    // When the transform is refused, every expectation below falls back to the values as built,
    // which also proves that nothing was changed halfway.
    const bool moved = c.expected == eOk;
    EXPECT_TRUE(pLight->normal().isEqualTo(pHeavy->normal(), OdGeTol(1e-12)));
    EXPECT_NEAR(pLight->elevation(), pHeavy->elevation(), 1e-12);
    EXPECT_NEAR(pLight->thickness(), moved ? 2.0 * c.widthScale : 2.0, 1e-12);
    EXPECT_NEAR(pHeavy->thickness(), pLight->thickness(), 1e-12);
    for (unsigned int i = 0; i < 3; ++i)
    {
      OdGePoint3d light;
      pLight->getPointAt(i, light);
      OdDb2dVertexPtr v = pHeavy->vertexAt(i);
      // Vertices of the heavy kind are stored in the plane's own coordinates, so the polyline has
      // to convert them before they can be compared with world points.
      EXPECT_TRUE(near3(pHeavy->vertexPosition(v), light)) << i;
      EXPECT_TRUE(near3(light, moved ? c.xform * before[i] : before[i])) << i;
      const double bulge = (c.withArcs ? bulges[i] : 0.0) * (moved ? c.bulgeSign : 1.0);
      EXPECT_NEAR(pLight->getBulgeAt(i), bulge, 1e-12) << i;
      EXPECT_NEAR(v->bulge(), bulge, 1e-12) << i;
      double start = 0, end = 0;
      pLight->getWidthsAt(i, start, end);
      const double scale = moved ? c.widthScale : 1.0;
      EXPECT_NEAR(start, 0.25 * scale, 1e-12) << i;
      EXPECT_NEAR(end, 0.5 * scale, 1e-12) << i;
      EXPECT_NEAR(v->startWidth(), start, 1e-12) << i;
      EXPECT_NEAR(v->endWidth(), end, 1e-12) << i;
    }
  }
}

// The object coordinate systems: each normal's matrices are the plane's, bit
// for bit, whether made once (exactly +Z) or for the normal (a zero of the
// other sign, a normal near +Z, another one).
TEST(OdDbEntityGeomOcs, TheMatricesAreThePlanesOfTheNormal)
{
  // -0.0 compares equal to 0.0, so an ordinary comparison would take the second and third normals
  // for +Z and pick the ready-made matrix, although the sign of a zero can carry through into the
  // computed entries. The fourth is so close to +Z that a comparison with a tolerance would
  // confuse the two.
  const OdGeVector3d normals[] = { OdGeVector3d::kZAxis, OdGeVector3d(-0.0, 0.0, 1.0), OdGeVector3d(0.0, -0.0, 1.0),
                                   OdGeVector3d(1e-13, 0.0, 1.0).normal(), OdGeVector3d(0.3, -0.2, 0.9).normal(),
                                   -OdGeVector3d::kZAxis };
  for (const OdGeVector3d& n : normals)
  {
    SCOPED_TRACE(testing::Message() << n.x << " " << n.y << " " << n.z);
    const OdGeMatrix3d toWorld = OdDbEntityGeom::ocsToWorld(n), toOcs = OdDbEntityGeom::worldToOcs(n);
    const OdGeMatrix3d planeToWorld = OdGeMatrix3d::planeToWorld(n), worldToPlane = OdGeMatrix3d::worldToPlane(n);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
      {
        // Bytes are compared because == treats 0.0 and -0.0 as the same number and would hide the
        // very difference this test looks for.
        EXPECT_EQ(std::memcmp(&toWorld.entry[r][c], &planeToWorld.entry[r][c], sizeof(double)), 0) << r << c;
        EXPECT_EQ(std::memcmp(&toOcs.entry[r][c], &worldToPlane.entry[r][c], sizeof(double)), 0) << r << c;
      }
  }
}
