#ifndef OD_DB_BLOCK_ENTITY_WALK_H
#define OD_DB_BLOCK_ENTITY_WALK_H

// One walk over every entity of every block of a drawing.
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbObjectIterator.h"

// Calls visit with each entity (opened for read) until it answers true;
// true when one did. A drawing without a block table has no entities.
template <class Visit> bool oddbAnyBlockEntity(OdDbDatabase* pDb, Visit&& visit)
{
  OdDbSymbolTablePtr pBlocks = pDb->getBlockTableId().openObject();
  if (pBlocks.isNull())
    return false;
  for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(it->getRecord());
    if (pBlock.isNull())
      continue;
    for (OdDbObjectIteratorPtr e = pBlock->newIterator(); !e->done(); e->step())
    {
      OdDbEntityPtr pEnt = OdDbEntity::cast(e->objectId().openObject());
      if (!pEnt.isNull() && visit(pEnt.get()))
        return true;
    }
  }
  return false;
}

#endif
