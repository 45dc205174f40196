/*
 * Converts GUIDs between 16 raw bytes and 22 base-64 digits, and encodes text for exchange files.
 * The two byte conversions mirror each other: generating an id feeds random UUID bytes to one, and
 * checking an id runs the other and discards the bytes. Assignment stores text unchecked, so
 * malformed text shows up only when validity is asked. The text encoder builds its result in a
 * local string, so a failure halfway leaves the output empty.
 */
#include "OdDAIGuid.h"

#include <QUuid>

#include <cstring>

namespace
{
const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";

int digitValue(char c)
{
  // strchr also matches the terminating zero, so without this test a zero character would count as
  // digit 64.
  const char* p = c ? std::strchr(kDigits, c) : nullptr;
  return p ? int(p - kDigits) : -1;
}

void putDigits(unsigned long value, int count, char* out)
{
  for (int i = count - 1; i >= 0; --i)
  {
    out[i] = kDigits[value % 64];
    value /= 64;
  }
}

const char* hex4(unsigned value, char* out)
{
  static const char hex[] = "0123456789ABCDEF";
  for (int i = 3; i >= 0; --i)
  {
    out[i] = hex[value & 0xF];
    value >>= 4;
  }
  out[4] = 0;
  return out;
}
} // namespace

namespace OdDAI
{
OdAnsiString CompressedGUID::fromBytes(const unsigned char bytes[16])
{
  // One byte in two digits, then five groups of three bytes in four digits each.
  char text[22];
  putDigits(bytes[0], 2, text);
  for (int g = 0; g < 5; ++g)
  {
    const unsigned long v = (unsigned long)bytes[1 + 3 * g] << 16 | (unsigned long)bytes[2 + 3 * g] << 8 | bytes[3 + 3 * g];
    putDigits(v, 4, text + 2 + 4 * g);
  }
  return OdAnsiString(text, 22);
}

bool CompressedGUID::toBytes(const OdAnsiString& text, unsigned char bytes[16])
{
  if (text.getLength() != 22)
    return false;
  int d[22];
  for (int i = 0; i < 22; ++i)
    if ((d[i] = digitValue(text[i])) < 0)
      return false;
  // The first two digits make one byte, so only two bits of the first are usable: 3 and 63 give
  // 255, while 4 and 0 would give 256 and lose the top bit.
  if (d[0] > 3)
    return false;
  bytes[0] = (unsigned char)(d[0] * 64 + d[1]);
  for (int g = 0; g < 5; ++g)
  {
    const int* p = d + 2 + 4 * g;
    const unsigned long v = ((unsigned long)p[0] << 18) | ((unsigned long)p[1] << 12) | ((unsigned long)p[2] << 6) | p[3];
    bytes[1 + 3 * g] = (unsigned char)(v >> 16);
    bytes[2 + 3 * g] = (unsigned char)(v >> 8);
    bytes[3 + 3 * g] = (unsigned char)v;
  }
  return true;
}

CompressedGUID CompressedGUID::generate()
{
  const QByteArray raw = QUuid::createUuid().toRfc4122();
  CompressedGUID id;
  id.m_text = fromBytes(reinterpret_cast<const unsigned char*>(raw.constData()));
  return id;
}

CompressedGUID& CompressedGUID::operator=(const OdAnsiString& text)
{
  m_text = text;
  return *this;
}

CompressedGUID& CompressedGUID::operator=(const char* text)
{
  m_text = OdAnsiString(text ? text : "");
  return *this;
}

bool CompressedGUID::isValid() const
{
  unsigned char bytes[16];
  return toBytes(m_text, bytes);
}

namespace Utils
{
bool encodeText(const OdString& text, OdAnsiString& out, int codec)
{
  out.empty();
  if (codec != 0)
    return false;
  std::string result;
  result.reserve(size_t(text.getLength()) + 8);
  bool inGroup = false;
  char buffer[5];
  for (int i = 0; i < text.getLength(); ++i)
  {
    const unsigned long c = static_cast<unsigned long>(text.c_str()[i]);
    if (c >= 0x20 && c <= 0x7E)
    {
      if (inGroup)
      {
        result += "\\X0\\";
        inGroup = false;
      }
      result += char(c);
      if (c == '\'' || c == '\\')
        result += char(c);
      continue;
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
      return false;
    if (!inGroup)
    {
      result += "\\X2\\";
      inGroup = true;
    }
    if (c > 0xFFFF)
    {
      // Splits the 20 bits left into a surrogate pair: U+1F600 leaves 0xF600, whose upper part
      // 0x3D gives D83D and lower part 0x200 gives DE00.
      const unsigned long v = c - 0x10000;
      result += hex4(unsigned(0xD800 + (v >> 10)), buffer);
      result += hex4(unsigned(0xDC00 + (v & 0x3FF)), buffer);
    }
    else
      result += hex4(unsigned(c), buffer);
  }
  if (inGroup)
    result += "\\X0\\";
  out = OdAnsiString(result);
  return true;
}
} // namespace Utils
} // namespace OdDAI
