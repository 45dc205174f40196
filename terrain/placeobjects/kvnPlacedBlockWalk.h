#ifndef KVN_PLACED_BLOCK_WALK_H
#define KVN_PLACED_BLOCK_WALK_H

// Walks of the block a placed object shows: its entities and, through block
// references, the blocks nested in it, each with its world matrix.
#include "OdArray.h"
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"

#include <functional>

class OdDbEntity;
class OdRxClass;

// Calls visit for every unerased entity of the block and of the blocks nested
// in it, with the matrix that maps it into world coordinates; nesting deeper
// than kvnMaxBlockNesting is not followed.
constexpr int kvnMaxBlockNesting = 32;
void kvnWalkBlock(const OdDbObjectId& blockId, const OdGeMatrix3d& matrix,
                  const std::function<void(OdDbEntity*, const OdGeMatrix3d&)>& visit);
// The entities of the class in the block, nested ones included.
int kvnCountBlockEntities(const OdDbObjectId& blockId, const OdRxClass* cls);
// The cutting shapes of the block with their world matrices; their number.
int kvnCollectCuttingShapes(const OdDbObjectId& blockId, const OdGeMatrix3d& matrix, OdArray<OdDbObjectId>& ids,
                            OdArray<OdGeMatrix3d>& matrices);

#endif
