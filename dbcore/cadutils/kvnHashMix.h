#ifndef KVN_HASH_MIX_H
#define KVN_HASH_MIX_H

// The 64-bit finaliser of a hash: every bit of the value reaches every bit of
// the result, so the low bits a table of a power of two probes are mixed too.
#include <cstdint>

inline std::uint64_t kvnMixHash(std::uint64_t h)
{
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

#endif
