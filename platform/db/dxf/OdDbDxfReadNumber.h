#ifndef OD_DB_DXF_READ_NUMBER_H
#define OD_DB_DXF_READ_NUMBER_H

// The short way to the number of a DXF value: a plain decimal ("-12.375",
// blanks about it) of at most 19 digits that make an integer of at most
// 2^53 (so at most 18 after the point). The integer and the
// power of ten are exact doubles, so one division gives the value correctly
// rounded, bit for bit what from_chars gives; false for any other spelling,
// which is read the general way.
#include "OdaCommon.h"

#include <string_view>

namespace OdDbDxfReading
{
inline bool plainDecimal(std::string_view s, double& v)
{
  static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                     1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
  // "0.0", "1.5": the commonest of all, at once.
  if (s.size() == 3 && s[1] == '.')
  {
    const unsigned a = static_cast<unsigned>(s[0] - '0'), b = static_cast<unsigned>(s[2] - '0');
    if (a < 10 && b < 10)
    {
      v = b ? static_cast<double>(10 * a + b) / 10.0 : static_cast<double>(a);
      return true;
    }
  }
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end && (*p == ' ' || *p == '\t'))
    ++p;
  while (p < end && (end[-1] == ' ' || end[-1] == '\t'))
    --end;
  const bool negative = p < end && *p == '-';
  p += negative;
  const char* const first = p;
  OdUInt64 m = 0;  // wraps past 19 digits, which are refused
  for (unsigned d; p < end && (d = static_cast<unsigned>(*p - '0')) < 10; ++p)
    m = 10 * m + d;
  if (p == first)
    return false;
  const char* const point = p;
  if (p < end && *p == '.')
    for (unsigned d; ++p < end && (d = static_cast<unsigned>(*p - '0')) < 10;)
      m = 10 * m + d;
  const int fraction = p == point ? 0 : static_cast<int>(p - point) - 1;
  if (p != end || (p != point && !fraction) || p - first - (p != point) > 19 || m > (OdUInt64(1) << 53))
    return false;
  const double r = fraction ? static_cast<double>(m) / kTens[fraction] : static_cast<double>(m);
  v = negative ? -r : r;
  return true;
}
} // namespace OdDbDxfReading

#endif
