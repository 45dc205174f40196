#ifndef OD_GE_COMPOSITE_CURVE_T_IPP
#define OD_GE_COMPOSITE_CURVE_T_IPP

// Member definitions of OdGeCompositeCurveT, included by the two sources
// that instantiate it.
#include "OdGeCompositeCurveT.h"
#include "OdGeMathPrivate.h"
#include "OdError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace OdGeCompositeDetail
{
  template <class Curve>
  OdSharedPtr<Curve> copyOf(const OdSharedPtr<Curve>& curve)
  {
    return OdSharedPtr<Curve>(static_cast<Curve*>(curve->copy()));
  }
}

template <class Tr>
OdGeCompositeCurveT<Tr>::OdGeCompositeCurveT(const OdGeCompositeCurveT& other)
  : Curve(other), m_starts(other.m_starts), m_lower(other.m_lower), m_upper(other.m_upper)
{
  for (const auto& curve : other.m_curves)
    m_curves.push_back(OdGeCompositeDetail::copyOf(curve));
}

template <class Tr>
OdGeCompositeCurveT<Tr>& OdGeCompositeCurveT<Tr>::operator=(const OdGeCompositeCurveT& other)
{
  if (this != &other)
  {
    CurvePtrArray curves;
    for (const auto& curve : other.m_curves)
      curves.push_back(OdGeCompositeDetail::copyOf(curve));
    m_curves = curves;
    m_starts = other.m_starts;
    m_lower = other.m_lower;
    m_upper = other.m_upper;
  }
  return *this;
}

template <class Tr>
bool OdGeCompositeCurveT<Tr>::setCurveList(const CurvePtrArray& curveList)
{
  for (const auto& curve : curveList)
  {
    if (curve.isNull() || !curve->interval().isBounded())
    {
      odgeReportError(eInvalidInput);
      return false;
    }
  }
  CurvePtrArray curves;
  for (const auto& curve : curveList)
    curves.push_back(OdGeCompositeDetail::copyOf(curve));
  m_curves = curves;
  rebuildStarts();
  m_lower = 0.0;
  m_upper = total();
  return true;
}

template <class Tr>
void OdGeCompositeCurveT<Tr>::rebuildStarts()
{
  m_starts.clear();
  double s = 0.0;
  for (const auto& curve : m_curves)
  {
    m_starts.push_back(s);
    s += std::fabs(curve->interval().length());
  }
  m_starts.push_back(s);
}

template <class Tr>
double OdGeCompositeCurveT<Tr>::globalToLocalParam(double param, int& segNum) const
{
  segNum = 0;
  if (m_curves.isEmpty())
    return param;
  const int n = numCurves();
  // The last start not above param; the end of a piece belongs to it.
  auto it = std::upper_bound(m_starts.begin(), m_starts.begin() + n, param);
  segNum = std::max(0, int(it - m_starts.begin()) - 1);
  if (segNum > 0 && param == m_starts[segNum])
    --segNum;
  return m_curves[segNum]->interval().lowerBound() + (param - m_starts[segNum]);
}

template <class Tr>
double OdGeCompositeCurveT<Tr>::localToGlobalParam(double param, int segNum) const
{
  if (segNum < 0 || segNum >= numCurves())
    throw OdError_InvalidIndex();
  return m_starts[segNum] + (param - m_curves[segNum]->interval().lowerBound());
}

template <class Tr>
bool OdGeCompositeCurveT<Tr>::isEqualTo(const Entity& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const auto& o = static_cast<const OdGeCompositeCurveT&>(other);
  if (o.numCurves() != numCurves() || std::fabs(o.m_lower - m_lower) > tol.equalPoint()
    || std::fabs(o.m_upper - m_upper) > tol.equalPoint())
    return false;
  for (int i = 0; i < numCurves(); ++i)
    if (!m_curves[i]->isEqualTo(*o.m_curves[i], tol))
      return false;
  return true;
}

template <class Tr>
bool OdGeCompositeCurveT<Tr>::isOn(const Point& point, const OdGeTol& tol) const
{
  return !m_curves.isEmpty() && closestPointTo(point, tol).distanceTo(point) <= tol.equalPoint();
}

template <class Tr>
OdGeInterval OdGeCompositeCurveT<Tr>::interval() const
{
  return OdGeInterval(m_lower, m_upper);
}

template <class Tr>
bool OdGeCompositeCurveT<Tr>::setInterval(const OdGeInterval& range)
{
  if (!range.isBounded())
    return false;
  const double tol = 1.e-9 * (1.0 + total());
  if (range.lowerBound() < -tol || range.upperBound() > total() + tol)
    return false;
  m_lower = OdGeMath::clamp(range.lowerBound(), 0.0, total());
  m_upper = OdGeMath::clamp(range.upperBound(), 0.0, total());
  return true;
}

template <class Tr>
typename OdGeCompositeCurveT<Tr>::Point OdGeCompositeCurveT<Tr>::evalPoint(double param) const
{
  if (m_curves.isEmpty())
    return Point::kOrigin;
  int seg = 0;
  const double local = globalToLocalParam(param, seg);
  return m_curves[seg]->evalPoint(local);
}

template <class Tr>
typename OdGeCompositeCurveT<Tr>::Point OdGeCompositeCurveT<Tr>::evalPoint(double param, int numDeriv, VectorArray& derivatives) const
{
  if (m_curves.isEmpty())
  {
    derivatives.resize(std::max(0, numDeriv));
    for (auto& d : derivatives)
      d = Tr::Vector::kIdentity;
    return Point::kOrigin;
  }
  int seg = 0;
  const double local = globalToLocalParam(param, seg);
  // Global and local parameters differ by a shift only.
  return m_curves[seg]->evalPoint(local, numDeriv, derivatives);
}

template <class Tr>
typename OdGeCompositeCurveT<Tr>::Point OdGeCompositeCurveT<Tr>::closestPointTo(const Point& point, const OdGeTol& tol) const
{
  return evalPoint(paramOf(point, tol));
}

template <class Tr>
double OdGeCompositeCurveT<Tr>::paramOf(const Point& point, const OdGeTol& tol) const
{
  double best = m_lower, bestDist = std::numeric_limits<double>::max();
  for (int i = 0; i < numCurves(); ++i)
  {
    if (m_starts[i + 1] < m_lower || m_starts[i] > m_upper)
      continue;
    const double local = m_curves[i]->paramOf(point, tol);
    const double global = OdGeMath::clamp(localToGlobalParam(local, i), m_lower, m_upper);
    const double d = evalPoint(global).distanceTo(point);
    if (d < bestDist)
    {
      bestDist = d;
      best = global;
    }
  }
  return best;
}

template <class Tr>
bool OdGeCompositeCurveT<Tr>::hasStartPoint(Point& point) const
{
  if (m_curves.isEmpty())
    return false;
  point = evalPoint(m_lower);
  return true;
}

template <class Tr>
bool OdGeCompositeCurveT<Tr>::hasEndPoint(Point& point) const
{
  if (m_curves.isEmpty())
    return false;
  point = evalPoint(m_upper);
  return true;
}

template <class Tr>
double OdGeCompositeCurveT<Tr>::length(double fromParam, double toParam, double tol) const
{
  if (fromParam > toParam)
    std::swap(fromParam, toParam);
  double sum = 0.0;
  for (int i = 0; i < numCurves(); ++i)
  {
    const double a = std::max(fromParam, m_starts[i]), b = std::min(toParam, m_starts[i + 1]);
    if (b <= a)
      continue;
    const double lo = m_curves[i]->interval().lowerBound();
    sum += m_curves[i]->length(lo + a - m_starts[i], lo + b - m_starts[i], tol);
  }
  return sum;
}

template <class Tr>
typename Tr::Curve& OdGeCompositeCurveT<Tr>::reverseParam()
{
  const double t = total();
  CurvePtrArray reversed;
  for (int i = numCurves() - 1; i >= 0; --i)
  {
    m_curves[i]->reverseParam();
    reversed.push_back(m_curves[i]);
  }
  m_curves = reversed;
  rebuildStarts();
  const double lower = m_lower;
  m_lower = OdGeMath::clamp(t - m_upper, 0.0, total());
  m_upper = OdGeMath::clamp(t - lower, 0.0, total());
  return *this;
}

template <class Tr>
OdGeCompositeCurveT<Tr>& OdGeCompositeCurveT<Tr>::transformBy(const Matrix& xfm)
{
  for (auto& curve : m_curves)
    curve->transformBy(xfm);
  rebuildStarts();
  return *this;
}

#endif
