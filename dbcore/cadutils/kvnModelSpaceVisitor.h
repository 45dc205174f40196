#ifndef KVN_MODEL_SPACE_VISITOR_H
#define KVN_MODEL_SPACE_VISITOR_H

// Hands every entity of a drawing's model space, opened for read and in the
// record's order, to a callback; entities inside block definitions are not
// visited.
#include "OdDb.h"
#include "OdDbEntity.h"

#include <functional>

class OdDbDatabase;

// False as soon as the callback answers false, and without a database or a
// model space that opens in the mode; true when every entity was visited.
bool visitModelSpaceEntities(OdDbDatabase* pDb, const std::function<bool(OdDbEntity*)>& visit,
                             OdDb::OpenMode spaceMode = OdDb::kForRead);

#endif
