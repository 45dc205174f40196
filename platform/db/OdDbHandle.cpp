#include "OdDbHandle.h"

#include <cwchar>

namespace
{
int hexDigit(OdChar c)
{
  if (c >= L'0' && c <= L'9')
    return c - L'0';
  if (c >= L'a' && c <= L'f')
    return c - L'a' + 10;
  if (c >= L'A' && c <= L'F')
    return c - L'A' + 10;
  return -1;
}
}

OdDbHandle::OdDbHandle(const char* hexText) : m_value(parse(OdString(hexText ? hexText : "").c_str())) {}

OdUInt64 OdDbHandle::parse(const OdChar* hexText)
{
  if (!hexText)
    return 0;
  while (*hexText == L' ' || *hexText == L'\t')
    ++hexText;
  if (!*hexText)
    return 0;
  OdUInt64 value = 0;
  int digits = 0;
  for (; *hexText; ++hexText)
  {
    int d = hexDigit(*hexText);
    if (d < 0)
    {
      // Trailing blanks are fine, anything else is no handle.
      while (*hexText == L' ' || *hexText == L'\t')
        ++hexText;
      return *hexText ? 0 : value;
    }
    if (++digits > 16)
      return 0;
    value = (value << 4) | static_cast<OdUInt64>(d);
  }
  return value;
}

void OdDbHandle::getIntoAsciiBuffer(OdChar* buffer) const
{
  static const OdChar digits[] = L"0123456789ABCDEF";
  OdChar tmp[17];
  int n = 0;
  OdUInt64 v = m_value;
  do
  {
    tmp[n++] = digits[v & 0xF];
    v >>= 4;
  } while (v);
  for (int i = 0; i < n; ++i)
    buffer[i] = tmp[n - 1 - i];
  buffer[n] = 0;
}

OdString OdDbHandle::ascii() const
{
  OdChar buffer[17];
  getIntoAsciiBuffer(buffer);
  return OdString(buffer);
}
