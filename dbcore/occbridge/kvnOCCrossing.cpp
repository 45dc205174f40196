// Self-crossing and pairwise crossing tests of splines on their sampled
// polylines. Run at every mouse move and grip drag, so segments are paired
// through a grid of buckets instead of every one against every other.
#include "kvnOCTools.h"
#include "kvnOCWireBuilding.h"
#include "OdParallelFor.h"

#include "OdGeLineSeg3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdDbSpline.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <unordered_map>
#include <vector>

namespace
{
  const double kFiveDegrees = 0.08726646259971647;

  // The polyline the tests run on; false when no wire could be made.
  bool sample(const opencascade::handle<Geom_BSplineCurve>& curve, OdGePoint3dArray& polyline)
  {
    if (curve.IsNull())
      return false;
    const TopoDS_Wire wire = kvnOCTools::ocApproximateWireFromBSpline(curve, true, kFiveDegrees);
    if (wire.IsNull())
      return false;
    kvnOCTools::ocWireToPolyline(wire, polyline, true, OdGeContext::gTol.equalPoint());
    return true;
  }

  struct Box
  {
    double x0, y0, x1, y1;
  };

  // Segments of a polyline in plan buckets; a segment is listed in every
  // bucket its box (widened by the tolerance) touches.
  class SegmentGrid
  {
  public:
    SegmentGrid(const OdGePoint3dArray& pts, double tol) : m_pts(pts), m_tol(tol)
    {
      const int n = int(pts.size()) - 1;
      if (n < 1)
        return;
      double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0, total = 0.0;
      for (int i = 1; i <= n; ++i)
      {
        x0 = std::min(x0, pts[i].x);
        y0 = std::min(y0, pts[i].y);
        x1 = std::max(x1, pts[i].x);
        y1 = std::max(y1, pts[i].y);
        total += pts[i].distanceTo(pts[i - 1]);
      }
      m_x0 = x0 - 2.0 * tol;
      m_y0 = y0 - 2.0 * tol;
      // About two segment lengths per bucket keeps buckets small and few.
      m_cell = std::max({ 2.0 * total / n, (x1 - x0 + y1 - y0) / 512.0, tol * 4.0, 1e-9 });
      m_nx = cellX(x1 + 2.0 * tol);
      m_ny = cellY(y1 + 2.0 * tol);
      for (int i = 1; i <= n; ++i)
      {
        const Box b = box(i);
        forCells(b, [&](std::int64_t key) { m_cells[key].push_back(i); });
      }
    }

    Box box(int i) const { return boxOf(m_pts[i - 1], m_pts[i]); }
    Box boxOf(const OdGePoint3d& a, const OdGePoint3d& b) const
    {
      return { std::min(a.x, b.x) - m_tol, std::min(a.y, b.y) - m_tol, std::max(a.x, b.x) + m_tol,
        std::max(a.y, b.y) + m_tol };
    }

    // Calls visit(k) for each segment k whose box meets b, once each.
    template <class F>
    bool visit(const Box& b, F f) const
    {
      const std::int64_t cx0 = std::max<std::int64_t>(0, cellX(b.x0)), cy0 = std::max<std::int64_t>(0, cellY(b.y0));
      bool stop = false;
      forCells(b, [&](std::int64_t key) {
        if (stop)
          return;
        auto it = m_cells.find(key);
        if (it == m_cells.end())
          return;
        const std::int64_t kx = key >> 32, ky = std::int64_t(std::int32_t(key & 0xffffffff));
        for (int k : it->second)
        {
          // Test a pair only in the first bucket the two boxes share.
          const Box o = box(k);
          if (o.x1 < b.x0 || o.x0 > b.x1 || o.y1 < b.y0 || o.y0 > b.y1)
            continue;
          if (kx != std::max(cx0, cellX(o.x0)) || ky != std::max(cy0, cellY(o.y0)))
            continue;
          if (f(k))
          {
            stop = true;
            return;
          }
        }
      });
      return stop;
    }

  private:
    std::int64_t cellX(double x) const { return std::int64_t(std::floor((x - m_x0) / m_cell)); }
    std::int64_t cellY(double y) const { return std::int64_t(std::floor((y - m_y0) / m_cell)); }
    template <class F>
    void forCells(const Box& b, F f) const
    {
      // Clamped to the grid: nothing is listed outside it.
      const std::int64_t ax = std::max<std::int64_t>(0, cellX(b.x0)), bx = std::min(m_nx, cellX(b.x1));
      const std::int64_t ay = std::max<std::int64_t>(0, cellY(b.y0)), by = std::min(m_ny, cellY(b.y1));
      for (std::int64_t x = ax; x <= bx; ++x)
        for (std::int64_t y = ay; y <= by; ++y)
          f((x << 32) | std::int64_t(std::uint32_t(std::int32_t(y))));
    }

    const OdGePoint3dArray& m_pts;
    double m_tol;
    double m_x0 = 0.0, m_y0 = 0.0, m_cell = 1.0;
    std::int64_t m_nx = -1, m_ny = -1;
    std::unordered_map<std::int64_t, std::vector<int>> m_cells;
  };

  bool crossing(const OdGePoint3d& a0, const OdGePoint3d& a1, const OdGePoint3d& b0, const OdGePoint3d& b1,
    const OdGeTol& tol, OdGePoint3d& at)
  {
    return OdGeLineSeg3d(a0, a1).intersectWith(OdGeLineSeg3d(b0, b1), at, tol);
  }

  // Runs body(i) for i in [1, n] in parallel until one answers true; no
  // exception leaves the parallel region.
  template <class F>
  bool anyOf(int n, F body)
  {
    std::atomic<bool> found(false);
    odParallelFor(1, n + 1, [&](int i) {
      if (found.load(std::memory_order_relaxed))
        return;
      try
      {
        if (body(i))
          found = true;
      }
      catch (...)
      {
        // The others stop; the loop passes the exception on.
        found = true;
        throw;
      }
    }, 512, 0, 64);
    return found;
  }

  bool polylineSelfCrossing(const OdGePoint3dArray& pts, double tol)
  {
    const int n = int(pts.size()) - 1;
    if (n < 1)
      return false;
    const OdGeTol segTol(tol, tol);
    const OdGePoint3d first = pts[0];
    const SegmentGrid grid(pts, tol);
    return anyOf(n, [&](int i) {
      return grid.visit(grid.box(i), [&](int k) {
        if (std::abs(i - k) <= 1)
          return false;
        OdGePoint3d at;
        return crossing(pts[i - 1], pts[i], pts[k - 1], pts[k], segTol, at) && !at.isEqualTo(first);
      });
    });
  }

  bool selfCrossing(const opencascade::handle<Geom_BSplineCurve>& curve, double tol)
  {
    OdGePoint3dArray pts;
    // A curve that cannot be sampled counts as crossing, so that the
    // position is refused rather than accepted unchecked.
    return !sample(curve, pts) || polylineSelfCrossing(pts, tol);
  }

  bool pairCrossing(const opencascade::handle<Geom_BSplineCurve>& c1, const opencascade::handle<Geom_BSplineCurve>& c2,
    double tol)
  {
    OdGePoint3dArray a, b;
    if (!sample(c1, a) || !sample(c2, b))
      return true;
    if (a.size() < 2 || b.size() < 2)
      return false;
    const OdGeTol segTol(tol, tol);
    const SegmentGrid grid(b, tol);
    return anyOf(int(a.size()) - 1, [&](int i) {
      return grid.visit(grid.boxOf(a[i - 1], a[i]), [&](int k) {
        OdGePoint3d at;
        return crossing(a[i - 1], a[i], b[k - 1], b[k], segTol, at);
      });
    });
  }

  opencascade::handle<Geom_BSplineCurve> fromGe(const OdGeNurbCurve3d& curve)
  {
    int degree = 0;
    bool rational = false, periodic = false;
    OdGeKnotVector knots;
    OdGePoint3dArray points;
    OdGeDoubleArray weights;
    curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
    return kvnOCTools::ocConvertCurve(degree, rational, points, weights, knots.getArray(), false);
  }
}

bool kvnOCWireBuilding::polylineCrossesItself(const OdGePoint3dArray& points, double tol)
{
  return polylineSelfCrossing(points, tol);
}

bool kvnOCTools::ocIsCurveAutoIntersecting(opencascade::handle<Geom_BSplineCurve> curve, double tol)
{
  return selfCrossing(curve, tol);
}

bool kvnOCTools::ocIsCurveAutoIntersecting(const OdDbSpline* spline, double tol)
{
  return selfCrossing(ocConvertCurve(spline, false), tol);
}

bool kvnOCTools::ocIsCurveAutoIntersecting(int degree, bool rational, const OdGePoint3dArray& controlPoints,
  const OdGeDoubleArray& knots, const OdGeDoubleArray& weights, double tol)
{
  return selfCrossing(ocConvertCurve(degree, rational, controlPoints, weights, knots, false), tol);
}

bool kvnOCTools::odIsCurveAutoIntersecting(const OdGeNurbCurve3d& curve, double tol)
{
  return selfCrossing(fromGe(curve), tol);
}

bool kvnOCTools::odIsCurveAutoIntersecting(OdSmartPtr<OdDbSpline> spline, double tol)
{
  return selfCrossing(ocConvertCurve(spline.get(), false), tol);
}

bool kvnOCTools::odIsCurveAutoIntersecting(int degree, bool rational, const OdGePoint3dArray& controlPoints,
  const OdGeDoubleArray& knots, const OdGeDoubleArray& weights, double tol)
{
  return selfCrossing(ocConvertCurve(degree, rational, controlPoints, weights, knots, false), tol);
}

bool kvnOCTools::ocIsCurveIntersectingCurve(opencascade::handle<Geom_BSplineCurve> c1,
  opencascade::handle<Geom_BSplineCurve> c2, double tol)
{
  return pairCrossing(c1, c2, tol);
}

bool kvnOCTools::ocIsCurveIntersectingCurve(opencascade::handle<Geom_BSplineCurve> c1, const OdDbSpline* c2,
  double tol)
{
  return pairCrossing(c1, ocConvertCurve(c2, false), tol);
}

bool kvnOCTools::ocIsCurveIntersectingCurve(const OdDbSpline* c1, const OdDbSpline* c2, double tol)
{
  return pairCrossing(ocConvertCurve(c1, false), ocConvertCurve(c2, false), tol);
}
