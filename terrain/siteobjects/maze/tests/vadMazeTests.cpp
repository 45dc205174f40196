/*
 * Checks the maze generators and the grid they build on by turning finished grids into text or a
 * 64-bit hash and comparing those. Small mazes are compared with literal link lists and with slow
 * reference versions of Prim and Kruskal written here; larger ones are compared with stored
 * hashes. Such comparisons hold only while a generator takes its random draws in the same order
 * and picks from lists sorted the same way. The remaining tests drive the grid directly: linking,
 * wall cutting, bucket merging, cell lifetime and building in a block allocated ahead.
 */
#include "vadMazeGenerators.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <set>
#include <string>

using namespace vad;
using namespace vad::maze;

namespace {

// The links of a grid as "(x,y)-(x,y)" with the lower cell first, sorted; empty for null.
template <class Info>
std::string linksOf(const Grid<Info>* grid)
{
  // A link is met from both of its cells, and the set folds the two equal texts into one. The
  // order is that of text, so "(10,0)" comes before "(2,0)".
  std::set<std::string> all;
  // The word keeps a missing grid apart from a grid without links, such as a 1 × 1 maze, which
  // gives an empty string.
  if (!grid)
    return "null";
  for (std::uint32_t x = 0; x < grid->width(); ++x)
    for (std::uint32_t y = 0; y < grid->height(); ++y)
      for (const auto* l : grid->cell(x, y)->links)
      {
        const auto key = [](std::uint32_t a, std::uint32_t b) { return std::make_pair(a, b); };
        auto p = key(x, y), q = key(l->x, l->y);
        // Pairs compare by x, then y, so (1,0) seen from (0,0) and (0,0) seen from (1,0) both
        // become "(0,0)-(1,0)".
        if (q < p)
          std::swap(p, q);
        all.insert("(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")-(" + std::to_string(q.first) +
                   "," + std::to_string(q.second) + ")");
      }
  std::string out;
  for (const std::string& s : all)
    out += (out.empty() ? "" : ", ") + s;
  return out;
}

// Symmetric links between orthogonal neighbours only, width × height − 1 of them, every cell reached.
template <class Info>
void expectSpanningTree(const Grid<Info>& grid)
{
  // Counts link ends, two for a symmetric link: a 5 × 5 tree has 24 links and so 48 ends.
  std::size_t ends = 0;
  for (std::uint32_t x = 0; x < grid.width(); ++x)
    for (std::uint32_t y = 0; y < grid.height(); ++y)
    {
      const auto& c = *grid.cell(x, y);
      ASSERT_EQ(c.x, x);
      ASSERT_EQ(c.y, y);
      for (const auto* l : c.links)
      {
        // A link held by one side alone would break walks that start from the other cell.
        ASSERT_EQ(l->links.count(&c), 1u);
        // The coordinates are made signed first, as a west or south step would wrap in unsigned
        // arithmetic.
        ASSERT_EQ(std::abs(int(l->x) - int(x)) + std::abs(int(l->y) - int(y)), 1);
        ++ends;
      }
    }
  const std::size_t cells = std::size_t(grid.width()) * grid.height();
  // The count alone does not prove a tree, since a loop in one place could make up for a cell cut
  // off elsewhere. Together with the walk below, which must reach the whole grid, it does.
  ASSERT_EQ(ends, 2 * (cells - 1));
  // Plain pointers are enough here because the grid keeps its block alive during the walk. Cell
  // (0,0) must exist, so the grid may not be empty.
  std::set<const typename Grid<Info>::Cell*> seen{grid.cell(0, 0).get()};
  std::vector<const typename Grid<Info>::Cell*> todo{grid.cell(0, 0).get()};
  while (!todo.empty())
  {
    const auto* c = todo.back();
    todo.pop_back();
    for (const auto* l : c->links)
      if (seen.insert(l).second)
        todo.push_back(l);
  }
  EXPECT_EQ(seen.size(), cells);
}

// The generators by name, each as plain links.
struct Generator
{
  const char* name;
  std::function<std::string(std::uint32_t, std::uint32_t, std::int32_t)> links;
  std::function<void(std::uint32_t, std::uint32_t, std::int32_t)> check;
};

// Both functions copy make and build a new grid on each call. In links the temporary result lives
// until linksOf has returned, so the bare pointer is valid for the whole walk.
template <class Make>
Generator generatorOf(const char* name, Make make)
{
  return {name, [make](std::uint32_t w, std::uint32_t h, std::int32_t s) { return linksOf(make(w, h, s).get()); },
          [make](std::uint32_t w, std::uint32_t h, std::int32_t s) {
            auto grid = make(w, h, s);
            // ASSERT_TRUE leaves only this lambda, before the null result would be dereferenced;
            // the calling test goes on with its next case.
            ASSERT_TRUE(grid);
            expectSpanningTree(*grid);
          }};
}

// Depth first and Prim also take a start cell, fixed here at (0,0) so that the five share one
// signature.
std::vector<Generator> generators()
{
  return {
    generatorOf("binary tree", [](std::uint32_t w, std::uint32_t h, std::int32_t s) {
      return BinaryTreeGenerator().generate(w, h, s);
    }),
    generatorOf("depth first", [](std::uint32_t w, std::uint32_t h, std::int32_t s) {
      return DFSGenerator().generate(w, h, CellCoord(0, 0), s);
    }),
    generatorOf("prim", [](std::uint32_t w, std::uint32_t h, std::int32_t s) {
      return PrimsGenerator().generate(w, h, CellCoord(0, 0), s);
    }),
    generatorOf("kruskal", [](std::uint32_t w, std::uint32_t h, std::int32_t s) {
      return KruskalsGenerator().generate(w, h, s);
    }),
    generatorOf("recursive division", [](std::uint32_t w, std::uint32_t h, std::int32_t s) {
      return RecursiveDivisionGenerator().generate(w, h, s);
    }),
  };
}

// ---- the Prim and Kruskal steps as written, with plain ordered sets (position by walking)

struct ByCoordinates
{
  // Orders by position and not by address. A draw picks the n-th element, so address order would
  // give a different maze from run to run.
  template <class Cell>
  bool operator()(const Cell* a, const Cell* b) const
  {
    return a->x != b->x ? a->x < b->x : a->y < b->y;
  }
};

// Grows the maze from start, which must lie inside a non-empty grid. The frontier holds unvisited
// cells that touch the maze; a drawn cell is joined to one visited neighbour and adds its
// unvisited ones. Walking to the drawn position takes linear time, which suits small grids only.
std::string referencePrim(std::uint32_t w, std::uint32_t h, CellCoord start, std::int32_t seed)
{
  typedef Grid<PrimsGenerator::CellInfo> G;
  G grid(w, h, false);
  // A negative seed wraps to unsigned: -3 becomes 4294967293.
  std::mt19937 rng{std::uint32_t(seed)};
  std::set<G::Cell*, ByCoordinates> frontier{grid.cell(start.first, start.second).get()};
  while (!frontier.empty())
  {
    auto it = std::next(frontier.begin(), long(rng() % std::uint32_t(frontier.size())));
    G::Cell* c = *it;
    c->info.visited = true;
    // Empty only for the start cell, which therefore costs one draw instead of two. A single
    // visited neighbour still costs its second draw, although the remainder is 0, and skipping it
    // would shift the draws that follow.
    const G::CellList in = grid.neighboursByState(*c, true);
    if (!in.empty())
      G::link(*c, *in[rng() % std::uint32_t(in.size())]);
    // The set drops a cell that is already waiting, so a cell touching the maze on two sides is no
    // more likely to be drawn.
    for (const G::CellPtr& n : grid.neighboursByState(*c, false))
      frontier.insert(n.get());
    // The cell is marked visited by now, so later steps do not put it back.
    frontier.erase(c);
  }
  return linksOf(&grid);
}

// Draws edges until none are left and links those whose cells are in different buckets. A dropped
// edge costs a draw like a used one, so a grid takes exactly as many draws as it has edges.
std::string referenceKruskal(std::uint32_t w, std::uint32_t h, std::int32_t seed)
{
  typedef Grid<KruskalsGenerator::CellInfoBucket> G;
  typedef std::pair<G::CellPtr, G::CellPtr> Edge;
  G grid(w, h, false);
  std::mt19937 rng{std::uint32_t(seed)};
  Buckets<G::Cell> buckets(std::size_t(w) * h);
  // The comparison is a plain function pointer, so it must be passed in; a default-constructed one
  // would be null.
  std::set<Edge, bool (*)(const Edge&, const Edge&)> edges(&edgeLess<G::Cell>);
  for (std::uint32_t x = 0; x < w; ++x)
    for (std::uint32_t y = 0; y < h; ++y)
    {
      // Each cell starts alone in the bucket numbered by its position, x × h + y: in a 3 × 2 grid,
      // cell (2,1) gets 5.
      grid.cell(x, y)->info.bucket = std::uint64_t(x) * h + y;
      buckets[std::size_t(x) * h + y].push_back(grid.cell(x, y));
      // Only the east and north edges are added, so an edge enters once, with its lower cell
      // first. A 9 × 11 grid gets 8 × 11 + 9 × 10 = 178.
      if (x + 1 < w)
        edges.insert(Edge(grid.cell(x, y), grid.cell(x + 1, y)));
      if (y + 1 < h)
        edges.insert(Edge(grid.cell(x, y), grid.cell(x, y + 1)));
    }
  while (!edges.empty())
  {
    auto it = std::next(edges.begin(), long(rng() % std::uint32_t(edges.size())));
    // Equal ids mean the two cells are already connected, so linking them would close a loop.
    if (it->first->info.bucket != it->second->info.bucket)
    {
      G::link(*it->first, *it->second);
      // The ids are passed by value, which matters because the merge rewrites the bucket field
      // they are read from.
      mergeBuckets(buckets, it->first->info.bucket, it->second->info.bucket);
    }
    edges.erase(it);
  }
  return linksOf(&grid);
}

} // namespace

// Single cells and strips are included because they leave few or no choices to draw. A second run
// with the same seed must repeat the maze, and a zero width or height must give no grid.
TEST(MazeGenerators, EveryGeneratorMakesASpanningTreeOfTheLattice)
{
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {5, 5}, {13, 4}, {30, 30}};
  for (const Generator& g : generators())
    for (const auto& s : sizes)
      for (std::int32_t seed : {0, 1, -7})
      {
        SCOPED_TRACE(std::string(g.name) + " " + std::to_string(s.first) + "x" + std::to_string(s.second) + " seed " +
                     std::to_string(seed));
        g.check(s.first, s.second, seed);
        EXPECT_EQ(g.links(s.first, s.second, seed), g.links(s.first, s.second, seed));
        EXPECT_EQ(g.links(0, s.second, seed), "null");
        EXPECT_EQ(g.links(s.first, 0, seed), "null");
      }
}

// Literal mazes tie algorithm numbers 1 to 4 to exact draws. A 2 × 2 tree has 3 links and a 3 × 3
// tree has 8. A change in draw order or neighbour order shows up here in a form that can be
// checked by hand.
TEST(MazeGenerators, SeedZeroGivesTheKnownSmallMazes)
{
  struct Case
  {
    int algorithm;
    std::uint32_t size;
    const char* links;
  };
  const Case cases[] = {
    {1, 2, "(0,0)-(0,1), (0,0)-(1,0), (1,0)-(1,1)"},
    {2, 2, "(0,0)-(0,1), (0,0)-(1,0), (1,0)-(1,1)"},
    {3, 2, "(0,0)-(0,1), (0,0)-(1,0), (1,0)-(1,1)"},
    {4, 2, "(0,0)-(1,0), (0,1)-(1,1), (1,0)-(1,1)"},
    {1, 3, "(0,0)-(0,1), (0,0)-(1,0), (0,1)-(0,2), (0,1)-(1,1), (1,0)-(2,0), (1,1)-(1,2), (2,0)-(2,1), (2,1)-(2,2)"},
    {2, 3, "(0,0)-(0,1), (0,0)-(1,0), (0,2)-(1,2), (1,0)-(1,1), (1,0)-(2,0), (1,1)-(1,2), (1,1)-(2,1), (1,2)-(2,2)"},
    {3, 3, "(0,0)-(1,0), (0,1)-(1,1), (0,2)-(1,2), (1,0)-(1,1), (1,1)-(1,2), (1,1)-(2,1), (1,2)-(2,2), (2,0)-(2,1)"},
    {4, 3, "(0,0)-(0,1), (0,0)-(1,0), (0,1)-(1,1), (0,2)-(1,2), (1,0)-(2,0), (1,1)-(2,1), (1,2)-(2,2), (2,1)-(2,2)"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(mazeAlgorithmName(c.algorithm)) + " " + std::to_string(c.size));
    EXPECT_EQ(linksOf(buildMazeGrid(c.algorithm, c.size, c.size).get()), c.links);
  }
  // The binary tree's two corridors along the lower-left edges.
  auto tree = BinaryTreeGenerator().generate(6, 4, 0);
  // In column 0 the only binary tree neighbour is the south one, and in row 0 the west one, so
  // these links do not depend on the draws.
  for (std::uint32_t y = 1; y < 4; ++y)
    EXPECT_EQ(tree->cell(0, y)->links.count(tree->cell(0, y - 1).get()), 1u);
  for (std::uint32_t x = 1; x < 6; ++x)
    EXPECT_EQ(tree->cell(x, 0)->links.count(tree->cell(x - 1, 0).get()), 1u);
}

// Compares link for link with the reference versions, which pins the number and order of draws as
// well as the shape of the maze.
TEST(MazeGenerators, TheOrderStatisticsGiveTheMazesOfTheOrderedSetsAsWritten)
{
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{1, 1}, {2, 2}, {5, 5}, {6, 3}, {9, 11}, {1, 8}};
  for (const auto& s : sizes)
    for (std::int32_t seed : {0, 1, 7, -3})
    {
      SCOPED_TRACE(std::to_string(s.first) + "x" + std::to_string(s.second) + " seed " + std::to_string(seed));
      EXPECT_EQ(linksOf(PrimsGenerator().generate(s.first, s.second, CellCoord(0, 0), seed).get()),
                referencePrim(s.first, s.second, CellCoord(0, 0), seed));
      // Halving keeps the start inside the grid: 9 × 11 gives (4,5) and 1 × 8 gives (0,4). An
      // inner start has neighbours on more sides, so the frontier grows differently.
      const CellCoord inner(s.first / 2, s.second / 2);
      EXPECT_EQ(linksOf(PrimsGenerator().generate(s.first, s.second, inner, seed).get()),
                referencePrim(s.first, s.second, inner, seed));
      EXPECT_EQ(linksOf(KruskalsGenerator().generate(s.first, s.second, seed).get()),
                referenceKruskal(s.first, s.second, seed));
    }
}

TEST(MazeGenerators, TheIndexTableAndItsNulls)
{
  const std::string prim = linksOf(PrimsGenerator().generate(6, 5, CellCoord(0, 0), 0).get());
  // Numbers outside the table build Prim's maze, and so does 5, although it has a name of its own
  // below.
  for (int index : {0, 5, -1, 6, 99})
    EXPECT_EQ(linksOf(buildMazeGrid(index, 6, 5).get()), prim) << index;
  EXPECT_EQ(linksOf(buildMazeGrid(1, 6, 5).get()), linksOf(BinaryTreeGenerator().generate(6, 5, 0).get()));
  EXPECT_EQ(linksOf(buildMazeGrid(2, 6, 5).get()),
            linksOf(DFSGenerator().generate(6, 5, CellCoord(0, 0), 0).get()));
  EXPECT_EQ(linksOf(buildMazeGrid(3, 6, 5).get()), linksOf(KruskalsGenerator().generate(6, 5, 0).get()));
  EXPECT_EQ(linksOf(buildMazeGrid(4, 6, 5).get()), linksOf(RecursiveDivisionGenerator().generate(6, 5, 0).get()));
  // One name per algorithm number, in order; the loop reads as many entries as kMazeAlgorithmCount
  // says, so the two must grow together.
  const char* names[] = {"Prim Numbers", "Binary Tree", "Depth First Search", "Kruskals", "Recursive Division",
                         "Sidewinder"};
  for (int i = 0; i < kMazeAlgorithmCount; ++i)
    EXPECT_STREQ(mazeAlgorithmName(i), names[i]);
  EXPECT_STREQ(mazeAlgorithmName(-4), "Prim Numbers");
  for (int index = 0; index < kMazeAlgorithmCount; ++index)
  {
    EXPECT_EQ(buildMazeGrid(index, 0, 5), nullptr);
    EXPECT_EQ(buildMazeGrid(index, 5, 0), nullptr);
  }
  // The first two starts are just past the edge, as x runs to 5 and y to 4 in a 6 × 5 grid.
  for (const CellCoord& bad : {CellCoord(6, 0), CellCoord(0, 5), CellCoord(100, 100)})
  {
    EXPECT_EQ(DFSGenerator().generate(6, 5, bad, 0), nullptr);
    EXPECT_EQ(PrimsGenerator().generate(6, 5, bad, 0), nullptr);
  }
  EXPECT_EQ(linksOf(buildMazeGrid(0, 1, 1).get()), "");
  // Cells and edges past what 32-bit positions number.
  EXPECT_EQ(PrimsGenerator().generate(70000, 70000, CellCoord(0, 0), 0), nullptr);
  EXPECT_EQ(KruskalsGenerator().generate(70000, 70000, 0), nullptr);
  EXPECT_EQ(DFSGenerator().generate(70000, 70000, CellCoord(0, 0), 0), nullptr);
}

// Covers the grid's own operations on cells set up by hand, without a generator in between.
TEST(MazeGrid, LinksNeighbourListsAndTheOpenField)
{
  typedef Grid<CellInfoBase> G;
  G none(0, 4, true);
  // A grid of zero width also reports zero height, so loops over either dimension stay empty.
  EXPECT_EQ(none.height(), 0u);
  G open(3, 2, true);
  // 2 × 2 east links and 3 north links make 7.
  EXPECT_EQ(linksOf(&open), "(0,0)-(0,1), (0,0)-(1,0), (0,1)-(1,1), (1,0)-(1,1), (1,0)-(2,0), (1,1)-(2,1), (2,0)-(2,1)");
  G closed(3, 3, false);
  G::link(*closed.cell(0, 0), *closed.cell(1, 0));
  // The same link made from its other end must not be stored twice.
  G::link(*closed.cell(1, 0), *closed.cell(0, 0));
  EXPECT_EQ(closed.cell(0, 0)->links.size(), 1u);
  EXPECT_EQ(closed.cell(1, 0)->links.size(), 1u);
  // These cells were not linked, so removing the link must leave the existing one alone.
  G::unlink(*closed.cell(0, 0), *closed.cell(2, 2));
  EXPECT_EQ(closed.cell(0, 0)->links.size(), 1u);
  // Adds the west cell (0,1) and the south cell (1,0); the earlier link between (0,0) and (1,0)
  // stays.
  G::linkEach(*closed.cell(1, 1), closed.binaryTreeNeighbours(*closed.cell(1, 1)));
  EXPECT_EQ(linksOf(&closed), "(0,0)-(1,0), (0,1)-(1,1), (1,0)-(1,1)");
  EXPECT_TRUE(closed.binaryTreeNeighbours(*closed.cell(0, 0)).empty());

  typedef Grid<PrimsGenerator::CellInfo> P;
  P prim(3, 3, false);
  auto coords = [](const P::CellList& list) {
    std::string s;
    for (const auto& c : list)
      s += std::to_string(c->x) + std::to_string(c->y) + " ";
    return s;
  };
  // West, south, east, north. The order is part of the result, since Prim's draw is an index into
  // such a list.
  EXPECT_EQ(coords(prim.neighboursByState(*prim.cell(1, 1), false)), "01 10 21 12 ");
  EXPECT_TRUE(prim.neighboursByState(*prim.cell(1, 1), true).empty());
  prim.cell(1, 0)->info.visited = true;
  prim.cell(1, 2)->info.visited = true;
  EXPECT_EQ(coords(prim.neighboursByState(*prim.cell(1, 1), true)), "10 12 ");
  // Two of the four steps leave the grid and the east cell was marked visited above, which leaves
  // the north one.
  EXPECT_EQ(coords(prim.neighboursByState(*prim.cell(0, 0), false)), "01 ");
  Grid<DFSGenerator::CellInfo> dfs(2, 2, false);
  dfs.cell(1, 0)->info.visited = true;
  EXPECT_EQ(dfs.unvisitedNeighbours(*dfs.cell(0, 0)).size(), 1u);
}

// Builds cells from passage bytes, then checks that a shared cell outlives its grid and that a
// link set keeps its order when it outgrows the cell.
TEST(MazeGrid, PassagesMakeTheLinksAndReferencesShareTheCells)
{
  typedef Grid<PrimsGenerator::CellInfo> G;
  // 3 × 2, by x × 2 + y; the passages out of the grid are ignored.
  const std::uint8_t passages[] = {kPassageNorth | kPassageEast, kPassageNorth, kPassageEast, 0,
                                   kPassageNorth | kPassageEast, kPassageEast};
  // The index passed to the callback is the cell's place in the block. With a height of 2 it is
  // even exactly where y is 0, and cell (2,1) has index 5 and so distance 50.
  std::unique_ptr<G> grid(new G(3, 2, passages, [](std::size_t i, PrimsGenerator::CellInfo& info) {
    info.visited = i % 2 == 0;
    info.distance = i * 10;
  }));
  EXPECT_EQ(linksOf(grid.get()), "(0,0)-(0,1), (0,0)-(1,0), (1,0)-(2,0), (2,0)-(2,1)");
  for (std::uint32_t x = 0; x < 3; ++x)
    for (std::uint32_t y = 0; y < 2; ++y)
    {
      EXPECT_EQ(grid->cell(x, y)->info.visited, y == 0);
      EXPECT_EQ(grid->cell(x, y)->info.distance, (x * 2 + y) * 10);
    }
  // The middle cell's own byte opens only the east side. Its west link comes from the byte of
  // (0,0) and must be stored first.
  const auto& middle = grid->cell(1, 0)->links;
  ASSERT_EQ(middle.size(), 2u);
  EXPECT_EQ((*middle.begin())->x, 0u);
  EXPECT_EQ((*(middle.begin() + 1))->x, 2u);
  ASSERT_EQ(grid->column(2).size(), 2u);
  EXPECT_EQ(grid->column(2)[1]->y, 1u);
  // A shared reference keeps its cell after the grid.
  G::CellPtr kept = grid->cell(2, 1);
  grid.reset();
  EXPECT_EQ(kept->x, 2u);
  EXPECT_EQ(kept->links.size(), 1u);

  // More than four links go on the heap in the same order, and come back.
  typedef Grid<CellInfoBase> P;
  P closed(3, 3, false);
  P::Cell& centre = closed.at(1, 1);
  // Linking does not require neighbours, so the diagonal (0,0) serves as a fifth link. It is added
  // out of order to show that the set sorts by x, then y.
  for (const CellCoord& c : {CellCoord(2, 1), CellCoord(0, 0), CellCoord(1, 2), CellCoord(0, 1), CellCoord(1, 0)})
    P::link(centre, closed.at(c.first, c.second));
  const auto order = [](const P::LinkSet& links) {
    std::string s;
    for (const auto* l : links)
      s += std::to_string(l->x) + std::to_string(l->y) + " ";
    return s;
  };
  EXPECT_EQ(order(centre.links), "00 01 10 12 21 ");
  EXPECT_EQ(centre.links.count(&closed.at(0, 0)), 1u);
  // Erasing does not move links back into the cell, so from here on the set is read from the heap
  // even with four links or fewer.
  P::unlink(centre, closed.at(0, 1));
  P::unlink(centre, closed.at(2, 1));
  EXPECT_EQ(order(centre.links), "00 10 12 ");
  for (const CellCoord& c : {CellCoord(0, 0), CellCoord(1, 0), CellCoord(1, 2)})
    P::unlink(centre, closed.at(c.first, c.second));
  EXPECT_TRUE(centre.links.empty());
  EXPECT_EQ(linksOf(&closed), "");
}

// Checks single walls at and past the border, then whole divisions. A gap of 99 lies beyond the
// wall and so leaves no opening, which makes a wrong cut visible.
TEST(MazeGrid, TheDivisionStepsCutInsideTheGridOnly)
{
  typedef Grid<CellInfoBase> G;
  {
    G g(3, 3, true);
    // Row 2 is the top row of three and has no row above it to be cut from.
    cutBetweenRows(g, CellCoord(0, 0), 2, 3, 99);  // the last row: nothing
    cutBetweenColumns(g, CellCoord(0, 0), 2, 3, 99);
    cutBetweenRows(g, CellCoord(5, 0), 0, 3, 99);
    EXPECT_EQ(linksOf(&g), linksOf(std::unique_ptr<G>(new G(3, 3, true)).get()));
    // Starting at x 1, the ten cells shrink to two. Offset 0 cuts at x 1 and offset 1 is the gap
    // at x 2, while x 0 lies before the wall.
    cutBetweenRows(g, CellCoord(1, 0), 0, 10, 1);  // past the grid: cut up to its edge, the gap (x 2) kept
    EXPECT_EQ(g.cell(1, 0)->links.count(g.cell(1, 1).get()), 0u);
    EXPECT_EQ(g.cell(0, 0)->links.count(g.cell(0, 1).get()), 1u);
    EXPECT_EQ(g.cell(2, 0)->links.count(g.cell(2, 1).get()), 1u);
    // The wall starts at y 1, so gap 0 keeps the opening there and y 2 is cut.
    cutBetweenColumns(g, CellCoord(0, 1), 0, 2, 0);
    EXPECT_EQ(g.cell(0, 1)->links.count(g.cell(1, 1).get()), 1u);
    EXPECT_EQ(g.cell(0, 2)->links.count(g.cell(1, 2).get()), 0u);
  }
  // A 2 × 2 open field loses one of its four links; a strip is never divided.
  for (std::int32_t seed : {0, 1, 2, 3})
  {
    G g(2, 2, true);
    std::mt19937 rng(seed);
    divide(rng, g, CellCoord(0, 0), 2, 2);
    std::size_t ends = 0;
    for (std::uint32_t x = 0; x < 2; ++x)
      for (std::uint32_t y = 0; y < 2; ++y)
        ends += g.cell(x, y)->links.size();
    // The open field has 8 link ends. One wall of length 2 with one gap removes a single link, and
    // both halves are then too thin to divide.
    EXPECT_EQ(ends, 6u) << seed;
    G strip(1, 6, true);
    // Two sources with the same seed: if dividing the strip took a draw, their next outputs would
    // differ.
    std::mt19937 before(seed), after(seed);
    divide(after, strip, CellCoord(0, 0), 1, 6);
    EXPECT_EQ(before(), after()) << "no draw for a strip";
  }
  // A long thin field is divided without deep recursion.
  auto thin = RecursiveDivisionGenerator().generate(2, 200000, 0);
  ASSERT_TRUE(thin);
  EXPECT_EQ(thin->cell(0, 0)->x, 0u);
}

TEST(MazeGrid, MergingBuckets)
{
  typedef Grid<KruskalsGenerator::CellInfoBucket> G;
  G g(2, 2, false);
  Buckets<G::Cell> buckets(4);
  for (std::uint32_t i = 0; i < 4; ++i)
  {
    // Cells (0,0), (0,1), (1,0) and (1,1) get buckets 0 to 3.
    g.cell(i / 2, i % 2)->info.bucket = i;
    buckets[i].push_back(g.cell(i / 2, i % 2));
  }
  // Merging a bucket with itself must change nothing; without the early return the loop would
  // append to the vector it is walking, and the bucket would then be cleared.
  mergeBuckets(buckets, 1, 1);
  EXPECT_EQ(buckets[1].size(), 1u);
  EXPECT_EQ(g.cell(0, 1)->info.bucket, 1u);
  // Bucket 0 joins 3, then both cells join 2, making three there. Cell (0,1) stays alone in bucket
  // 1.
  mergeBuckets(buckets, 0, 3);
  mergeBuckets(buckets, 3, 2);
  EXPECT_TRUE(buckets[0].empty());
  EXPECT_TRUE(buckets[3].empty());
  ASSERT_EQ(buckets[2].size(), 3u);
  for (const auto& c : buckets[2])
    EXPECT_EQ(c->info.bucket, 2u);
  typedef std::pair<G::CellPtr, G::CellPtr> Edge;
  EXPECT_TRUE(edgeLess(Edge(g.cell(0, 0), g.cell(0, 1)), Edge(g.cell(0, 0), g.cell(1, 0))));
  // An edge must not be less than itself, or std::set could not recognise equal edges.
  EXPECT_FALSE(edgeLess(Edge(g.cell(0, 0), g.cell(1, 0)), Edge(g.cell(0, 0), g.cell(1, 0))));
  EXPECT_TRUE(edgeLess(Edge(g.cell(0, 1), g.cell(1, 1)), Edge(g.cell(1, 0), g.cell(1, 1))));
}

namespace {

// FNV-1a over a maze's links and its cells' counters (distance or bucket), x-major.
template <class Info, class Counter>
std::uint64_t fingerprint(const Grid<Info>& grid, Counter counter)
{
  std::uint64_t h = 14695981039346656037ull;
  // Takes the value's eight bytes from the lowest up by shifting, so the result does not depend on
  // the machine's byte order.
  const auto mix = [&h](std::uint64_t v) {
    for (int i = 0; i < 8; ++i, v >>= 8)
      h = (h ^ (v & 0xffu)) * 1099511628211ull;
  };
  for (std::uint32_t x = 0; x < grid.width(); ++x)
    for (std::uint32_t y = 0; y < grid.height(); ++y)
    {
      const auto& c = *grid.cell(x, y);
      // Mixes the counter, then the linked coordinates in their stored order. Addresses stay out,
      // as they change between runs.
      mix(counter(c));
      for (const auto* l : c.links)
        mix((std::uint64_t(l->x) << 32) | l->y);
    }
  return h;
}

} // namespace

// Compares hashes, since link lists of this size would be unreadable. A mismatch tells that a maze
// changed but not where.
TEST(MazeGenerators, LargerMazesStayTheSameForTheirSeed)
{
  // Used where the test compares links alone; depth first and Prim also have their distances
  // hashed.
  const auto none = [](const auto&) { return std::uint64_t(0); };
  const auto distance = [](const auto& c) { return c.info.distance; };
  struct Case
  {
    // One expected hash per generator, and two for Prim: from the corner and from (w / 3, h / 2),
    // which is (13,12) for 40 × 25.
    std::uint32_t w, h;
    std::int32_t seed;
    std::uint64_t tree, dfs, prim, primInner, kruskal, division;
  };
  // Taken from the generators before their cells were laid out in one block.
  const Case cases[] = {
    {40, 25, 0, 13819942209295572456ull, 3771104954497382848ull, 17274918880731415470ull, 9995495350050872914ull, 12872390231437311124ull, 12247576296783211302ull},
    {17, 61, 5, 13581158672115205531ull, 17635555083642711205ull, 7493198576780813083ull, 16289130438540083900ull, 18083934709150514999ull, 10957745417831927563ull},
    {64, 64, -9, 15958878269354920666ull, 16439883596461979816ull, 13195995703937120654ull, 5672347830019572240ull, 3879835410097579158ull, 2248054195292582862ull},
    // Enough positions for every level of the order statistics.
    {700, 300, 11, 6857044759018533804ull, 10684484127567633191ull, 17189135030895534757ull, 3747402722281123732ull, 14509294769167853327ull, 8075560414430592204ull},
    // Past 2^21 cells and edges, and a strip: taken from the generators before their position trees had
    // fanout 32 over words of 64 positions.
    {1500, 1400, 3, 12271033028134523283ull, 8872278884397844580ull, 8999486883051415363ull, 1597264278492700858ull, 11389139149214867102ull, 13569935762662696451ull},
    {3000, 2, 8, 10547415955040813931ull, 6882615160079913284ull, 17580865730280961551ull, 3939508928643820204ull, 12075009368429727007ull, 10539465580659264452ull},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " seed " + std::to_string(c.seed));
    EXPECT_EQ(fingerprint(*BinaryTreeGenerator().generate(c.w, c.h, c.seed), none), c.tree);
    EXPECT_EQ(fingerprint(*DFSGenerator().generate(c.w, c.h, CellCoord(0, 0), c.seed), distance), c.dfs);
    EXPECT_EQ(fingerprint(*PrimsGenerator().generate(c.w, c.h, CellCoord(0, 0), c.seed), distance), c.prim);
    EXPECT_EQ(fingerprint(*PrimsGenerator().generate(c.w, c.h, CellCoord(c.w / 3, c.h / 2), c.seed), distance),
              c.primInner);
    EXPECT_EQ(fingerprint(*KruskalsGenerator().generate(c.w, c.h, c.seed), none), c.kruskal);
    EXPECT_EQ(fingerprint(*RecursiveDivisionGenerator().generate(c.w, c.h, c.seed), none), c.division);
  }
}

// The same passages and cell information must give equal grids whether the block was allocated
// ahead or by the grid itself.
TEST(MazeGrid, CellsMadeInARoomMadeAheadAreTheSame)
{
  typedef Grid<CellInfoBase> G;
  const auto visited = [](const G::Cell& c) { return std::uint64_t(c.info.visited); };
  const auto mark = [](std::size_t i, CellInfoBase& info) { info.visited = i % 3 == 0; };
  // The empty sizes, a small block and one large enough for the prefault helper.
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{0, 4}, {4, 0}, {5, 3}, {700, 300}};
  for (const auto& s : sizes)
  {
    SCOPED_TRACE(std::to_string(s.first) + "x" + std::to_string(s.second));
    std::vector<std::uint8_t> passages(std::size_t(s.first) * s.second);
    std::mt19937 rng(s.first);
    for (std::uint8_t& p : passages)
      p = std::uint8_t(rng() % 4);
    G::Room room(s.first, s.second);
    const G made(room, passages.data(), mark), plain(s.first, s.second, passages.data(), mark);
    EXPECT_EQ(made.width(), plain.width());
    EXPECT_EQ(made.height(), plain.height());
    EXPECT_EQ(fingerprint(made, visited), fingerprint(plain, visited));
    // A room that no grid is made from. Its prefault member is declared after the block and so is
    // destroyed first, which stops the helper before the memory is freed.
    G::Room unused(s.first, s.second);  // ends the helper's work and lets its block go
  }
}

// Run length and threading may change only how the work is split, so each combination must match
// the same reference maze.
TEST(MazeGenerators, KruskalsRunsDrawnOnASecondThreadGiveTheSameMaze)
{
  // Runs of one edge, a few, exactly half the edges (9 × 11 has 178) and
  // more than all: the ring of runs wraps many times, ends on a full run or
  // an empty one, or is not used.
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{1, 1}, {1, 8}, {9, 11}, {23, 17}, {40, 2}};
  for (const auto& s : sizes)
    for (std::int32_t seed : {0, 5})
    {
      const std::string expected = referenceKruskal(s.first, s.second, seed);
      for (std::size_t run : {1, 2, 7, 89, 1000})
        for (bool pipelined : {false, true})
        {
          SCOPED_TRACE(std::to_string(s.first) + "x" + std::to_string(s.second) + " seed " + std::to_string(seed) +
                       " run " + std::to_string(run) + (pipelined ? " pipelined" : ""));
          EXPECT_EQ(linksOf(KruskalsGenerator().generate(s.first, s.second, seed, run, pipelined).get()), expected);
        }
    }
  // A larger maze in many runs, the tree spanning the grid while runs are
  // still waiting to be tested, against the one in a single run.
  const auto none = [](const auto&) { return std::uint64_t(0); };
  // 300 × 200 has 119,500 edges, fewer than the 1,048,576 of this run, so one run covers them. At
  // 1000 edges a run it takes 120.
  const std::uint64_t whole = fingerprint(*KruskalsGenerator().generate(300, 200, 4, std::size_t(1) << 20, false), none);
  for (std::size_t run : {std::size_t(1000), KruskalsGenerator::kRunLength})
  {
    SCOPED_TRACE("run " + std::to_string(run));
    EXPECT_EQ(fingerprint(*KruskalsGenerator().generate(300, 200, 4, run, true), none), whole);
    EXPECT_EQ(fingerprint(*KruskalsGenerator().generate(300, 200, 4, run, false), none), whole);
  }
}
