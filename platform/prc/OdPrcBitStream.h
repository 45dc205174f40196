#ifndef OD_PRC_BIT_STREAM_H
#define OD_PRC_BIT_STREAM_H

// The bit stream of a PRC section, in the format's own encodings: bits from
// the highest of each byte; an unsigned integer as its bytes from the lowest,
// each after a 1 bit, closed by a 0 bit; a signed integer the same way until
// the rest is its sign; a double as a prefix code of a frequent value or of
// its exponent, then its sign and its mantissa with repeated bytes named by
// distance; a string as a not-empty bit, its length and its bytes. The
// stream ends with its last byte partly or wholly unused.
#include "OdaCommon.h"
#include "OdString.h"

#include <string>
#include <vector>

struct OdPrcUniqueId;

// What a reader throws for bytes that are not what the format allows.
struct OdPrcReadError
{
  const char* what;
};

class OdPrcBitWriter
{
public:
  void bit(bool b) { bits(b ? 1u : 0u, 1); }
  // The low count bits of value (count at most 32), the highest first.
  void bits(OdUInt32 value, int count)
  {
    m_acc = (m_acc << count) | (OdUInt64(value) & ((OdUInt64(1) << count) - 1));
    m_count += count;
    while (m_count >= 8)
    {
      m_count -= 8;
      m_bytes.push_back(OdUInt8(m_acc >> m_count));
    }
  }
  void character(OdUInt8 c) { bits(c, 8); }
  void uint(OdUInt32 v)
  {
    while (v)
    {
      bits(0x100u | (v & 0xFFu), 9);
      v >>= 8;
    }
    bits(0, 1);
  }
  void sint(OdInt32 v);
  void dbl(double d);
  void string(const std::string& utf8);
  void string(const OdString& s);
  // Four unsigned integers.
  void uid(const OdPrcUniqueId& id);
  void reserve(size_t bytes) { m_bytes.reserve(bytes); }
  // The bytes; always one byte past the last whole one.
  std::vector<OdUInt8>& finish();

private:
  std::vector<OdUInt8> m_bytes;
  OdUInt64 m_acc = 0;
  int m_count = 0;
};

class OdPrcBitReader
{
public:
  OdPrcBitReader(const OdUInt8* bytes, size_t size) : m_bytes(bytes), m_total(OdUInt64(size) * 8) {}

  bool bit()
  {
    if (m_pos >= m_total)
      throw OdPrcReadError{"a section ends inside a value"};
    const bool b = (m_bytes[size_t(m_pos >> 3)] >> (7 - (m_pos & 7))) & 1;
    ++m_pos;
    return b;
  }
  OdUInt32 bits(int count)
  {
    if (m_pos + OdUInt64(count) > m_total)
      throw OdPrcReadError{"a section ends inside a value"};
    OdUInt32 v = 0;
    for (int i = 0; i < count; ++i, ++m_pos)
      v = (v << 1) | ((m_bytes[size_t(m_pos >> 3)] >> (7 - (m_pos & 7))) & 1);
    return v;
  }
  OdUInt8 character() { return OdUInt8(bits(8)); }
  OdUInt32 uint();
  OdInt32 sint();
  double dbl();
  OdString string();
  OdPrcUniqueId uid();
  // A count of items of at least minBits bits each that the section still holds.
  OdUInt32 count(OdUInt32 minBits)
  {
    const OdUInt32 n = uint();
    if (OdUInt64(n) * minBits > m_total - m_pos)
      throw OdPrcReadError{"a count is larger than what the section holds"};
    return n;
  }
  // The next unsigned integer, left to be read again.
  OdUInt32 peekUint()
  {
    const OdUInt64 at = m_pos;
    const OdUInt32 v = uint();
    m_pos = at;
    return v;
  }
  void expect(OdUInt32 type)
  {
    if (uint() != type)
      throw OdPrcReadError{"an entity of an unexpected type"};
  }
  // Only the closing bits (zero, less than two bytes) may be left.
  void finish();
  OdUInt64 left() const { return m_total - m_pos; }

private:
  const OdUInt8* m_bytes;
  OdUInt64 m_pos = 0;
  OdUInt64 m_total;
};

#endif
