#ifndef OD_DB_HANDLE_H
#define OD_DB_HANDLE_H

// The persistent name of an object in its drawing: a 64-bit number, shown as
// upper-case hexadecimal without leading zeros ("1F"). Zero is the null handle.
#include "OdaCommon.h"
#include "OdString.h"

#include <functional>

class OdDbHandle
{
public:
  OdDbHandle() : m_value(0) {}
  OdDbHandle(OdUInt64 value) : m_value(value) {}
  OdDbHandle(int value) : m_value(static_cast<OdUInt64>(static_cast<unsigned int>(value))) {}
  // Hexadecimal text; anything that is not a hexadecimal number gives the null handle.
  explicit OdDbHandle(const OdChar* hexText) : m_value(parse(hexText)) {}
  explicit OdDbHandle(const OdString& hexText) : m_value(parse(hexText.c_str())) {}
  explicit OdDbHandle(const char* hexText);

  OdDbHandle& operator=(OdUInt64 value) { m_value = value; return *this; }
  OdDbHandle& operator=(const OdString& hexText) { m_value = parse(hexText.c_str()); return *this; }
  operator OdUInt64() const { return m_value; }

  bool isNull() const { return m_value == 0; }
  void setNull() { m_value = 0; }

  // "%llX" of the value ("0" for the null handle).
  OdString ascii() const;
  void getIntoAsciiBuffer(OdChar* buffer) const;

  OdDbHandle& operator++() { ++m_value; return *this; }
  OdDbHandle operator++(int) { OdDbHandle old(*this); ++m_value; return old; }
  OdDbHandle& operator+=(OdInt64 delta) { m_value += static_cast<OdUInt64>(delta); return *this; }
  OdDbHandle operator+(OdInt64 delta) const { return OdDbHandle(m_value + static_cast<OdUInt64>(delta)); }

  bool operator==(const OdDbHandle& other) const { return m_value == other.m_value; }
  bool operator!=(const OdDbHandle& other) const { return m_value != other.m_value; }
  bool operator<(const OdDbHandle& other) const { return m_value < other.m_value; }
  bool operator>(const OdDbHandle& other) const { return m_value > other.m_value; }
  bool operator<=(const OdDbHandle& other) const { return m_value <= other.m_value; }
  bool operator>=(const OdDbHandle& other) const { return m_value >= other.m_value; }
  bool operator==(OdUInt64 value) const { return m_value == value; }
  bool operator!=(OdUInt64 value) const { return m_value != value; }

  OdUInt64 value() const { return m_value; }
  // Low and high 32 bits, as some interfaces exchange them.
  OdUInt32 low() const { return static_cast<OdUInt32>(m_value); }
  OdUInt32 high() const { return static_cast<OdUInt32>(m_value >> 32); }

private:
  static OdUInt64 parse(const OdChar* hexText);
  OdUInt64 m_value;
};

namespace std
{
template <> struct hash<OdDbHandle>
{
  size_t operator()(const OdDbHandle& h) const noexcept { return std::hash<OdUInt64>()(h.value()); }
};
}

#endif
