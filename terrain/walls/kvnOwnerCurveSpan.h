#ifndef KVN_OWNER_CURVE_SPAN_H
#define KVN_OWNER_CURVE_SPAN_H

// The span of an owner's curve that holds a parameter, as a placed object
// keeps it: the 1-based index of the knot that starts the span and the
// fraction along it. At or beyond the last knot: the last span, at its end.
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

#endif
