#include "OdGeCompositeCurve2d.h"
#include "OdGeMathPrivate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
  OdSharedPtr<OdGeCurve2d> copyOf(const OdSharedPtr<OdGeCurve2d>& curve)
  {
    return OdSharedPtr<OdGeCurve2d>(static_cast<OdGeCurve2d*>(curve->copy()));
  }
}

OdGeCompositeCurve2d::OdGeCompositeCurve2d(const OdGeCompositeCurve2d& other)
  : OdGeCurve2d(other), m_starts(other.m_starts), m_lower(other.m_lower), m_upper(other.m_upper)
{
  for (const auto& curve : other.m_curves)
    m_curves.push_back(copyOf(curve));
}

OdGeCompositeCurve2d& OdGeCompositeCurve2d::operator=(const OdGeCompositeCurve2d& other)
{
  if (this != &other)
  {
    OdGeCompositeCurve2d tmp(other);
    m_curves = tmp.m_curves;
    m_starts = tmp.m_starts;
    m_lower = tmp.m_lower;
    m_upper = tmp.m_upper;
  }
  return *this;
}

bool OdGeCompositeCurve2d::setCurveList(const OdGeCurve2dPtrArray& curveList)
{
  for (const auto& curve : curveList)
  {
    if (curve.isNull() || !curve->interval().isBounded())
    {
      odgeReportError(eInvalidInput);
      return false;
    }
  }
  OdGeCurve2dPtrArray curves;
  for (const auto& curve : curveList)
    curves.push_back(copyOf(curve));
  m_curves = curves;
  rebuildStarts();
  m_lower = 0.0;
  m_upper = total();
  return true;
}

void OdGeCompositeCurve2d::rebuildStarts()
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

double OdGeCompositeCurve2d::globalToLocalParam(double param, int& segNum) const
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

double OdGeCompositeCurve2d::localToGlobalParam(double param, int segNum) const
{
  if (segNum < 0 || segNum >= numCurves())
    throw OdError_InvalidIndex();
  return m_starts[segNum] + (param - m_curves[segNum]->interval().lowerBound());
}

bool OdGeCompositeCurve2d::isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const auto& o = static_cast<const OdGeCompositeCurve2d&>(other);
  if (o.numCurves() != numCurves() || std::fabs(o.m_lower - m_lower) > tol.equalPoint()
    || std::fabs(o.m_upper - m_upper) > tol.equalPoint())
    return false;
  for (int i = 0; i < numCurves(); ++i)
    if (!m_curves[i]->isEqualTo(*o.m_curves[i], tol))
      return false;
  return true;
}

bool OdGeCompositeCurve2d::isOn(const OdGePoint2d& point, const OdGeTol& tol) const
{
  return !m_curves.isEmpty() && closestPointTo(point, tol).distanceTo(point) <= tol.equalPoint();
}

OdGeInterval OdGeCompositeCurve2d::interval() const
{
  return OdGeInterval(m_lower, m_upper);
}

bool OdGeCompositeCurve2d::setInterval(const OdGeInterval& range)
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

OdGePoint2d OdGeCompositeCurve2d::evalPoint(double param) const
{
  if (m_curves.isEmpty())
    return OdGePoint2d::kOrigin;
  int seg = 0;
  const double local = globalToLocalParam(param, seg);
  return m_curves[seg]->evalPoint(local);
}

OdGePoint2d OdGeCompositeCurve2d::evalPoint(double param, int numDeriv, OdGeVector2dArray& derivatives) const
{
  if (m_curves.isEmpty())
  {
    derivatives.resize(std::max(0, numDeriv));
    for (auto& d : derivatives)
      d = OdGeVector2d::kIdentity;
    return OdGePoint2d::kOrigin;
  }
  int seg = 0;
  const double local = globalToLocalParam(param, seg);
  // Global and local parameters differ by a shift only.
  return m_curves[seg]->evalPoint(local, numDeriv, derivatives);
}

OdGePoint2d OdGeCompositeCurve2d::closestPointTo(const OdGePoint2d& point, const OdGeTol& tol) const
{
  return evalPoint(paramOf(point, tol));
}

double OdGeCompositeCurve2d::paramOf(const OdGePoint2d& point, const OdGeTol& tol) const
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

bool OdGeCompositeCurve2d::hasStartPoint(OdGePoint2d& point) const
{
  if (m_curves.isEmpty())
    return false;
  point = evalPoint(m_lower);
  return true;
}

bool OdGeCompositeCurve2d::hasEndPoint(OdGePoint2d& point) const
{
  if (m_curves.isEmpty())
    return false;
  point = evalPoint(m_upper);
  return true;
}

double OdGeCompositeCurve2d::length(double fromParam, double toParam, double tol) const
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

OdGeCurve2d& OdGeCompositeCurve2d::reverseParam()
{
  const double t = total();
  OdGeCurve2dPtrArray reversed;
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

OdGeCompositeCurve2d& OdGeCompositeCurve2d::transformBy(const OdGeMatrix2d& xfm)
{
  for (auto& curve : m_curves)
    curve->transformBy(xfm);
  rebuildStarts();
  return *this;
}
