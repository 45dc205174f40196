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

} // namespace drafttools
} // namespace kvn
