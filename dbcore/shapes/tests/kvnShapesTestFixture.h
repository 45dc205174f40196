/*
 * Supplies a drawing with the area-shape classes registered, plus static helpers that build small
 * contours and measure result curves. The measuring helpers turn a curve into a polygon first, so
 * areas and inside tests on curved outlines are approximate.
 */
#ifndef KVN_SHAPES_TEST_FIXTURE_H
#define KVN_SHAPES_TEST_FIXTURE_H
// The curve run time with the area-shape classes, a stamped metric drawing and
// small contours.
#include "kvnCurvesTestFixture.h"
#include "kvnDbPolyShape.h"

#include "OdDbCircle.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"

#include <cmath>

class ShapesTest : public CurvesTest
{
protected:
  void SetUp() override
  {
    CurvesTest::SetUp();
    kvnDbPolyShapeBase::rxInit();
    kvnDbPolyShape::rxInit();
    stampDrawing();
  }
  void TearDown() override
  {
    kvnDbPolyShape::rxUninit();
    kvnDbPolyShapeBase::rxUninit();
    CurvesTest::TearDown();
  }

public:
  // Runs counterclockwise from the lower left corner (x, y); the closed flag supplies the last
  // side, so no fifth vertex is needed.
  static OdDbPolylinePtr square(double x, double y, double size)
  {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->addVertexAt(0, OdGePoint2d(x, y));
    p->addVertexAt(1, OdGePoint2d(x + size, y));
    p->addVertexAt(2, OdGePoint2d(x + size, y + size));
    p->addVertexAt(3, OdGePoint2d(x, y + size));
    p->setClosed(true);
    return p;
  }

  static OdDbPolylinePtr openPolyline(std::initializer_list<OdGePoint2d> points)
  {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    unsigned i = 0;
    for (const OdGePoint2d& point : points)
      p->addVertexAt(i++, point);
    return p;
  }

  static OdDbLinePtr line(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    OdDbLinePtr l = OdDbLine::createObject();
    l->setStartPoint(a);
    l->setEndPoint(b);
    return l;
  }

  static OdDbCirclePtr circle(const OdGePoint3d& center, double radius)
  {
    OdDbCirclePtr c = OdDbCircle::createObject();
    c->setCenter(center);
    c->setRadius(radius);
    return c;
  }

  // A closed curve sampled along its parameter.
  static OdGePoint2dArray sample(const OdDbCurve* curve, int count = 720)
  {
    // Gives count + 1 points, both ends included. Without a parameter range the result is empty,
    // and a point that cannot be evaluated is left out.
    OdGePoint2dArray points;
    double t0 = 0, t1 = 0;
    if (curve->getStartParam(t0) != eOk || curve->getEndParam(t1) != eOk)
      return points;
    for (int i = 0; i <= count; ++i)
    {
      OdGePoint3d p;
      if (curve->getPointAtParam(t0 + (t1 - t0) * i / count, p) == eOk)
        points.append(OdGePoint2d(p.x, p.y));
    }
    return points;
  }

  // Unsigned shoelace area of a sampled closed curve.
  static double sampledArea(const OdDbCurve* curve)
  {
    const OdGePoint2dArray p = sample(curve);
    double twice = 0;
    // The last sample falls on the first for a closed curve, so no closing term is added. A square
    // of side 10 sums to 200 and gives 100.
    for (unsigned i = 0; i + 1 < p.size(); ++i)
      twice += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
    return std::fabs(twice) / 2;
  }

  static const OdArray<OdSmartPtr<OdDbHatch>>& hatchesOf(const kvnDbPolyShapeBase* shape)
  {
    return shape->resultHatches();
  }

  static const OdArray<OdSmartPtr<OdDbCurve>>& curvesOf(const kvnDbPolyShapeBase* shape)
  {
    return shape->resultCurves();
  }

  static bool inside(const OdDbCurve* curve, const OdGePoint2d& q)
  {
    const OdGePoint2dArray p = sample(curve);
    bool in = false;
    // Counts the sides crossed by a ray running from q towards larger x; an odd number means
    // inside. The strict comparison on both ends skips horizontal sides, so the division never
    // meets a zero height, and counts a shared corner once. With no samples the loop does not run
    // and the answer is false.
    for (unsigned i = 0, j = p.size() - 1; i < p.size(); j = i++)
      if ((p[i].y > q.y) != (p[j].y > q.y) && q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
        in = !in;
    return in;
  }
};

#endif
