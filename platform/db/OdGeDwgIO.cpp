/*
 * Writes geometry curves to a DWG filer and reads them back, one overload pair for each kind of
 * curve. A writer puts out bare values with no tag for the curve kind, so the caller must know
 * which overload to read with, and a reader must take its fields in exactly the order of its
 * writer. The readers run their work through guarded, which turns the filer's exceptions into
 * result codes. They test the values before handing them to the curve's set, so damaged records
 * are answered with a code.
 */
#include "OdGeDwgIO.h"

#include "OdDbDwgFields.h"
#include "OdGeLineSeg3d.h"
#include "OdGeLine3d.h"
#include "OdGeCircArc3d.h"
#include "OdGeEllipArc3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeKnotVector.h"
#include "OdError.h"

#include <cmath>

namespace
{
  bool isFinite(double v) { return std::isfinite(v); }
  bool isFinite(const OdGePoint3d& p) { return isFinite(p.x) && isFinite(p.y) && isFinite(p.z); }
  bool isFinite(const OdGeVector3d& v) { return isFinite(v.x) && isFinite(v.y) && isFinite(v.z); }
  // A zero vector has no direction. The arc readers call normal() on their vectors right after
  // this test, so it has to come first in their conditions.
  bool usable(const OdGeVector3d& v) { return isFinite(v) && v.length() > 0.0; }

  // Runs a reader; a filer that runs out of data (or meets a field of another
  // kind) throws, and that code is the answer.
  template <class F>
  OdResult guarded(F read)
  {
    // Just OdError is turned into a result; an exception of another type passes on to the caller.
    try
    {
      return read();
    }
    catch (const OdError& e)
    {
      // An exception that carries eOk must not look like success, because the curve was not set.
      return e.code() == eOk ? eInvalidInput : e.code();
    }
  }
}

void OdGeDwgIO::outFields(OdDbDwgFiler* pFiler, const OdGeLineSeg3d& curve)
{
  OdDbDwgFieldsOut{pFiler}(curve.startPoint(), curve.endPoint());
}

void OdGeDwgIO::outFields(OdDbDwgFiler* pFiler, const OdGeLine3d& curve)
{
  OdDbDwgFieldsOut{pFiler}(curve.pointOnLine(), curve.direction());
}

void OdGeDwgIO::outFields(OdDbDwgFiler* pFiler, const OdGeCircArc3d& curve)
{
  OdDbDwgFieldsOut{pFiler}(curve.center(), curve.normal(), curve.refVec(), curve.radius(), curve.startAng(),
                           curve.endAng());
}

void OdGeDwgIO::outFields(OdDbDwgFiler* pFiler, const OdGeEllipArc3d& curve)
{
  OdDbDwgFieldsOut{pFiler}(curve.center(), curve.majorAxis(), curve.minorAxis(), curve.majorRadius(),
                           curve.minorRadius(), curve.startAng(), curve.endAng());
}

void OdGeDwgIO::outFields(OdDbDwgFiler* pFiler, const OdGeNurbCurve3d& curve)
{
  // Each array is preceded by its own count, since the reader has no other way to know where it
  // ends. Degree comes first because the reader needs it to check the counts.
  pFiler->wrInt32(curve.degree());
  pFiler->wrBool(curve.isPeriodicFlag());
  const OdGeKnotVector& knots = curve.knots();
  pFiler->wrInt32(knots.length());
  for (int i = 0; i < knots.length(); ++i)
    pFiler->wrDouble(knots[i]);
  const OdGePoint3dArray& points = curve.controlPoints();
  pFiler->wrInt32(OdInt32(points.size()));
  for (const OdGePoint3d& p : points)
    pFiler->wrPoint3d(p);
  const OdGeDoubleArray& weights = curve.weights();
  pFiler->wrInt32(OdInt32(weights.size()));
  for (double w : weights)
    pFiler->wrDouble(w);
  // The interval is filed besides the knots because the curve may be limited to a part of the
  // range its knots allow.
  const OdGeInterval range = curve.interval();
  pFiler->wrDouble(range.lowerBound());
  pFiler->wrDouble(range.upperBound());
}

OdResult OdGeDwgIO::inFields(OdDbDwgFiler* pFiler, OdGeLineSeg3d& curve)
{
  return guarded([&]() {
    OdGePoint3d s, e;
    OdDbDwgFieldsIn{pFiler}(s, e);
    if (!isFinite(s) || !isFinite(e))
      return eInvalidInput;
    curve.set(s, e);
    return eOk;
  });
}

OdResult OdGeDwgIO::inFields(OdDbDwgFiler* pFiler, OdGeLine3d& curve)
{
  return guarded([&]() {
    OdGePoint3d p;
    OdGeVector3d d;
    OdDbDwgFieldsIn{pFiler}(p, d);
    if (!isFinite(p) || !usable(d))
      return eInvalidInput;
    curve.set(p, d);
    return eOk;
  });
}

OdResult OdGeDwgIO::inFields(OdDbDwgFiler* pFiler, OdGeCircArc3d& curve)
{
  return guarded([&]() {
    OdGePoint3d c;
    OdGeVector3d n, r;
    double radius = 0.0, a0 = 0.0, a1 = 0.0;
    OdDbDwgFieldsIn{pFiler}(c, n, r, radius, a0, a1);
    // The finite tests are needed besides the range tests, since a NaN radius is not less than 0
    // and would pass. A radius of 0 is accepted. Both vectors are made unit length before the dot
    // product, so the 1.e-6 limit measures the angle between them whatever their lengths.
    if (!isFinite(c) || !usable(n) || !usable(r) || !isFinite(radius) || radius < 0.0 || !isFinite(a0) || !isFinite(a1)
      || std::fabs(n.normal().dotProduct(r.normal())) > 1.e-6)
      return eInvalidInput;
    curve.set(c, n, r, radius, a0, a1);
    return eOk;
  });
}

OdResult OdGeDwgIO::inFields(OdDbDwgFiler* pFiler, OdGeEllipArc3d& curve)
{
  return guarded([&]() {
    OdGePoint3d c;
    OdGeVector3d major, minor;
    double r1 = 0.0, r2 = 0.0, a0 = 0.0, a1 = 0.0;
    OdDbDwgFieldsIn{pFiler}(c, major, minor, r1, r2, a0, a1);
    if (!isFinite(c) || !usable(major) || !usable(minor) || !isFinite(r1) || !isFinite(r2) || r1 < 0.0 || r2 < 0.0
      || !isFinite(a0) || !isFinite(a1) || std::fabs(major.normal().dotProduct(minor.normal())) > 1.e-6)
      return eInvalidInput;
    curve.set(c, major, minor, r1, r2, a0, a1);
    return eOk;
  });
}

OdResult OdGeDwgIO::inFields(OdDbDwgFiler* pFiler, OdGeNurbCurve3d& curve)
{
  return guarded([&]() {
    const OdInt32 degree = pFiler->rdInt32();
    const bool periodic = pFiler->rdBool();
    // Tested before the degree is used in the count check below; with both limits applied,
    // pointCount + degree + 1 stays far below the 32-bit limit.
    if (degree < 1 || degree > kMaxDegree)
      return eInvalidInput;
    const OdInt32 knotCount = pFiler->rdInt32();
    if (knotCount < 0 || knotCount > kMaxCount)
      return eInvalidInput;
    // Grown as read, so a count larger than the data costs nothing: the
    // filer throws at the end of the record.
    OdGeDoubleArray knots;
    for (OdInt32 i = 0; i < knotCount; ++i)
    {
      const double k = pFiler->rdDouble();
      // Equal neighbours pass, as repeated knots are normal; the i > 0 test keeps last() away from
      // an empty array.
      if (!isFinite(k) || (i > 0 && k < knots.last()))
        return eInvalidInput;
      knots.append(k);
    }
    const OdInt32 pointCount = pFiler->rdInt32();
    // A curve of degree 3 with 4 points needs 4 + 3 + 1 = 8 knots. This equality also makes the
    // knot indexes used further down valid.
    if (pointCount <= degree || pointCount > kMaxCount || knotCount != pointCount + degree + 1)
      return eInvalidInput;
    OdGePoint3dArray points;
    for (OdInt32 i = 0; i < pointCount; ++i)
    {
      const OdGePoint3d p = pFiler->rdPoint3d();
      if (!isFinite(p))
        return eInvalidInput;
      points.append(p);
    }
    const OdInt32 weightCount = pFiler->rdInt32();
    if (weightCount != 0 && weightCount != pointCount)
      return eInvalidInput;
    OdGeDoubleArray weights;
    for (OdInt32 i = 0; i < weightCount; ++i)
    {
      const double w = pFiler->rdDouble();
      if (!isFinite(w) || !(w > 0.0))
        return eInvalidInput;
      weights.append(w);
    }
    const double lower = pFiler->rdDouble();
    const double upper = pFiler->rdDouble();
    // The curve is defined between knots[degree] and knots[pointCount], and that span must not be
    // empty. For degree 3, 4 points and knots 0,0,0,0,1,1,1,1 it compares knots[4] = 1 with
    // knots[3] = 0.
    if (!isFinite(lower) || !isFinite(upper) || upper < lower || !(knots[pointCount] > knots[degree]))
      return eInvalidInput;

    OdGeNurbCurve3d read;
    if (!read.set(degree, OdGeKnotVector(knots), points, weights, periodic))
      return eInvalidInput;
    const OdGeInterval whole = read.interval();
    // The comparison is exact, so the interval is set just when the filed one differs from what
    // the knots give by themselves.
    if (lower != whole.lowerBound() || upper != whole.upperBound())
    {
      if (!read.setInterval(OdGeInterval(lower, upper)))
        return eInvalidInput;
    }
    curve = read;
    return eOk;
  });
}
