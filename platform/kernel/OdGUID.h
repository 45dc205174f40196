#ifndef OD_GUID_H
#define OD_GUID_H

#include "OdaCommon.h"
#include "OdString.h"

#include <cstring>
#include <functional>

// A 16-byte globally unique id; the default one is null (all zero).
class OdGUID
{
public:
  OdGUID() = default;
  OdGUID(OdUInt32 data1, OdUInt16 data2, OdUInt16 data3, const OdUInt8 data4[8]);
  // The 16 bytes in text order (data1 most significant byte first).
  explicit OdGUID(const OdUInt8 bytes[16]) { std::memcpy(m_bytes, bytes, 16); }

  // The id that text of toString's notation names (fromString); a null id
  // for other text.
  explicit OdGUID(const OdString& text) { *this = fromString(text); }

  // A new random id.
  static OdGUID generate();
  // Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, either
  // case); *ok tells whether the text was an id. Bad text gives a null id.
  static OdGUID fromString(const OdString& text, bool* ok = nullptr);

  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
  OdString toString() const;
  bool isNull() const;
  const OdUInt8* bytes() const { return m_bytes; }
  OdUInt32 data1() const;
  OdUInt16 data2() const { return OdUInt16(m_bytes[4] << 8 | m_bytes[5]); }
  OdUInt16 data3() const { return OdUInt16(m_bytes[6] << 8 | m_bytes[7]); }
  const OdUInt8* data4() const { return m_bytes + 8; }

  bool operator==(const OdGUID& other) const { return std::memcmp(m_bytes, other.m_bytes, 16) == 0; }
  bool operator!=(const OdGUID& other) const { return !(*this == other); }
  bool operator<(const OdGUID& other) const { return std::memcmp(m_bytes, other.m_bytes, 16) < 0; }

private:
  OdUInt8 m_bytes[16] = {};
};

namespace std
{
template <> struct hash<OdGUID>
{
  size_t operator()(const OdGUID& g) const noexcept;
};
}

#endif
