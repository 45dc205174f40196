#include "vadMazeGenerators.h"

namespace vad {
namespace maze {

namespace {

// Membership of the positions 0 .. n - 1 with the k-th member found in log n:
// a bit per position and a Fenwick tree over the 64-bit words' counts, small
// enough to stay in the cache for a million positions.
class OrderStatistics
{
public:
  OrderStatistics(std::size_t n, bool full) : m_bits((n + 63) / 64, 0), m_tree(m_bits.size() + 1, 0)
  {
    if (!full)
      return;
    for (std::size_t w = 0; w < m_bits.size(); ++w)
    {
      const std::size_t inWord = std::min<std::size_t>(64, n - w * 64);
      m_bits[w] = inWord == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << inWord) - 1);
      m_tree[w + 1] += std::int32_t(inWord);
      const std::size_t parent = (w + 1) + ((w + 1) & (0 - (w + 1)));
      if (parent < m_tree.size())
        m_tree[parent] += m_tree[w + 1];
    }
    m_size = n;
  }
  std::size_t size() const { return m_size; }
  void insert(std::size_t i)
  {
    std::uint64_t& word = m_bits[i / 64];
    const std::uint64_t bit = std::uint64_t(1) << (i % 64);
    if (word & bit)
      return;
    word |= bit;
    ++m_size;
    add(i / 64, 1);
  }
  void erase(std::size_t i)
  {
    std::uint64_t& word = m_bits[i / 64];
    const std::uint64_t bit = std::uint64_t(1) << (i % 64);
    if (!(word & bit))
      return;
    word &= ~bit;
    --m_size;
    add(i / 64, -1);
  }
  // The member at position k (0-based) in increasing order; k < size().
  std::size_t at(std::size_t k) const
  {
    std::size_t step = 1;
    while (step * 2 < m_tree.size())
      step *= 2;
    std::size_t word = 0;
    std::int64_t left = std::int64_t(k);
    for (; step > 0; step /= 2)
      if (word + step < m_tree.size() && m_tree[word + step] <= left)
      {
        word += step;
        left -= m_tree[word];
      }
    // The word holds the member; skip its lower members a byte at a time, then a bit.
    std::uint64_t bits = m_bits[word];
    unsigned base = 0;
    for (;;)
    {
      const int inByte = __builtin_popcountll(bits & 0xffu);
      if (left < inByte)
        break;
      left -= inByte;
      bits >>= 8;
      base += 8;
    }
    for (;; ++base, bits >>= 1)
      if (bits & 1u)
      {
        if (left == 0)
          break;
        --left;
      }
    return word * 64 + base;
  }

private:
  void add(std::size_t word, std::int32_t delta)
  {
    for (std::size_t j = word + 1; j < m_tree.size(); j += j & (0 - j))
      m_tree[j] += delta;
  }
  std::vector<std::uint64_t> m_bits;
  std::vector<std::int32_t> m_tree;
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
  // The draws row by row, as the maze is defined; the links column by column,
  // as the cells lie in memory. choice: 0 none, 1 west, 2 south.
  std::vector<std::uint8_t> choice(std::size_t(width) * height, 0);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
    {
      const std::uint32_t n = (x > 0 ? 1u : 0u) + (y > 0 ? 1u : 0u);
      if (n == 0)
        continue;
      const std::uint32_t k = rng() % n;
      choice[std::size_t(x) * height + y] = std::uint8_t(x > 0 && k == 0 ? 1 : 2);
    }
  for (std::uint32_t x = 0; x < width; ++x)
    for (std::uint32_t y = 0; y < height; ++y)
    {
      const std::uint8_t c = choice[std::size_t(x) * height + y];
      if (c == 1)
        PlainGrid::link(*grid->cell(x, y), *grid->cell(x - 1, y));
      else if (c == 2)
        PlainGrid::link(*grid->cell(x, y), *grid->cell(x, y - 1));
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
  // Cells by their position x × height + y, the frontier's order; the flags
  // and distances kept in flat arrays while the maze grows, then handed to the cells.
  const std::size_t cells = std::size_t(width) * height;
  std::vector<std::uint8_t> inMaze(cells, 0);
  std::vector<std::uint64_t> distance(cells, 0);
  OrderStatistics frontier(cells, false);
  frontier.insert(std::size_t(start.first) * height + start.second);
  const auto around = [width, height](std::size_t at, std::size_t out[4]) {
    const std::size_t x = at / height, y = at % height;
    int n = 0;
    if (x > 0)
      out[n++] = at - height;
    if (y > 0)
      out[n++] = at - 1;
    if (x + 1 < width)
      out[n++] = at + height;
    if (y + 1 < height)
      out[n++] = at + 1;
    return n;
  };
  while (frontier.size() > 0)
  {
    const std::size_t at = frontier.at(rng() % std::uint32_t(frontier.size()));
    inMaze[at] = 1;
    std::size_t next[4], chosen[4];
    const int n = around(at, next);
    int in = 0;
    for (int i = 0; i < n; ++i)
      if (inMaze[next[i]])
        chosen[in++] = next[i];
    if (in > 0)
    {
      const std::size_t to = chosen[rng() % std::uint32_t(in)];
      G::link(*grid->cell(std::uint32_t(at / height), std::uint32_t(at % height)),
              *grid->cell(std::uint32_t(to / height), std::uint32_t(to % height)));
      distance[at] = distance[to] + 1;
    }
    for (int i = 0; i < n; ++i)
      if (!inMaze[next[i]])
        frontier.insert(next[i]);
    frontier.erase(at);
  }
  for (std::uint32_t x = 0; x < width; ++x)
    for (std::uint32_t y = 0; y < height; ++y)
    {
      CellInfo& info = grid->cell(x, y)->info;
      info.visited = inMaze[std::size_t(x) * height + y] != 0;
      info.distance = distance[std::size_t(x) * height + y];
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
  // Cells by their position x × height + y (the bucket a cell starts in).
  // The groups are kept as a union-find forest: two cells share a bucket
  // exactly when they share a root, which is all the bucket test asks.
  const std::size_t cells = std::size_t(width) * height;
  std::vector<std::uint32_t> parent(cells);
  std::vector<std::uint8_t> rank(cells, 0);
  for (std::size_t i = 0; i < cells; ++i)
    parent[i] = std::uint32_t(i);
  const auto root = [&parent](std::uint32_t c) {
    while (parent[c] != c)
    {
      parent[c] = parent[parent[c]];
      c = parent[c];
    }
    return c;
  };
  // The candidate edges in their set order, by the first cell's (x, y) with
  // the north edge (second x equal) before the east one, found from their
  // position: a column but the last holds 2 h - 1 (north and east of each
  // cell, the top cell east only), the last column h - 1 (north only).
  const std::size_t perColumn = 2 * std::size_t(height) - 1;
  const std::size_t edgeCount = (std::size_t(width) - 1) * perColumn + (height - 1);
  const auto edgeAt = [&](std::size_t e, std::uint32_t& first, std::uint32_t& second) {
    const std::size_t x = e / perColumn;
    if (x + 1 < width)
    {
      const std::size_t r = e % perColumn;
      const std::size_t y = r / 2;
      first = std::uint32_t(x * height + y);
      second = (r % 2 == 1 || y + 1 == height) ? first + height : first + 1;
    }
    else
    {
      first = std::uint32_t(std::size_t(width - 1) * height + (e - std::size_t(width - 1) * perColumn));
      second = first + 1;
    }
  };
  OrderStatistics remaining(edgeCount, true);
  while (remaining.size() > 0)
  {
    const std::size_t pick = remaining.at(rng() % std::uint32_t(remaining.size()));
    std::uint32_t first = 0, second = 0;
    edgeAt(pick, first, second);
    std::uint32_t a = root(first), b = root(second);
    if (a != b)
    {
      G::link(*grid->cell(first / height, first % height), *grid->cell(second / height, second % height));
      if (rank[a] < rank[b])
        std::swap(a, b);
      parent[b] = a;
      if (rank[a] == rank[b])
        ++rank[a];
    }
    remaining.erase(pick);
  }
  for (std::uint32_t x = 0; x < width; ++x)
    for (std::uint32_t y = 0; y < height; ++y)
      grid->cell(x, y)->info.bucket = root(std::uint32_t(std::size_t(x) * height + y));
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
