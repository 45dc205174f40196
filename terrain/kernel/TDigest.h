#ifndef T_DIGEST_H
#define T_DIGEST_H

// A 64-bit digest of values mixed in one after another (FNV-1a over their
// bytes): the same values in the same order give the same digest.
#include <cstdint>
#include <cstddef>

class TDigest
{
public:
  void bytes(const void* data, std::size_t size)
  {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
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
