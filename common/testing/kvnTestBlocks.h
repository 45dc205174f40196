#ifndef KVN_TEST_BLOCKS_H
#define KVN_TEST_BLOCKS_H

// Blocks a test builds in a drawing: a new block, an entity added to a block
// with the drawing's defaults, a reference to a block at an offset.
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbSymbolTable.h"

namespace kvn {
namespace testing {

inline OdDbObjectId newBlock(OdDbDatabase* pDb, const OdString& name)
{
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(name);
  return OdDbSymbolTablePtr(pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(block);
}

inline OdDbObjectId appendTo(const OdDbObjectId& blockId, OdDbEntity* entity)
{
  OdDbBlockTableRecordPtr block = blockId.safeOpenObject(OdDb::kForWrite);
  entity->setDatabaseDefaults(blockId.database());
  return block->appendOdDbEntity(entity);
}

inline OdDbObjectId referenceIn(const OdDbObjectId& into, const OdDbObjectId& blockId, const OdGeVector3d& at)
{
  OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
  ref->setBlockTableRecord(blockId);
  ref->setPosition(OdGePoint3d::kOrigin + at);
  return appendTo(into, ref);
}

} // namespace testing
} // namespace kvn

#endif
