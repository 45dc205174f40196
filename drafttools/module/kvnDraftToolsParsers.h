#ifndef KVN_DRAFT_TOOLS_PARSERS_H
#define KVN_DRAFT_TOOLS_PARSERS_H

// Values the property dialogs and panels send back, read strictly.
#include "OdString.h"

#include <optional>

namespace kvn {
namespace drafttools {

// Exactly "true" or "false" (case matters); anything else is no value.
std::optional<bool> parseBoolValue(const OdString& text);
// A number that reads whole with "." as decimal point, whatever the
// locale; empty text, blanks or trailing characters are no value.
std::optional<double> parseDoubleValue(const OdString& text);

// An unsigned decimal number, the whole text ("+", "-", blanks or a value
// beyond 32 bits are no value).
std::optional<unsigned> parseUIntValue(const OdString& text);

} // namespace drafttools
} // namespace kvn

#endif
