#include "kvnDraftToolsParsers.h"

#include <cwctype>

namespace kvn {
namespace drafttools {

std::optional<bool> parseBoolValue(const OdString& text)
{
  if (text == OD_T("true"))
    return true;
  if (text == OD_T("false"))
    return false;
  return std::nullopt;
}

std::optional<double> parseDoubleValue(const OdString& text)
{
  if (text.isEmpty() || std::iswspace(std::wint_t(text.c_str()[0])))
    return std::nullopt;
  OdChar* end = nullptr;
  const double value = odStrToD(text.c_str(), &end);
  if (!end || end == text.c_str() || *end != 0)
    return std::nullopt;
  return value;
}

std::optional<unsigned> parseUIntValue(const OdString& text)
{
  if (text.isEmpty())
    return std::nullopt;
  unsigned long long value = 0;
  for (const OdChar* c = text.c_str(); *c; ++c)
  {
    if (*c < L'0' || *c > L'9')
      return std::nullopt;
    value = value * 10 + unsigned(*c - L'0');
    if (value > 0xFFFFFFFFull)
      return std::nullopt;
  }
  return unsigned(value);
}

} // namespace drafttools
} // namespace kvn
