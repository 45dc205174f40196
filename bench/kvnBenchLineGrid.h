// The line grid of the picking and drawing benchmarks: lines on a square grid
// of unit cells, one per cell, from (x, y + 0.2) to (x + 0.8, y + 0.6).
#pragma once

#include "OdDbLine.h"
#include "OdGePoint3d.h"

#include <cmath>

// The cells on a side of the grid that holds `lines` lines.
inline int kvnBenchLineGridSide(int lines)
{
  return int(std::ceil(std::sqrt(double(lines))));
}

// The ends of line `i` of a grid `side` cells wide.
inline void kvnBenchLineGridEnds(int i, int side, OdGePoint3d& start, OdGePoint3d& end)
{
  const double x = i % side, y = i / side;
  start.set(x, y + 0.2, 0.0);
  end.set(x + 0.8, y + 0.6, 0.0);
}

// Line `i` of a grid `side` cells wide, not yet in a database.
inline OdDbLinePtr kvnBenchLineGridLine(int i, int side)
{
  OdGePoint3d start, end;
  kvnBenchLineGridEnds(i, side, start, end);
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setStartPoint(start);
  pLine->setEndPoint(end);
  return pLine;
}
