/*
 * Walks the block table and hands each entity, opened for read, to a callback. The pointer is held
 * only while the callback runs.
 */
#include "kvnDrawingEntities.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbObjectIterator.h"
#include "OdDbSymbolTable.h"

namespace {

void visitBlock(const OdDbObjectId& blockId, const std::function<void(OdDbEntity*)>& visit)
{
  // The cast gives null for an id that opens as something else, and such a block is passed over.
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(blockId.openObject(OdDb::kForRead).get());
  if (pBlock.isNull())
    return;
  for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr pEntity = it->entity(OdDb::kForRead);
    if (!pEntity.isNull() && !pEntity->isErased())
      visit(pEntity.get());
  }
}

} // namespace

void kvnForEachDrawingEntity(OdDbDatabase* pDb, const std::function<void(OdDbEntity*)>& visit)
{
  if (!pDb)
    return;
  const OdDbObjectId model = pDb->getModelSpaceId();
  visitBlock(model, visit);
  OdDbSymbolTablePtr pBlocks = OdDbSymbolTable::cast(pDb->getBlockTableId().openObject(OdDb::kForRead).get());
  if (pBlocks.isNull())
    return;
  // The block table lists model space as well; without this test its entities would come twice.
  for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step())
    if (it->getRecordId() != model)
      visitBlock(it->getRecordId(), visit);
}
