#ifndef KVN_BENCH_TERRAIN_H
#define KVN_BENCH_TERRAIN_H

// One terrain of about 200 000 triangles over a square of side benchTerrainSide()
// (fixed seed), built once per benchmark program.
#include "TMeshBuilder.h"

#include <cmath>
#include <random>

inline double benchTerrainSide() { return std::sqrt(100000.0) * 2.0; }

// 100 000 random vertices (fixed seed) over a square of the side; with
// corners, the square's corners too, so the terrain covers all of it.
inline TMeshBuilder* newBenchTerrain(double side, bool corners)
{
  TMeshBuilder* m = new TMeshBuilder;
  if (corners) {
    m->addVertex(0.0, 0.0, 0.0);
    m->addVertex(side, 0.0, 0.0);
    m->addVertex(side, side, 0.0);
    m->addVertex(0.0, side, 0.0);
  }
  std::mt19937 random(42);
  std::uniform_real_distribution<double> where(0.0, side);
  for (int i = 0; i < 100000; ++i) {
    const double x = where(random), y = where(random);
    m->addVertex(x, y, 5.0 * std::sin(x / 40.0) * std::cos(y / 55.0));
  }
  m->triangulate(true, false);
  m->buildEdges();
  return m;
}

inline const TMeshBuilder& benchTerrain()
{
  static TMeshBuilder* mesh = newBenchTerrain(benchTerrainSide(), false);
  return *mesh;
}

#endif
