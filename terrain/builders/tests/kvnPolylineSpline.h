#ifndef KVN_POLYLINE_SPLINE_H
#define KVN_POLYLINE_SPLINE_H
// A degree-1 B-spline through the points with the knots 0, 1, 2, ... at them:
// one arc per segment and a corner at each inner point.
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <vector>

inline opencascade::handle<Geom_BSplineCurve> kvnPolylineSpline(const std::vector<gp_Pnt>& points)
{
  const int n = int(points.size());
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal knots(1, n);
  TColStd_Array1OfInteger mults(1, n);
  for (int i = 0; i < n; ++i)
  {
    poles.SetValue(i + 1, points[i]);
    knots.SetValue(i + 1, i);
    mults.SetValue(i + 1, (i == 0 || i == n - 1) ? 2 : 1);
  }
  return new Geom_BSplineCurve(poles, knots, mults, 1);
}

#endif
