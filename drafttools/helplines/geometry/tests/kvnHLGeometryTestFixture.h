#ifndef KVN_HL_GEOMETRY_TEST_FIXTURE_H
#define KVN_HL_GEOMETRY_TEST_FIXTURE_H
// A run time with the standard curves, and small curves on a unit grid.
#include "../../../../dbcore/occbridge/tests/kvnRuntimeTest.h"
#include "../../../module/tests/kvnTestCurves.h"

#include "OdDbArc.h"
#include "OdDbCircle.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdDbSpline.h"
#include "OdGePoint2d.h"

class HLGeometryTest : public kvnGeometricEntitiesTest
{
protected:
  static OdDbLinePtr line(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    OdDbLinePtr l = OdDbLine::createObject();
    l->setStartPoint(a);
    l->setEndPoint(b);
    return l;
  }
  static OdDbArcPtr arc(const OdGePoint3d& centre, double radius, double start, double end)
  {
    return kvnNewArc(centre, radius, start, end);
  }
  static OdDbCirclePtr circle(const OdGePoint3d& centre, double radius)
  {
    return kvnNewCircle(centre, radius);
  }
  // An open L of two straight segments: (0,0) (4,0) (4,4).
  static OdDbPolylinePtr corner()
  {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->addVertexAt(0, OdGePoint2d(0, 0));
    p->addVertexAt(1, OdGePoint2d(4, 0));
    p->addVertexAt(2, OdGePoint2d(4, 4));
    return p;
  }
};

inline ::testing::AssertionResult near(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9)
{
  if (a.distanceTo(b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

inline ::testing::AssertionResult near(const OdGeVector3d& a, const OdGeVector3d& b, double tol = 1e-9)
{
  return near(OdGePoint3d::kOrigin + a, OdGePoint3d::kOrigin + b, tol);
}

#endif
