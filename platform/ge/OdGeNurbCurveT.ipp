#ifndef OD_GE_NURB_CURVE_T_IPP
#define OD_GE_NURB_CURVE_T_IPP

// Member definitions of OdGeNurbCurveT, included by the two sources that
// instantiate it.
#include "OdGeNurbCurveT.h"
#include "OdGeMathPrivate.h"
#include "OdError.h"

#include <algorithm>
#include <cmath>
#include <vector>

template <class Tr, class Base>
OdGeNurbCurveT<Tr, Base>::OdGeNurbCurveT() : m_degree(1), m_periodic(false)
{
}

template <class Tr, class Base>
OdGeNurbCurveT<Tr, Base>::OdGeNurbCurveT(int degree, const OdGeKnotVector& knots, const PointArray& controlPoints,
  bool isPeriodic)
  : m_degree(1), m_periodic(false)
{
  set(degree, knots, controlPoints, OdGeDoubleArray(), isPeriodic);
}

template <class Tr, class Base>
OdGeNurbCurveT<Tr, Base>::OdGeNurbCurveT(int degree, const OdGeKnotVector& knots, const PointArray& controlPoints,
  const OdGeDoubleArray& weights, bool isPeriodic)
  : m_degree(1), m_periodic(false)
{
  set(degree, knots, controlPoints, weights, isPeriodic);
}

template <class Tr, class Base>
bool OdGeNurbCurveT<Tr, Base>::set(int degree, const OdGeKnotVector& knots, const PointArray& controlPoints,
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

template <class Tr, class Base>
void OdGeNurbCurveT<Tr, Base>::getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotVector& knots,
  PointArray& controlPoints, OdGeDoubleArray& weights) const
{
  degree = m_degree;
  rational = isRational();
  periodic = m_periodic;
  knots = m_knots;
  controlPoints = m_controlPoints;
  weights = m_weights;
}

template <class Tr, class Base>
bool OdGeNurbCurveT<Tr, Base>::isRational() const
{
  for (unsigned int i = 1; i < m_weights.size(); ++i)
    if (m_weights[i] != m_weights[0])
      return true;
  return false;
}

template <class Tr, class Base>
OdGeNurbCurveT<Tr, Base>& OdGeNurbCurveT<Tr, Base>::setControlPointAt(int index, const Point& point)
{
  m_controlPoints.setAt(index, point);
  return *this;
}

template <class Tr, class Base>
double OdGeNurbCurveT<Tr, Base>::weightAt(int index) const
{
  if (m_weights.isEmpty())
  {
    if (index < 0 || index >= numControlPoints())
      throw OdError_InvalidIndex();
    return 1.0;
  }
  return m_weights.at(index);
}

template <class Tr, class Base>
OdGeNurbCurveT<Tr, Base>& OdGeNurbCurveT<Tr, Base>::setWeightAt(int index, double weight)
{
  if (m_weights.isEmpty())
    m_weights.resize(m_controlPoints.size(), 1.0);
  m_weights.setAt(index, weight);
  return *this;
}

template <class Tr, class Base>
double OdGeNurbCurveT<Tr, Base>::startParam() const
{
  return interval().lowerBound();
}

template <class Tr, class Base>
double OdGeNurbCurveT<Tr, Base>::endParam() const
{
  return interval().upperBound();
}

template <class Tr, class Base>
bool OdGeNurbCurveT<Tr, Base>::isEqualTo(const Entity& other, const OdGeTol& tol) const
{
  if (other.type() != type())
    return false;
  const OdGeNurbCurveT& c = static_cast<const OdGeNurbCurveT&>(other);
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

template <class Tr, class Base>
OdGeInterval OdGeNurbCurveT<Tr, Base>::interval() const
{
  if (m_range.isBounded())
    return m_range;
  const int n = numControlPoints();
  if (n == 0 || m_knots.length() != n + m_degree + 1)
    return OdGeInterval(0.0, 0.0);
  return OdGeInterval(m_knots[m_degree], m_knots[n]);
}

template <class Tr, class Base>
bool OdGeNurbCurveT<Tr, Base>::setInterval(const OdGeInterval& range)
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

template <class Tr, class Base>
double OdGeNurbCurveT<Tr, Base>::wrapParam(double param) const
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

template <class Tr, class Base>
int OdGeNurbCurveT<Tr, Base>::findSpan(double u) const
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

namespace OdGeNurbDetail
{
// A zeroed rows x cols table of doubles, kept on the stack for the degrees
// curves have in practice: the evaluation runs for every point of a length
// or a tessellation and should not go to the heap.
class BasisTable
{
public:
  BasisTable(int rows, int cols)
    : m_cols(static_cast<size_t>(cols))
  {
    const size_t n = static_cast<size_t>(rows) * m_cols;
    if (n > kInline)
    {
      m_heap.assign(n, 0.0);
      m_data = m_heap.data();
    }
    else
    {
      std::fill_n(m_inline, n, 0.0);
      m_data = m_inline;
    }
  }
  BasisTable(const BasisTable&) = delete;
  BasisTable& operator=(const BasisTable&) = delete;
  double* operator[](int row) { return m_data + static_cast<size_t>(row) * m_cols; }

private:
  static constexpr size_t kInline = 16 * 16;
  double m_inline[kInline];
  std::vector<double> m_heap;
  double* m_data = nullptr;
  size_t m_cols;
};
} // namespace OdGeNurbDetail

template <class Tr, class Base>
void OdGeNurbCurveT<Tr, Base>::evalHomogeneous(double u, int nd, Vector* a, double* w) const
{
  const int p = m_degree;
  for (int k = 0; k <= nd; ++k)
  {
    a[k] = Vector::kIdentity;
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
  OdGeNurbDetail::BasisTable ndu(p + 1, p + 1), sides(2, p + 1);
  double* left = sides[0];
  double* right = sides[1];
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
  OdGeNurbDetail::BasisTable ders(nk + 1, p + 1);
  for (int j = 0; j <= p; ++j)
    ders[0][j] = ndu[j][p];
  OdGeNurbDetail::BasisTable aa(2, p + 1);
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

template <class Tr, class Base>
typename OdGeNurbCurveT<Tr, Base>::Point OdGeNurbCurveT<Tr, Base>::evalPoint(double param) const
{
  Vector a;
  double w;
  evalHomogeneous(wrapParam(param), 0, &a, &w);
  return Point::kOrigin + a / w;
}

template <class Tr, class Base>
typename OdGeNurbCurveT<Tr, Base>::Point OdGeNurbCurveT<Tr, Base>::evalPoint(double param, int numDeriv, VectorArray& derivatives) const
{
  if (numDeriv < 0)
    numDeriv = 0;
  std::vector<Vector> a(numDeriv + 1);
  std::vector<double> w(numDeriv + 1);
  evalHomogeneous(wrapParam(param), numDeriv, a.data(), w.data());
  // Rational derivatives: C(k) = (A(k) - sum_{i=1..k} binom(k, i) w(i) C(k - i)) / w(0).
  std::vector<Vector> c(numDeriv + 1);
  for (int k = 0; k <= numDeriv; ++k)
  {
    Vector v = a[k];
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
  return Point::kOrigin + c[0];
}

template <class Tr, class Base>
int OdGeNurbCurveT<Tr, Base>::numericSpans() const
{
  OdGeDoubleArray distinct;
  m_knots.getDistinctKnots(distinct);
  const int spans = distinct.isEmpty() ? 1 : int(distinct.size()) - 1;
  return std::max(16, spans * (m_degree + 1) * 4);
}

template <class Tr, class Base>
typename OdGeNurbCurveT<Tr, Base>::Point OdGeNurbCurveT<Tr, Base>::closestPointTo(const Point& point, const OdGeTol& tol) const
{
  return evalPoint(paramOf(point, tol));
}

template <class Tr, class Base>
double OdGeNurbCurveT<Tr, Base>::paramOf(const Point& point, const OdGeTol&) const
{
  if (numControlPoints() == 0)
    return 0.0;
  const OdGeInterval range = interval();
  return this->closestParamNumeric(point, range.lowerBound(), range.upperBound(), numericSpans());
}

template <class Tr, class Base>
bool OdGeNurbCurveT<Tr, Base>::hasStartPoint(Point& point) const
{
  if (numControlPoints() == 0)
    return false;
  point = startPoint();
  return true;
}

template <class Tr, class Base>
bool OdGeNurbCurveT<Tr, Base>::hasEndPoint(Point& point) const
{
  if (numControlPoints() == 0)
    return false;
  point = endPoint();
  return true;
}

template <class Tr, class Base>
bool OdGeNurbCurveT<Tr, Base>::isPeriodic(double& period) const
{
  if (!m_periodic || numControlPoints() == 0)
    return false;
  period = m_knots[numControlPoints()] - m_knots[m_degree];
  return true;
}

template <class Tr, class Base>
typename Tr::Curve& OdGeNurbCurveT<Tr, Base>::reverseParam()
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

template <class Tr, class Base>
OdGeNurbCurveT<Tr, Base>& OdGeNurbCurveT<Tr, Base>::transformBy(const Matrix& xfm)
{
  for (unsigned int i = 0; i < m_controlPoints.size(); ++i)
    m_controlPoints[i] = xfm * m_controlPoints[i];
  return *this;
}

template <class Tr, class Base>
int OdGeNurbCurveT<Tr, Base>::continuityAtKnot(int index, const OdGeTol& tol) const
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

#endif
