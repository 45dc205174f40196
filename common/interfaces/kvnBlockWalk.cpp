/*
 * Walks the entities of one block, or of a whole drawing's blocks, and hands them to a visitor.
 * Both public walks end in the recursive walk(), which carries transform and depth down by value
 * and shares one stop flag by reference across its levels. The drawing-wide walk first collects
 * the block ids, then gives each block a walk with a stop flag of its own.
 */
#include "kvnBlockWalk.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPlacementKey.h"
#include "OdDbSymbolTable.h"
#include "OdDbXRefMan.h"

#include <memory>

namespace {

void walk(const OdDbObjectId& blockId, const kvnBlockEntityVisitor& visit, bool nested, const OdGeMatrix3d& transform,
          int depth, bool& stop, OdDbPlacedBlocks* placed)
{
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject(OdDb::kForRead));
  if (block.isNull())
    return;
  // An attached drawing shows its model space.
  if (block->isFromExternalReference())
  {
    // Taken whether or not nested is set. When xrefDatabase() gives null nothing is visited, and
    // the depth test ends attachments that lead back to each other.
    if (OdDbDatabase* xref = OdDbXRefMan::xrefDatabase(block))
      if (depth < kvnBlockWalkDepthLimit)
        walk(xref->getModelSpaceId(), visit, nested, transform, depth + 1, stop, placed);
    return;
  }
  // A nested walk counts the entities of the blocks inside the first
  // reference's block, up to the budget the view draws; inside it, a block
  // placed again where it was is visited once.
  std::unique_ptr<OdDbNestedDrawBudget> budget;
  OdDbPlacedBlocks placedInside;
  if (nested && depth == 1)
  {
    // Lives until this depth-1 call returns, so it spans the deeper calls made from the loop
    // below.
    budget = std::make_unique<OdDbNestedDrawBudget>(block.get());
    placed = &placedInside;
  }
  else if (placed && !placed->first(OdDbPlacementMix().addPointer(blockId.stub()).add(transform).key()))
    return;
  for (OdDbObjectIteratorPtr it = block->newIterator(); !stop && !it->done(); it->step())
  {
    OdDbEntityPtr entity = it->entity(OdDb::kForRead);
    if (entity.isNull() || entity->isErased())
      continue;
    // A refusal leaves only this block's loop; stop stays false, so the callers go on with their
    // own next entity.
    if (nested && !OdDbNestedDrawBudget::take(depth))
      break;
    visit(entity, transform, stop);
    if (stop || !nested || depth >= kvnBlockWalkDepthLimit || !entity->isKindOf(OdDbBlockReference::desc()))
      continue;
    const OdDbBlockReference* reference = static_cast<const OdDbBlockReference*>(entity.get());
    // The inner placement applies first: the point (1,0,0) of a block placed at (10,0,0), inside a
    // block placed at (100,0,0), arrives at (111,0,0).
    walk(reference->blockTableRecord(), visit, nested, transform * reference->blockTransform(), depth + 1, stop,
         placed);
  }
}

} // namespace

void kvnForEachEntityInBlock(const OdDbObjectId& blockId,
                             const kvnBlockEntityVisitor& visit, bool nested)
{
  bool stop = false;
  walk(blockId, visit, nested, OdGeMatrix3d(), 0, stop, nullptr);
}

void kvnForEachEntity(OdDbDatabase* pDb, const std::function<void(OdDbEntity* entity, bool& stop)>& visit)
{
  if (!pDb)
    return;
  const kvnBlockEntityVisitor plain = [&visit](OdDbEntity* entity, const OdGeMatrix3d&, bool& stop) {
    visit(entity, stop);
  };
  for (const OdDbObjectId& block : kvnWalkedBlocks(pDb))
    kvnForEachEntityInBlock(block, plain, false);
}

std::vector<OdDbObjectId> kvnWalkedBlocks(OdDbDatabase* pDb)
{
  std::vector<OdDbObjectId> walked;
  if (!pDb)
    return walked;
  const OdDbObjectId model = pDb->getModelSpaceId();
  walked.push_back(model);
  if (OdDbSymbolTablePtr blocks = pDb->getBlockTableId().openObject())
    for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
      if (it->getRecordId() != model)
        walked.push_back(it->getRecordId());
  return walked;
}
