// NURBS data, matrices, point arrays and the classification of drawing curves.
#include "kvnOCTools.h"
#include "OdParallelFor.h"

#include "OdGeCurve3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGeExternalCurve3d.h"
#include "OdGeSplineEnt3d.h"
#include "OdError.h"
#include "kvnOCSplineNurbs.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Standard_ConstructionError.hxx>
#include <Standard_OutOfRange.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace
{
  const double kKnotTol = 1e-10;
  // Copies are memory-bound: threads pay only for very large arrays, and
  // entering the parallel runtime at all costs more than a small copy.
  const int kParallelCopy = 1 << 22;

  // Truncated to six decimals; beyond the integer range (or NaN) the value is
  // kept, where the integer cast would be undefined.
  double cut6(double v)
  {
    const double scaled = v * 1000000.0;
    if (!(std::fabs(scaled) < 9.0e18))
      return v;
    return double(std::int64_t(scaled)) / 1000000.0;
  }
}

// ---- Matrices ----

OdGeMatrix3d kvnOCTools::ocMatrixConv(const gp_Trsf& trsf)
{
  OdGeMatrix3d m;
  const gp_XYZ t = trsf.TranslationPart();
  m.setCoordSystem(OdGePoint3d(t.X(), t.Y(), t.Z()),
    OdGeVector3d(trsf.Value(1, 1), trsf.Value(2, 1), trsf.Value(3, 1)),
    OdGeVector3d(trsf.Value(1, 2), trsf.Value(2, 2), trsf.Value(3, 2)),
    OdGeVector3d(trsf.Value(1, 3), trsf.Value(2, 3), trsf.Value(3, 3)));
  return m;
}

gp_Trsf kvnOCTools::ocMatrixConv(const OdGeMatrix3d& matrix)
{
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  matrix.getCoordSystem(origin, x, y, z);
  // Open CASCADE keeps a rotation and one scale factor: a matrix with
  // perspective, shear or non-uniform scale would be silently made orthogonal.
  const double lx = x.length(), ly = y.length(), lz = z.length();
  const double s = (lx + ly + lz) / 3.0;
  const double tol = 1e-9 * std::max(1.0, s * s);
  const bool projective = matrix(3, 0) != 0.0 || matrix(3, 1) != 0.0 || matrix(3, 2) != 0.0 || matrix(3, 3) != 1.0;
  const bool similar = s > 0.0 && std::fabs(lx - s) <= 1e-9 * std::max(1.0, s) && std::fabs(ly - s) <= 1e-9 * std::max(1.0, s)
    && std::fabs(lz - s) <= 1e-9 * std::max(1.0, s) && std::fabs(x.dotProduct(y)) <= tol
    && std::fabs(y.dotProduct(z)) <= tol && std::fabs(x.dotProduct(z)) <= tol;
  if (projective || !similar)
    throw Standard_ConstructionError("gp_Trsf::SetValues, the matrix is not a similarity");
  gp_Trsf trsf;
  trsf.SetValues(x.x, y.x, z.x, 0.0, x.y, y.y, z.y, 0.0, x.z, y.z, z.z, 0.0);
  trsf.SetTranslationPart(gp_Vec(origin.x, origin.y, origin.z));
  return trsf;
}

// ---- Arrays ----

void kvnOCTools::ocArrayCopy(const NCollection_Array1<double>& source, OdGeDoubleArray* destination, int from,
  int count)
{
  const int n = count == -1 ? source.Length() - from : count;
  destination->resize(source.Length());
  double* out = destination->asArrayPtr();
  for (int i = 0; i < n; ++i)
    out[i] = source(source.Lower() + from + i);
}

void kvnOCTools::ocArrayCopy(const OdGeDoubleArray& source, NCollection_Array1<double>* destination, int from,
  int count)
{
  const int len = int(source.size());
  const int n = count == -1 ? len - from : count;
  if (len == 0)
  {
    *destination = NCollection_Array1<double>();
    return;
  }
  destination->Resize(1, len, false);
  for (int i = 0; i < n; ++i)
    destination->ChangeValue(i + 1) = source[from + i];
}

void kvnOCTools::ocArrayCopy(const NCollection_Array1<gp_Pnt>& source, OdGePoint3dArray* destination, int from,
  int count)
{
  if (from < source.Lower() || from > source.Upper())
    throw Standard_OutOfRange("ocArrayCopy: start outside the source");
  const int n = count == -1 ? source.Upper() - source.Lower() - from + 2 : count;
  if (n < 0 || from + n - 1 > source.Upper())
    throw Standard_OutOfRange("ocArrayCopy: count outside the source");
  destination->resize(n);
  OdGePoint3d* out = destination->asArrayPtr();
  const gp_Pnt* in = &source(from);
  odParallelFor(0, n, [&](int i) { out[i].set(in[i].X(), in[i].Y(), in[i].Z()); }, kParallelCopy);
}

void kvnOCTools::ocArrayCopy(const OdGePoint3dArray& source, NCollection_Array1<gp_Pnt>* destination, int from,
  int count)
{
  const int n = count == -1 ? int(source.size()) - from : count;
  if (n <= 0)
  {
    *destination = NCollection_Array1<gp_Pnt>();
    return;
  }
  if (from < 0 || from + n > int(source.size()))
    throw Standard_OutOfRange("ocArrayCopy: range outside the source");
  // An array of its own, bounds 1..n: one that only borrows a buffer of
  // that length is replaced, never written through.
  if (destination->Length() == n && !destination->IsDeletable())
    *destination = NCollection_Array1<gp_Pnt>(1, n);
  else
    destination->Resize(1, n, false);
  gp_Pnt* __restrict out = &destination->ChangeFirst();
  const OdGePoint3d* __restrict in = source.asArrayPtr() + from;
  odParallelFor(0, n, [&](int i) { out[i].SetCoord(in[i].x, in[i].y, in[i].z); }, kParallelCopy);
}

// ---- Classification ----

GeomAbs_CurveType kvnOCTools::GetOcCurveType(const OdGeCurve3d* curve)
{
  if (!curve)
    return GeomAbs_OtherCurve;
  switch (curve->type())
  {
  case OdGe::kCircArc3d:
    return GeomAbs_Circle;
  case OdGe::kEllipArc3d:
    return GeomAbs_Ellipse;
  case OdGe::kLine3d:
  case OdGe::kLinearEnt3d:
  case OdGe::kLineSeg3d:
  case OdGe::kRay3d:
    return GeomAbs_Line;
  case OdGe::kSplineEnt3d:
  case OdGe::kPolyline3d:
  case OdGe::kNurbCurve3d:
  case OdGe::kDSpline3d:
  case OdGe::kCubicSplineCurve3d:
    return GeomAbs_BSplineCurve;
  case OdGe::kBezierCurve3d:
    return GeomAbs_BezierCurve;
  case OdGe::kOffsetCurve3d:
    return GeomAbs_OffsetCurve;
  case OdGe::kExternalCurve3d:
  {
    OdGeCurve3d* native = nullptr;
    if (!static_cast<const OdGeExternalCurve3d*>(curve)->isNativeCurve(native))
      return GeomAbs_OtherCurve;
    std::unique_ptr<OdGeCurve3d> owned(native);
    return GetOcCurveType(owned.get());
  }
  default:
    return GeomAbs_OtherCurve;
  }
}

// ---- NURBS data ----

int kvnOCTools::KnotMultiplicity(const OdGeDoubleArray& knots, const double& value)
{
  int count = 0;
  for (double k : knots)
    if (std::fabs(k - value) <= kKnotTol)
      ++count;
  return count;
}

opencascade::handle<Geom_BSplineCurve> kvnOCTools::ocConvertCurve(int degree, bool rational,
  const OdGePoint3dArray& points, const OdGeDoubleArray& weights, const OdGeDoubleArray& knots, bool rounding)
{
  try
  {
    const OdGeKnotVector vector(knots);
    const OdGeDoubleArray& all = vector.getArray();
    // Distinct values exactly as stored; multiplicities within 1e-10.
    const std::set<double> distinct(all.begin(), all.end());
    if (distinct.empty() || points.isEmpty())
      return nullptr;
    TColStd_Array1OfReal ocKnots(1, int(distinct.size()));
    TColStd_Array1OfInteger ocMults(1, int(distinct.size()));
    // Sorted once: each value counts the knots within the tolerance among its
    // neighbours, as a scan of them all would (NaN knots never count).
    std::vector<double> sorted;
    sorted.reserve(all.size());
    for (double k : all)
      if (!std::isnan(k))
        sorted.push_back(k);
    std::sort(sorted.begin(), sorted.end());
    int i = 1;
    for (double k : distinct)
    {
      int count = 0;
      for (auto it = std::lower_bound(sorted.begin(), sorted.end(), k - 2.0 * kKnotTol);
           it != sorted.end() && *it <= k + 2.0 * kKnotTol; ++it)
        if (std::fabs(*it - k) <= kKnotTol)
          ++count;
      ocMults(i) = count;
      ocKnots(i) = rounding ? cut6(k) : k;
      ++i;
    }
    TColgp_Array1OfPnt poles(1, int(points.size()));
    TColStd_Array1OfReal ocWeights(1, int(points.size()));
    for (int j = 0; j < int(points.size()); ++j)
    {
      const OdGePoint3d& p = points[j];
      poles(j + 1) = rounding ? gp_Pnt(cut6(p.x), cut6(p.y), cut6(p.z)) : gp_Pnt(p.x, p.y, p.z);
      ocWeights(j + 1) = rational && j < int(weights.size()) ? weights[j] : 1.0;
    }
    return new Geom_BSplineCurve(poles, ocWeights, ocKnots, ocMults, degree, false, true);
  }
  catch (const Standard_Failure&)
  {
    return nullptr;
  }
}

opencascade::handle<Geom_BSplineCurve> kvnOCTools::ocConvertCurve(const OdGeNurbCurve3d* curve, bool rounding)
{
  if (!curve)
    return nullptr;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  const bool rational = curve->isRational();
  for (int i = 0; i < curve->numControlPoints(); ++i)
  {
    points.append(curve->controlPointAt(i));
    weights.append(rational ? curve->weightAt(i) : 1.0);
  }
  return ocConvertCurve(curve->degree(), rational, points, weights, curve->knots().getArray(), rounding);
}

opencascade::handle<Geom_BSplineCurve> kvnOCTools::ocConvertCurve(const OdDbSpline* spline, bool rounding)
{
  kvnOCSplineNurbs data;
  if (!data.read(spline))
    return nullptr;
  return ocConvertCurve(data.degree, data.rational, data.points, data.weights, data.knots, rounding);
}

void kvnOCTools::ocGetCurveDefinition(const Geom_BSplineCurve* curve, int& degree, bool& rational,
  OdGePoint3dArray& points, OdGeDoubleArray& weights, OdGeDoubleArray& knots)
{
  degree = curve->Degree();
  rational = curve->IsRational();
  const int n = curve->NbPoles();
  points.resize(n);
  weights.resize(n);
  for (int i = 1; i <= n; ++i)
  {
    points[i - 1] = ocPtConv(curve->Pole(i));
    weights[i - 1] = curve->Weight(i);
  }
  for (int i = 1; i <= curve->NbKnots(); ++i)
    for (int m = 0; m < curve->Multiplicity(i); ++m)
      knots.append(curve->Knot(i));
}

void kvnOCTools::ocConvertCurve(const Geom_BSplineCurve* curve, OdGeNurbCurve3d& out)
{
  // A periodic Open CASCADE curve lists one period of poles and knots, which
  // a drawing NURBS cannot hold: its unrolled copy is the same curve.
  if (curve->IsPeriodic())
  {
    opencascade::handle<Geom_BSplineCurve> open = opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy());
    open->SetNotPeriodic();
    ocConvertCurve(open.get(), out);
    return;
  }
  int degree = 0;
  bool rational = false;
  OdGePoint3dArray points;
  OdGeDoubleArray weights, knots;
  ocGetCurveDefinition(curve, degree, rational, points, weights, knots);
  if (rational)
    out.set(degree, OdGeKnotVector(knots), points, weights, false);
  else
    out.set(degree, OdGeKnotVector(knots), points, OdGeDoubleArray(), false);
}

void kvnOCTools::ocConvertCurve(const Geom_BezierCurve* curve, OdGeNurbCurve3d& out)
{
  const int degree = curve->Degree();
  OdGePoint3dArray points;
  OdGeDoubleArray weights, knots;
  for (int i = 1; i <= curve->NbPoles(); ++i)
  {
    points.append(ocPtConv(curve->Pole(i)));
    weights.append(curve->Weight(i));
  }
  for (int i = 0; i <= degree; ++i)
    knots.append(0.0);
  for (int i = 0; i <= degree; ++i)
    knots.append(1.0);
  out.set(degree, OdGeKnotVector(knots), points, curve->IsRational() ? weights : OdGeDoubleArray(), false);
}

std::shared_ptr<OdGeNurbCurve3d> kvnOCTools::ocConvertCurve(const Geom_BSplineCurve* curve)
{
  auto out = std::make_shared<OdGeNurbCurve3d>();
  ocConvertCurve(curve, *out);
  return out;
}

std::shared_ptr<OdGeNurbCurve3d> kvnOCTools::ocConvertCurve(const Geom_BezierCurve* curve)
{
  auto out = std::make_shared<OdGeNurbCurve3d>();
  ocConvertCurve(curve, *out);
  return out;
}

void kvnOCTools::getNurbsData(const OdGeNurbCurve3d* curve, int& degree, bool& rational, bool& periodic,
  OdGeKnotVector& knots, OdGePoint3dArray& points, OdGeDoubleArray& weights, double* startParam, double* endParam)
{
  if (startParam || endParam)
  {
    const OdGeInterval range = curve->interval();
    if (startParam)
      *startParam = range.lowerBound();
    if (endParam)
      *endParam = range.upperBound();
  }
  knots = curve->knots();
  degree = curve->degree();
  rational = curve->isRational();
  periodic = curve->isPeriodicFlag();
  for (int i = 0; i < curve->numControlPoints(); ++i)
  {
    points.append(curve->controlPointAt(i));
    weights.append(rational ? curve->weightAt(i) : 1.0);
  }
}

kvnOCCurveNurbs::kvnOCCurveNurbs(const OdGeNurbCurve3d& curve)
{
  kvnOCTools::getNurbsData(&curve, degree, rational, periodic, knots, points, weights);
}

// ---- Small queries ----

bool kvnOCTools::odgeArrayEqual(const OdGeDoubleArray& a, const OdGeDoubleArray& b)
{
  if (a.size() != b.size())
    return false;
  for (unsigned int i = 0; i < a.size(); ++i)
    if (!(std::fabs(a[i] - b[i]) <= kKnotTol))
      return false;
  return true;
}

bool kvnOCTools::odgeArrayEqual(const OdGePoint3dArray& a, const OdGePoint3dArray& b)
{
  if (a.size() != b.size())
    return false;
  for (unsigned int i = 0; i < a.size(); ++i)
    if (!(std::fabs(a[i].x - b[i].x) <= kKnotTol && std::fabs(a[i].y - b[i].y) <= kKnotTol
          && std::fabs(a[i].z - b[i].z) <= kKnotTol))
      return false;
  return true;
}

bool kvnOCTools::ocProjectPointOnCurve(const gp_Pnt& point, opencascade::handle<Geom_BSplineCurve> curve,
  gp_Pnt& closest)
{
  if (curve.IsNull())
    return false;
  GeomAPI_ProjectPointOnCurve projector(point, curve);
  if (projector.NbPoints() < 1)
    return false;
  closest = projector.NearestPoint();
  return true;
}

OdResult kvnOCTools::getClosestPointToCurve(opencascade::handle<Geom_BSplineCurve> curve, gp_Pnt point,
  gp_Pnt& closest)
{
  return ocProjectPointOnCurve(point, curve, closest) ? eOk : eExtendedError;
}
