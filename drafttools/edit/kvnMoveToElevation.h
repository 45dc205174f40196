#ifndef KVN_MOVE_TO_ELEVATION_H
#define KVN_MOVE_TO_ELEVATION_H

// The selection put onto an elevation: entities in planes parallel to the
// current UCS are moved along world Z, lines get the elevation at both ends,
// and entities on tilted planes are flattened kind by kind after one
// question. Entities are opened for read and upgraded only to be changed.
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"

namespace kvn {
namespace drafttools {

// False for a null set or drawing. A member that is not an entity raises the
// wrong-class error: the caller's transaction takes the whole run back.
bool moveSelectionToElevation(const OdDbSelectionSet* set, OdDbDatabase* pDb, double newZ);

} // namespace drafttools
} // namespace kvn

#endif
