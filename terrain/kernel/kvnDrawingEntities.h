#ifndef KVN_DRAWING_ENTITIES_H
#define KVN_DRAWING_ENTITIES_H

// Every entity of a drawing, block by block: model space first, then every
// other block table record in table order; erased entities skipped, block
// references not entered, so an entity of a block definition comes once.
#include "OdDbDatabase.h"
#include "OdDbEntity.h"

#include <functional>

void kvnForEachDrawingEntity(OdDbDatabase* pDb, const std::function<void(OdDbEntity*)>& visit);

#endif
