/*
 * Checks, stores and evaluates a tensor-product B-spline surface. Among the methods here only set
 * and transformBy change the definition; set tests everything before it assigns, and the other
 * methods index the arrays on the strength of those tests. evalPoint runs basis once per
 * direction, which asks findSpan for the knot span, and then blends the control points that span
 * reaches. paramOf samples evalPoint over the domain and refines the nearest sample, and
 * closestPointTo evaluates the parameter found that way.
 */
#include "OdGeNurbSurface.h"

#include "OdGeMatrix3d.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
  bool validDirection(int degree, int count, const OdGeKnotVector& knots)
  {
    // The length test has to precede the knot reads below. Degree 1 with 2 points, the smallest
    // case, needs 4 knots.
    if (degree < 1 || count < degree + 1 || knots.length() != count + degree + 1)
      return false;
    // The negated <= also refuses NaN, for which every ordered comparison is false.
    for (int i = 0; i + 1 < knots.length(); ++i)
      if (!(knots[i] <= knots[i + 1]) || !std::isfinite(knots[i + 1]))
        return false;
    // The loop leaves knots[0] untested for infinity. The domain must have positive width, or
    // findSpan would have no non-empty span to return.
    return std::isfinite(knots[0]) && knots[count] > knots[degree];
  }

  // Returns the index in [p, count - 1] of a span of positive width, with U[span] <= u < U[span +
  // 1] inside the domain. Values outside the domain get the first or last such span, so basis
  // continues that span's polynomial there.
  int findSpan(const OdGeKnotVector& U, int p, int count, double u)
  {
    const int n = count - 1;
    if (u >= U[n + 1])
    {
      // The domain end belongs to no half-open span, so step back over repeated knots. With p = 2,
      // count = 4 and knots 0 0 0 1 1 1 1, u = 1 starts at span 3, which is empty, and ends at 2.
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
    // Bisection that keeps U[low] <= u < U[high]. With p = 2, count = 5, knots 0 0 0 1 2 3 3 3 and
    // u = 2.5, mid goes from 3 to 4 and stops, as 2 <= 2.5 < 3.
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

  // The p + 1 non-zero basis functions at u; the ratios are formed first so
  // that a narrow span does not overflow.
  int basis(const OdGeKnotVector& U, int p, int count, double u, std::vector<double>& N)
  {
    const int span = findSpan(U, p, count, u);
    N.assign(size_t(p + 1), 0.0);
    std::vector<double> left(size_t(p + 1)), right(size_t(p + 1));
    N[0] = 1.0;
    // Each pass raises the functions from degree j - 1 to j in place; saved carries the share that
    // N[r] passes on to N[r + 1]. For p = 1, knots 0 0 1 1 and u = 0.25 the result is 0.75, 0.25.
    for (int j = 1; j <= p; ++j)
    {
      left[size_t(j)] = u - U[span + 1 - j];
      right[size_t(j)] = U[span + j] - u;
      double saved = 0.0;
      for (int r = 0; r < j; ++r)
      {
        // The parameter cancels in this sum, which leaves the knot distance U[span + r + 1] -
        // U[span + 1 - j + r].
        const double width = right[size_t(r + 1)] + left[size_t(j - r)];
        const double a = width > 0.0 ? right[size_t(r + 1)] / width : 0.0;
        const double b = width > 0.0 ? left[size_t(j - r)] / width : 0.0;
        const double nr = N[size_t(r)];
        N[size_t(r)] = saved + a * nr;
        saved = b * nr;
      }
      N[size_t(j)] = saved;
    }
    return span;
  }
}

OdGeNurbSurface::OdGeNurbSurface() = default;

OdGeNurbSurface::OdGeNurbSurface(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
  int numControlPointsInV, const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
  const OdGeKnotVector& uKnots, const OdGeKnotVector& vKnots, const OdGeTol& tol)
{
  set(degreeInU, degreeInV, propsInU, propsInV, numControlPointsInU, numControlPointsInV, controlPoints, weights,
    uKnots, vKnots, tol);
}

bool OdGeNurbSurface::set(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
  int numControlPointsInV, const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
  const OdGeKnotVector& uKnots, const OdGeKnotVector& vKnots, const OdGeTol&)
{
  // The product is formed in 64 bits, since two large int counts could overflow before the
  // comparison.
  bool ok = validDirection(degreeInU, numControlPointsInU, uKnots)
    && validDirection(degreeInV, numControlPointsInV, vKnots)
    && OdInt64(numControlPointsInU) * numControlPointsInV == OdInt64(controlPoints.size());
  // Empty weights are valid and mean a polynomial surface.
  if (ok && !weights.isEmpty())
  {
    ok = weights.size() == controlPoints.size();
    for (unsigned i = 0; ok && i < weights.size(); ++i)
      ok = weights[i] > 0.0 && std::isfinite(weights[i]);
  }
  if (!ok)
  {
    odgeReportError(eInvalidInput);
    return false;
  }
  // Assignment starts only after every test has passed, which is what keeps a refused call from
  // leaving a half-changed surface.
  m_degreeU = degreeInU;
  m_degreeV = degreeInV;
  m_propsU = propsInU;
  m_propsV = propsInV;
  m_countU = numControlPointsInU;
  m_countV = numControlPointsInV;
  m_points = controlPoints;
  m_weights = weights;
  m_uKnots = uKnots;
  m_vKnots = vKnots;
  return true;
}

void OdGeNurbSurface::getDefinition(int& degreeInU, int& degreeInV, int& propsInU, int& propsInV,
  int& numControlPointsInU, int& numControlPointsInV, OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights,
  OdGeKnotVector& uKnots, OdGeKnotVector& vKnots) const
{
  degreeInU = m_degreeU;
  degreeInV = m_degreeV;
  propsInU = m_propsU;
  propsInV = m_propsV;
  numControlPointsInU = m_countU;
  numControlPointsInV = m_countV;
  controlPoints = m_points;
  weights = m_weights;
  uKnots = m_uKnots;
  vKnots = m_vKnots;
}

double OdGeNurbSurface::weightAt(int indexU, int indexV) const
{
  return m_weights.isEmpty() ? 1.0 : m_weights[indexU * m_countV + indexV];
}

bool OdGeNurbSurface::isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol) const
{
  if (other.type() != OdGe::kNurbSurface)
    return false;
  const auto& o = static_cast<const OdGeNurbSurface&>(other);
  // Degrees, counts and knots must match exactly; the tolerance applies to points and weights
  // only. Equal counts also make the index loops below valid for both objects.
  if (m_degreeU != o.m_degreeU || m_degreeV != o.m_degreeV || m_countU != o.m_countU || m_countV != o.m_countV
    || m_uKnots != o.m_uKnots || m_vKnots != o.m_vKnots || m_weights.size() != o.m_weights.size())
    return false;
  for (unsigned i = 0; i < m_points.size(); ++i)
    if (!m_points[i].isEqualTo(o.m_points[i], tol))
      return false;
  for (unsigned i = 0; i < m_weights.size(); ++i)
    if (std::fabs(m_weights[i] - o.m_weights[i]) > tol.equalPoint())
      return false;
  return true;
}

OdGeEntity3d& OdGeNurbSurface::transformBy(const OdGeMatrix3d& xfm)
{
  // An affine map of the surface is the same map of its control points, so weights and knots stay
  // as they are.
  for (OdGePoint3d& p : m_points)
    p.transformBy(xfm);
  return *this;
}

OdGePoint3d OdGeNurbSurface::evalPoint(const OdGePoint2d& param) const
{
  if (m_points.isEmpty())
    return OdGePoint3d::kOrigin;
  std::vector<double> Nu, Nv;
  const int su = basis(m_uKnots, m_degreeU, m_countU, param.x, Nu);
  const int sv = basis(m_vKnots, m_degreeV, m_countV, param.y, Nv);
  OdGeVector3d sum;
  double w = 0.0;
  for (int a = 0; a <= m_degreeU; ++a)
    for (int b = 0; b <= m_degreeV; ++b)
    {
      // Only degree + 1 rows and columns have non-zero basis functions here: for degree 3 and span
      // 5 these are the rows 2 to 5.
      const int iu = su - m_degreeU + a, iv = sv - m_degreeV + b;
      const double c = Nu[size_t(a)] * Nv[size_t(b)] * weightAt(iu, iv);
      sum += m_points[iu * m_countV + iv].asVector() * c;
      w += c;
    }
  // Dividing by the summed weights makes the surface rational. With all weights 1 the basis
  // products already sum to 1, so the division changes nothing but rounding.
  return OdGePoint3d::kOrigin + sum / w;
}

OdGePoint2d OdGeNurbSurface::paramOf(const OdGePoint3d& point, const OdGeTol& tol) const
{
  if (m_points.isEmpty())
    return OdGePoint2d();
  const double u0 = m_uKnots[m_degreeU], u1 = m_uKnots[m_countU];
  const double v0 = m_vKnots[m_degreeV], v1 = m_vKnots[m_countV];
  // A grid over the domain, then a shrinking local search around the best node.
  const int nu = std::max(8, 4 * (m_countU - m_degreeU)), nv = std::max(8, 4 * (m_countV - m_degreeV));
  // Starting from a real corner sample gives bestD a valid value before the grid is compared with
  // it.
  OdGePoint2d best(u0, v0);
  double bestD = point.distanceTo(evalPoint(best));
  for (int i = 0; i <= nu; ++i)
    for (int j = 0; j <= nv; ++j)
    {
      // The grid has at least 8 steps a direction and 4 for each possible knot span: 7 points of
      // degree 3 give 16 steps, so 17 nodes.
      const OdGePoint2d p(u0 + (u1 - u0) * i / nu, v0 + (v1 - v0) * j / nv);
      const double d = point.distanceTo(evalPoint(p));
      if (d < bestD)
      {
        bestD = d;
        best = p;
      }
    }
  double du = (u1 - u0) / nu, dv = (v1 - v0) / nv;
  // The limit is relative, as it is multiplied by the domain width below; the floor of 1e-14 keeps
  // a zero tolerance from asking for more than doubles resolve.
  const double stop = std::max(tol.equalPoint() * 1e-3, 1e-14);
  for (int iter = 0; iter < 200 && (du > stop * (u1 - u0) || dv > stop * (v1 - v0)); ++iter)
  {
    bool moved = false;
    for (int a = -1; a <= 1; ++a)
      for (int b = -1; b <= 1; ++b)
      {
        // Candidates are clamped to the domain. best may move during the scan, so later candidates
        // step from the improved point.
        const OdGePoint2d p(std::min(u1, std::max(u0, best.x + a * du)), std::min(v1, std::max(v0, best.y + b * dv)));
        const double d = point.distanceTo(evalPoint(p));
        if (d < bestD)
        {
          bestD = d;
          best = p;
          moved = true;
        }
      }
    // The step shrinks only when no neighbour is nearer; while the point still moves, the step
    // keeps its size.
    if (!moved)
    {
      du *= 0.5;
      dv *= 0.5;
    }
  }
  return best;
}

OdGePoint3d OdGeNurbSurface::closestPointTo(const OdGePoint3d& point, const OdGeTol& tol) const
{
  return evalPoint(paramOf(point, tol));
}
