#ifndef T_DIGEST_H
#define T_DIGEST_H

// A 64-bit digest of values mixed in one after another (FNV-1a over their
// bytes; long runs of bytes eight at a time): the same values in the same
// order give the same digest.
#include <cstdint>
#include <cstring>

class TDigest
{
public:
  void bytes(const void* data, std::size_t size)
  {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    if (size > 64)
      for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        m_value = (m_value ^ word) * 1099511628211ull;
        m_value ^= m_value >> 32;
      }
    for (; i < size; ++i)
      m_value = (m_value ^ p[i]) * 1099511628211ull;
  }
  // -0 and +0 alike.
  void number(double value)
  {
    const double v = value == 0.0 ? 0.0 : value;
    bytes(&v, sizeof v);
  }
  void integer(std::uint64_t value) { bytes(&value, sizeof value); }
  std::uint64_t value() const { return m_value; }

private:
  std::uint64_t m_value = 14695981039346656037ull;
};

#endif
