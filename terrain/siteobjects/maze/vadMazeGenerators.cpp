#include "vadMazeGenerators.h"
#include "OdUsableCores.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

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

// Membership of the positions 0 .. n - 1 (at most 2^31) with the k-th
// member found in a few steps: a bit per position, 64 to a word, and over
// the words a tree of fanout 32 whose node holds, for each child, the
// members of the node's children before it. A node of the two lowest levels
// (up to 65,536 positions) holds 16-bit entries in one cache line, kept
// offset by 2^15 so that signed compares order them; a higher node 32-bit
// ones. A step compares k with all 32 entries of a node at once; a million
// positions take three nodes and a word. Each word of members has Beside
// words after it for the caller's own bits of the same 64 positions, so a
// position's membership and those bits share a cache line.
template <unsigned Beside>
class OrderStatistics
{
public:
  OrderStatistics(std::size_t n, bool full)
  {
    const std::size_t words = std::max<std::size_t>((n + 63) / 64, 1);
    m_words.assign(words * kStride, 0);
    std::vector<std::size_t> first16, first32;  // each level's first node in its list
    std::size_t nodes = words;
    do
    {
      nodes = (nodes + 31) / 32;
      ++m_depth;
      std::vector<std::size_t>& first = m_depth < 3 ? first16 : first32;
      first.push_back(m_depth < 3 ? m_nodes16.size() : m_nodes32.size());
      if (m_depth < 3)
        m_nodes16.resize(m_nodes16.size() + nodes);
      else
        m_nodes32.resize(m_nodes32.size() + nodes);
    } while (nodes > 1);
    // The members of each child of a level, from the words up.
    std::vector<std::uint32_t> counts(words, 0);
    if (full)
    {
      for (std::size_t w = 0; w * 64 < n; ++w)
      {
        const std::size_t inWord = std::min<std::size_t>(64, n - w * 64);
        m_words[w * kStride] = inWord == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << inWord) - 1;
        counts[w] = std::uint32_t(inWord);
      }
      m_size = n;
    }
    for (std::size_t l = 1; l <= m_depth; ++l)
    {
      std::vector<std::uint32_t> totals((counts.size() + 31) / 32);
      for (std::size_t j = 0; j < totals.size(); ++j)
      {
        std::uint32_t run = 0;
        for (std::size_t i = 0; i < 32; ++i)
        {
          if (l < 3)
            m_nodes16[first16[l - 1] + j].before[i] = std::uint16_t(run ^ kOffset16);
          else
            m_nodes32[first32[l - 3] + j].before[i] = run;
          run += j * 32 + i < counts.size() ? counts[j * 32 + i] : 0;
        }
        totals[j] = run;
      }
      counts.swap(totals);
    }
    for (std::size_t l = 0; l < first16.size(); ++l)
      m_level16[l] = m_nodes16.data() + first16[l];
    for (std::size_t l = 0; l < first32.size(); ++l)
      m_level32[l] = m_nodes32.data() + first32[l];
  }
  OrderStatistics(const OrderStatistics&) = delete;
  OrderStatistics& operator=(const OrderStatistics&) = delete;
  std::size_t size() const { return m_size; }
  // The caller's word j (below Beside) of the 64 positions that hold i, i's bit i % 64.
  std::uint64_t& beside(std::size_t i, unsigned j) { return m_words[i / 64 * kStride + 1 + j]; }
  bool besideBit(std::size_t i, unsigned j) const { return (m_words[i / 64 * kStride + 1 + j] >> (i % 64)) & 1u; }
  bool contains(std::size_t i) const { return (m_words[i / 64 * kStride] >> (i % 64)) & 1u; }
  void insert(std::size_t i)
  {
    if (!contains(i))
      insertNew(i);
  }
  // The same for a position known not to be a member.
  void insertNew(std::size_t i)
  {
    m_words[i / 64 * kStride] |= std::uint64_t(1) << (i % 64);
    ++m_size;
#if defined(KVN_MAZE_WIDE_VECTORS)
    if (m_wide)
      return addAboveWide(i / 64);
#endif
    std::size_t child = i / 64;
    for (std::size_t l = 1; l <= m_depth; ++l)
    {
      const unsigned slot = unsigned(child % 32);
      child /= 32;
      if (l < 3)
        addAfter(m_level16[l - 1][child], slot);
      else
        addAfter(m_level32[l - 3][child], slot);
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
    for (; l >= 3; --l)
      node = node * 32 + takeFrom(m_level32[l - 3][node], left);
    for (; l >= 1; --l)
      node = node * 32 + takeFrom(m_level16[l - 1][node], left);
    return takeFromWord(node, left);
  }

private:
  std::size_t takeFromWord(std::size_t word, unsigned left)
  {
    std::uint64_t& bits = m_words[word * kStride];
    const unsigned bit = selectBit(bits, left);
    bits &= ~(std::uint64_t(1) << bit);
    --m_size;
    return word * 64 + bit;
  }
#if defined(KVN_MAZE_WIDE_VECTORS)
  // The same steps with 256-bit vectors where the processor has them: a
  // node in two or four.
  __attribute__((target("avx2,popcnt,bmi,bmi2"))) std::size_t takeWide(std::size_t k)
  {
    std::size_t node = 0;
    std::uint32_t left = std::uint32_t(k);
    std::size_t l = m_depth;
    for (; l >= 3; --l)
    {
      __m256i* p = reinterpret_cast<__m256i*>(m_level32[l - 3][node].before);
      const __m256i key = _mm256_set1_epi32(int(left));
      unsigned above = 0;
      for (int i = 0; i < 4; ++i)
      {
        const __m256i a = _mm256_load_si256(p + i), m = _mm256_cmpgt_epi32(a, key);
        above |= unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(m))) << (8 * i);
        _mm256_store_si256(p + i, _mm256_add_epi32(a, m));
      }
      const unsigned child = 31 - unsigned(__builtin_popcount(above));
      left -= reinterpret_cast<const std::uint32_t*>(p)[child];
      node = node * 32 + child;
    }
    for (; l >= 1; --l)
    {
      __m256i* p = reinterpret_cast<__m256i*>(m_level16[l - 1][node].before);
      const __m256i key = _mm256_set1_epi16(short(left ^ kOffset16));
      const __m256i a0 = _mm256_load_si256(p), a1 = _mm256_load_si256(p + 1);
      const __m256i m0 = _mm256_cmpgt_epi16(a0, key), m1 = _mm256_cmpgt_epi16(a1, key);
      // Two mask bits an entry.
      const std::uint64_t above = std::uint64_t(std::uint32_t(_mm256_movemask_epi8(m0))) |
                                  std::uint64_t(std::uint32_t(_mm256_movemask_epi8(m1))) << 32;
      const unsigned child = 31 - unsigned(__builtin_popcountll(above)) / 2;
      left -= std::uint32_t(reinterpret_cast<const std::uint16_t*>(p)[child] ^ kOffset16);
      _mm256_store_si256(p, _mm256_add_epi16(a0, m0));
      _mm256_store_si256(p + 1, _mm256_add_epi16(a1, m1));
      node = node * 32 + child;
    }
    if (!m_deposit)
      return takeFromWord(node, left);
    // The bit of rank left deposited at the word's members.
    std::uint64_t& bits = m_words[node * kStride];
    const unsigned bit = unsigned(__builtin_ctzll(_pdep_u64(std::uint64_t(1) << left, bits)));
    bits &= ~(std::uint64_t(1) << bit);
    --m_size;
    return node * 64 + bit;
  }
  __attribute__((target("avx2"))) void addAboveWide(std::size_t child)
  {
    for (std::size_t l = 1; l <= m_depth; ++l)
    {
      const unsigned slot = unsigned(child % 32);
      child /= 32;
      if (l < 3)
      {
        __m256i* p = reinterpret_cast<__m256i*>(m_level16[l - 1][child].before);
        const __m256i* index = reinterpret_cast<const __m256i*>(kSlots16.before);
        const __m256i s = _mm256_set1_epi16(short(slot));
        for (int i = 0; i < 2; ++i)
          _mm256_store_si256(p + i, _mm256_sub_epi16(_mm256_load_si256(p + i),
                                                     _mm256_cmpgt_epi16(_mm256_load_si256(index + i), s)));
      }
      else
      {
        __m256i* p = reinterpret_cast<__m256i*>(m_level32[l - 3][child].before);
        const __m256i* index = reinterpret_cast<const __m256i*>(kSlots32.before);
        const __m256i s = _mm256_set1_epi32(int(slot));
        for (int i = 0; i < 4; ++i)
          _mm256_store_si256(p + i, _mm256_sub_epi32(_mm256_load_si256(p + i),
                                                     _mm256_cmpgt_epi32(_mm256_load_si256(index + i), s)));
      }
    }
  }
  bool m_wide = __builtin_cpu_supports("avx2");
  // The bit deposit where it is one instruction (not microcoded as on the family 17h processors).
  bool m_deposit = __builtin_cpu_supports("bmi2") && !__builtin_cpu_is("amdfam17h");
#endif

  static const std::uint32_t kOffset16 = 0x8000;
  static constexpr std::size_t kStride = 1 + Beside;
  struct alignas(64) Node16
  {
    std::uint16_t before[32];
  };
  struct alignas(64) Node32
  {
    std::uint32_t before[32];
  };
  // The slot numbers 0 .. 31 in the nodes' shapes.
  static constexpr Node16 kSlots16{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}};
  static constexpr Node32 kSlots32{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}};

  // The place of the set bit of rank k (0-based) in a word that has more
  // than k: the bytes' running counts side by side, the first byte whose
  // count passes k, then the byte's own table.
  static unsigned selectBit(std::uint64_t w, unsigned k)
  {
    const std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    std::uint64_t s = w - ((w >> 1) & 0x5555555555555555ull);
    s = (s & 0x3333333333333333ull) + ((s >> 2) & 0x3333333333333333ull);
    s = (s + (s >> 4)) & 0x0f0f0f0f0f0f0f0full;
    const std::uint64_t upTo = s * ones;  // byte b: the members of bytes 0 .. b
    // A byte's high bit survives where its running count is above k (no borrow: counts are at most 64).
    const std::uint64_t past = ((upTo | highs) - (std::uint64_t(k) + 1) * ones) & highs;
    const unsigned byte = unsigned(__builtin_ctzll(past)) / 8;
    const unsigned before = unsigned(((upTo << 8) >> (8 * byte)) & 0xffu);
    return byte * 8 + kBitPlaces.place[k - before][(w >> (8 * byte)) & 0xffu];
  }

  // The child holding the member at position left among the node's members,
  // left then counted within that child; one member fewer before every
  // later child. The entries above left are those of the later children.
#if defined(__SSE2__)
  static unsigned childOf(std::uint64_t above) { return unsigned(__builtin_ctzll(above | (std::uint64_t(1) << 32))) - 1; }
  static unsigned takeFrom(Node16& node, std::uint32_t& left)
  {
    __m128i* p = reinterpret_cast<__m128i*>(node.before);
    const __m128i k = _mm_set1_epi16(short(left ^ kOffset16));
    const __m128i a0 = _mm_load_si128(p), a1 = _mm_load_si128(p + 1), a2 = _mm_load_si128(p + 2),
                  a3 = _mm_load_si128(p + 3);
    const __m128i m0 = _mm_cmpgt_epi16(a0, k), m1 = _mm_cmpgt_epi16(a1, k), m2 = _mm_cmpgt_epi16(a2, k),
                  m3 = _mm_cmpgt_epi16(a3, k);
    const std::uint64_t above = std::uint64_t(unsigned(_mm_movemask_epi8(_mm_packs_epi16(m0, m1)))) |
                                std::uint64_t(unsigned(_mm_movemask_epi8(_mm_packs_epi16(m2, m3)))) << 16;
    const unsigned child = childOf(above);
    left -= std::uint32_t(node.before[child] ^ kOffset16);
    _mm_store_si128(p, _mm_add_epi16(a0, m0));
    _mm_store_si128(p + 1, _mm_add_epi16(a1, m1));
    _mm_store_si128(p + 2, _mm_add_epi16(a2, m2));
    _mm_store_si128(p + 3, _mm_add_epi16(a3, m3));
    return child;
  }
  static unsigned takeFrom(Node32& node, std::uint32_t& left)
  {
    __m128i* p = reinterpret_cast<__m128i*>(node.before);
    const __m128i k = _mm_set1_epi32(int(left));
    unsigned halves[2];
    for (unsigned h = 0; h < 2; ++h)
    {
      __m128i* q = p + 4 * h;
      const __m128i a0 = _mm_load_si128(q), a1 = _mm_load_si128(q + 1), a2 = _mm_load_si128(q + 2),
                    a3 = _mm_load_si128(q + 3);
      const __m128i m0 = _mm_cmpgt_epi32(a0, k), m1 = _mm_cmpgt_epi32(a1, k), m2 = _mm_cmpgt_epi32(a2, k),
                    m3 = _mm_cmpgt_epi32(a3, k);
      halves[h] =
        unsigned(_mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(m0, m1), _mm_packs_epi32(m2, m3))));
      _mm_store_si128(q, _mm_add_epi32(a0, m0));
      _mm_store_si128(q + 1, _mm_add_epi32(a1, m1));
      _mm_store_si128(q + 2, _mm_add_epi32(a2, m2));
      _mm_store_si128(q + 3, _mm_add_epi32(a3, m3));
    }
    const unsigned child = childOf(std::uint64_t(halves[0]) | std::uint64_t(halves[1]) << 16);
    left -= node.before[child];  // not among the later children
    return child;
  }
#else
  static unsigned takeFrom(Node16& node, std::uint32_t& left)
  {
    unsigned notAbove = 0;
    for (unsigned i = 0; i < 32; ++i)
      notAbove += std::uint32_t(node.before[i] ^ kOffset16) <= left ? 1u : 0u;
    const unsigned child = notAbove - 1;  // the first entry is 0
    left -= std::uint32_t(node.before[child] ^ kOffset16);
    for (unsigned i = child + 1; i < 32; ++i)
      --node.before[i];
    return child;
  }
  static unsigned takeFrom(Node32& node, std::uint32_t& left)
  {
    unsigned notAbove = 0;
    for (unsigned i = 0; i < 32; ++i)
      notAbove += node.before[i] <= left ? 1u : 0u;
    const unsigned child = notAbove - 1;
    left -= node.before[child];
    for (unsigned i = child + 1; i < 32; ++i)
      --node.before[i];
    return child;
  }
#endif
  // One member more before every child after slot.
#if defined(__SSE2__)
  static void addAfter(Node16& node, unsigned slot)
  {
    __m128i* p = reinterpret_cast<__m128i*>(node.before);
    const __m128i* index = reinterpret_cast<const __m128i*>(kSlots16.before);
    const __m128i s = _mm_set1_epi16(short(slot));
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i)
      _mm_store_si128(p + i, _mm_sub_epi16(_mm_load_si128(p + i), _mm_cmpgt_epi16(_mm_load_si128(index + i), s)));
  }
  static void addAfter(Node32& node, unsigned slot)
  {
    __m128i* p = reinterpret_cast<__m128i*>(node.before);
    const __m128i* index = reinterpret_cast<const __m128i*>(kSlots32.before);
    const __m128i s = _mm_set1_epi32(int(slot));
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
      _mm_store_si128(p + i, _mm_sub_epi32(_mm_load_si128(p + i), _mm_cmpgt_epi32(_mm_load_si128(index + i), s)));
  }
#else
  template <class Node>
  static void addAfter(Node& node, unsigned slot)
  {
    for (unsigned i = slot + 1; i < 32; ++i)
      ++node.before[i];
  }
#endif

  std::vector<std::uint64_t> m_words;  // the members' bits, each word followed by Beside words of the caller's
  std::vector<Node16> m_nodes16;       // the two lowest levels, the lower first
  std::vector<Node32> m_nodes32;       // the rest, the lower first
  Node16* m_level16[2] = {nullptr, nullptr};  // each level's first node
  Node32* m_level32[4] = {nullptr, nullptr, nullptr, nullptr};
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

// Division of 32-bit numbers by one fixed divisor with a multiplication:
// the divisor's reciprocal in 64 bits, rounded up, is exact for them.
class Divider
{
public:
  explicit Divider(std::uint32_t d) : m_d(d), m_reciprocal(~std::uint64_t(0) / d + 1) {}
  std::uint32_t quotient(std::uint32_t a) const
  {
#if defined(__SIZEOF_INT128__)
    // A divisor of 1 wraps the reciprocal to 0.
    return m_d == 1 ? a : std::uint32_t((static_cast<unsigned __int128>(m_reciprocal) * a) >> 64);
#else
    return a / m_d;
#endif
  }

private:
  std::uint32_t m_d;
  std::uint64_t m_reciprocal;
};

// r modulo counts that stay small (Prim's frontier holds a few thousand
// cells of a million): each count's reciprocal in 64 bits, rounded up,
// made once when the count is first met, then two multiplications a draw.
class SmallModulus
{
public:
  std::uint32_t of(std::uint32_t r, std::uint32_t n)
  {
#if defined(__SIZEOF_INT128__)
    if (n >= m_reciprocals.size())
      for (std::size_t d = m_reciprocals.size(), end = std::max<std::size_t>(n + 1, 2 * d); d < end; ++d)
        m_reciprocals.push_back(~std::uint64_t(0) / d + 1);  // 1's wraps to 0, which gives 0
    const std::uint64_t fraction = m_reciprocals[n] * r;
    return std::uint32_t((static_cast<unsigned __int128>(fraction) * n) >> 64);
#else
    return r % n;
#endif
  }

private:
  std::vector<std::uint64_t> m_reciprocals = std::vector<std::uint64_t>(1, 0);  // 0's never asked for
};

#if defined(KVN_MAZE_WIDE_VECTORS)
// Four at a time in double: for r below 2^32 and n below 2^31 the rounded
// quotient r / n stays below the next integer (it is at least 1 / n from
// it, more than half an ulp), so its floor is the integer quotient, and
// r - q n is exact. The count done answered.
__attribute__((target("avx2"))) std::size_t reduceFallingWide(std::uint32_t* drawn, std::size_t count,
                                                              std::uint32_t first)
{
  const __m256i bias = _mm256_set1_epi64x(0x4330000000000000ll);  // 2^52 with the number as its low bits
  const __m256d two52 = _mm256_set1_pd(4503599627370496.0), four = _mm256_set1_pd(4.0);
  __m256d n = _mm256_setr_pd(double(first), double(first) - 1, double(first) - 2, double(first) - 3);
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4)
  {
    const __m256i r64 = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(drawn + i)));
    const __m256d r = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(r64, bias)), two52);
    const __m256d q = _mm256_floor_pd(_mm256_div_pd(r, n));
    const __m256d m = _mm256_sub_pd(r, _mm256_mul_pd(q, n));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(drawn + i), _mm256_cvttpd_epi32(m));
    n = _mm256_sub_pd(n, four);
  }
  return i;
}
#endif

// Each drawn[i] modulo first - i, which stays at least 1 and below 2^31.
void reduceFalling(std::uint32_t* drawn, std::size_t count, std::uint32_t first)
{
  std::size_t i = 0;
#if defined(KVN_MAZE_WIDE_VECTORS)
  if (__builtin_cpu_supports("avx2"))
    i = reduceFallingWide(drawn, count, first);
#endif
  for (; i < count; ++i)
    drawn[i] %= first - std::uint32_t(i);
}

// r modulo a count of 1 to 4 without a division.
inline std::uint32_t modUpTo4(std::uint32_t r, std::uint32_t n)
{
  const std::uint32_t byThree = r % 3;
  return n == 3 ? byThree : r & (n - 1);
}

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
  std::uint32_t operator()() { return next(); }

private:
  static constexpr unsigned kCount = std::mt19937::state_size;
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

// A cell's reach in a tree grown from a start cell: its distance from the
// start in the low 30 bits (fewer than 2^30 cells), and in the top two the
// neighbour it joined, west, south, east or north.
const std::uint32_t kReachDistance = (std::uint32_t(1) << 30) - 1;

// The passages of such a tree in one pass: each cell but the start joined a
// neighbour, the passage held by the lower of the two.
std::vector<std::uint8_t> passagesOfReach(const std::vector<std::uint32_t>& reached, std::size_t start,
                                          std::size_t height)
{
  std::vector<std::uint8_t> passages(reached.size(), 0);
  const std::ptrdiff_t lower[4] = {-std::ptrdiff_t(height), -1, 0, 0};
  const std::uint8_t kind[4] = {kPassageEast, kPassageNorth, kPassageEast, kPassageNorth};
  for (std::size_t i = 0; i < reached.size(); ++i)
  {
    const unsigned place = reached[i] >> 30;
    const bool joined = i != start;
    passages[std::size_t(std::ptrdiff_t(i) + lower[place] * joined)] |= std::uint8_t(kind[place] & -std::uint8_t(joined));
  }
  return passages;
}

} // namespace

std::unique_ptr<PlainGrid> BinaryTreeGenerator::generate(std::uint32_t width, std::uint32_t height,
                                                         std::int32_t seed) const
{
  if (width == 0 || height == 0)
    return nullptr;
  std::mt19937 rng = sourceOf(seed);
  // The draws row by row, as the maze is defined: one for every cell but
  // (0, 0), a passage west when drawn (even) and there is one, else south.
  // They are taken a band of rows at a time, then the band is walked column
  // by column, the passages' own order.
  const std::size_t h = height;
  std::vector<std::uint8_t> passages(std::size_t(width) * h, 0);
  const std::size_t band = std::max<std::size_t>(1, std::min<std::size_t>(64, (std::size_t(1) << 16) / width));
  std::vector<std::uint32_t> drawn(band * width);
  Draws draws(rng);
  for (std::uint32_t y0 = 0; y0 < height; y0 += std::uint32_t(band))
  {
    const std::uint32_t rows = std::uint32_t(std::min<std::size_t>(band, height - y0));
    for (std::size_t i = y0 == 0 ? 1 : 0; i < std::size_t(rows) * width; ++i)
      drawn[i] = draws.next();
    for (std::uint32_t x = 0; x < width; ++x)
      for (std::uint32_t r = x == 0 && y0 == 0 ? 1 : 0; r < rows; ++r)
      {
        const std::uint32_t y = y0 + r;
        // With one choice the draw is spent on it.
        const bool west = (x > 0) & ((y == 0) | ((drawn[std::size_t(r) * width + x] & 1u) == 0));
        passages[pick(west, std::size_t(x - 1) * h + y, std::size_t(x) * h + y - 1)] |=
          std::uint8_t(kPassageNorth + (west ? 1 : 0));
      }
  }
  return std::unique_ptr<PlainGrid>(new PlainGrid(width, height, passages.data(), [](std::size_t, CellInfoBase&) {}));
}

std::unique_ptr<Grid<DFSGenerator::CellInfo>> DFSGenerator::generate(std::uint32_t width, std::uint32_t height,
                                                                      const CellCoord& start, std::int32_t seed) const
{
  if (width == 0 || height == 0 || start.first >= width || start.second >= height ||
      std::uint64_t(width) * height > (std::uint64_t(1) << 32))
    return nullptr;
  std::mt19937 rng = sourceOf(seed);
  const std::size_t h = height, cells = std::size_t(width) * h;
  Bits visited(cells);
  std::vector<std::uint8_t> passages(cells, 0);
  // Each cell's distance from the start along the maze: the cell it was reached from, one more.
  std::vector<std::uint32_t> distance(cells, 0);
  // Cells waiting by position, each with its distance in the top half: every
  // cell waits once at most, and the places are touched only as the stack
  // grows. A neighbour is written to the top place whether it waits or not.
  std::unique_ptr<std::uint64_t[]> stack(new std::uint64_t[cells + 1]);
  std::size_t waiting = 0;
  Draws draws(rng);
  const Divider byHeight(height);
  // A passage west, south, east or north: the lower cell's place, its kind, the step.
  const std::ptrdiff_t lower[4] = {-std::ptrdiff_t(h), -1, 0, 0};
  const std::uint8_t kind[4] = {kPassageEast, kPassageNorth, kPassageEast, kPassageNorth};
  const std::uint32_t dx[4] = {~std::uint32_t(0), 0, 1, 0}, dy[4] = {0, ~std::uint32_t(0), 0, 1};
  // The walk goes on from the cell drawn, the others waiting in turn: the
  // same as pushing that one last and taking it off at once.
  std::size_t at = std::size_t(start.first) * h + start.second;
  std::uint32_t x = start.first, y = start.second, d = 0;
  visited.set(at);
  for (;;)
  {
    // The unvisited neighbours west, south, east and north as bits 0 to 3
    // (a neighbour outside looks at the cell itself, which is visited).
    const std::size_t around[4] = {at - h, at - 1, at + h, at + 1};
    const unsigned inside = (x > 0 ? 1u : 0u) | (y > 0 ? 2u : 0u) | (x + 1 < width ? 4u : 0u) | (y + 1 < h ? 8u : 0u);
    unsigned open = 0;
    for (unsigned i = 0; i < 4; ++i)
      open |= unsigned(!visited.test((inside >> i) & 1u ? around[i] : at)) << i;
    if (open == 0)
    {
      if (waiting == 0)
        break;
      const std::uint64_t next = stack[--waiting];
      at = std::uint32_t(next);
      d = std::uint32_t(next >> 32);
      x = byHeight.quotient(std::uint32_t(at));
      y = std::uint32_t(at) - x * height;
      continue;
    }
    // Each is reached from here; all but the one drawn wait.
    const unsigned chosen = kNeighbourPlace[modUpTo4(draws.next(), kNeighbourCount[open])][open];
    const std::uint64_t further = std::uint64_t(d + 1) << 32;
    for (unsigned rest = open; rest != 0; rest &= rest - 1)
    {
      const unsigned i = unsigned(__builtin_ctz(rest));
      const std::size_t to = around[i];
      visited.set(to);
      passages[std::size_t(std::ptrdiff_t(at) + lower[i])] |= kind[i];
      distance[to] = d + 1;
      stack[waiting] = std::uint32_t(to) | further;
      waiting += std::size_t(i != chosen);
    }
    at = around[chosen];
    x += dx[chosen];
    y += dy[chosen];
    ++d;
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
  // The frontier is ordered by position, which is the cells' (x, y) order;
  // beside its members each cell has a flag, set once it is in the maze.
  const std::size_t h = height, cells = std::size_t(width) * h;
  OrderStatistics<1> frontier(cells, false);
  const std::size_t first = std::size_t(start.first) * h + start.second;
  frontier.insert(first);
  // Each cell's reach: the distance of the cell it joined, one more.
  std::vector<std::uint32_t> reached(cells, 0);
  Draws draws(rng);
  const Divider byHeight(height);
  // The neighbours of a cell west, south, east and north, and as bits 0 to
  // 3 those in the grid.
  const auto neighbours = [&](std::size_t at, std::size_t around[4]) {
    const std::uint32_t x = byHeight.quotient(std::uint32_t(at)), y = std::uint32_t(at) - x * height;
    around[0] = at - h;
    around[1] = at - 1;
    around[2] = at + h;
    around[3] = at + 1;
    return (x > 0 ? 1u : 0u) | (y > 0 ? 2u : 0u) | (x + 1 < width ? 4u : 0u) | (y + 1 < h ? 8u : 0u);
  };
  // The start cell, the only member (its draw spent on that): no neighbour
  // in the maze, all of them the frontier.
  draws.next();
  {
    const std::size_t at = frontier.take(0);
    frontier.beside(at, 0) |= std::uint64_t(1) << (at % 64);
    std::size_t around[4];
    for (unsigned out = neighbours(at, around); out != 0; out &= out - 1)
      frontier.insertNew(around[__builtin_ctz(out)]);
  }
  // Every later cell has a neighbour in the maze: a step takes two draws,
  // the cell's and its neighbour's.
  SmallModulus modulo;
  while (frontier.size() > 0)
  {
    const std::size_t at = frontier.take(modulo.of(draws.next(), std::uint32_t(frontier.size())));
    frontier.beside(at, 0) |= std::uint64_t(1) << (at % 64);
    std::size_t around[4];
    const unsigned inside = neighbours(at, around);
    const std::uint32_t ofCell = draws.next();
    // The neighbours in the maze and those in the frontier, found without a
    // branch (a neighbour outside looks at the cell itself).
    unsigned in = 0, waiting = 0;
    for (unsigned i = 0; i < 4; ++i)
    {
      const std::size_t n = (inside >> i) & 1u ? around[i] : at;
      in |= unsigned(frontier.besideBit(n, 0)) << i;
      waiting |= unsigned(frontier.contains(n)) << i;
    }
    in &= inside;
    const unsigned place = kNeighbourPlace[modUpTo4(ofCell, kNeighbourCount[in])][in];
    reached[at] = std::uint32_t(place) << 30 | ((reached[around[place]] & kReachDistance) + 1);
    const unsigned fresh = inside & ~in & ~waiting;
    for (unsigned out = fresh; out != 0; out &= out - 1)
      frontier.insertNew(around[__builtin_ctz(out)]);
  }
  const std::vector<std::uint8_t> passages = passagesOfReach(reached, first, h);
  return std::unique_ptr<Grid<CellInfo>>(
    new Grid<CellInfo>(width, height, passages.data(), [&](std::size_t i, CellInfo& info) {
      info.visited = frontier.besideBit(i, 0);
      info.distance = reached[i] & kReachDistance;
    }));
}

namespace {

// The groups of Kruskal's cells as a union-find forest: two cells share a
// bucket exactly when they share a root, which is all the bucket test asks.
// Joined by Rem's way: a parent is never after its child, a root its own
// parent, and the two paths are walked up together, each step hanging the
// later cell under the other path's parent, until they meet (one group) or
// a root is hung (two groups, now one).
struct CellForest
{
  std::vector<std::int32_t> parent;

  explicit CellForest(std::size_t cells) : parent(cells)
  {
    for (std::size_t i = 0; i < cells; ++i)
      parent[i] = std::int32_t(i);
  }
  // True when a and b were in two groups, now one.
  bool join(std::int32_t a, std::int32_t b)
  {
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
  }
  // The root of cell 0's group.
  std::int32_t root() const
  {
    std::int32_t top = 0;
    while (parent[std::size_t(top)] != top)
      top = parent[std::size_t(top)];
    return top;
  }
};

// The candidate edges in their set order, by the first cell's (x, y) with
// the north edge (second x equal) before the east one, found from their
// position: a column but the last holds 2 h - 1 (north and east of each
// cell, the top cell east only), the last column h - 1 (north only).
struct GridEdges
{
  const std::uint32_t width;
  const std::size_t h;
  const std::uint32_t perColumn;
  const std::size_t count;
  const Divider byColumn;

  GridEdges(std::uint32_t w, std::uint32_t height)
    : width(w), h(height), perColumn(2 * height - 1), count((std::size_t(w) - 1) * perColumn + (h - 1)),
      byColumn(perColumn)
  {
  }
  void at(std::size_t e, std::int32_t& first, std::int32_t& second) const
  {
    const std::uint32_t x = byColumn.quotient(std::uint32_t(e));
    if (x + 1 < width)
    {
      const std::uint32_t r = std::uint32_t(e) - x * perColumn;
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
  }
};

// Runs of drawn edges handed from the thread that draws them to the one
// that tests them, through a ring of buffers: the drawer fills the next
// free one while the tester works through the oldest full one. A run's
// tests take up to three times as long midway, as the groups join into
// one, while the drawing keeps its pace: the ring has room for the drawer
// to go far ahead.
class RunRing
{
public:
  RunRing(std::size_t runLength, std::size_t slots) : m_runs(slots), m_lengths(slots, 0)
  {
    for (std::unique_ptr<std::uint32_t[]>& run : m_runs)
      run.reset(new std::uint32_t[runLength]);  // each page first touched by the drawer
  }
  // The drawer's next buffer once one is free; null once the tester is through.
  std::uint32_t* free()
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_through || m_filled - m_emptied < m_runs.size(); });
    return m_through ? nullptr : m_runs[m_filled % m_runs.size()].get();
  }
  // That buffer holds n edges (none: the drawing is over).
  void filled(std::size_t n)
  {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_lengths[m_filled % m_runs.size()] = n;
      ++m_filled;
    }
    m_changed.notify_all();
  }
  // The oldest full buffer and its length, waited for.
  const std::uint32_t* full(std::size_t& n)
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_filled > m_emptied; });
    n = m_lengths[m_emptied % m_runs.size()];
    return m_runs[m_emptied % m_runs.size()].get();
  }
  // The tester is done with that buffer.
  void emptied()
  {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_emptied;
    }
    m_changed.notify_all();
  }
  // The tester needs no more runs.
  void through()
  {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_through = true;
    }
    m_changed.notify_all();
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::unique_ptr<std::uint32_t[]>> m_runs;
  std::vector<std::size_t> m_lengths;
  std::size_t m_filled = 0, m_emptied = 0;  // runs so far
  bool m_through = false;
};

} // namespace

std::unique_ptr<Grid<KruskalsGenerator::CellInfoBucket>> KruskalsGenerator::generate(std::uint32_t width,
                                                                                      std::uint32_t height,
                                                                                      std::int32_t seed) const
{
  // Where no core is idle the two threads take turns, which costs about as
  // much as drawing and testing in turn on one (the hand-overs wait, they
  // do not spin). The processor asked once: the answer is read from a file.
  const std::uint64_t edges = 2 * std::uint64_t(width) * height - width - height;
  const auto severalThreads = [] {
    static const bool several = odUsableCores() > 1;
    return several;
  };
  return generate(width, height, seed, kRunLength,
                  width > 0 && height > 0 && edges > kRunLength && severalThreads());
}

std::unique_ptr<Grid<KruskalsGenerator::CellInfoBucket>> KruskalsGenerator::generate(std::uint32_t width,
                                                                                      std::uint32_t height,
                                                                                      std::int32_t seed,
                                                                                      std::size_t runLength,
                                                                                      bool pipelined) const
{
  if (width == 0 || height == 0 || !numberedIn31Bits(width, height))
    return nullptr;
  runLength = std::max<std::size_t>(runLength, 1);
  std::mt19937 rng = sourceOf(seed);
  // The cell at a position starts in the bucket of that number.
  const std::size_t h = height, cells = std::size_t(width) * h;
  CellForest forest(cells);
  std::vector<std::int32_t>& parent = forest.parent;
  const GridEdges gridEdges(width, height);
  const std::size_t edgeCount = gridEdges.count;
  std::vector<std::uint8_t> passages(cells, 0);
  OrderStatistics<0> remaining(edgeCount, true);
  // The draws do not depend on the groups, and the range of each only on
  // the step: the edges of a run of steps are drawn first, the order
  // statistics staying in cache, then tested in order with the entries of
  // the cells some edges ahead fetched meanwhile. Once the tree spans the
  // grid every later edge joins a group with itself, so the rest are left
  // undrawn.
  Draws draws(rng);
  // The next run of edges into drawn, their number answered (0 once all are drawn).
  const auto drawRun = [&](std::uint32_t* drawn) {
    const std::size_t n = std::min(runLength, remaining.size());
    for (std::size_t i = 0; i < n; ++i)
      drawn[i] = draws.next();
    reduceFalling(drawn, n, std::uint32_t(remaining.size()));
    for (std::size_t i = 0; i < n; ++i)
      drawn[i] = std::uint32_t(remaining.take(drawn[i]));
    return n;
  };
  // The edges of a run tested in batches: their cells' entries fetched,
  // then their parents'.
  const std::size_t kBatch = 64;
  std::int32_t firsts[kBatch], seconds[kBatch];
  std::size_t joined = 0;
  const auto testRun = [&](const std::uint32_t* drawn, std::size_t n) {
    for (std::size_t from = 0; from < n && joined + 1 < cells; from += kBatch)
    {
      const std::size_t to = std::min(n, from + kBatch);
      for (std::size_t i = from; i < to; ++i)
      {
        gridEdges.at(drawn[i], firsts[i - from], seconds[i - from]);
        __builtin_prefetch(&parent[std::size_t(firsts[i - from])]);
        __builtin_prefetch(&parent[std::size_t(seconds[i - from])]);
        __builtin_prefetch(&passages[std::size_t(firsts[i - from])], 1);
      }
      for (std::size_t i = 0; i < to - from; ++i)
        for (const std::int32_t c : {firsts[i], seconds[i]})
          __builtin_prefetch(&parent[std::size_t(parent[std::size_t(c)])]);
      for (std::size_t i = 0; i < to - from; ++i)
        if (forest.join(firsts[i], seconds[i]))
        {
          openBetween(passages, std::size_t(firsts[i]), std::size_t(seconds[i]), h);
          ++joined;
        }
    }
  };
  // With more than one run the next is drawn on a thread of its own while
  // one is tested: the same runs in the same order, so the same maze.
  std::unique_ptr<RunRing> ring;
  std::thread drawer;
  if (pipelined && edgeCount > runLength)
  {
    // Up to 64 runs (8 MB of the usual ones); one more for the empty run that ends the drawing.
    ring.reset(new RunRing(runLength, std::min<std::size_t>(64, (edgeCount + runLength - 1) / runLength + 1)));
    try
    {
      drawer = std::thread([&] {
        std::size_t n = 0;
        do
        {
          std::uint32_t* drawn = ring->free();
          if (!drawn)
            break;
          n = drawRun(drawn);
          ring->filled(n);
        } while (n > 0);
      });
    }
    catch (const std::system_error&)
    {
      ring.reset();  // no thread to be had: drawn in turn here
    }
  }
  // The runs tested in turn (one place, so that the tests are inlined).
  std::vector<std::uint32_t> own(ring ? 0 : std::min(runLength, edgeCount));
  for (std::size_t n = 1; n > 0 && joined + 1 < cells;)
  {
    const std::uint32_t* drawn = ring ? ring->full(n) : own.data();
    if (!ring)
      n = drawRun(own.data());
    testRun(drawn, n);
    if (ring)
      ring->emptied();
  }
  if (ring)
  {
    ring->through();
    drawer.join();
  }
  // The tree spans the grid: every cell is in the group of the one root.
  const std::uint64_t bucket = std::uint64_t(forest.root());
  return std::unique_ptr<Grid<CellInfoBucket>>(
    new Grid<CellInfoBucket>(width, height, passages.data(),
                             [bucket](std::size_t, CellInfoBucket& info) { info.bucket = bucket; }));
}

std::unique_ptr<PlainGrid> RecursiveDivisionGenerator::generate(std::uint32_t width, std::uint32_t height,
                                                                std::int32_t seed) const
{
  if (width == 0 || height == 0)
    return nullptr;
  // The cells' block mapped meanwhile.
  PlainGrid::Room room(width, height);
  std::mt19937 rng = sourceOf(seed);
  // The open field's passages, walled in by the division.
  const std::size_t h = height;
  std::vector<std::uint8_t> passages(std::size_t(width) * h, kPassageNorth | kPassageEast);
  const auto closeNorth = [&](std::uint32_t x, std::uint32_t y) { passages[x * h + y] &= ~kPassageNorth; };
  const auto closeEast = [&](std::uint32_t x, std::uint32_t y) { passages[x * h + y] &= ~kPassageEast; };
  Draws draws(rng);
  divideWith(draws, CellCoord(0, 0), width, height,
             [&](bool splitRows, const CellCoord& at, std::uint32_t pos, std::uint32_t length, std::uint32_t gap) {
               if (splitRows)
                 wallBetweenRows(width, height, at, pos, length, gap, closeNorth);
               else
                 wallBetweenColumns(width, height, at, pos, length, gap, closeEast);
             });
  return std::unique_ptr<PlainGrid>(new PlainGrid(room, passages.data(), [](std::size_t, CellInfoBase&) {}));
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
