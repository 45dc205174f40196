/*
 * Builds, parses, prints and hashes 16-byte ids. The bytes are stored in the order the text shows
 * them, so parsing and printing walk straight through.
 */
#include "OdGUID.h"

#include <QString>
#include <QUuid>

#include <string_view>

OdGUID::OdGUID(OdUInt32 data1, OdUInt16 data2, OdUInt16 data3, const OdUInt8 data4[8])
{
  // Shifts make the stored order independent of the machine's: 0x12345678 becomes 12 34 56 78.
  m_bytes[0] = OdUInt8(data1 >> 24);
  m_bytes[1] = OdUInt8(data1 >> 16);
  m_bytes[2] = OdUInt8(data1 >> 8);
  m_bytes[3] = OdUInt8(data1);
  m_bytes[4] = OdUInt8(data2 >> 8);
  m_bytes[5] = OdUInt8(data2);
  m_bytes[6] = OdUInt8(data3 >> 8);
  m_bytes[7] = OdUInt8(data3);
  std::memcpy(m_bytes + 8, data4, 8);
}

OdGUID OdGUID::generate()
{
  // toRfc4122 gives the 16 bytes most significant first, the order m_bytes uses.
  const QByteArray raw = QUuid::createUuid().toRfc4122();
  return OdGUID(reinterpret_cast<const OdUInt8*>(raw.constData()));
}

OdGUID OdGUID::fromString(const OdString& text, bool* ok)
{
  OdString s(text);
  s.trim();
  // 36 characters plus two braces. A single brace is not stripped, so the length check fails.
  if (s.getLength() == 38 && s[0] == L'{' && s[37] == L'}')
    s = s.mid(1, 36);
  bool good = s.getLength() == 36;
  OdUInt8 bytes[16] = {};
  int byte = 0;
  for (int i = 0; good && i < 36; ++i)
  {
    const OdChar c = s[i];
    if (i == 8 || i == 13 || i == 18 || i == 23)
    {
      good = c == L'-';
      continue;
    }
    int v;
    if (c >= L'0' && c <= L'9')
      v = c - L'0';
    else if (c >= L'a' && c <= L'f')
      v = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F')
      v = c - L'A' + 10;
    else
    {
      good = false;
      break;
    }
    // byte counts hex digits, two to each array entry: for "A7" the first leaves 0A, the second
    // shifts it and gives A7.
    bytes[byte / 2] = OdUInt8(bytes[byte / 2] << 4 | v);
    ++byte;
  }
  if (ok)
    *ok = good;
  // Bad text may have filled some bytes already, so they are dropped.
  return good ? OdGUID(bytes) : OdGUID();
}

OdString OdGUID::toString() const
{
  static const char kHex[] = "0123456789ABCDEF";
  OdChar text[39];
  int n = 0;
  text[n++] = L'{';
  for (int i = 0; i < 16; ++i)
  {
    if (i == 4 || i == 6 || i == 8 || i == 10)
      text[n++] = L'-';
    text[n++] = OdChar(kHex[m_bytes[i] >> 4]);
    text[n++] = OdChar(kHex[m_bytes[i] & 0xF]);
  }
  text[n++] = L'}';
  return OdString(text, n);
}

bool OdGUID::isNull() const
{
  for (OdUInt8 b : m_bytes)
    if (b)
      return false;
  return true;
}

OdUInt32 OdGUID::data1() const
{
  return OdUInt32(m_bytes[0]) << 24 | OdUInt32(m_bytes[1]) << 16 | OdUInt32(m_bytes[2]) << 8 | m_bytes[3];
}

size_t std::hash<OdGUID>::operator()(const OdGUID& g) const noexcept
{
  // Hashes the same 16 bytes that operator== compares, so equal ids hash alike.
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(g.bytes()), 16));
}
