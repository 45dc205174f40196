/*
 * Runs ClipperLib offsets and booleans on drawing points through integer paths on a common grid,
 * and moves point lists between 3D and a plane. Each operation converts its input with toPath,
 * computes into a local solution and fills result through fromPath only after success, so every
 * false return leaves result as it was. The point loops go through kvnParallelFor, where each
 * iteration writes its own element.
 */
#include "kvnClipperTools.h"

#include "kvnOCParallel.h"

#include "OdGePlane.h"
#include "OdGeTol.h"

#include <cmath>

namespace
{
  using ClipperLib::cInt;

  // A point costs a few instructions: a team pays off only for long lists.
  const int kParallelPoints = 1 << 20;

  // Leaves room for the offset distance and ClipperLib's own arithmetic.
  const double kRange = double(0x3FFFFFFFFFFFFFFFLL) / 4.0;

  // Rounds to the nearest grid step, so 1.2345678 becomes 1234568. The limit is about 1.15e18
  // steps, or 1.15e12 drawing units. It is tested before the cast, because casting NaN or too
  // large a double to an integer is undefined.
  bool toInt(double v, cInt& out)
  {
    const double scaled = std::round(v * kvnClipperTools::kScale);
    if (!std::isfinite(scaled) || std::fabs(scaled) > kRange)
      return false;
    out = cInt(scaled);
    return true;
  }

  bool toPath(const OdArray<OdGePoint2d>& points, ClipperLib::Path& path)
  {
    const int n = int(points.size());
    path.resize(size_t(n));
    // Several threads may clear the flag at once, hence the atomic write. The loop does not stop
    // at a bad point, so after false the path is only partly valid.
    bool ok = true;
    kvnParallelFor(0, n, [&](int i) {
      ClipperLib::IntPoint& p = path[size_t(i)];
      if (!toInt(points[i].x, p.X) || !toInt(points[i].y, p.Y))
      {
#pragma omp atomic write
        ok = false;
      }
    }, kParallelPoints);
    return ok;
  }

  void fromPath(const ClipperLib::Path& path, OdArray<OdGePoint2d>& points)
  {
    const int n = int(path.size());
    points.resize(unsigned(n));
    OdGePoint2d* out = points.asArrayPtr();
    kvnParallelFor(0, n, [&](int i) {
      out[i].set(double(path[size_t(i)].X) / kvnClipperTools::kScale, double(path[size_t(i)].Y) / kvnClipperTools::kScale);
    }, kParallelPoints);
  }

  bool isClosed(const OdArray<OdGePoint2d>& points)
  {
    return points.size() > 1 && points.first().isEqualTo(points.last(), OdGeContext::gTol);
  }
}

bool kvnClipperTools::clToGrid(double v, ClipperLib::cInt& out)
{
  return toInt(v, out);
}

bool kvnClipperTools::clMakePolygonOffset(const OdArray<OdGePoint2d>& polygon, double delta,
  OdArray<OdArray<OdGePoint2d>>& result, ClipperLib::JoinType joinType, ClipperLib::EndType endType)
{
  if (polygon.isEmpty() || !std::isfinite(delta))
    return false;
  ClipperLib::Path path;
  // The distance goes on the same grid as the points: 0.5 becomes 500000, and anything below half
  // a step, such as 0.0000004, becomes 0.
  cInt scaledDelta = 0;
  if (!toPath(polygon, path) || !toInt(delta, scaledDelta))
    return false;
  ClipperLib::Paths solution;
  try
  {
    // The mitre limit is a ratio and stays unscaled; the arc tolerance is a length and becomes
    // 6250 grid steps.
    ClipperLib::ClipperOffset offset(kMiterLimit, kRoundPrecision * kScale);
    offset.AddPath(path, joinType, endType);
    offset.Execute(solution, double(scaledDelta));
  }
  catch (const ClipperLib::clipperException&)
  {
    return false;
  }
  if (solution.empty())
    return false;
  result.resize(unsigned(solution.size()));
  for (size_t i = 0; i < solution.size(); ++i)
    fromPath(solution[i], result[unsigned(i)]);
  return true;
}

bool kvnClipperTools::clMakePolygonsOperation(const OdArray<OdGePoint2d>& first, const OdArray<OdGePoint2d>& second,
  OdArray<OdArray<OdGePoint2d>>& result, PolygonOpType op, PolygonShapeFillType fill)
{
  if (first.isEmpty() || second.isEmpty())
    return false;
  // The enumerators carry ClipperLib's own values in rising order, so a range test is enough and
  // the casts below need no mapping.
  if (op < PolygonOpIntersection || op > PolygonOpXor || fill < PolygonFillEvenOdd || fill > PolygonFillNegative)
    return false;
  ClipperLib::Path subject, clip;
  if (!toPath(first, subject) || !toPath(second, clip))
    return false;
  ClipperLib::Paths solution;
  try
  {
    ClipperLib::Clipper clipper;
    clipper.AddPath(subject, ClipperLib::ptSubject, isClosed(first));
    clipper.AddPath(clip, op == PolygonOpUnion ? ClipperLib::ptSubject : ClipperLib::ptClip, isClosed(second));
    const auto pft = ClipperLib::PolyFillType(fill);
    if (!clipper.Execute(ClipperLib::ClipType(op), solution, pft, pft))
      return false;
  }
  catch (const ClipperLib::clipperException&)
  {
    return false;
  }
  if (solution.empty())
    return false;
  // Paths already in result stay: with 3 there, 2 new ones go to indexes 3 and 4.
  const unsigned base = result.size();
  result.resize(base + unsigned(solution.size()));
  for (size_t i = 0; i < solution.size(); ++i)
    fromPath(solution[i], result[base + unsigned(i)]);
  return true;
}

OdArray<OdGePoint2d> kvnClipperTools::clPolylineTo2D(const OdArray<OdGePoint3d>& points, const OdGePlane& plane)
{
  const int n = int(points.size());
  OdArray<OdGePoint2d> out;
  out.resize(unsigned(n));
  OdGePoint2d* dst = out.asArrayPtr();
  const OdGeVector3d down = -plane.normal();
  kvnParallelFor(0, n, [&](int i) {
    OdGePoint3d projected;
    if (plane.project(points[i], down, projected, OdGeContext::gTol))
      dst[i].set(projected.x, projected.y);
    else
      dst[i].set(points[i].x, points[i].y);
  }, kParallelPoints);
  return out;
}

// evalPoint takes the plane's own parameters, whereas clPolylineTo2D gives world x and y, so the
// two undo each other only where both systems agree.
OdArray<OdGePoint3d> kvnClipperTools::clPolylineTo3D(const OdArray<OdGePoint2d>& points, const OdGePlane& plane)
{
  const int n = int(points.size());
  OdArray<OdGePoint3d> out;
  out.resize(unsigned(n));
  OdGePoint3d* dst = out.asArrayPtr();
  kvnParallelFor(0, n, [&](int i) { dst[i] = plane.evalPoint(points[i]); }, kParallelPoints);
  return out;
}
