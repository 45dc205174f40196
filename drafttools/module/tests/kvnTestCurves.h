#ifndef KVN_TEST_CURVES_H
#define KVN_TEST_CURVES_H

// The small curves the draft tool tests draw on, not yet in a drawing.
#include "OdDbArc.h"
#include "OdDbCircle.h"
#include "OdDbSpline.h"

// Angles in radians from the x axis, counterclockwise.
inline OdDbArcPtr kvnNewArc(const OdGePoint3d& centre, double radius, double start, double end)
{
  OdDbArcPtr a = OdDbArc::createObject();
  a->setCenter(centre);
  a->setRadius(radius);
  a->setStartAngle(start);
  a->setEndAngle(end);
  return a;
}

inline OdDbCirclePtr kvnNewCircle(const OdGePoint3d& centre, double radius)
{
  OdDbCirclePtr c = OdDbCircle::createObject();
  c->setCenter(centre);
  c->setRadius(radius);
  return c;
}

// One quadratic span through the three control points; what setting its
// data answered.
inline OdResult kvnSetQuadraticSpline(OdDbSpline* spline, const OdGePoint3d& a, const OdGePoint3d& b,
                                      const OdGePoint3d& c)
{
  OdGePoint3dArray controls;
  for (const OdGePoint3d& p : {a, b, c})
    controls.push_back(p);
  OdGeDoubleArray knots;
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
    knots.push_back(k);
  return spline->setNurbsData(2, false, false, false, controls, knots, OdGeDoubleArray());
}

#endif
