#include "vadMazeGenerators.h"

namespace vad {

std::atomic<std::size_t>& linkSetsOnHeap()
{
  static std::atomic<std::size_t> count{0};
  return count;
}

namespace maze {

namespace {

// Set bits in a word, by halves and bytes (the plain instruction set has no
// count of its own, and the library's is a call).
inline std::uint64_t byteCounts(std::uint64_t v)
{
  v = v - ((v >> 1) & 0x5555555555555555ull);
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  return (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0full;
}

// The place of each set bit of a byte by its rank: place[rank][byte].
struct BitPlaces
{
  std::uint8_t place[8][256];
};
constexpr BitPlaces makeBitPlaces()
{
  BitPlaces t{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned bit = 0, rank = 0; bit < 8; ++bit)
      if ((b >> bit) & 1u)
        t.place[rank++][b] = std::uint8_t(bit);
  return t;
}
constexpr BitPlaces kBitPlaces = makeBitPlaces();

// The place of the set bit of rank k (0-based) in v; k is below v's count.
// The byte is found by comparing k with every byte's running count at once.
inline unsigned selectBit(std::uint64_t v, unsigned k)
{
  const std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  // Byte j of sums counts the bits of bytes 0 .. j (at most 64, so no carry).
  const std::uint64_t sums = byteCounts(v) * ones;
  // The high bit of each byte whose running count is not above k.
  const std::uint64_t notAbove = (((k * ones) | highs) - sums) & highs;
  const unsigned place = unsigned((((notAbove >> 7) * ones) >> 56) * 8);
  const unsigned rank = k - unsigned(((sums << 8) >> place) & 0xffu);
  return place + kBitPlaces.place[rank][(v >> place) & 0xffu];
}

// A flag per position, 64 to a word.
class Bits
{
public:
  explicit Bits(std::size_t n) : m_words((n + 63) / 64, 0) {}
  bool test(std::size_t i) const { return (m_words[i / 64] >> (i % 64)) & 1u; }
  void set(std::size_t i) { m_words[i / 64] |= std::uint64_t(1) << (i % 64); }

private:
  std::vector<std::uint64_t> m_words;
};

// Membership of the positions 0 .. n - 1 (fewer than 2^32) with the k-th
// member found in a few steps: a bit per position, and over the 64-bit words
// a tree of fanout 16 whose node (one cache line) holds, for each child, the
// members of the node's children before it. A step down counts the entries
// not above k, with no branch; a million positions take four steps.
class OrderStatistics
{
public:
  OrderStatistics(std::size_t n, bool full) : m_bits(std::max<std::size_t>((n + 63) / 64, 1), 0)
  {
    std::vector<std::uint32_t> counts(m_bits.size(), 0);
    if (full)
    {
      for (std::size_t w = 0; w * 64 < n; ++w)
      {
        const std::size_t inWord = std::min<std::size_t>(64, n - w * 64);
        m_bits[w] = inWord == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << inWord) - 1);
        counts[w] = std::uint32_t(inWord);
      }
      m_size = n;
    }
    // Levels from the bottom up, each node's entries the running counts of its children.
    std::vector<std::vector<std::uint32_t>> levels;
    do
    {
      const std::size_t nodes = (counts.size() + 15) / 16;
      std::vector<std::uint32_t> level(nodes * 16), totals(nodes);
      for (std::size_t j = 0; j < nodes; ++j)
      {
        std::uint32_t run = 0;
        for (std::size_t i = 0; i < 16; ++i)
        {
          level[j * 16 + i] = run;
          run += j * 16 + i < counts.size() ? counts[j * 16 + i] : 0;
        }
        totals[j] = run;
      }
      levels.push_back(std::move(level));
      counts.swap(totals);
    } while (counts.size() > 1);
    m_levels.assign(levels.rbegin(), levels.rend());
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
    count(i / 64);
  }
  // The member at position k (0-based) in increasing order, taken out; k < size().
  std::size_t take(std::size_t k)
  {
    std::size_t node = 0;
    std::uint32_t left = std::uint32_t(k);
    for (std::vector<std::uint32_t>& level : m_levels)
    {
      if (&level == &m_levels.back())  // the node over words: fetch them meanwhile
      {
        __builtin_prefetch(m_bits.data() + node * 16);
        __builtin_prefetch(m_bits.data() + std::min(node * 16 + 8, m_bits.size() - 1));
      }
      std::uint32_t* before = level.data() + node * 16;
      const unsigned child = childHolding(before, left);
      // One member fewer before every later child.
      for (unsigned i = 0; i < 16; ++i)
        before[i] -= i > child ? 1u : 0u;
      node = node * 16 + child;
    }
    const unsigned bit = selectBit(m_bits[node], left);
    m_bits[node] &= ~(std::uint64_t(1) << bit);
    --m_size;
    return node * 64 + bit;
  }

private:
  // The child of a node that holds the member at position left among the
  // node's members, left then counted within that child.
  static unsigned childHolding(const std::uint32_t* before, std::uint32_t& left)
  {
    unsigned notAbove = 0;
    for (unsigned i = 0; i < 16; ++i)
      notAbove += before[i] <= left ? 1u : 0u;
    const unsigned child = notAbove - 1;  // the first entry is 0
    left -= before[child];
    return child;
  }

  // One member more before the later children of each of the word's ancestors.
  void count(std::size_t word)
  {
    std::size_t node = word;
    for (std::size_t l = m_levels.size(); l > 0; --l)
    {
      const std::uint32_t slot = std::uint32_t(node % 16);
      node /= 16;
      std::uint32_t* before = m_levels[l - 1].data() + node * 16;
      for (std::uint32_t i = 0; i < 16; ++i)
        before[i] += i > slot ? 1u : 0u;
    }
  }
  std::vector<std::uint64_t> m_bits;
  std::vector<std::vector<std::uint32_t>> m_levels;  // the root's first
  std::size_t m_size = 0;
};

// Prim's and Kruskal's generators number cells and edges in 32 bits.
bool numberedIn31Bits(std::uint32_t width, std::uint32_t height)
{
  return std::uint64_t(width) * height * 2 < (std::uint64_t(1) << 31);
}

std::mt19937 sourceOf(std::int32_t seed) { return std::mt19937(std::uint32_t(seed)); }

// Cells are kept by their position x × height + y, the grid's memory order.

// The passage between the neighbouring cells at a and b.
inline void openBetween(std::vector<std::uint8_t>& passages, std::size_t a, std::size_t b, std::size_t height)
{
  if (b < a)
    std::swap(a, b);
  passages[a] |= b - a == height ? kPassageEast : kPassageNorth;
}

// Each cell's distance from start along the passages of a perfect maze, by
// one walk of the tree.
std::vector<std::uint64_t> distancesAlong(const std::vector<std::uint8_t>& passages, std::size_t width,
                                          std::size_t height, std::size_t start)
{
  std::vector<std::uint64_t> distance(passages.size(), 0);
  struct Step
  {
    std::size_t at, from;
  };
  std::vector<Step> todo{{start, start}};
  while (!todo.empty())
  {
    const Step s = todo.back();
    todo.pop_back();
    const std::size_t at = s.at, x = at / height, y = at % height;
    std::size_t next[4];
    int n = 0;
    if (x > 0 && (passages[at - height] & kPassageEast))
      next[n++] = at - height;
    if (y > 0 && (passages[at - 1] & kPassageNorth))
      next[n++] = at - 1;
    if (y + 1 < height && (passages[at] & kPassageNorth))
      next[n++] = at + 1;
    if (x + 1 < width && (passages[at] & kPassageEast))
      next[n++] = at + height;
    for (int i = 0; i < n; ++i)
      if (next[i] != s.from)
      {
        distance[next[i]] = distance[at] + 1;
        todo.push_back({next[i], at});
      }
  }
  return distance;
}

} // namespace

std::unique_ptr<PlainGrid> BinaryTreeGenerator::generate(std::uint32_t width, std::uint32_t height,
                                                         std::int32_t seed) const
{
  if (width == 0 || height == 0)
    return nullptr;
  std::mt19937 rng = sourceOf(seed);
  // The draws row by row, as the maze is defined: a passage west or south.
  const std::size_t h = height;
  std::vector<std::uint8_t> passages(std::size_t(width) * h, 0);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
    {
      const std::uint32_t n = (x > 0 ? 1u : 0u) + (y > 0 ? 1u : 0u);
      if (n == 0)
        continue;
      const std::uint32_t k = rng() % n;
      if (x > 0 && k == 0)
        passages[std::size_t(x - 1) * h + y] |= kPassageEast;
      else
        passages[std::size_t(x) * h + y - 1] |= kPassageNorth;
    }
  return std::unique_ptr<PlainGrid>(new PlainGrid(width, height, passages.data(), [](std::size_t, CellInfoBase&) {}));
}

std::unique_ptr<Grid<DFSGenerator::CellInfo>> DFSGenerator::generate(std::uint32_t width, std::uint32_t height,
                                                                      const CellCoord& start, std::int32_t seed) const
{
  if (width == 0 || height == 0 || start.first >= width || start.second >= height)
    return nullptr;
  std::mt19937 rng = sourceOf(seed);
  const std::size_t h = height, cells = std::size_t(width) * h;
  Bits visited(cells);
  std::vector<std::uint8_t> passages(cells, 0);
  // Cells waiting on the stack, by their coordinates.
  std::vector<CellCoord> stack{start};
  visited.set(std::size_t(start.first) * h + start.second);
  while (!stack.empty())
  {
    const CellCoord c = stack.back();
    stack.pop_back();
    const std::size_t at = std::size_t(c.first) * h + c.second;
    CellCoord around[4];
    int n = 0;
    if (c.first > 0 && !visited.test(at - h))
      around[n++] = CellCoord(c.first - 1, c.second);
    if (c.second > 0 && !visited.test(at - 1))
      around[n++] = CellCoord(c.first, c.second - 1);
    if (c.first + 1 < width && !visited.test(at + h))
      around[n++] = CellCoord(c.first + 1, c.second);
    if (c.second + 1 < height && !visited.test(at + 1))
      around[n++] = CellCoord(c.first, c.second + 1);
    if (n == 0)
      continue;
    const int k = int(rng() % std::uint32_t(n));
    for (int i = 0; i < n; ++i)
    {
      const std::size_t to = std::size_t(around[i].first) * h + around[i].second;
      visited.set(to);
      openBetween(passages, at, to, h);
      if (i != k)
        stack.push_back(around[i]);
    }
    stack.push_back(around[k]);
  }
  const std::vector<std::uint64_t> distance =
    distancesAlong(passages, width, h, std::size_t(start.first) * h + start.second);
  return std::unique_ptr<Grid<CellInfo>>(
    new Grid<CellInfo>(width, height, passages.data(), [&](std::size_t i, CellInfo& info) {
      info.visited = visited.test(i);
      info.distance = distance[i];
    }));
}

std::unique_ptr<Grid<PrimsGenerator::CellInfo>> PrimsGenerator::generate(std::uint32_t width, std::uint32_t height,
                                                                          const CellCoord& start,
                                                                          std::int32_t seed) const
{
  if (width == 0 || height == 0 || start.first >= width || start.second >= height ||
      !numberedIn31Bits(width, height))
    return nullptr;
  std::mt19937 rng = sourceOf(seed);
  // The frontier is ordered by position, which is the cells' (x, y) order.
  const std::size_t h = height, cells = std::size_t(width) * h;
  Bits inMaze(cells);
  std::vector<std::uint8_t> passages(cells, 0);
  OrderStatistics frontier(cells, false);
  frontier.insert(std::size_t(start.first) * h + start.second);
  while (frontier.size() > 0)
  {
    const std::size_t at = frontier.take(rng() % std::uint32_t(frontier.size()));
    inMaze.set(at);
    const std::uint32_t x = std::uint32_t(at) / height, y = std::uint32_t(at) % height;
    std::size_t next[4], chosen[4];
    int n = 0;
    if (x > 0)
      next[n++] = at - h;
    if (y > 0)
      next[n++] = at - 1;
    if (x + 1 < width)
      next[n++] = at + h;
    if (y + 1 < h)
      next[n++] = at + 1;
    int in = 0;
    for (int i = 0; i < n; ++i)
      if (inMaze.test(next[i]))
        chosen[in++] = next[i];
    if (in > 0)
      openBetween(passages, at, chosen[rng() % std::uint32_t(in)], h);
    for (int i = 0; i < n; ++i)
      if (!inMaze.test(next[i]))
        frontier.insert(next[i]);
  }
  const std::vector<std::uint64_t> distance =
    distancesAlong(passages, width, h, std::size_t(start.first) * h + start.second);
  return std::unique_ptr<Grid<CellInfo>>(
    new Grid<CellInfo>(width, height, passages.data(), [&](std::size_t i, CellInfo& info) {
      info.visited = inMaze.test(i);
      info.distance = distance[i];
    }));
}

std::unique_ptr<Grid<KruskalsGenerator::CellInfoBucket>> KruskalsGenerator::generate(std::uint32_t width,
                                                                                      std::uint32_t height,
                                                                                      std::int32_t seed) const
{
  if (width == 0 || height == 0 || !numberedIn31Bits(width, height))
    return nullptr;
  std::mt19937 rng = sourceOf(seed);
  // The cell at a position starts in the bucket of that number. The groups
  // are kept as a union-find forest: two cells share a bucket exactly when
  // they share a root, which is all the bucket test asks.
  const std::size_t h = height, cells = std::size_t(width) * h;
  // A root's entry holds -1 - its rank, any other cell's its parent.
  std::vector<std::int32_t> parent(cells, -1);
  const auto root = [&parent](std::int32_t c) {
    for (;;)
    {
      const std::int32_t up = parent[std::size_t(c)];
      if (up < 0)
        return c;
      const std::int32_t upper = parent[std::size_t(up)];
      if (upper < 0)
        return up;
      parent[std::size_t(c)] = upper;
      c = upper;
    }
  };
  // The candidate edges in their set order, by the first cell's (x, y) with
  // the north edge (second x equal) before the east one, found from their
  // position: a column but the last holds 2 h - 1 (north and east of each
  // cell, the top cell east only), the last column h - 1 (north only).
  const std::uint32_t perColumn = 2 * height - 1;
  const std::size_t edgeCount = (std::size_t(width) - 1) * perColumn + (h - 1);
  const auto edgeAt = [&](std::size_t e, std::int32_t& first, std::int32_t& second) {
    const std::uint32_t x = std::uint32_t(e) / perColumn;
    if (x + 1 < width)
    {
      const std::uint32_t r = std::uint32_t(e) % perColumn;
      const std::uint32_t y = r / 2;
      first = std::int32_t(x * h + y);
      second = std::int32_t((r % 2 == 1 || y + 1 == h) ? first + std::int32_t(h) : first + 1);
    }
    else
    {
      first = std::int32_t(std::size_t(width - 1) * h + (e - std::size_t(width - 1) * perColumn));
      second = first + 1;
    }
  };
  std::vector<std::uint8_t> passages(cells, 0);
  OrderStatistics remaining(edgeCount, true);
  // The draws do not depend on the groups: a batch of edges is drawn ahead,
  // their cells' entries fetched while the next are found, then their
  // parents' entries, then the edges are tested in order.
  const std::size_t kAhead = 32;
  std::int32_t firsts[kAhead], seconds[kAhead];
  while (remaining.size() > 0)
  {
    std::size_t n = 0;
    for (; n < kAhead && remaining.size() > 0; ++n)
    {
      edgeAt(remaining.take(rng() % std::uint32_t(remaining.size())), firsts[n], seconds[n]);
      __builtin_prefetch(&parent[std::size_t(firsts[n])]);
      __builtin_prefetch(&parent[std::size_t(seconds[n])]);
    }
    for (std::size_t i = 0; i < n; ++i)
      for (const std::int32_t c : {firsts[i], seconds[i]})
      {
        const std::int32_t up = parent[std::size_t(c)];
        if (up >= 0)
          __builtin_prefetch(&parent[std::size_t(up)]);
      }
    for (std::size_t i = 0; i < n; ++i)
    {
      std::int32_t a = root(firsts[i]), b = root(seconds[i]);
      if (a == b)
        continue;
      openBetween(passages, std::size_t(firsts[i]), std::size_t(seconds[i]), h);
      // By rank: the lower under the higher, the second under the first when equal.
      std::int32_t& rankA = parent[std::size_t(a)];
      std::int32_t& rankB = parent[std::size_t(b)];
      if (rankA > rankB)  // a's rank is the lower
      {
        std::swap(a, b);
        parent[std::size_t(b)] = a;
      }
      else
      {
        if (rankA == rankB)
          --rankA;
        rankB = a;
      }
    }
  }
  return std::unique_ptr<Grid<CellInfoBucket>>(
    new Grid<CellInfoBucket>(width, height, passages.data(),
                             [&](std::size_t i, CellInfoBucket& info) { info.bucket = std::uint64_t(root(std::int32_t(i))); }));
}

std::unique_ptr<PlainGrid> RecursiveDivisionGenerator::generate(std::uint32_t width, std::uint32_t height,
                                                                std::int32_t seed) const
{
  if (width == 0 || height == 0)
    return nullptr;
  std::mt19937 rng = sourceOf(seed);
  // The open field's passages, walled in by the division.
  const std::size_t h = height;
  std::vector<std::uint8_t> passages(std::size_t(width) * h, kPassageNorth | kPassageEast);
  const auto closeNorth = [&](std::uint32_t x, std::uint32_t y) { passages[x * h + y] &= ~kPassageNorth; };
  const auto closeEast = [&](std::uint32_t x, std::uint32_t y) { passages[x * h + y] &= ~kPassageEast; };
  divideWith(rng, CellCoord(0, 0), width, height,
             [&](bool splitRows, const CellCoord& at, std::uint32_t pos, std::uint32_t length, std::uint32_t gap) {
               if (splitRows)
                 wallBetweenRows(width, height, at, pos, length, gap, closeNorth);
               else
                 wallBetweenColumns(width, height, at, pos, length, gap, closeEast);
             });
  return std::unique_ptr<PlainGrid>(new PlainGrid(width, height, passages.data(), [](std::size_t, CellInfoBase&) {}));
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
