#ifndef VAD_MAZE_GENERATORS_H
#define VAD_MAZE_GENERATORS_H

// Five generators that turn a grid into a perfect maze (a spanning tree of
// the lattice), each on one MT19937 source seeded per generation; every draw
// is one raw 32-bit output reduced modulo the number of choices. Null when no
// grid can be made (a count of 0, a start cell outside, more cells than the
// generator numbers: 2^30 or more for Prim and Kruskal, more than 2^32 for
// the depth-first).
//
// Prim's frontier and Kruskal's edge set are ordered sets from which a draw
// takes the element at a position; they are kept as order-statistics trees
// over the cells' (x, y) order, so a generation takes n log n, not n². The
// generators grow the maze in compact arrays (flags as bits, passages as a
// byte per cell) and make the grid's cells in one pass at the end.

#include "vadGrid.h"

namespace vad {
namespace maze {

typedef Grid<CellInfoBase> PlainGrid;

class BinaryTreeGenerator
{
public:
  std::unique_ptr<PlainGrid> generate(std::uint32_t width, std::uint32_t height, std::int32_t seed) const;
};

class DFSGenerator
{
public:
  struct CellInfo : CellInfoBase
  {
    std::uint64_t distance = 0;  // from the start cell
  };
  std::unique_ptr<Grid<CellInfo>> generate(std::uint32_t width, std::uint32_t height, const CellCoord& start,
                                           std::int32_t seed) const;
};

class PrimsGenerator
{
public:
  struct CellInfo : CellInfoBase
  {
    std::uint64_t distance = 0;  // from the start cell, along the maze
  };
  std::unique_ptr<Grid<CellInfo>> generate(std::uint32_t width, std::uint32_t height, const CellCoord& start,
                                           std::int32_t seed) const;
};

class KruskalsGenerator
{
public:
  struct CellInfoBucket : CellInfoBase
  {
    std::uint64_t bucket = 0;
  };
  std::unique_ptr<Grid<CellInfoBucket>> generate(std::uint32_t width, std::uint32_t height, std::int32_t seed) const;
  // The same maze with its edges drawn runLength (at least 1) at a time,
  // each run when pipelined (and there are more) drawn on a second thread
  // while the one before is tested. The first form draws kRunLength at a
  // time, pipelined where the processor runs more than one thread.
  std::unique_ptr<Grid<CellInfoBucket>> generate(std::uint32_t width, std::uint32_t height, std::int32_t seed,
                                                 std::size_t runLength, bool pipelined) const;
  static constexpr std::size_t kRunLength = std::size_t(1) << 15;
};

class RecursiveDivisionGenerator
{
public:
  std::unique_ptr<PlainGrid> generate(std::uint32_t width, std::uint32_t height, std::int32_t seed) const;
};

// The algorithms by the index the maze command keeps: 0 and 5 (and any other
// value) Prim's from (0, 0), 1 binary tree, 2 depth-first from (0, 0), 3
// Kruskal's, 4 recursive division.
const int kMazeAlgorithmCount = 6;
// The untranslated name of an index ("Prim Numbers" for one outside 0-5).
const char* mazeAlgorithmName(int algorithm);
// The maze of that algorithm with seed 0, as plain cells; null for an empty size.
std::unique_ptr<PlainGrid> buildMazeGrid(int algorithm, std::uint32_t width, std::uint32_t height);

// The same links on a grid of plain cells.
template <class Info>
std::unique_ptr<PlainGrid> plainCopy(const Grid<Info>& grid)
{
  std::unique_ptr<PlainGrid> out(new PlainGrid(grid.width(), grid.height(), false));
  for (std::uint32_t x = 0; x < grid.width(); ++x)
    for (std::uint32_t y = 0; y < grid.height(); ++y)
    {
      auto& to = out->at(x, y);
      for (const auto* l : grid.at(x, y).links)
        to.links.insert(&out->at(l->x, l->y));
    }
  return out;
}

} // namespace maze
} // namespace vad

#endif
