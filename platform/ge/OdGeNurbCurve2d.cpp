#include "OdGeNurbCurve2d.h"
#include "OdGeMatrix2d.h"
#include "OdGeMathPrivate.h"
#include "OdError.h"

#include <cmath>
#include <vector>
#include <algorithm>

OdGeNurbCurve2d::OdGeNurbCurve2d() : m_degree(1), m_periodic(false)
{
}

OdGeNurbCurve2d::OdGeNurbCurve2d(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& controlPoints,
  bool isPeriodic)
  : m_degree(1), m_periodic(false)
{
  set(degree, knots, controlPoints, OdGeDoubleArray(), isPeriodic);
}

OdGeNurbCurve2d::OdGeNurbCurve2d(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& controlPoints,
  const OdGeDoubleArray& weights, bool isPeriodic)
  : m_degree(1), m_periodic(false)
{
  set(degree, knots, controlPoints, weights, isPeriodic);
}

bool OdGeNurbCurve2d::set(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& controlPoints,
  const OdGeDoubleArray& weights, bool isPeriodic)
{
  const int n = int(controlPoints.size());
  bool ok = degree >= 1 && n >= degree + 1 && knots.length() == n + degree + 1;
  for (int i = 0; ok && i + 1 < knots.length(); ++i)
    ok = knots[i] <= knots[i + 1];
  if (ok && !weights.isEmpty())
  {
    ok = int(weights.size()) == n;
    for (unsigned int i = 0; ok && i < weights.size(); ++i)
      ok = weights[i] > 0.0;
  }
  // The domain [knots[degree], knots[n]] must not be empty.
  ok = ok && knots[n] > knots[degree];
  if (!ok)
  {
    odgeReportError(eInvalidInput);
    return false;
  }
  m_degree = degree;
  m_knots = knots;
  m_controlPoints = controlPoints;
  m_weights = weights;
  m_periodic = isPeriodic;
  m_range = OdGeInterval();
  return true;
}

void OdGeNurbCurve2d::getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotVector& knots,
  OdGePoint2dArray& controlPoints, OdGeDoubleArray& weights) const
{
  degree = m_degree;
  rational = isRational();
  periodic = m_periodic;
  knots = m_knots;
  controlPoints = m_controlPoints;
  weights = m_weights;
}

bool OdGeNurbCurve2d::isRational() const
{
  for (unsigned int i = 1; i < m_weights.size(); ++i)
    if (m_weights[i] != m_weights[0])
      return true;
  return false;
}

OdGeNurbCurve2d& OdGeNurbCurve2d::setControlPointAt(int index, const OdGePoint2d& point)
{
  m_controlPoints.setAt(index, point);
  return *this;
}

double OdGeNurbCurve2d::weightAt(int index) const
{
  if (m_weights.isEmpty())
  {
    if (index < 0 || index >= numControlPoints())
      throw OdError_InvalidIndex();
    return 1.0;
  }
  return m_weights.at(index);
}

OdGeNurbCurve2d& OdGeNurbCurve2d::setWeightAt(int index, double weight)
{
  if (m_weights.isEmpty())
    m_weights.resize(m_controlPoints.size(), 1.0);
  m_weights.setAt(index, weight);
  return *this;
}

double OdGeNurbCurve2d::startParam() const
{
  return interval().lowerBound();
}

double OdGeNurbCurve2d::endParam() const
{
  return interval().upperBound();
}

bool OdGeNurbCurve2d::isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeNurbCurve2d& c = static_cast<const OdGeNurbCurve2d&>(other);
  if (m_degree != c.m_degree || m_periodic != c.m_periodic || numControlPoints() != c.numControlPoints()
    || !(m_knots == c.m_knots))
    return false;
  for (int i = 0; i < numControlPoints(); ++i)
  {
    if (!m_controlPoints[i].isEqualTo(c.m_controlPoints[i], tol))
      return false;
    if (std::fabs(weightAt(i) - c.weightAt(i)) > tol.equalVector())
      return false;
  }
  return true;
}

OdGeInterval OdGeNurbCurve2d::interval() const
{
  if (m_range.isBounded())
    return m_range;
  const int n = numControlPoints();
  if (n == 0 || m_knots.length() != n + m_degree + 1)
    return OdGeInterval(0.0, 0.0);
  return OdGeInterval(m_knots[m_degree], m_knots[n]);
}

bool OdGeNurbCurve2d::setInterval(const OdGeInterval& range)
{
  const int n = numControlPoints();
  if (!range.isBounded() || n == 0)
    return false;
  const double lo = m_knots[m_degree], hi = m_knots[n];
  const double tol = m_knots.tolerance();
  if (range.lowerBound() < lo - tol || range.upperBound() > hi + tol)
    return false;
  m_range.set(std::max(lo, range.lowerBound()), std::min(hi, range.upperBound()));
  return true;
}

double OdGeNurbCurve2d::wrapParam(double param) const
{
  if (!m_periodic)
    return param;
  const int n = numControlPoints();
  const double lo = m_knots[m_degree], hi = m_knots[n];
  const double period = hi - lo;
  if (param < lo || param > hi)
  {
    param = lo + std::fmod(param - lo, period);
    if (param < lo)
      param += period;
  }
  return param;
}

int OdGeNurbCurve2d::findSpan(double u) const
{
  const int n = numControlPoints() - 1;
  const int p = m_degree;
  const OdGeKnotVector& U = m_knots;
  if (u >= U[n + 1])
  {
    // The last non-empty span, closed at its upper end.
    int span = n;
    while (span > p && !(U[span + 1] > U[span]))
      --span;
    return span;
  }
  if (u <= U[p])
  {
    int span = p;
    while (span < n && !(U[span + 1] > U[span]))
      ++span;
    return span;
  }
  int low = p, high = n + 1, mid = (low + high) / 2;
  while (u < U[mid] || u >= U[mid + 1])
  {
    if (u < U[mid])
      high = mid;
    else
      low = mid;
    mid = (low + high) / 2;
  }
  return mid;
}

void OdGeNurbCurve2d::evalHomogeneous(double u, int nd, OdGeVector2d* a, double* w) const
{
  const int p = m_degree;
  for (int k = 0; k <= nd; ++k)
  {
    a[k] = OdGeVector2d::kIdentity;
    w[k] = 0.0;
  }
  if (numControlPoints() == 0)
  {
    w[0] = 1.0;
    return;
  }
  const int span = findSpan(u);
  const OdGeKnotVector& U = m_knots;

  // Basis functions and their derivatives (the triangular scheme of
  // de Boor and Cox): ders[k][j] = k-th derivative of N(span - p + j, p).
  std::vector<std::vector<double>> ndu(p + 1, std::vector<double>(p + 1, 0.0));
  std::vector<double> left(p + 1), right(p + 1);
  ndu[0][0] = 1.0;
  for (int j = 1; j <= p; ++j)
  {
    left[j] = u - U[span + 1 - j];
    right[j] = U[span + j] - u;
    double saved = 0.0;
    for (int r = 0; r < j; ++r)
    {
      ndu[j][r] = right[r + 1] + left[j - r];
      // The ratios first: both are in [0, 1], while the reciprocal of a very
      // narrow span overflows and would turn the basis into NaN.
      const double span = ndu[j][r];
      const double a = span > 0.0 ? right[r + 1] / span : 0.0;
      const double b = span > 0.0 ? left[j - r] / span : 0.0;
      ndu[r][j] = saved + a * ndu[r][j - 1];
      saved = b * ndu[r][j - 1];
    }
    ndu[j][j] = saved;
  }
  const int nk = std::min(nd, p);
  std::vector<std::vector<double>> ders(nk + 1, std::vector<double>(p + 1, 0.0));
  for (int j = 0; j <= p; ++j)
    ders[0][j] = ndu[j][p];
  std::vector<std::vector<double>> aa(2, std::vector<double>(p + 1, 0.0));
  for (int r = 0; r <= p; ++r)
  {
    int s1 = 0, s2 = 1;
    aa[0][0] = 1.0;
    for (int k = 1; k <= nk; ++k)
    {
      double d = 0.0;
      const int rk = r - k, pk = p - k;
      if (r >= k)
      {
        aa[s2][0] = aa[s1][0] / ndu[pk + 1][rk];
        d = aa[s2][0] * ndu[rk][pk];
      }
      const int j1 = (rk >= -1) ? 1 : -rk;
      const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j)
      {
        aa[s2][j] = (aa[s1][j] - aa[s1][j - 1]) / ndu[pk + 1][rk + j];
        d += aa[s2][j] * ndu[rk + j][pk];
      }
      if (r <= pk)
      {
        aa[s2][k] = -aa[s1][k - 1] / ndu[pk + 1][r];
        d += aa[s2][k] * ndu[r][pk];
      }
      ders[k][r] = d;
      std::swap(s1, s2);
    }
  }
  double f = p;
  for (int k = 1; k <= nk; ++k)
  {
    for (int j = 0; j <= p; ++j)
      ders[k][j] *= f;
    f *= (p - k);
  }

  const bool weighted = !m_weights.isEmpty();
  for (int k = 0; k <= nk; ++k)
  {
    for (int j = 0; j <= p; ++j)
    {
      const int i = span - p + j;
      const double wi = weighted ? m_weights[i] : 1.0;
      const double c = ders[k][j] * wi;
      a[k] += m_controlPoints[i].asVector() * c;
      w[k] += c;
    }
  }
}

OdGePoint2d OdGeNurbCurve2d::evalPoint(double param) const
{
  OdGeVector2d a;
  double w;
  evalHomogeneous(wrapParam(param), 0, &a, &w);
  return OdGePoint2d::kOrigin + a / w;
}

OdGePoint2d OdGeNurbCurve2d::evalPoint(double param, int numDeriv, OdGeVector2dArray& derivatives) const
{
  if (numDeriv < 0)
    numDeriv = 0;
  std::vector<OdGeVector2d> a(numDeriv + 1);
  std::vector<double> w(numDeriv + 1);
  evalHomogeneous(wrapParam(param), numDeriv, a.data(), w.data());
  // Rational derivatives: C(k) = (A(k) - sum_{i=1..k} binom(k, i) w(i) C(k - i)) / w(0).
  std::vector<OdGeVector2d> c(numDeriv + 1);
  for (int k = 0; k <= numDeriv; ++k)
  {
    OdGeVector2d v = a[k];
    double binom = 1.0;
    for (int i = 1; i <= k; ++i)
    {
      binom = binom * (k - i + 1) / i;
      v -= c[k - i] * (binom * w[i]);
    }
    c[k] = v / w[0];
  }
  derivatives.resize(numDeriv);
  for (int k = 1; k <= numDeriv; ++k)
    derivatives[k - 1] = c[k];
  return OdGePoint2d::kOrigin + c[0];
}

OdGePoint2d OdGeNurbCurve2d::closestPointTo(const OdGePoint2d& point, const OdGeTol& tol) const
{
  return evalPoint(paramOf(point, tol));
}

double OdGeNurbCurve2d::paramOf(const OdGePoint2d& point, const OdGeTol& tol) const
{
  if (numControlPoints() == 0)
    return 0.0;
  return OdGeCurve2d::paramOf(point, tol);
}

bool OdGeNurbCurve2d::hasStartPoint(OdGePoint2d& point) const
{
  if (numControlPoints() == 0)
    return false;
  point = startPoint();
  return true;
}

bool OdGeNurbCurve2d::hasEndPoint(OdGePoint2d& point) const
{
  if (numControlPoints() == 0)
    return false;
  point = endPoint();
  return true;
}

bool OdGeNurbCurve2d::isPeriodic(double& period) const
{
  if (!m_periodic || numControlPoints() == 0)
    return false;
  period = m_knots[numControlPoints()] - m_knots[m_degree];
  return true;
}

OdGeCurve2d& OdGeNurbCurve2d::reverseParam()
{
  const int n = numControlPoints();
  if (n == 0)
    return *this;
  // Reversing the knots maps t to (first + last knot) - t; the domain ends
  // map onto each other only through that sum.
  const double sum = m_knots.startParam() + m_knots.endParam();
  m_controlPoints.reverse();
  m_weights.reverse();
  m_knots.reverse();
  if (m_range.isBounded())
    m_range.set(sum - m_range.upperBound(), sum - m_range.lowerBound());
  return *this;
}

OdGeNurbCurve2d& OdGeNurbCurve2d::transformBy(const OdGeMatrix2d& xfm)
{
  for (unsigned int i = 0; i < m_controlPoints.size(); ++i)
    m_controlPoints[i] = xfm * m_controlPoints[i];
  return *this;
}

int OdGeNurbCurve2d::continuityAtKnot(int index, const OdGeTol& tol) const
{
  const int n = m_knots.length();
  if (index < 0 || index >= n)
    return -1;
  const double value = m_knots[index];
  int lo = index, hi = index;
  while (lo > 0 && std::fabs(m_knots[lo - 1] - value) <= tol.equalPoint())
    --lo;
  while (hi + 1 < n && std::fabs(m_knots[hi + 1] - value) <= tol.equalPoint())
    ++hi;
  return m_degree - (hi - lo + 1);
}
