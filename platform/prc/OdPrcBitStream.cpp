/*
 * Writes and reads the basic values of a PRC bit stream: integers in groups of eight bits, doubles
 * through a table of prefix codes, strings as UTF-8 and unique ids as four integers. Each reader
 * method mirrors its writer bit for bit, so a change to one needs the same change in the other.
 * Both directions of the double coding share one set of lookup tables built from the code list.
 * The reader throws OdPrcReadError on input that breaks the coding.
 */
#include "OdPrcBitStream.h"

#include "OdPrcFile.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstring>

namespace {

// The low `length` bits of `code` are what is written. `upper` and `lower` are the halves of a
// double; if `exact` is set the entry stands for that whole magnitude, otherwise just for its
// exponent.
struct DoubleCode
{
  OdUInt8 length;
  OdUInt32 code;
  OdUInt32 upper, lower;
  OdUInt8 exact;
};

const DoubleCode kDoubleCodes[] = {
#include "OdPrcDoubleCodes.inc"
};
const size_t kDoubleCodeCount = sizeof(kDoubleCodes) / sizeof(kDoubleCodes[0]);

OdUInt64 rawOf(const DoubleCode& c) { return (OdUInt64(c.upper) << 32) | c.lower; }
double valueOf(const DoubleCode& c)
{
  const OdUInt64 raw = rawOf(c);
  double d;
  std::memcpy(&d, &raw, 8);
  return d;
}
// The mask drops the sign bit, so a value and its negative share an exponent: 1.0 and -1.0 both
// give 1023.
unsigned exponentOf(OdUInt64 raw) { return unsigned(raw >> 52) & 0x7FFu; }

// The codes by exponent, and a tree of the codes for reading.
struct DoubleTables
{
  // The first code of each exponent; its exact values come first, its exponent code last.
  OdUInt16 first[2048];
  // Node n's children at 2n and 2n+1: a node index, or -1 - code index for a leaf; 0 for none.
  std::vector<OdInt32> tree;

  DoubleTables()
  {
    for (OdUInt16& f : first)
      f = OdUInt16(kDoubleCodeCount);
    // Runs backwards so that the lowest index of each exponent is stored last and stays.
    for (size_t i = kDoubleCodeCount; i-- > 0;)
      first[exponentOf(rawOf(kDoubleCodes[i]))] = OdUInt16(i);
    tree.assign(2, 0);
    for (size_t i = 0; i < kDoubleCodeCount; ++i)
    {
      // With code 10 in binary, length 2, as entry 5 in an empty tree: bit 1 makes node 1 and
      // stores it in slot 1, then bit 0 puts the leaf -6 in slot 2. Zero can mean "none" because
      // the root is nobody's child.
      const DoubleCode& c = kDoubleCodes[i];
      size_t node = 0;
      for (int b = c.length - 1; b >= 0; --b)
      {
        const size_t slot = 2 * node + ((c.code >> b) & 1u);
        if (b == 0)
          tree[slot] = -1 - OdInt32(i);
        else
        {
          if (tree[slot] == 0)
          {
            tree[slot] = OdInt32(tree.size() / 2);
            tree.resize(tree.size() + 2, 0);
          }
          node = size_t(tree[slot]);
        }
      }
    }
  }
};

const DoubleTables& doubleTables()
{
  // Built on first use and shared afterwards; the language guarantees a single initialisation even
  // with several threads.
  static const DoubleTables tables;
  return tables;
}

} // namespace

// 200 needs two bytes, C8 and 00, because C8 alone would read back as -56. Zero is just the
// closing 0 bit.
void OdPrcBitWriter::sint(OdInt32 v)
{
  // Bytes from the lowest until the rest is the sign of the last one written.
  bool lastNegative = false;
  while (!((v == 0 && !lastNegative) || (v == -1 && lastNegative)))
  {
    const OdUInt8 b = OdUInt8(v & 0xFF);
    bits(0x100u | b, 9);
    lastNegative = (b & 0x80) != 0;
    v >>= 8;
  }
  bits(0, 1);
}

void OdPrcBitWriter::dbl(double d)
{
  OdUInt64 raw;
  std::memcpy(&raw, &d, 8);
  const DoubleTables& t = doubleTables();
  const double magnitude = std::fabs(d);
  const DoubleCode* c = kDoubleCodes + t.first[exponentOf(raw)];
  // The search ends without a bound because an exponent's last entry is not exact.
  while (c->exact && !(magnitude == valueOf(*c)))
    ++c;
  bits(c->code, c->length);
  if ((raw << 1) == 0)
    return;  // either zero
  bit((raw >> 63) != 0);
  if (c->exact)
    return;
  if ((raw & 0x000FFFFFFFFFFFFFull) == 0)
  {
    bit(false);
    return;
  }
  bit(true);
  bits(OdUInt32(raw >> 48) & 0xFu, 4);
  // Bytes 5 down to 0 of the mantissa; byte 6 holds its top four bits.
  OdUInt8 m[7];
  for (int i = 0; i < 7; ++i)
    m[i] = OdUInt8(raw >> (8 * i));
  // Looks for an equal byte among those already written, nearest first, and files its distance of
  // 1 to 5. The marks 0 and 6 are left free for the run below.
  auto put = [&](int i) {
    for (int j = i + 1; i < 5 && j <= 5; ++j)
      if (m[j] == m[i])
      {
        bits(0, 1);
        bits(OdUInt32(j - i), 3);
        return;
      }
    bits(0x100u | m[i], 9);
  };
  const bool lastDiffers = m[0] != m[1];
  // Bytes 1..run all equal the one written before them.
  int run = 1;
  while (run < 6 && m[run] == m[run + 1])
    ++run;
  for (int i = 5; i >= run; --i)
    put(i);
  // For the mantissa of 0.1, bytes 5 to 1 are 99 and byte 0 is 9A: byte 5 is written in full, then
  // mark 6 covers bytes 4 to 1, and 9A follows.
  if (run > 1)
  {
    bits(0, 1);
    bits(lastDiffers ? 6u : 0u, 3);
    if (lastDiffers)
      character(m[0]);
  }
  else
    put(0);
}

void OdPrcBitWriter::string(const std::string& utf8)
{
  bit(!utf8.empty());
  if (utf8.empty())
    return;
  uint(OdUInt32(utf8.size()));
  for (char c : utf8)
    character(OdUInt8(c));
}

void OdPrcBitWriter::string(const OdString& s)
{
  const QByteArray utf8 = s.toQString().toUtf8();
  string(std::string(utf8.constData(), size_t(utf8.size())));
}

void OdPrcBitWriter::uid(const OdPrcUniqueId& id)
{
  uint(id.id0);
  uint(id.id1);
  uint(id.id2);
  uint(id.id3);
}

std::vector<OdUInt8>& OdPrcBitWriter::finish()
{
  bits(0, 8 - m_count);
  return m_bytes;
}

OdUInt32 OdPrcBitReader::uint()
{
  OdUInt32 v = 0;
  for (int shift = 0; bit(); shift += 8)
  {
    // Four bytes fill 32 bits; a fifth would be shifted out of range.
    if (shift > 24)
      throw OdPrcReadError{"an integer is too long"};
    v |= bits(8) << shift;
  }
  return v;
}

OdInt32 OdPrcBitReader::sint()
{
  OdUInt32 v = 0;
  int shift = 0;
  bool negative = false;
  for (; bit(); shift += 8)
  {
    if (shift > 24)
      throw OdPrcReadError{"an integer is too long"};
    const OdUInt32 b = bits(8);
    v |= b << shift;
    negative = (b & 0x80) != 0;
  }
  // Extends the sign over the bytes left out: C8 alone becomes FFFFFFC8, which is -56. After four
  // bytes there is nothing to fill, and a shift by 32 would be undefined.
  if (negative && shift < 32)
    v |= ~OdUInt32(0) << shift;
  return OdInt32(v);
}

double OdPrcBitReader::dbl()
{
  const DoubleTables& t = doubleTables();
  size_t node = 0;
  OdInt32 next;
  for (int depth = 0;; ++depth)
  {
    if (depth == 22)
      throw OdPrcReadError{"a double of no code"};
    next = t.tree[2 * node + (bit() ? 1 : 0)];
    if (next == 0)
      throw OdPrcReadError{"a double of no code"};
    if (next < 0)
      break;
    node = size_t(next);
  }
  const DoubleCode& c = kDoubleCodes[size_t(-1 - next)];
  OdUInt64 raw = rawOf(c);
  double d;
  // Zero is filed without a sign bit, so reading one here would consume a bit of the next value.
  if (c.exact && raw == 0)
    return 0.0;
  if (bit())
    raw |= OdUInt64(1) << 63;
  if (!c.exact && bit())
  {
    raw |= OdUInt64(bits(4)) << 48;
    OdUInt8 m[8];
    for (int i = 0; i < 8; ++i)
      m[i] = OdUInt8(raw >> (8 * i));
    for (int i = 5; i >= 0; --i)
    {
      if (bit())
      {
        m[i] = character();
        continue;
      }
      const OdUInt32 back = bits(3);
      if (back == 0 || back == 6)
      {
        // The rest repeats the byte before, the last one perhaps apart.
        for (int k = i; k >= (back == 6 ? 1 : 0); --k)
          m[k] = m[i + 1];
        if (back == 6)
          m[0] = character();
        break;
      }
      // Bytes 6 and 7 already hold the top of the number and may be referred to; beyond 7 there is
      // nothing.
      if (i + int(back) > 7)
        throw OdPrcReadError{"a double that repeats a byte it does not have"};
      m[i] = m[i + int(back)];
    }
    raw &= ~OdUInt64(0xFFFFFFFFFFFFull);
    for (int i = 0; i < 6; ++i)
      raw |= OdUInt64(m[i]) << (8 * i);
  }
  std::memcpy(&d, &raw, 8);
  return d;
}

OdString OdPrcBitReader::string()
{
  if (!bit())
    return OdString();
  const OdUInt32 n = count(8);
  QByteArray utf8;
  utf8.resize(int(n));
  for (OdUInt32 i = 0; i < n; ++i)
    utf8[int(i)] = char(bits(8));
  return OdString::fromQString(QString::fromUtf8(utf8));
}

OdPrcUniqueId OdPrcBitReader::uid()
{
  OdPrcUniqueId id;
  id.id0 = uint();
  id.id1 = uint();
  id.id2 = uint();
  id.id3 = uint();
  return id;
}

void OdPrcBitReader::finish()
{
  // Padding of up to 15 zero bits is accepted; a longer rest or a set bit means that data was left
  // unread.
  if (left() >= 16 || (left() && bits(int(left())) != 0))
    throw OdPrcReadError{"a section holds more than its entities"};
}
