#ifndef KVN_EDIT_ROUTINES_H
#define KVN_EDIT_ROUTINES_H

// The copies of the edit commands: every selected entity cloned once per
// matrix, in order (entity 1 under matrices 1..m, then entity 2, ...). Each
// copy is a deep clone into its source's own block (so a copy in a layout
// stays there and owned objects such as extension dictionaries are copied,
// not shared), keeps its source's properties, gets the terrain modeller's
// link fixes when that module is loaded, and is transformed by its matrix.
// Callers run it inside a DatabaseTransactionScope and abort on false.
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdGeMatrix3d.h"

namespace kvn {
namespace drafttools {

// Ids that are not valid, erased, of another drawing or not entities are
// passed over. False when a clone is not made or a source's block does not
// open for write (the clones made before stay). The clones' ids are appended
// to made when given.
bool cloneByTransforms(const OdDbSelectionSet* set, const OdArray<OdGeMatrix3d>& transforms, OdDbDatabase* pDb,
                       OdDbObjectIdArray* made = nullptr);

// Above this many clones in one pass the application's progress window shows.
constexpr unsigned kCloneProgressThreshold = 10000;

} // namespace drafttools
} // namespace kvn

#endif
