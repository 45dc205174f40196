#ifndef KVN_POLYLINE_REFERENCE_H
#define KVN_POLYLINE_REFERENCE_H

// The nearest place on a polyline by a plain walk over all its segments,
// to hold the texture spaces' answers against.
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

struct kvnPolylinePlace
{
  double length = 0.0; // along the polyline from its first point
  double distance = 0.0;
};

inline kvnPolylinePlace nearestOnPolyline(const std::vector<gp_Pnt2d>& corners, const gp_Pnt2d& q)
{
  kvnPolylinePlace best;
  best.distance = q.Distance(corners.front());
  double walked = 0.0;
  for (size_t i = 0; i + 1 < corners.size(); ++i)
  {
    const gp_Vec2d ab(corners[i], corners[i + 1]), aq(corners[i], q);
    const double l = ab.Magnitude();
    const double s = l > 0.0 ? std::min(l, std::max(0.0, aq.Dot(ab) / l)) : 0.0;
    const double d = l > 0.0 ? (aq - ab * (s / l)).Magnitude() : aq.Magnitude();
    if (d < best.distance)
      best = { walked + s, d };
    walked += l;
  }
  return best;
}

inline double polylineLength(const std::vector<gp_Pnt2d>& corners)
{
  double l = 0.0;
  for (size_t i = 0; i + 1 < corners.size(); ++i)
    l += corners[i].Distance(corners[i + 1]);
  return l;
}

// The ten corners of a road section 1.2 wide and about 1 high, closed.
inline std::vector<gp_Pnt2d> roadSectionCorners()
{
  std::vector<gp_Pnt2d> out;
  for (int i = 0; i <= 10; ++i)
  {
    const double a = 2.0 * 3.14159265358979323846 * (i % 10) / 10.0;
    out.emplace_back(0.6 * std::cos(a), 0.5 + 0.45 * std::sin(a) + (i % 2 ? 0.05 : 0.0));
  }
  return out;
}

#endif
