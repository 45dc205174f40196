#include "vadMazeGenerators.h"

namespace vad {
namespace maze {

namespace {

// Membership of the positions 0 .. n - 1 with the k-th member found in log n.
class OrderStatistics
{
public:
  explicit OrderStatistics(std::size_t n, bool full) : m_tree(n + 1, 0), m_member(n, full)
  {
    if (!full)
      return;
    // Every position a member: the tree built in one pass.
    for (std::size_t i = 1; i <= n; ++i)
    {
      m_tree[i] += 1;
      const std::size_t parent = i + (i & (0 - i));
      if (parent <= n)
        m_tree[parent] += m_tree[i];
    }
    m_size = n;
  }
  std::size_t size() const { return m_size; }
  bool contains(std::size_t i) const { return m_member[i]; }
  void insert(std::size_t i)
  {
    if (m_member[i])
      return;
    m_member[i] = true;
    ++m_size;
    add(i, 1);
  }
  void erase(std::size_t i)
  {
    if (!m_member[i])
      return;
    m_member[i] = false;
    --m_size;
    add(i, -1);
  }
  // The member at position k (0-based) in increasing order; k < size().
  std::size_t at(std::size_t k) const
  {
    std::size_t pos = 0;
    std::size_t step = 1;
    while (step * 2 < m_tree.size())
      step *= 2;
    std::int64_t left = std::int64_t(k) + 1;
    for (; step > 0; step /= 2)
      if (pos + step < m_tree.size() && m_tree[pos + step] < left)
      {
        pos += step;
        left -= m_tree[pos + 0];
      }
    return pos;  // one-based pos + 1, minus one
  }

private:
  void add(std::size_t i, std::int64_t delta)
  {
    for (std::size_t j = i + 1; j < m_tree.size(); j += j & (0 - j))
      m_tree[j] += delta;
  }
  std::vector<std::int64_t> m_tree;
  std::vector<bool> m_member;
  std::size_t m_size = 0;
};

std::mt19937 sourceOf(std::int32_t seed) { return std::mt19937(std::uint32_t(seed)); }

} // namespace

std::unique_ptr<PlainGrid> BinaryTreeGenerator::generate(std::uint32_t width, std::uint32_t height,
                                                         std::int32_t seed) const
{
  if (width == 0 || height == 0)
    return nullptr;
  std::unique_ptr<PlainGrid> grid(new PlainGrid(width, height, false));
  std::mt19937 rng = sourceOf(seed);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
    {
      PlainGrid::Cell* candidates[2];
      int n = 0;
      if (x > 0)
        candidates[n++] = grid->cell(x - 1, y).get();
      if (y > 0)
        candidates[n++] = grid->cell(x, y - 1).get();
      if (n > 0)
        PlainGrid::link(*grid->cell(x, y), *candidates[rng() % std::uint32_t(n)]);
    }
  return grid;
}

std::unique_ptr<Grid<DFSGenerator::CellInfo>> DFSGenerator::generate(std::uint32_t width, std::uint32_t height,
                                                                      const CellCoord& start, std::int32_t seed) const
{
  if (width == 0 || height == 0 || start.first >= width || start.second >= height)
    return nullptr;
  typedef Grid<CellInfo> G;
  std::unique_ptr<G> grid(new G(width, height, false));
  std::mt19937 rng = sourceOf(seed);
  std::vector<G::Cell*> stack;
  G::Cell* first = grid->cell(start.first, start.second).get();
  first->info.visited = true;
  stack.push_back(first);
  while (!stack.empty())
  {
    G::Cell* c = stack.back();
    stack.pop_back();
    G::Cell* around[4];
    const int n = grid->neighboursWithFlag(*c, false, around);
    if (n == 0)
      continue;
    const int k = int(rng() % std::uint32_t(n));
    for (int i = 0; i < n; ++i)
    {
      around[i]->info.visited = true;
      around[i]->info.distance = c->info.distance + 1;
      if (i != k)
        stack.push_back(around[i]);
    }
    stack.push_back(around[k]);
    for (int i = 0; i < n; ++i)
      G::link(*c, *around[i]);
  }
  return grid;
}

std::unique_ptr<Grid<PrimsGenerator::CellInfo>> PrimsGenerator::generate(std::uint32_t width, std::uint32_t height,
                                                                          const CellCoord& start,
                                                                          std::int32_t seed) const
{
  if (width == 0 || height == 0 || start.first >= width || start.second >= height)
    return nullptr;
  typedef Grid<CellInfo> G;
  std::unique_ptr<G> grid(new G(width, height, false));
  std::mt19937 rng = sourceOf(seed);
  // The frontier in the cells' (x, y) order: position x × height + y.
  const auto index = [height](const G::Cell& c) { return std::size_t(c.x) * height + c.y; };
  OrderStatistics frontier(std::size_t(width) * height, false);
  frontier.insert(index(*grid->cell(start.first, start.second)));
  while (frontier.size() > 0)
  {
    const std::size_t at = frontier.at(rng() % std::uint32_t(frontier.size()));
    G::Cell& c = *grid->cell(std::uint32_t(at / height), std::uint32_t(at % height));
    c.info.visited = true;
    G::Cell* around[4];
    int n = grid->neighboursWithFlag(c, true, around);
    if (n > 0)
    {
      G::Cell& to = *around[rng() % std::uint32_t(n)];
      G::link(c, to);
      c.info.distance = to.info.distance + 1;
    }
    n = grid->neighboursWithFlag(c, false, around);
    for (int i = 0; i < n; ++i)
      frontier.insert(index(*around[i]));
    frontier.erase(at);
  }
  return grid;
}

std::unique_ptr<Grid<KruskalsGenerator::CellInfoBucket>> KruskalsGenerator::generate(std::uint32_t width,
                                                                                      std::uint32_t height,
                                                                                      std::int32_t seed) const
{
  if (width == 0 || height == 0)
    return nullptr;
  typedef Grid<CellInfoBucket> G;
  std::unique_ptr<G> grid(new G(width, height, false));
  std::mt19937 rng = sourceOf(seed);
  Buckets<G::Cell> buckets(std::size_t(width) * height);
  // The candidate edges in their set order: by the first cell's (x, y), the
  // north edge (second x equal) before the east one.
  std::vector<std::pair<G::Cell*, G::Cell*>> edges;
  edges.reserve(std::size_t(width) * height * 2);
  for (std::uint32_t x = 0; x < width; ++x)
    for (std::uint32_t y = 0; y < height; ++y)
    {
      const G::CellPtr& c = grid->cell(x, y);
      c->info.bucket = std::uint64_t(x) * height + y;
      buckets[std::size_t(c->info.bucket)].push_back(c);
      if (y + 1 < height)
        edges.emplace_back(c.get(), grid->cell(x, y + 1).get());
      if (x + 1 < width)
        edges.emplace_back(c.get(), grid->cell(x + 1, y).get());
    }
  OrderStatistics remaining(edges.size(), true);
  while (remaining.size() > 0)
  {
    const std::size_t at = remaining.at(rng() % std::uint32_t(remaining.size()));
    G::Cell& first = *edges[at].first;
    G::Cell& second = *edges[at].second;
    if (first.info.bucket != second.info.bucket)
    {
      G::link(first, second);
      // The smaller group moves: the same groups as moving the first's, in n log n.
      const std::uint64_t a = first.info.bucket, b = second.info.bucket;
      if (buckets[std::size_t(a)].size() <= buckets[std::size_t(b)].size())
        mergeBuckets(buckets, a, b);
      else
        mergeBuckets(buckets, b, a);
    }
    remaining.erase(at);
  }
  return grid;
}

std::unique_ptr<PlainGrid> RecursiveDivisionGenerator::generate(std::uint32_t width, std::uint32_t height,
                                                                std::int32_t seed) const
{
  if (width == 0 || height == 0)
    return nullptr;
  std::unique_ptr<PlainGrid> grid(new PlainGrid(width, height, true));
  std::mt19937 rng = sourceOf(seed);
  divide(rng, *grid, CellCoord(0, 0), width, height);
  return grid;
}

const char* mazeAlgorithmName(int algorithm)
{
  switch (algorithm)
  {
  case 1: return "Binary Tree";
  case 2: return "Depth First Search";
  case 3: return "Kruskals";
  case 4: return "Recursive Division";
  case 5: return "Sidewinder";
  default: return "Prim Numbers";
  }
}

std::unique_ptr<PlainGrid> buildMazeGrid(int algorithm, std::uint32_t width, std::uint32_t height)
{
  switch (algorithm)
  {
  case 1: return BinaryTreeGenerator().generate(width, height, 0);
  case 2:
  {
    auto grid = DFSGenerator().generate(width, height, CellCoord(0, 0), 0);
    return grid ? plainCopy(*grid) : nullptr;
  }
  case 3:
  {
    auto grid = KruskalsGenerator().generate(width, height, 0);
    return grid ? plainCopy(*grid) : nullptr;
  }
  case 4: return RecursiveDivisionGenerator().generate(width, height, 0);
  default:
  {
    // 0, the "Sidewinder" index 5 and any other value.
    auto grid = PrimsGenerator().generate(width, height, CellCoord(0, 0), 0);
    return grid ? plainCopy(*grid) : nullptr;
  }
  }
}

} // namespace maze
} // namespace vad
