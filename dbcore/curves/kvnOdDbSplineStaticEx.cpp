#include "kvnOdDbSplineStaticEx.h"

#include "kvnDbXSpline.h"
#include "kvnOCSplineNurbs.h"
#include "kvnOCTools.h"

#include "OdDbFiler.h"
#include "OdDbSpline.h"
#include "OdError.h"
#include "OdGeKnotVector.h"
#include "OdGeLineSeg3d.h"
#include "OdGeNurbCurve3d.h"

namespace {

// Least bytes of one tagged element: kind byte plus value.
const OdUInt64 kPointBytes = 25;
const OdUInt64 kDoubleBytes = 9;

bool readCount(OdDbDwgFiler* filer, OdUInt64 bytesPerElement, OdInt32& count)
{
  count = filer->rdInt32();
  return count >= 0 && OdUInt64(count) * bytesPerElement <= filer->bytesLeft();
}

template <class Array, class Read>
OdResult readArray(OdDbDwgFiler* filer, OdUInt64 bytesPerElement, Array& out, Read read)
{
  OdInt32 n = 0;
  if (!readCount(filer, bytesPerElement, n))
    return eInvalidInput;
  Array values;
  values.resize(n);
  for (OdInt32 i = 0; i < n; ++i)
    values[i] = read();
  out = values;
  return eOk;
}

} // namespace

OdResult kvnOdDbSplineStaticEx::serializePoints(OdDbDwgFiler* filer, const OdGePoint3dArray& points)
{
  filer->wrInt32(static_cast<OdInt32>(points.size()));
  for (const OdGePoint3d& p : points)
    filer->wrPoint3d(p);
  return eOk;
}

OdResult kvnOdDbSplineStaticEx::deserializePoints(OdDbDwgFiler* filer, OdGePoint3dArray& points)
{
  return readArray(filer, kPointBytes, points, [filer] { return filer->rdPoint3d(); });
}

OdResult kvnOdDbSplineStaticEx::serializeDoubles(OdDbDwgFiler* filer, const OdGeDoubleArray& values)
{
  filer->wrInt32(static_cast<OdInt32>(values.size()));
  for (double v : values)
    filer->wrDouble(v);
  return eOk;
}

OdResult kvnOdDbSplineStaticEx::deserializeDoubles(OdDbDwgFiler* filer, OdGeDoubleArray& values)
{
  return readArray(filer, kDoubleBytes, values, [filer] { return filer->rdDouble(); });
}

OdResult kvnOdDbSplineStaticEx::serializeNurbs(OdDbDwgFiler* filer, const OdGeNurbCurve3d& curve)
{
  const kvnOCCurveNurbs nurbs(curve);
  filer->wrInt32(nurbs.degree);
  filer->wrBool(nurbs.periodic);
  serializePoints(filer, nurbs.points);
  serializeDoubles(filer, nurbs.weights);
  serializeDoubles(filer, nurbs.knots.getArray());
  return eOk;
}

OdResult kvnOdDbSplineStaticEx::deserializeNurbs(OdDbDwgFiler* filer, OdGeNurbCurve3d& curve)
{
  const int degree = filer->rdInt32();
  const bool periodic = filer->rdBool();
  OdGePoint3dArray points;
  OdGeDoubleArray weights, knots;
  OdResult res = deserializePoints(filer, points);
  if (res == eOk)
    res = deserializeDoubles(filer, weights);
  if (res == eOk)
    res = deserializeDoubles(filer, knots);
  if (res != eOk)
    return res;
  // A record that does not make a curve leaves the curve as it was.
  if (degree < 1 || points.size() < static_cast<unsigned>(degree) + 1
      || knots.size() != points.size() + degree + 1 || (!weights.isEmpty() && weights.size() != points.size()))
    return eInvalidInput;
  // Unit weights are a non-rational curve.
  bool unit = true;
  for (double w : weights)
    unit = unit && w == 1.0;
  if (unit)
    weights.clear();
  OdGeNurbCurve3d fresh;
  if (!fresh.set(degree, OdGeKnotVector(knots, OdGeKnotVector::globalKnotTolerance), points, weights, periodic))
    return eInvalidInput;
  curve = fresh;
  return eOk;
}

bool kvnOdDbSplineStaticEx::curvesEqual(const OdGePoint3dArray& a, const OdGeDoubleArray& a1,
                                        const OdGeDoubleArray& a2, const OdGePoint3dArray& b,
                                        const OdGeDoubleArray& b1, const OdGeDoubleArray& b2)
{
  return kvnOCTools::odgeArrayEqual(a, b) && kvnOCTools::odgeArrayEqual(a1, b1) && kvnOCTools::odgeArrayEqual(a2, b2);
}

bool kvnOdDbSplineStaticEx::nurbsEqual(const OdGeNurbCurve3d& a, const OdGeNurbCurve3d& b)
{
  const kvnOCCurveNurbs na(a), nb(b);
  if (na.degree != nb.degree || na.rational != nb.rational || na.periodic != nb.periodic)
    return false;
  return curvesEqual(na.points, na.weights, na.knots.getArray(), nb.points, nb.weights, nb.knots.getArray());
}

bool kvnOdDbSplineStaticEx::splineEqual(const OdDbSpline* a, const OdDbSpline* b)
{
  kvnOCSplineNurbs na, nb;
  if (!na.read(a) || !nb.read(b))
    return false;
  if (na.degree != nb.degree || na.periodic != nb.periodic || na.rational != nb.rational)
    return false;
  return curvesEqual(na.points, na.weights, na.knots, nb.points, nb.weights, nb.knots);
}

bool kvnOdDbSplineStaticEx::partialPolyline(const OdGePoint3dArray& points, const OdGePoint3d& start,
                                            const OdGePoint3d& end, int i, int j, OdGePoint3dArray& result)
{
  result.clear();
  if ((i < 0) != (j < 0))
    return false;
  const int n = static_cast<int>(points.size());
  if (i < 0)
  {
    if (n < 2)
      return false;
    for (int k = 1; k < n && (i < 0 || j < 0); ++k)
    {
      OdGeLineSeg3d seg(points[k - 1], points[k]);
      if (i < 0 && seg.isOn(start, OdGeContext::gTol))
        i = k;
      if (j < 0 && seg.isOn(end, OdGeContext::gTol))
        j = k;
    }
    if (i < 0 || j < 0)
      return false;
  }
  if (i > n || j > n)
    return false;
  auto add = [&result](const OdGePoint3d& p) {
    if (result.isEmpty() || !p.isEqualTo(result.last(), OdGeContext::gTol))
      result.append(p);
  };
  result.append(start);
  if (i > j)
  {
    for (int k = i; k < n; ++k)
      add(points[k]);
    for (int k = 0; k < j; ++k)
      add(points[k]);
  }
  else
  {
    for (int k = i; k < j; ++k)
      add(points[k]);
  }
  add(end);
  return true;
}

void kvnOdDbSplineStaticEx::dumpSpline(const OdRxObject* entity)
{
  const OdDbSpline* spline = dynamic_cast<const OdDbSpline*>(entity);
  if (!spline)
    throw OdError_NotThatKindOfClass(entity ? entity->isA() : nullptr, OdDbSpline::desc());
  kvnOCSplineNurbs d;
  d.read(spline);
}

void kvnOdDbSplineStaticEx::nurbsOf(const OdDbSpline* spline, OdGePoint3dArray& points, OdGeDoubleArray& knots,
                                    OdGeDoubleArray& weights)
{
  int degree = 0;
  bool rational = false, closed = false, periodic = false;
  double pointTol = 0.0, knotTol = 0.0;
  spline->getNurbsData(degree, rational, closed, periodic, points, knots, weights, pointTol, knotTol);
}

OdResult kvnOdDbSplineStaticEx::readNurbsOf(const OdDbSpline* spline, OdGePoint3dArray& points,
                                            OdGeDoubleArray& knots, OdGeDoubleArray& weights)
{
  OdGePoint3dArray p;
  OdGeDoubleArray k, w;
  try
  {
    nurbsOf(spline, p, k, w);
  }
  catch (const OdError& e)
  {
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  points = std::move(p);
  knots = std::move(k);
  weights = std::move(w);
  return eOk;
}

bool kvnOdDbSplineStaticEx::splineDiffers(const OdDbSpline* spline, const OdGePoint3dArray& points,
                                          const OdGeDoubleArray& knots, const OdGeDoubleArray& weights)
{
  OdGePoint3dArray p;
  OdGeDoubleArray k, w;
  nurbsOf(spline, p, k, w);
  return !curvesEqual(p, w, k, points, weights, knots);
}
