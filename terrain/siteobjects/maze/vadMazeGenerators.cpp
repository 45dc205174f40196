#include "vadMazeGenerators.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KVN_MAZE_WIDE_VECTORS 1
#endif
// The vectorizer's full cost model for one loop (GCC's -O2 takes only the cheapest loops).
#if defined(__GNUC__) && !defined(__clang__)
#define KVN_MAZE_VECTORIZE optimize("vect-cost-model=dynamic"),
#else
#define KVN_MAZE_VECTORIZE
#endif

namespace vad {

std::atomic<std::size_t>& linkSetsOnHeap()
{
  static std::atomic<std::size_t> count{0};
  return count;
}

namespace maze {

namespace {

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
// The set bits of a 4-bit mask: their count, and the place of each by its rank.
constexpr unsigned char kNeighbourCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
constexpr const std::uint8_t (&kNeighbourPlace)[8][256] = kBitPlaces.place;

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

// Membership of the positions 0 .. n - 1 (fewer than 2^31) with the k-th
// member found in a few steps: a bit per position, eight to a byte, and over
// the bytes a tree of fanout 16 whose node holds, for each child, the
// members of the node's children before it. The entries are as narrow as
// their counts allow, so a step compares k with all sixteen in one or two
// vector registers: bytes over the bytes of bits (128 positions), 16 bits
// on the next two levels (up to 32,768), 32 bits above.
class OrderStatistics
{
public:
  OrderStatistics(std::size_t n, bool full)
  {
    // Children of each level, from the bottom: bytes of bits, then nodes.
    std::vector<std::size_t> children{std::max<std::size_t>((n + 7) / 8, 1)};
    while (children.size() == 1 || children.back() > 1)
      children.push_back((children.back() + 15) / 16);
    children.pop_back();  // the count of the top level's single node
    m_depth = children.size();
    m_bytes.assign(children[0] + 16, 0);
    std::vector<std::uint32_t> counts(children[0], 0);
    if (full)
    {
      for (std::size_t b = 0; b * 8 < n; ++b)
      {
        const std::size_t inByte = std::min<std::size_t>(8, n - b * 8);
        m_bytes[b] = std::uint8_t(inByte == 8 ? 0xffu : ((1u << inByte) - 1));
        counts[b] = std::uint32_t(inByte);
      }
      m_size = n;
    }
    // Each level's entries the running counts of its children.
    for (std::size_t l = 0; l < m_depth; ++l)
    {
      const std::size_t nodes = (counts.size() + 15) / 16;
      std::vector<std::uint32_t> totals(nodes);
      m_start[l] = l == 0 ? 0 : l < 3 ? m_nodes16.size() : m_nodes32.size();
      if (l == 0)
        m_nodes8.resize(nodes);
      else if (l < 3)
        m_nodes16.resize(m_nodes16.size() + nodes);
      else
        m_nodes32.resize(m_nodes32.size() + nodes);
      for (std::size_t j = 0; j < nodes; ++j)
      {
        std::uint32_t run = 0;
        for (std::size_t i = 0; i < 16; ++i)
        {
          if (l == 0)
            m_nodes8[j].before[i] = std::uint8_t(run);
          else if (l < 3)
            m_nodes16[m_start[l] + j].before[i] = std::uint16_t(run);
          else
            m_nodes32[m_start[l] + j].before[i] = run;
          run += j * 16 + i < counts.size() ? counts[j * 16 + i] : 0;
        }
        totals[j] = run;
      }
      counts.swap(totals);
    }
  }
  std::size_t size() const { return m_size; }
  void insert(std::size_t i)
  {
    std::uint8_t& byte = m_bytes[i / 8];
    const std::uint8_t bit = std::uint8_t(1u << (i % 8));
    if (byte & bit)
      return;
    byte |= bit;
    ++m_size;
    std::size_t child = i / 8;
    for (std::size_t l = 0; l < m_depth; ++l)
    {
      const unsigned slot = unsigned(child % 16);
      child /= 16;
      if (l == 0)
        addAfter(m_nodes8[child], slot);
      else if (l < 3)
        addAfter(m_nodes16[m_start[l] + child], slot);
      else
        addAfter(m_nodes32[m_start[l] + child], slot);
    }
  }
  // The member at position k (0-based) in increasing order, taken out; k < size().
  std::size_t take(std::size_t k)
  {
#if defined(KVN_MAZE_WIDE_VECTORS)
    if (m_wide)
      return takeWide(k);
#endif
    std::size_t node = 0;
    std::uint32_t left = std::uint32_t(k);
    std::size_t l = m_depth;
    for (; l > 3; --l)
      node = node * 16 + takeFrom(m_nodes32[m_start[l - 1] + node], left);
    for (; l > 1; --l)
      node = node * 16 + takeFrom(m_nodes16[m_start[l - 1] + node], left);
    return takeBelow(node, left);
  }

private:
  // The last steps, from a node of the bottom level.
  std::size_t takeBelow(std::size_t node, std::uint32_t left)
  {
    node = node * 16 + takeFrom(m_nodes8[node], left);
    std::uint8_t& byte = m_bytes[node];
    const unsigned bit = kBitPlaces.place[left][byte];
    byte = std::uint8_t(byte & ~(1u << bit));
    --m_size;
    return node * 8 + bit;
  }
#if defined(KVN_MAZE_WIDE_VECTORS)
  // The same with 256-bit compares where the processor has them: a 16- or
  // 32-bit node in one or two.
  __attribute__((target("avx2"))) std::size_t takeWide(std::size_t k)
  {
    std::size_t node = 0;
    std::uint32_t left = std::uint32_t(k);
    std::size_t l = m_depth;
    for (; l > 3; --l)
    {
      __m256i* p = reinterpret_cast<__m256i*>(m_nodes32[m_start[l - 1] + node].before);
      const __m256i key = _mm256_set1_epi32(int(left));
      const __m256i a0 = _mm256_load_si256(p), a1 = _mm256_load_si256(p + 1);
      const __m256i m0 = _mm256_cmpgt_epi32(a0, key), m1 = _mm256_cmpgt_epi32(a1, key);
      const unsigned above = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(m0))) |
                             unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(m1))) << 8;
      const unsigned child = childOf(above);
      left -= m_nodes32[m_start[l - 1] + node].before[child];
      _mm256_store_si256(p, _mm256_add_epi32(a0, m0));
      _mm256_store_si256(p + 1, _mm256_add_epi32(a1, m1));
      node = node * 16 + child;
    }
    for (; l > 1; --l)
    {
      __m256i* p = reinterpret_cast<__m256i*>(m_nodes16[m_start[l - 1] + node].before);
      const __m256i a = _mm256_load_si256(p), m = _mm256_cmpgt_epi16(a, _mm256_set1_epi16(short(left)));
      // Two mask bits an entry.
      const std::uint64_t above = std::uint64_t(std::uint32_t(_mm256_movemask_epi8(m))) | (std::uint64_t(1) << 32);
      const unsigned child = unsigned(__builtin_ctzll(above) / 2) - 1;
      left -= m_nodes16[m_start[l - 1] + node].before[child];
      _mm256_store_si256(p, _mm256_add_epi16(a, m));
      node = node * 16 + child;
    }
    return takeBelow(node, left);
  }
  bool m_wide = __builtin_cpu_supports("avx2");
#endif

  struct alignas(16) Node8
  {
    std::uint8_t before[16];
  };
  struct alignas(32) Node16
  {
    std::uint16_t before[16];
  };
  struct alignas(64) Node32
  {
    std::uint32_t before[16];
  };

  // The child holding the member at position left among the node's members,
  // left then counted within that child; one member fewer before every
  // later child. The entries above left are those of the later children.
#if defined(__SSE2__)
  static unsigned childOf(unsigned above) { return unsigned(__builtin_ctz(above | 0x10000u)) - 1; }
  static unsigned takeFrom(Node8& node, std::uint32_t& left)
  {
    __m128i* p = reinterpret_cast<__m128i*>(node.before);
    const __m128i a = _mm_load_si128(p), m = _mm_cmpgt_epi8(a, _mm_set1_epi8(char(left)));
    const unsigned child = childOf(unsigned(_mm_movemask_epi8(m)));
    left -= node.before[child];
    _mm_store_si128(p, _mm_add_epi8(a, m));
    return child;
  }
  static unsigned takeFrom(Node16& node, std::uint32_t& left)
  {
    __m128i* p = reinterpret_cast<__m128i*>(node.before);
    const __m128i k = _mm_set1_epi16(short(left));
    const __m128i a0 = _mm_load_si128(p), a1 = _mm_load_si128(p + 1);
    const __m128i m0 = _mm_cmpgt_epi16(a0, k), m1 = _mm_cmpgt_epi16(a1, k);
    const unsigned child = childOf(unsigned(_mm_movemask_epi8(_mm_packs_epi16(m0, m1))));
    left -= node.before[child];
    _mm_store_si128(p, _mm_add_epi16(a0, m0));
    _mm_store_si128(p + 1, _mm_add_epi16(a1, m1));
    return child;
  }
  static unsigned takeFrom(Node32& node, std::uint32_t& left)
  {
    __m128i* p = reinterpret_cast<__m128i*>(node.before);
    const __m128i k = _mm_set1_epi32(int(left));
    const __m128i a0 = _mm_load_si128(p), a1 = _mm_load_si128(p + 1), a2 = _mm_load_si128(p + 2),
                  a3 = _mm_load_si128(p + 3);
    const __m128i m0 = _mm_cmpgt_epi32(a0, k), m1 = _mm_cmpgt_epi32(a1, k), m2 = _mm_cmpgt_epi32(a2, k),
                  m3 = _mm_cmpgt_epi32(a3, k);
    const unsigned child =
      childOf(unsigned(_mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(m0, m1), _mm_packs_epi32(m2, m3)))));
    left -= node.before[child];
    _mm_store_si128(p, _mm_add_epi32(a0, m0));
    _mm_store_si128(p + 1, _mm_add_epi32(a1, m1));
    _mm_store_si128(p + 2, _mm_add_epi32(a2, m2));
    _mm_store_si128(p + 3, _mm_add_epi32(a3, m3));
    return child;
  }
#else
  template <class Node>
  static unsigned takeFrom(Node& node, std::uint32_t& left)
  {
    unsigned notAbove = 0;
    for (unsigned i = 0; i < 16; ++i)
      notAbove += node.before[i] <= left ? 1u : 0u;
    const unsigned child = notAbove - 1;  // the first entry is 0
    left -= node.before[child];
    for (unsigned i = child + 1; i < 16; ++i)
      --node.before[i];
    return child;
  }
#endif
  // One member more before every child after slot.
#if defined(__SSE2__)
  static void addAfter(Node8& node, unsigned slot)
  {
    __m128i* p = reinterpret_cast<__m128i*>(node.before);
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    _mm_store_si128(p, _mm_sub_epi8(_mm_load_si128(p), _mm_cmpgt_epi8(index, _mm_set1_epi8(char(slot)))));
  }
  static void addAfter(Node16& node, unsigned slot)
  {
    __m128i* p = reinterpret_cast<__m128i*>(node.before);
    const __m128i s = _mm_set1_epi16(short(slot));
    const __m128i low = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), high = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
    _mm_store_si128(p, _mm_sub_epi16(_mm_load_si128(p), _mm_cmpgt_epi16(low, s)));
    _mm_store_si128(p + 1, _mm_sub_epi16(_mm_load_si128(p + 1), _mm_cmpgt_epi16(high, s)));
  }
  static void addAfter(Node32& node, unsigned slot)
  {
    __m128i* p = reinterpret_cast<__m128i*>(node.before);
    const __m128i s = _mm_set1_epi32(int(slot));
    _mm_store_si128(p, _mm_sub_epi32(_mm_load_si128(p), _mm_cmpgt_epi32(_mm_setr_epi32(0, 1, 2, 3), s)));
    _mm_store_si128(p + 1, _mm_sub_epi32(_mm_load_si128(p + 1), _mm_cmpgt_epi32(_mm_setr_epi32(4, 5, 6, 7), s)));
    _mm_store_si128(p + 2, _mm_sub_epi32(_mm_load_si128(p + 2), _mm_cmpgt_epi32(_mm_setr_epi32(8, 9, 10, 11), s)));
    _mm_store_si128(p + 3, _mm_sub_epi32(_mm_load_si128(p + 3), _mm_cmpgt_epi32(_mm_setr_epi32(12, 13, 14, 15), s)));
  }
#else
  template <class Node>
  static void addAfter(Node& node, unsigned slot)
  {
    for (unsigned i = slot + 1; i < 16; ++i)
      ++node.before[i];
  }
#endif

  std::vector<std::uint8_t> m_bytes;  // the bits, and a node's worth of spare bytes
  std::vector<Node8> m_nodes8;        // the bottom level
  std::vector<Node16> m_nodes16;      // the next two, the lower first
  std::vector<Node32> m_nodes32;      // the rest, the lower first
  std::size_t m_start[8] = {0};       // each level's first node in its list
  std::size_t m_depth = 0;
  std::size_t m_size = 0;
};

// a where keep holds, else b, by arithmetic: a maze's data is no pattern a
// branch could learn.
inline std::size_t pick(bool keep, std::size_t a, std::size_t b)
{
  return b ^ ((a ^ b) & (std::size_t(0) - std::size_t(keep)));
}

// Prim's and Kruskal's generators number cells and edges in 32 bits.
bool numberedIn31Bits(std::uint32_t width, std::uint32_t height)
{
  return std::uint64_t(width) * height * 2 < (std::uint64_t(1) << 31);
}

std::mt19937 sourceOf(std::int32_t seed) { return std::mt19937(std::uint32_t(seed)); }

// The outputs of a source in their order, a state's worth at a time: the
// source's steps inlined into one loop the compiler can vectorize, with
// 256-bit vectors where the processor has them.
class Draws
{
public:
  explicit Draws(std::mt19937& rng) : m_rng(rng) {}
  std::uint32_t next()
  {
    if (m_at == kCount)
      refill();
    return m_out[m_at++];
  }

private:
  static const unsigned kCount = std::mt19937::state_size;
  void refill()
  {
#if defined(KVN_MAZE_WIDE_VECTORS)
    if (m_wide)
      refillWide();
    else
#endif
      refillPlain();
    m_at = 0;
  }
  __attribute__((flatten, noinline)) void refillPlain()
  {
    for (unsigned i = 0; i < kCount; ++i)
      m_out[i] = std::uint32_t(m_rng());
  }
#if defined(KVN_MAZE_WIDE_VECTORS)
  __attribute__((target("avx2"), KVN_MAZE_VECTORIZE flatten, noinline)) void refillWide()
  {
    for (unsigned i = 0; i < kCount; ++i)
      m_out[i] = std::uint32_t(m_rng());
  }
  bool m_wide = __builtin_cpu_supports("avx2");
#endif
  std::mt19937& m_rng;
  std::uint32_t m_out[kCount];
  unsigned m_at = kCount;
};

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
      // West when drawn first and there is one, else south.
      const bool west = (x > 0) & (rng() % n == 0);
      passages[pick(west, std::size_t(x - 1) * h + y, std::size_t(x) * h + y - 1)] |=
        std::uint8_t(kPassageNorth + (west ? 1 : 0));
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
  Draws draws(rng);
  while (frontier.size() > 0)
  {
    const std::size_t at = frontier.take(draws.next() % std::uint32_t(frontier.size()));
    inMaze.set(at);
    const std::uint32_t x = std::uint32_t(at) / height, y = std::uint32_t(at) % height;
    // The neighbours west, south, east and north as bits 0 to 3: those in
    // the grid, and of those the ones in the maze, found without a branch
    // (a neighbour outside looks at the cell itself).
    const std::size_t around[4] = {at - h, at - 1, at + h, at + 1};
    const unsigned inside = (x > 0 ? 1u : 0u) | (y > 0 ? 2u : 0u) | (x + 1 < width ? 4u : 0u) | (y + 1 < h ? 8u : 0u);
    unsigned in = 0;
    for (unsigned i = 0; i < 4; ++i)
      in |= unsigned(inMaze.test((inside >> i) & 1u ? around[i] : at)) << i;
    in &= inside;
    if (in != 0)
    {
      const unsigned k = draws.next() % kNeighbourCount[in];
      const std::size_t joined = around[kNeighbourPlace[k][in]];
      openBetween(passages, at, joined, h);
      distance[at] = distance[joined] + 1;
    }
    for (unsigned out = inside & ~in; out != 0; out &= out - 1)
      frontier.insert(around[__builtin_ctz(out)]);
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
  // they share a root, which is all the bucket test asks. Joined by Rem's
  // way: a parent is never after its child, a root its own parent, and the
  // two paths are walked up together, each step hanging the later cell
  // under the other path's parent, until they meet (one group) or a root
  // is hung (two groups, now one).
  const std::size_t h = height, cells = std::size_t(width) * h;
  std::vector<std::int32_t> parent(cells);
  for (std::size_t i = 0; i < cells; ++i)
    parent[i] = std::int32_t(i);
  const auto join = [&parent](std::int32_t a, std::int32_t b) {
    std::int32_t* up = parent.data();
    while (up[a] != up[b])
    {
      const std::int32_t swap = (a ^ b) & -std::int32_t(up[a] < up[b]);
      a ^= swap;
      b ^= swap;
      const std::int32_t above = up[a];
      up[a] = up[b];
      if (above == a)
        return true;
      a = above;
    }
    return false;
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
      const bool east = ((r % 2 == 1) | (y + 1 == h)) != 0;
      second = first + 1 + (std::int32_t(h) - 1) * std::int32_t(east);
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
  Draws draws(rng);
  while (remaining.size() > 0 && joined + 1 < cells)
  {
    const std::size_t n = std::min(kRun, remaining.size());
    for (std::size_t i = 0; i < n; ++i)
      drawn[i] = draws.next() % std::uint32_t(remaining.size() - i);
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
          __builtin_prefetch(&parent[std::size_t(parent[std::size_t(c)])]);
      for (std::size_t i = 0; i < to - from; ++i)
        if (join(firsts[i], seconds[i]))
        {
          openBetween(passages, std::size_t(firsts[i]), std::size_t(seconds[i]), h);
          ++joined;
        }
    }
  }
  // The tree spans the grid: every cell is in the group of the one root.
  std::int32_t top = 0;
  while (parent[std::size_t(top)] != top)
    top = parent[std::size_t(top)];
  const std::uint64_t bucket = std::uint64_t(top);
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
