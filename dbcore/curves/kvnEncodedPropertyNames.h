#ifndef KVN_ENCODED_PROPERTY_NAMES_H
#define KVN_ENCODED_PROPERTY_NAMES_H
// Property names that a source finds again in any path the palette hands
// back: "##", a kind character, the current source name, the item name and,
// for an item of a list, "." and its index. A source sets its name before
// it makes or reads names.
#include "OdString.h"

#include <cstdint>

void setCurrentPropertySourceName(OdString name);
OdString encodePropertyName(const OdString& item, OdChar kind);
OdString encodeIndexedPropertyName(const OdString& item, OdChar kind, std::uint32_t index);
// The item of the first segment of that kind and the current source, or an
// empty text; index is set only when the segment carries one.
OdString parsePropertyName(const OdString& path, OdChar kind, int& index);
OdString parsePropertyName(OdString path, OdChar kind);

#endif
