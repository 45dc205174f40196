#ifndef KVN_GROUP_NAMES_H
#define KVN_GROUP_NAMES_H

// Names of drawing groups: the characters a group name may not hold become
// "_", and a name the group dictionary holds already gets a counter.
//
//   makeUniqueGroupName(groups, "Trees")   // "Trees", or "Trees_0" when taken
//   makeUniqueGroupName(groups, "Trees_7") // "Trees_8" when taken
#include "OdString.h"

class OdDbDictionary;

namespace kvn {
namespace groups {

// < > \ / " : ; ? , * | = ` each become "_".
void sanitizeGroupName(OdString& name);

// The candidate with its forbidden characters replaced, counted on while the
// dictionary holds it: after a last "_" inside the name a number is raised
// by one (a number too long to count on is text), other text gets "_" and a
// counter, and a name without such a "_" gets "_0". An empty candidate
// stays empty; a null dictionary raises the null-pointer error.
OdString makeUniqueGroupName(const OdDbDictionary* groups, const OdString& candidate);

} // namespace groups
} // namespace kvn

#endif
