#ifndef ODDB_PLACEMENT_KEY_H
#define ODDB_PLACEMENT_KEY_H
// Where a block is placed and what its entities inherit there, kept as two
// hashes of 64 bits: the walks over blocks place a definition once at each
// place (blocks that each insert the next twice at overlapping places over
// forty levels place 2^40 copies at a few hundred places).
#include "OdGeMatrix3d.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>

struct OdDbPlacementKey
{
  std::uint64_t a = 0, b = 0;
  bool operator==(const OdDbPlacementKey& o) const { return a == o.a && b == o.b; }
};

// The values of one placement mixed into a key.
class OdDbPlacementMix
{
public:
  OdDbPlacementMix& add(std::uint64_t v)
  {
    m_a = spread(m_a ^ v);
    m_b = spread(m_b + v * 0xff51afd7ed558ccdull);
    return *this;
  }
  OdDbPlacementMix& add(const OdDbPlacementKey& k) { return add(k.a).add(k.b); }
  OdDbPlacementMix& addPointer(const void* p) { return add(std::uint64_t(reinterpret_cast<std::uintptr_t>(p))); }
  OdDbPlacementMix& addReal(double v)
  {
    // 0.0 and -0.0 place alike.
    std::uint64_t bits = 0;
    if (v != 0.0)
      std::memcpy(&bits, &v, sizeof bits);
    return add(bits);
  }
  OdDbPlacementMix& add(const OdGeMatrix3d& m)
  {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        addReal(m(r, c));
    return *this;
  }
  // Never zero in a: zero stands for what cannot be compared.
  OdDbPlacementKey key() const { return OdDbPlacementKey{m_a | 1, m_b}; }

private:
  static std::uint64_t spread(std::uint64_t x)
  {
    x ^= x >> 31;
    x *= 0x7fb5d329728ea185ull;
    x ^= x >> 27;
    x *= 0x81dadef4bc2dd44dull;
    return x ^ (x >> 33);
  }
  std::uint64_t m_a = 0x9e3779b97f4a7c15ull, m_b = 0xc2b2ae3d27d4eb4full;
};

// The placements one outermost reference has made inside it.
class OdDbPlacedBlocks
{
public:
  // Whether the key is new; entered as placed.
  bool first(const OdDbPlacementKey& key) { return m_placed.insert(key).second; }
  void clear() { m_placed = Set(); }

private:
  struct Hash
  {
    size_t operator()(const OdDbPlacementKey& k) const { return size_t(k.a); }
  };
  using Set = std::unordered_set<OdDbPlacementKey, Hash>;
  Set m_placed;
};

#endif
