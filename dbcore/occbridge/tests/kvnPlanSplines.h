#ifndef KVN_PLAN_SPLINES_H
#define KVN_PLAN_SPLINES_H
// Long curves for the sampling, offset and texturing cases: cubic B-splines
// along x.
#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <cmath>

// A plan cubic B-spline along x of the given length, its poles every 5 m on
// y(x), uniform knots, clamped ends.
template <class Y> opencascade::handle<Geom_BSplineCurve> kvnPlanSpline(double length, Y y)
{
  const int n = int(length / 5.0) + 1;
  TColgp_Array1OfPnt poles(1, n);
  for (int i = 1; i <= n; ++i)
  {
    const double x = length * (i - 1) / (n - 1);
    poles(i) = gp_Pnt(x, y(x), 0.0);
  }
  TColStd_Array1OfReal knots(1, n - 2);
  TColStd_Array1OfInteger mults(1, n - 2);
  for (int i = 1; i <= n - 2; ++i)
  {
    knots(i) = double(i - 1);
    mults(i) = i == 1 || i == n - 2 ? 4 : 1;
  }
  return new Geom_BSplineCurve(poles, knots, mults, 3);
}

// The benchmark's wave of 5 m over a bow of 20 m.
inline double kvnWaveOverBow(double x, double length)
{
  return 5.0 * std::sin(x / 13.7) + 20.0 * std::sin(3.0 * x / length);
}

// A road-like axis: a cubic through a point every 5 m, waves of 4 m over
// about 50 m in plan, a gentle grade.
inline opencascade::handle<Geom_BSplineCurve> kvnRoadAxis(double length)
{
  const int n = int(length / 5.0) + 1;
  TColgp_Array1OfPnt pts(1, n);
  for (int i = 1; i <= n; ++i)
  {
    const double x = (i - 1) * 5.0;
    pts.SetValue(i, gp_Pnt(x, 4.0 * std::sin(x * 0.12), 2.0 * std::sin(x * 0.004)));
  }
  return GeomAPI_PointsToBSpline(pts, 3, 3).Curve();
}

#endif
