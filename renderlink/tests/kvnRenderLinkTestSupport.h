#ifndef KVN_RENDER_LINK_TEST_SUPPORT_H
#define KVN_RENDER_LINK_TEST_SUPPORT_H

// What the render link's tests and their helper programs share: a checksum
// of message bytes and a test pattern to fill messages with.
#include <cstddef>
#include <cstdint>
#include <vector>

inline uint64_t kvnLinkChecksum(const char* data, size_t length)
{
  uint64_t sum = 1469598103934665603ull;
  for (size_t i = 0; i < length; ++i)
  {
    sum ^= uint8_t(data[i]);
    sum *= 1099511628211ull;
  }
  return sum ^ length;
}

// Bytes that differ from message to message and from place to place, so that
// a piece in the wrong place or from another message changes the checksum.
inline std::vector<char> kvnLinkPattern(size_t length, uint32_t seed)
{
  std::vector<char> bytes(length);
  uint32_t state = seed * 2654435761u + 1u;
  for (size_t i = 0; i < length; ++i)
  {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    bytes[i] = char(state);
  }
  return bytes;
}

#endif
