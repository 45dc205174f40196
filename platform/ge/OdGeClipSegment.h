#ifndef OD_GE_CLIP_SEGMENT_H
#define OD_GE_CLIP_SEGMENT_H

// Cuts the segment (x0, y0)-(x1, y1) to the box [xmin, xmax] x [ymin, ymax]
// (Liang-Barsky); false, the segment untouched, when nothing of it is inside.
#include <algorithm>

inline bool odgeClipSegmentToBox(double& x0, double& y0, double& x1, double& y1, double xmin, double ymin,
                                 double xmax, double ymax)
{
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
  for (int i = 0; i < 4; ++i)
  {
    if (p[i] == 0.0)
    {
      if (q[i] < 0.0)
        return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1)
      return false;
  }
  const double sx = x0, sy = y0;
  x0 = sx + t0 * dx;
  y0 = sy + t0 * dy;
  x1 = sx + t1 * dx;
  y1 = sy + t1 * dy;
  return true;
}

#endif
