#ifndef KVN_OWNER_CURVE_SPAN_H
#define KVN_OWNER_CURVE_SPAN_H

// The span of an owner's curve that holds a parameter, as a placed object
// keeps it: the 1-based index of the knot that starts the span and the
// fraction along it. At or beyond the last knot: the last span, at its end.
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnPlaceObjectManager.h"

#include "OdGeVector3d.h"

#include <Geom_BSplineCurve.hxx>

#include <algorithm>

inline void kvnSpanOfParameter(const Geom_BSplineCurve& curve, double u, int& span, double& fraction)
{
  const int knots = curve.NbKnots();
  for (int i = 2; i <= knots; ++i)
    if (curve.Knot(i) > u)
    {
      span = i - 1;
      fraction = (u - curve.Knot(span)) / (curve.Knot(i) - curve.Knot(span));
      return;
    }
  span = std::max(1, knots - 1);
  fraction = 1.0;
}

// Keeps on the object where it sits along the owner's curve: its offset and
// height, span and fraction at the parameter, and its side, 1 (right) when it
// faces no further from the right than from the left.
inline void kvnSaveSpanPlacement(kvnDbPlaceObjectOnSurface& object, const opencascade::handle<Geom_BSplineCurve>& curve,
                                 double u, double offset, double height, const OdGeVector3d& normal)
{
  object.setSavedOffset(offset);
  object.setSavedHeight(height);
  int span = 1;
  double fraction = 0.0;
  kvnSpanOfParameter(*curve, u, span, fraction);
  object.setSavedSpanIndex(span);
  object.setSavedSpanFraction(fraction);
  gp_Pnt at;
  gp_Vec left, right;
  kvnPlaceObjectManager::sideDirectionAt(curve, u, at, false, left);
  kvnPlaceObjectManager::sideDirectionAt(curve, u, at, true, right);
  const gp_Vec facing(normal.x, normal.y, normal.z);
  const bool usable = facing.Magnitude() > 1e-12 && left.Magnitude() > 1e-12 && right.Magnitude() > 1e-12;
  object.setSavedSide(usable && facing.Angle(right) > facing.Angle(left) ? 0 : 1);
}

#endif
