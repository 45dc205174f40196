// A block's sub-entities and explodes: through the instances of its representations.
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbSubentPath.h"
#include "OdGeMatrix3d.h"

OdDbEntityPtr kvnDbXBlock::subSubentPtr(const OdDbFullSubentPath& path) const
{
  assertReadEnabled();
  if (path.subentId().type() != OdDb::kClassSubentType)
    return OdDbEntityPtr();
  int r = int(OdInt32(path.subentId().index() & 0xFFFFFFFF)) - 1;
  if (r < 0)
    r = lastRepresentation();
  if (r >= kRepresentations)
    return OdDbEntityPtr();
  const RepresentationType type = RepresentationType(r);
  OdDbBlockReferencePtr instance = getInstanceForRepresentation(type, true, r <= 2);
  if (instance.isNull())
    return OdDbEntityPtr();
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setDatabaseDefaults(database());
  reference->setBlockTableRecord(instance->blockTableRecord());
  reference->transformBy(OdGeMatrix3d::scaling(getScaleForRepr(type, true)));
  reference->transformBy(instance->blockTransform());
  return reference;
}

OdResult kvnDbXBlock::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  OdDbObjectIdArray seen;
  for (int r = 0; r < kRepresentations; ++r) {
    OdDbBlockReferencePtr instance = getInstanceForRepresentation(RepresentationType(r), false, false);
    if (instance.isNull() || seen.contains(instance->objectId()))
      continue;
    seen.append(instance->objectId());
    entitySet.append(instance);
  }
  return eOk;
}

OdResult kvnDbXBlock::explodeRepresentationToBlock(RepresentationType r, OdDbBlockTableRecord* pBlockRecord,
                                                   OdDbObjectIdArray* pIds)
{
  assertReadEnabled();
  if (!pBlockRecord)
    return eNullPtr;
  if (!pBlockRecord->isWriteEnabled())
    pBlockRecord->upgradeOpen();
  OdDbBlockReferencePtr instance = getInstanceForRepresentation(r, false, false);
  if (instance.isNull())
    return eOk;
  OdDbBlockReferencePtr copy = OdDbBlockReference::cast(instance->clone().get());
  if (copy.isNull())
    return eOk;
  const OdDbObjectId id = pBlockRecord->appendOdDbEntity(copy);
  if (pIds)
    pIds->append(id);
  return eOk;
}
