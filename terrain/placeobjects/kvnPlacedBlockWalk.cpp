/*
 * Walks block contents through nested references in two ways. The recursive walk calls a visitor
 * for each entity and quietly skips what it cannot open; counting and cutting-shape collection are
 * visitors on top of it. The navigation collector uses its own work stack instead, groups repeated
 * entities with their placements, and gives up with an error on a missing block. In both, matrices
 * are multiplied outermost first.
 */
#include "kvnPlacedBlockWalk.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbObjectIterator.h"
#include "OdDbXRefMan.h"
#include "kvnDbCuttingShape.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"

#include <algorithm>
#include <unordered_map>

namespace {

void walk(const OdDbObjectId& blockId, const OdGeMatrix3d& matrix,
          const std::function<void(OdDbEntity*, const OdGeMatrix3d&)>& visit, int depth)
{
  // Depth starts at 0, so blocks at depths 0 to 32 are walked. This limit is also what ends the
  // recursion when a block contains itself.
  if (depth > kvnMaxBlockNesting || !blockId.isValid() || blockId.isErased())
    return;
  OdDbBlockTableRecordPtr block;
  try
  {
    block = OdDbBlockTableRecord::cast(blockId.openObject(OdDb::kForRead).get());
  }
  catch (const OdError&)
  {
    return;
  }
  if (block.isNull())
    return;
  // An external reference's entities are the model space of its drawing.
  if (block->isFromExternalReference())
  {
    OdDbDatabase* attached = OdDbXRefMan::xrefDatabase(block);
    block = attached ? OdDbBlockTableRecord::cast(attached->getModelSpaceId().openObject(OdDb::kForRead).get())
                     : OdDbBlockTableRecordPtr();
    if (block.isNull())
      return;
  }
  for (OdDbObjectIteratorPtr it = block->newIterator(true, true); !it->done(); it->step(true, true))
  {
    OdDbEntityPtr entity = it->entity(OdDb::kForRead);
    if (entity.isNull())
      continue;
    // The visit comes before the descent, so a reference is itself reported, with the matrix of
    // the block holding it and without its own transform.
    visit(entity.get(), matrix);
    OdGeMatrix3d m = matrix;
    // A content block shows the instance of the drawing's current representation, scaled about its origin.
    if (kvnDbXBlock* xblock = kvnDbXBlock::cast(entity.get()).get())
    {
      const kvnDbXBlock::RepresentationType type =
        kvnOdDbXBlocksManager::currentRepresentationType(xblock->database(), 0);
      OdSmartPtr<OdDbBlockReference> instance;
      try
      {
        instance = xblock->getInstanceForRepresentation(type, true, false);
      }
      catch (const OdError&)
      {
      }
      // Without an instance the content block has been visited but is not entered.
      if (instance.isNull())
        continue;
      // The scaling stands left of the instance's transform, so it also scales the instance's
      // offset: with scale 2 and an instance at x = 3, the nested origin lands at x = 6 before the
      // outer matrix applies.
      m = matrix * OdGeMatrix3d::scaling(xblock->getScaleForRepr(type, true));
      // From here the instance is handled like an ordinary reference; it is not passed to visit
      // itself.
      entity = instance;
    }
    if (OdDbBlockReference* reference = OdDbBlockReference::cast(entity.get()).get())
      walk(reference->blockTableRecord(), m * reference->blockTransform(), visit, depth + 1);
  }
}

}

void kvnWalkBlock(const OdDbObjectId& blockId, const OdGeMatrix3d& matrix,
                  const std::function<void(OdDbEntity*, const OdGeMatrix3d&)>& visit)
{
  walk(blockId, matrix, visit, 0);
}

int kvnCountBlockEntities(const OdDbObjectId& blockId, const OdRxClass* cls)
{
  int count = 0;
  // Counts occurrences: a block holding one match and referenced twice adds 2. Derived classes
  // count too.
  kvnWalkBlock(blockId, OdGeMatrix3d::kIdentity, [&](OdDbEntity* entity, const OdGeMatrix3d&) {
    if (entity->isKindOf(cls))
      ++count;
  });
  return count;
}

int kvnCollectCuttingShapes(const OdDbObjectId& blockId, const OdGeMatrix3d& matrix, OdArray<OdDbObjectId>& ids,
                            OdArray<OdGeMatrix3d>& matrices)
{
  int count = 0;
  kvnWalkBlock(blockId, matrix, [&](OdDbEntity* entity, const OdGeMatrix3d& m) {
    if (!entity->isKindOf(kvnDbCuttingShape::desc()))
      return;
    // Both arrays are appended to in step, so they stay parallel only if they had equal lengths on
    // entry. A shape reached through two references appears twice, with different matrices.
    ids.push_back(entity->objectId());
    matrices.push_back(m);
    ++count;
  });
  return count;
}

namespace {

// Adds a placement of the item, its entry made when first met.
template <class T>
void addPlacement(std::vector<std::pair<OdSmartPtr<T>, std::vector<OdGeMatrix3d>>>& list,
                  std::unordered_map<OdDbStub*, size_t>& index, T* item, const OdGeMatrix3d& placement)
{
  // emplace keeps an existing index. For items A, B, A the list gets A at 0 and B at 1, and the
  // third call adds a second placement to A.
  const auto found = index.emplace(static_cast<OdDbStub*>(item->objectId()), list.size());
  if (found.second)
    list.emplace_back(OdSmartPtr<T>(item), std::vector<OdGeMatrix3d>());
  list[found.first->second].second.push_back(placement);
}

// One reference still to be expanded; matrix is that of the block holding it, before the
// reference's own transform.
struct NavigationWork
{
  OdGeMatrix3d matrix;
  OdSmartPtr<OdDbBlockReference> reference;
  // The blocks the reference lies in, outermost first.
  std::vector<OdDbObjectId> path;
};

} // namespace

OdResult kvnCollectNavigationGeometry(const OdDbBlockReference* reference, kvnNavigationGeometry& geometry)
{
  kvnNavigationGeometry found;
  std::unordered_map<OdDbStub*, size_t> meshIndex, sceneIndex, otherIndex;
  std::vector<NavigationWork> work;
  work.push_back(NavigationWork{ OdGeMatrix3d::kIdentity, OdSmartPtr<OdDbBlockReference>(reference), {} });
  while (!work.empty())
  {
    // Taken from the back, so of several nested references in a block the last one met is expanded
    // first, which decides the order of the results.
    NavigationWork item = std::move(work.back());
    work.pop_back();
    const OdDbObjectId blockId = item.reference->blockTableRecord();
    if (blockId.isNull() || blockId.isErased())
      return eNullObjectId;
    // The path belongs to one branch, so a block used by two sibling references is still walked
    // for both; only a repeat along the same branch is dropped, without an error.
    if (std::find(item.path.begin(), item.path.end(), blockId) != item.path.end() ||
        int(item.path.size()) >= kvnMaxNavigationNesting)
      continue;
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject(OdDb::kForRead).get());
    if (block.isNull())
      return eNullObjectId;
    // An external reference's entities are the model space of its drawing.
    if (block->isFromExternalReference())
    {
      OdDbDatabase* attached = OdDbXRefMan::xrefDatabase(block);
      block = attached ? OdDbBlockTableRecord::cast(attached->getModelSpaceId().openObject(OdDb::kForRead).get())
                       : OdDbBlockTableRecordPtr();
      if (block.isNull())
        return eNullObjectId;
    }
    const OdGeMatrix3d m = item.matrix * item.reference->blockTransform();
    std::vector<OdDbObjectId> path = item.path;
    // For an external reference this is the id of the referencing record, not of the model space,
    // because the cycle test compares blockTableRecord ids.
    path.push_back(blockId);
    for (OdDbObjectIteratorPtr it = block->newIterator(true, true); !it->done(); it->step(true, true))
    {
      OdDbEntityPtr entity = it->entity(OdDb::kForRead);
      if (entity.isNull())
        continue;
      if (OdDbBlockReference* nested = OdDbBlockReference::cast(entity.get()).get())
        work.push_back(NavigationWork{ m, OdSmartPtr<OdDbBlockReference>(nested), path });
      else if (kvnDbXBlock* xblock = kvnDbXBlock::cast(entity.get()).get())
      {
        OdSmartPtr<OdDbBlockReference> instance =
          xblock->getInstanceForRepresentation(kvnDbXBlock::kNavigation3D, false, false);
        // The representation's drawing is scaled about the block's origin, as it draws.
        if (!instance.isNull())
          work.push_back(NavigationWork{
            m * OdGeMatrix3d::scaling(xblock->getScaleForRepr(kvnDbXBlock::kNavigation3D, true)), instance, path });
        // Recorded even when there is no navigation instance, and overwritten by each later
        // content block.
        found.blockName = xblock->getName();
      }
      else if (kvnDbPolyMesh* mesh = kvnDbPolyMesh::cast(entity.get()).get())
        addPlacement(found.meshes, meshIndex, mesh, m);
      else if (kvnDbFbxSceneWrapper* scene = kvnDbFbxSceneWrapper::cast(entity.get()).get())
        addPlacement(found.scenes, sceneIndex, scene, m);
      else if (!entity->isKindOf(kvnDbCuttingShape::desc()))
        addPlacement(found.others, otherIndex, entity.get(), m);
    }
  }
  // Assigned only on success, so an early error return leaves the caller's geometry as it was.
  geometry = std::move(found);
  return eOk;
}
