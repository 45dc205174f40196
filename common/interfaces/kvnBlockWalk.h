#ifndef KVN_BLOCK_WALK_H
#define KVN_BLOCK_WALK_H
// A walk over a block's entities as the application offers it to modules.
#include "OdDbEntity.h"
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"

#include <functional>
#include <vector>

// Nesting deeper than this is not followed.
constexpr int kvnBlockWalkDepthLimit = 64;

using kvnBlockEntityVisitor = std::function<void(OdDbEntity* entity, const OdGeMatrix3d& transform, bool& stop)>;

// Visits the block's entities that are not erased, from the start, with the
// transform of the references above them (identity at the top); with nested,
// a block reference's block right after the reference (inside the first
// reference's block, once at each transform); an attached drawing's
// block walks that drawing's model space. A visitor that sets
// stop ends the walk at every level. Nothing for an id of another object.
void kvnForEachEntityInBlock(const OdDbObjectId& blockId, const kvnBlockEntityVisitor& visit, bool nested);
// Model space first, then every other block definition once, none entered
// through its references; a stop ends the walk of that block.
void kvnForEachEntity(OdDbDatabase* pDb, const std::function<void(OdDbEntity* entity, bool& stop)>& visit);
// The blocks kvnForEachEntity walks, in its order.
std::vector<OdDbObjectId> kvnWalkedBlocks(OdDbDatabase* pDb);

#endif
