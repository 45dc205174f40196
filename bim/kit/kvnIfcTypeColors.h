#ifndef KVN_IFC_TYPE_COLORS_H
#define KVN_IFC_TYPE_COLORS_H

// The display colour of IFC product types: the type keyword in lower case
// without the "ifc" prefix ("wall", "stairflight") to a colour whose bytes
// from the lowest are red, green, blue and alpha. Keys match exactly.
#include <cstdint>
#include <string>
#include <unordered_map>

namespace kvn {
namespace ifc {

typedef std::unordered_map<std::wstring, std::uint32_t> TypeColors;

// The one table, built on first use.
const TypeColors& ifcTypeColors();

} // namespace ifc
} // namespace kvn

#endif
