#ifndef KVN_RECTANGLE_OUTLINE_H
#define KVN_RECTANGLE_OUTLINE_H
// A closed polyline over the w x h rectangle from (x, y), counter-clockwise:
// the outline the site-object tests draw their objects on.
#include "OdDbPolyline.h"

inline OdDbPolylinePtr kvnRectangleOutline(double x, double y, double w, double h)
{
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  p->addVertexAt(0, OdGePoint2d(x, y));
  p->addVertexAt(1, OdGePoint2d(x + w, y));
  p->addVertexAt(2, OdGePoint2d(x + w, y + h));
  p->addVertexAt(3, OdGePoint2d(x, y + h));
  p->setClosed(true);
  return p;
}

#endif
