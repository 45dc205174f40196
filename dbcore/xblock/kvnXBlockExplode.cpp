// A block's sub-entities and explodes: through the instances of its
// representations. Sub-entities read only; explodes make missing instances.
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbSubentPath.h"
#include "OdGeMatrix3d.h"

#include <QString>

#include <vector>

// Hands a block out as plain block references: one representation as a sub-entity, or all of them
// when exploded. The work goes through the instance held for a representation, and because several
// representations can share one, the two whole-block explodes remember the ids already met.
// explodeToBlock gives the instances themselves away and then clears the block's ids, while
// explodeRepresentationToBlock appends a clone and leaves the block its own.
OdDbEntityPtr kvnDbXBlock::subSubentPtr(const OdDbFullSubentPath& path) const
{
  assertReadEnabled();
  if (path.subentId().type() != OdDb::kClassSubentType)
    return OdDbEntityPtr();
  // The low 32 bits are read as a signed number counted from one: index 1 is representation 0,
  // while index 0 gives -1 and so means the representation shown last.
  int r = int(OdInt32(path.subentId().index() & 0xFFFFFFFF)) - 1;
  if (r < 0)
    r = lastRepresentation();
  if (r >= kRepresentations)
    return OdDbEntityPtr();
  const RepresentationType type = RepresentationType(r);
  // Reads only, like drawing: the instance made already, else the plan's.
  OdDbBlockReferencePtr instance = existingInstance(type);
  if (instance.isNull() && type != kCAD2D)
    instance = existingInstance(kCAD2D);
  if (instance.isNull())
    return OdDbEntityPtr();
  // The answer is a new reference that is not added to the database here; the instance itself
  // stays as it is.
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
    // No fallback, so a representation without an instance adds nothing, and no visibility sync,
    // so what the block shows stays the same.
    OdDbBlockReferencePtr instance = getInstanceForRepresentation(RepresentationType(r), false, false);
    if (instance.isNull() || seen.contains(instance->objectId()))
      continue;
    seen.append(instance->objectId());
    entitySet.append(instance);
  }
  return eOk;
}

OdResult kvnDbXBlock::explodeToBlock(OdDbBlockTableRecord* pBlockRecord, OdDbObjectIdArray* pIds)
{
  assertReadEnabled();
  if (!pBlockRecord || !pIds)
    return eNullPtr;
  kvnOdDbXBlocksManager::writeLogLine(QStringLiteral("explodeToBlock xBlockName: ") + m_name.toQString());
  OdDbObjectIdArray handed;
  // Runs parallel to handed: entry i is the transform for id i. A shared instance keeps the scale
  // of the first representation that met it.
  std::vector<OdGeMatrix3d> drawnAt;
  for (int r = 0; r < kRepresentations; ++r) {
    OdDbBlockReferencePtr instance = getInstanceForRepresentation(RepresentationType(r), true, false);
    if (!instance.isNull() && !handed.contains(instance->objectId()))
    {
      handed.append(instance->objectId());
      drawnAt.push_back(OdGeMatrix3d::scaling(getScaleForRepr(RepresentationType(r), true)) *
                        instance->blockTransform());
    }
  }
  if (handed.isEmpty())
    return eOk;
  if (!pBlockRecord->isWriteEnabled())
    pBlockRecord->upgradeOpen();
  // On failure the method leaves before any transform or stored id is changed, and pIds gets
  // nothing.
  const OdResult res = pBlockRecord->assumeOwnershipOf(handed);
  if (res != eOk)
    return res;
  // Each at the size the block drew it: its scale with the representation's
  // unit in the drawing's.
  for (unsigned i = 0; i < handed.size(); ++i)
  {
    OdDbBlockReferencePtr instance = OdDbBlockReference::cast(handed[i].openObject(OdDb::kForWrite).get());
    if (!instance.isNull())
      instance->setBlockTransform(drawnAt[i]);
  }
  pIds->append(handed);
  // The instances are the record's now: the block makes new ones when asked.
  for (OdDbObjectId& id : m_instanceIds)
    if (handed.contains(id))
      id = OdDbObjectId();
  m_instancesRequested = false;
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
  // The clone goes to the record, so the block's instance keeps its owner and its transform.
  OdDbBlockReferencePtr copy = OdDbBlockReference::cast(instance->clone().get());
  if (copy.isNull())
    return eOk;
  // At the size the block draws it: its scale with the representation's unit
  // in the drawing's.
  copy->setBlockTransform(OdGeMatrix3d::scaling(getScaleForRepr(r, true)) * instance->blockTransform());
  const OdDbObjectId id = pBlockRecord->appendOdDbEntity(copy);
  if (pIds)
    pIds->append(id);
  return eOk;
}
