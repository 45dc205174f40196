/*
 * Gives commands the active block, the UCS normal and a checked command context, and copies one
 * drawing's model space into another as a new block. The copy gathers the entity ids, adds an
 * empty block record, then clones the entities into it.
 */
#include "kvnDbCoreDrawing.h"

#include "kvnModelSpaceVisitor.h"

#include "kvnDimensionUtility.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbIdMapping.h"

OdDbObjectId kvnDbCoreDrawing::activeBlockTableRecord(OdDbDatabase* pDb)
{
  return ExCommandsUtils::activeBlockTableRecord(pDb);
}

OdGeVector3d kvnDbCoreDrawing::ucsNormal(OdDbDatabase* pDb) { return ExCommandsUtils::ucsNormal(pDb); }

OdDbObjectId kvnDbCoreDrawing::copyDrawingAsBlock(OdDbDatabase* pDb, OdDbDatabase* source, const OdString& blockName)
{
  if (!pDb || !source)
    return OdDbObjectId();
  OdDbObjectIdArray entities;
  visitModelSpaceEntities(source, [&entities](OdDbEntity* entity) {
    entities.append(entity->objectId());
    return true;
  });
  OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
  record->setName(blockName);
  OdDbObjectId id;
  {
    // The braces close the block table before the cloning starts.
    OdDbBlockTablePtr blocks = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    id = blocks->add(record);
  }
  // Closes the new record, so that the clone and the erase below can open it by id.
  record.release();
  try
  {
    OdDbIdMappingPtr mapping = OdDbIdMapping::createObject();
    source->wblockCloneObjects(entities, id, *mapping, OdDb::kDrcIgnore);
  }
  catch (...)
  {
    // Nothing half made stays in the drawing.
    id.safeOpenObject(OdDb::kForWrite)->erase();
    throw;
  }
  return id;
}

OdDbCommandContextPtr kvnDbCommandContextOf(OdEdCommandContext* pCmdCtx)
{
  // The cast gives null for a null context too, so both cases end in the throw.
  OdDbCommandContextPtr ctx = OdDbCommandContext::cast(pCmdCtx);
  if (ctx.isNull())
    throw OdError_NotThatKindOfClass(pCmdCtx ? pCmdCtx->isA() : nullptr, OdDbCommandContext::desc());
  return ctx;
}
