#ifndef KVN_BENCH_LAWN_SHAPES_H
#define KVN_BENCH_LAWN_SHAPES_H

// The lawn outlines the layout benchmarks share, in metres: 0 a rectangle of
// 20 x 15, 1 an L shape, 2 and 3 discs of 64 and 256 vertices, 12 across the
// radius, 4 a site of about 4.9 ha.
#include "OdGePoint2d.h"

#include <cmath>
#include <vector>

inline std::vector<OdGePoint2d> benchLawnContour(int kind)
{
  std::vector<OdGePoint2d> p;
  switch (kind)
  {
  case 0: p = {{0, 0}, {20, 0}, {20, 15}, {0, 15}}; break;
  case 1: p = {{0, 0}, {30, 0}, {30, 10}, {12, 10}, {12, 28}, {0, 28}}; break;
  case 2:
  case 3:
  {
    const double pi = 3.14159265358979323846;
    const int n = kind == 2 ? 64 : 256;
    for (int i = 0; i < n; ++i)
      p.emplace_back(12.0 * std::cos(2 * pi * i / n), 12.0 * std::sin(2 * pi * i / n));
    break;
  }
  default: p = {{0, 0}, {260, 0}, {300, 120}, {180, 200}, {0, 180}}; break;
  }
  return p;
}

#endif
