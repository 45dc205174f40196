/*
 * Walks the model space record with its iterator, and the record stays open in spaceMode while the
 * callbacks run.
 */
#include "kvnModelSpaceVisitor.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"

bool visitModelSpaceEntities(OdDbDatabase* pDb, const std::function<bool(OdDbEntity*)>& visit,
                             OdDb::OpenMode spaceMode)
{
  if (!pDb || !visit)
    return false;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject(spaceMode).get());
  if (space.isNull())
    return false;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr entity = it->entity(OdDb::kForRead);
    // An entry that gives no entity is skipped and does not turn the result false.
    if (entity.isNull())
      continue;
    if (!visit(entity.get()))
      return false;
  }
  return true;
}
