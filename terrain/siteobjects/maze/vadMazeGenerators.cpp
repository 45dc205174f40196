#include "vadMazeGenerators.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// members of the node's children before it. A step down compares k with the
// sixteen entries at once; a million positions take four steps.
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
    std::vector<std::vector<Node>> levels;
    do
    {
      const std::size_t nodes = (counts.size() + 15) / 16;
      std::vector<Node> level(nodes);
      std::vector<std::uint32_t> totals(nodes);
      for (std::size_t j = 0; j < nodes; ++j)
      {
        std::uint32_t run = 0;
        for (std::size_t i = 0; i < 16; ++i)
        {
          level[j].before[i] = run;
          run += j * 16 + i < counts.size() ? counts[j * 16 + i] : 0;
        }
        totals[j] = run;
      }
      levels.push_back(std::move(level));
      counts.swap(totals);
    } while (counts.size() > 1);
    for (std::size_t l = levels.size(); l > 0; --l)
    {
      m_levelStart.push_back(m_nodes.size());
      m_nodes.insert(m_nodes.end(), levels[l - 1].begin(), levels[l - 1].end());
    }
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
    std::size_t node = i / 64;
    for (std::size_t l = m_levelStart.size(); l > 0; --l)
    {
      const unsigned slot = unsigned(node % 16);
      node /= 16;
      addAfter(m_nodes[m_levelStart[l - 1] + node], slot);
    }
  }
  // The member at position k (0-based) in increasing order, taken out; k < size().
  std::size_t take(std::size_t k)
  {
    std::size_t node = 0;
    std::uint32_t left = std::uint32_t(k);
    const std::size_t depth = m_levelStart.size();
    for (std::size_t l = 0; l < depth; ++l)
      node = node * 16 + takeFrom(m_nodes[m_levelStart[l] + node], left);
    const unsigned bit = selectBit(m_bits[node], left);
    m_bits[node] &= ~(std::uint64_t(1) << bit);
    --m_size;
    return node * 64 + bit;
  }
private:
  struct alignas(64) Node
  {
    std::uint32_t before[16];
  };
  // The child holding the member at position left among the node's members,
  // left then counted within that child; one member fewer before every later child.
  static unsigned takeFrom(Node& node, std::uint32_t& left)
  {
#if defined(__SSE2__)
    __m128i* p = reinterpret_cast<__m128i*>(node.before);
    const __m128i k = _mm_set1_epi32(int(left));
    const __m128i a0 = _mm_load_si128(p), a1 = _mm_load_si128(p + 1), a2 = _mm_load_si128(p + 2),
                  a3 = _mm_load_si128(p + 3);
    // The entries above left, which are those of the children after the one holding it.
    const __m128i m0 = _mm_cmpgt_epi32(a0, k), m1 = _mm_cmpgt_epi32(a1, k), m2 = _mm_cmpgt_epi32(a2, k),
                  m3 = _mm_cmpgt_epi32(a3, k);
    const unsigned above =
      unsigned(_mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(m0, m1), _mm_packs_epi32(m2, m3))));
    const unsigned child = unsigned(__builtin_ctz(above | 0x10000u)) - 1;
    left -= node.before[child];
    _mm_store_si128(p, _mm_add_epi32(a0, m0));
    _mm_store_si128(p + 1, _mm_add_epi32(a1, m1));
    _mm_store_si128(p + 2, _mm_add_epi32(a2, m2));
    _mm_store_si128(p + 3, _mm_add_epi32(a3, m3));
    return child;
#else
    unsigned notAbove = 0;
    for (unsigned i = 0; i < 16; ++i)
      notAbove += node.before[i] <= left ? 1u : 0u;
    const unsigned child = notAbove - 1;  // the first entry is 0
    left -= node.before[child];
    for (unsigned i = child + 1; i < 16; ++i)
      --node.before[i];
    return child;
#endif
  }
  // One member more before every child after slot.
  static void addAfter(Node& node, unsigned slot)
  {
#if defined(__SSE2__)
    __m128i* p = reinterpret_cast<__m128i*>(node.before);
    const __m128i s = _mm_set1_epi32(int(slot));
    for (int i = 0; i < 4; ++i)
    {
      const __m128i index = _mm_setr_epi32(4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3);
      _mm_store_si128(p + i, _mm_sub_epi32(_mm_load_si128(p + i), _mm_cmpgt_epi32(index, s)));
    }
#else
    for (unsigned i = slot + 1; i < 16; ++i)
      ++node.before[i];
#endif
  }

  std::vector<std::uint64_t> m_bits;
  std::vector<Node> m_nodes;               // level by level, the root's first
  std::vector<std::size_t> m_levelStart;   // the first node of each level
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
  // Each cell's distance from the start along the maze: the cell it was reached from, one more.
  std::vector<std::uint32_t> distance(cells, 0);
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
      distance[to] = distance[at] + 1;
      if (i != k)
        stack.push_back(around[i]);
    }
    stack.push_back(around[k]);
  }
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
  // Each cell's distance from the start along the maze: the cell it joined, one more.
  std::vector<std::uint32_t> distance(cells, 0);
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
    {
      const std::size_t joined = chosen[rng() % std::uint32_t(in)];
      openBetween(passages, at, joined, h);
      distance[at] = distance[joined] + 1;
    }
    for (int i = 0; i < n; ++i)
      if (!inMaze.test(next[i]))
        frontier.insert(next[i]);
  }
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
  // The draws do not depend on the groups, and the range of each only on
  // the step: the edges of a run of steps are drawn first, the order
  // statistics staying in cache, then tested in order with the entries of
  // the cells some edges ahead fetched meanwhile. Once the tree spans the
  // grid every later edge joins a group with itself, so the rest are left
  // undrawn.
  const std::size_t kRun = std::size_t(1) << 15, kBatch = 64;
  std::vector<std::uint32_t> drawn(std::min(kRun, edgeCount));
  std::int32_t firsts[kBatch], seconds[kBatch];
  std::size_t joined = 0;
  while (remaining.size() > 0 && joined + 1 < cells)
  {
    const std::size_t n = std::min(kRun, remaining.size());
    for (std::size_t i = 0; i < n; ++i)
      drawn[i] = rng() % std::uint32_t(remaining.size() - i);
    for (std::size_t i = 0; i < n; ++i)
      drawn[i] = std::uint32_t(remaining.take(drawn[i]));
    // The edges in batches: their cells' entries fetched, then their parents'.
    for (std::size_t from = 0; from < n && joined + 1 < cells; from += kBatch)
    {
      const std::size_t to = std::min(n, from + kBatch);
      for (std::size_t i = from; i < to; ++i)
      {
        edgeAt(drawn[i], firsts[i - from], seconds[i - from]);
        __builtin_prefetch(&parent[std::size_t(firsts[i - from])]);
        __builtin_prefetch(&parent[std::size_t(seconds[i - from])]);
        __builtin_prefetch(&passages[std::size_t(firsts[i - from])], 1);
      }
      for (std::size_t i = 0; i < to - from; ++i)
        for (const std::int32_t c : {firsts[i], seconds[i]})
        {
          const std::int32_t up = parent[std::size_t(c)];
          if (up >= 0)
            __builtin_prefetch(&parent[std::size_t(up)]);
        }
      for (std::size_t i = 0; i < to - from; ++i)
      {
        const std::int32_t first = firsts[i], second = seconds[i];
        const std::int32_t a = root(first), b = root(second);
        // By rank: the lower under the higher, the second under the first
        // when equal; written without a branch on whether the edge joins two groups.
        const bool same = a == b;
        const std::int32_t rankA = parent[std::size_t(a)], rankB = parent[std::size_t(b)];
        const bool aLower = rankA > rankB;
        const std::int32_t top = aLower ? b : a, under = aLower ? a : b;
        const std::int32_t topRank = aLower ? rankB : rankA - (rankA == rankB ? 1 : 0);
        parent[std::size_t(top)] = same ? rankA : topRank;
        parent[std::size_t(under)] = same ? rankA : top;
        passages[std::size_t(first)] |= same ? 0 : (second - first == std::int32_t(h) ? kPassageEast : kPassageNorth);
        joined += same ? 0 : 1;
      }
    }
  }
  // The tree spans the grid: every cell is in the group of the one root.
  const std::uint64_t bucket = std::uint64_t(root(0));
  return std::unique_ptr<Grid<CellInfoBucket>>(
    new Grid<CellInfoBucket>(width, height, passages.data(),
                             [bucket](std::size_t, CellInfoBucket& info) { info.bucket = bucket; }));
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
