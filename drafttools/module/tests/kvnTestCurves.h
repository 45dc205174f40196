#ifndef KVN_TEST_CURVES_H
#define KVN_TEST_CURVES_H

// The small curves the draft tool tests draw on, not yet in a drawing.
#include "OdDbArc.h"
#include "OdDbCircle.h"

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

#endif
