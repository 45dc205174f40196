#ifndef KVN_PLACED_BLOCK_WALK_H
#define KVN_PLACED_BLOCK_WALK_H

// Walks of the block a placed object shows: its entities and, through block
// references, the blocks nested in it, each with its world matrix.
#include "OdArray.h"
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"

#include "OdResult.h"
#include "OdSmartPtr.h"
#include "OdString.h"

#include <functional>
#include <utility>
#include <vector>

class OdDbBlockReference;
class OdDbEntity;
class OdRxClass;
class kvnDbFbxSceneWrapper;
class kvnDbPolyMesh;

// Calls visit for every unerased entity of the block and of the blocks nested
// in it, with the matrix that maps it into world coordinates; a content block
// is entered through its instance for the drawing's current representation
// (an external reference through its drawing's model space); nesting deeper
// than kvnMaxBlockNesting is not followed.
constexpr int kvnMaxBlockNesting = 32;
void kvnWalkBlock(const OdDbObjectId& blockId, const OdGeMatrix3d& matrix,
                  const std::function<void(OdDbEntity*, const OdGeMatrix3d&)>& visit);
// The entities of the class in the block, nested ones included.
int kvnCountBlockEntities(const OdDbObjectId& blockId, const OdRxClass* cls);
// The cutting shapes of the block with their world matrices; their number.
int kvnCollectCuttingShapes(const OdDbObjectId& blockId, const OdGeMatrix3d& matrix, OdArray<OdDbObjectId>& ids,
                            OdArray<OdGeMatrix3d>& matrices);

// The geometry a reference shows through the navigation representation of
// its multi-representation blocks: each mesh, each FBX scene and each other
// entity (a solid, a site object: what it draws) once, in the order first
// met, with every placement it was met at; the name of the last
// multi-representation block met (empty without one). External references
// are walked in their drawing's model space. Nested references
// deeper than kvnMaxNavigationNesting and a block met again on its own path
// are not followed.
struct kvnNavigationGeometry
{
  std::vector<std::pair<OdSmartPtr<kvnDbPolyMesh>, std::vector<OdGeMatrix3d>>> meshes;
  std::vector<std::pair<OdSmartPtr<kvnDbFbxSceneWrapper>, std::vector<OdGeMatrix3d>>> scenes;
  std::vector<std::pair<OdSmartPtr<OdDbEntity>, std::vector<OdGeMatrix3d>>> others;
  OdString blockName;
};
constexpr int kvnMaxNavigationNesting = 64;
// eNullObjectId, with nothing collected, when a reference met has a missing or erased block.
OdResult kvnCollectNavigationGeometry(const OdDbBlockReference* reference, kvnNavigationGeometry& geometry);

#endif
