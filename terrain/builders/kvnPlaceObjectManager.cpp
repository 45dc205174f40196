/*
 * Keeps an owner entity's list of placed objects in step with the objects themselves through
 * filing, cloning, moving, adding, removing and erasing. The array m_placedObjects is the shared
 * state: its entries hold a link plus the last recorded point, normal and distance. Work on an
 * object goes through its link, opened by OpenPlaced, and then through kvnIPlacedObject, while
 * owner-specific steps go out through the pom_ virtuals. Those virtuals may change the list, so an
 * index or reference found before one must be looked up again after it. Two static helpers at the
 * end do the curve geometry and use no list state.
 */
#include "kvnPlaceObjectManager.h"

#include "IkvnConsole.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbIdMapping.h"
#include "TFilerBounds.h"
#include "kvnIPlacedObject.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>

#include <cmath>

// Just one of the two members is filled: the id for an object that already has one, otherwise the
// smart pointer, which keeps the object alive.
kvnObjectLink::kvnObjectLink(const OdDbObjectPtr& object)
{
  if (!object.isNull() && object->objectId().isValid())
    m_id = object->objectId();
  else
    m_object = object;
}

OdDbObjectId kvnObjectLink::objectId() const
{
  // The held object is asked first because it may have received an id after the link was made,
  // when m_id was still null.
  if (!m_object.isNull() && m_object->objectId().isValid())
    return m_object->objectId();
  return m_id;
}

OdDbObjectPtr kvnObjectLink::openObject(OdDb::OpenMode mode) const
{
  if (m_id.isValid())
    return m_id.openObject(mode);
  // The mode has no effect here: an object held by pointer is returned as it is.
  return m_object;
}

bool kvnObjectLink::isLive() const
{
  const OdDbObjectId id = objectId();
  return id.isValid() && !id.isErased();
}

namespace {

// A placed object behind a link, open in the mode; empty for a missing object or another class.
struct OpenPlaced
{
  // This smart pointer must live as long as placed is used, since placed is a bare pointer into
  // the same object. Keep the OpenPlaced in a named local, not a temporary.
  OdDbObjectPtr object;
  kvnIPlacedObject* placed = nullptr;

  OpenPlaced(const kvnObjectLink& link, OdDb::OpenMode mode)
  {
    try
    {
      object = link.openObject(mode);
    }
    catch (const OdError&)
    {
      // An object that does not open is no placed object.
    }
    placed = placedObjectOf(object.get());
  }
  OpenPlaced(const OdDbObjectId& id, OdDb::OpenMode mode) : OpenPlaced(kvnObjectLink(id), mode) {}
};

}

bool kvnPlaceObjectManager::pom_GetPosFromSavedParams(kvnIPlacedObject*, OdGePoint3d&, double&,
                                                      OdGeVector3d&) const
{
  throw OdError(eNotImplementedYet);
}

const OdDbObject* kvnPlaceObjectManager::ownerObject() const
{
  // The manager class has no OdDbObject base, so this casts across to the other base of the
  // complete owner object. The result is null when the owner has no such base.
  return dynamic_cast<const OdDbObject*>(this);
}

OdResult kvnPlaceObjectManager::dwgInPlacedObjects(OdDbDatabase* database, OdDbDwgFiler* filer)
{
  // Entries collect in a local array and reach the member only at the end, so each error return
  // leaves the current list whole.
  kvnPlacedObjectRefArray read;
  try
  {
    const OdInt32 version = filer->rdInt32();
    if (version > kListVersion)
      return eInvalidFileVersion;
    const OdInt32 count = filer->rdInt32();
    // The count comes from the record, so it is checked against the bytes an entry needs at least
    // before space is reserved. A version 2 entry takes 3 + 9 + 9 + 25 + 25 = 71 bytes, so a count
    // of 10 needs 710.
    if (!filerHoldsCount(filer, count, version >= 2 ? kEntryFiledBytes : kOldEntryFiledBytes))
      return eInvalidInput;
    read.reserve(odDbReserveForCount(count));
    for (OdInt32 i = 0; i < count; ++i)
    {
      if (version >= 2)
      {
        kvnPlacedObjectRef entry;
        // The entry version is read and dropped to keep the filer in position. The reads that
        // follow must stay in the order dwgOutPlacedObjects writes.
        filer->rdInt16();
        entry.distanceAlongOwner = filer->rdDouble();
        entry.object = kvnObjectLink(filer->rdSoftPointerId());
        entry.normal = filer->rdVector3d();
        entry.insertPoint = filer->rdPoint3d();
        read.push_back(entry);
        continue;
      }
      // The older form: one handle, the entry made from the object itself.
      const OdDbHandle handle = filer->rdDbHandle();
      OdDbDatabase* db = database ? database : filer->database();
      const OdDbObjectId id = db ? db->getOdDbObjectId(handle, false) : OdDbObjectId();
      // Handles that lead to no live placed object are passed over, so the list can end up shorter
      // than the filed count.
      if (!id.isValid() || id.isErased())
        continue;
      const OpenPlaced object(id, OdDb::kForRead);
      if (!object.placed)
        continue;
      kvnPlacedObjectRef entry;
      entry.object = kvnObjectLink(id);
      object.placed->placedInsertPoint(entry.insertPoint, entry.normal);
      entry.distanceAlongOwner = object.placed->filedDistanceAlongOwner();
      read.push_back(entry);
    }
  }
  catch (const OdError& e)
  {
    // A caught error must not come back as success, so a code of eOk is turned into eInvalidInput.
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  // A filer can also record a failure without throwing, so its status is checked before the list
  // is replaced.
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  m_placedObjects = read;
  return eOk;
}

void kvnPlaceObjectManager::dwgOutPlacedObjects(OdDbDwgFiler* filer) const
{
  filer->wrInt32(kListVersion);
  // The count is filed ahead of the entries, so the live ones are counted first. Both loops must
  // use the same test: with three entries and one erased, 2 is written and two entries follow.
  OdInt32 live = 0;
  for (const kvnPlacedObjectRef& entry : m_placedObjects)
    if (entry.object.isLive())
      ++live;
  filer->wrInt32(live);
  for (const kvnPlacedObjectRef& entry : m_placedObjects)
  {
    if (!entry.object.isLive())
      continue;
    filer->wrInt16(kEntryVersion);
    filer->wrDouble(entry.distanceAlongOwner);
    filer->wrSoftPointerId(entry.object.objectId());
    filer->wrVector3d(entry.normal);
    filer->wrPoint3d(entry.insertPoint);
  }
}

void kvnPlaceObjectManager::wblockClonePlacedObjects(OdDbIdMapping& mapping, bool primary)
{
  // The clones belong to the block that holds the owner's clone.
  OdDbBlockTableRecordPtr block;
  const OdDbObjectId ownerId = pom_getOwnerObjectId();
  if (ownerId.isValid())
  {
    OdDbObjectPtr owner = ownerId.openObject(OdDb::kForRead);
    if (!owner.isNull() && owner->ownerId().isValid())
      block = OdDbBlockTableRecord::cast(owner->ownerId().openObject(OdDb::kForWrite).get());
  }
  // When the owner id leads to no block, the block that holds this manager's own entity is used
  // instead.
  if (block.isNull())
  {
    const OdDbObject* self = ownerObject();
    if (self && self->ownerId().isValid())
      block = OdDbBlockTableRecord::cast(self->ownerId().openObject(OdDb::kForWrite).get());
  }
  for (kvnPlacedObjectRef& entry : m_placedObjects)
  {
    const OdDbObjectId key = entry.object.objectId();
    if (key.isNull())
      continue;
    OdDbIdPair pair(key);
    // An object the mapping already knows is not cloned again; the entry just takes the mapped id.
    if (mapping.compute(pair) && (pair.isCloned() || !pair.value().isNull()))
    {
      entry.object = kvnObjectLink(pair.value());
      continue;
    }
    OdDbObjectPtr source = entry.object.openObject(OdDb::kForRead);
    if (source.isNull())
      continue;
    OdDbObjectPtr clone = source->wblockClone(mapping, block.get(), primary);
    if (clone.isNull())
    {
      // No clone was returned, but the call may have entered a pair in the mapping, so it is asked
      // once more. Without a pair the entry keeps its old link.
      if (mapping.compute(pair))
        entry.object = kvnObjectLink(pair.value());
      continue;
    }
    OdDbEntityPtr cloneEntity = OdDbEntity::cast(clone.get());
    // The clone may already have been added to the block during wblockClone, and a second append
    // must be avoided.
    if (!block.isNull() && !cloneEntity.isNull() && !block->entityIds().contains(clone->objectId()))
    {
      cloneEntity->setOwnerId(OdDbObjectId());
      block->appendOdDbEntity(cloneEntity);
    }
    entry.object = kvnObjectLink(clone->objectId());
  }
}

OdResult kvnPlaceObjectManager::transformPlacedObjects(const OdGeMatrix3d& transform)
{
  IkvnConsole* console = getConsole();
  OdDbSelectionSetPtr selection = console ? console->workingSelectionSet(nullptr) : OdDbSelectionSetPtr();
  for (const kvnPlacedObjectRef& entry : m_placedObjects)
  {
    if (!entry.object.isLive())
      continue;
    // The running command transforms its own selection.
    const OdDbObjectId id = entry.object.objectId();
    // An object selected together with its owner would otherwise move twice: a shift of 5 would
    // carry it 10.
    if ((!selection.isNull() && selection->isMember(id)) || (console && console->commandTransformsObject(id)))
      continue;
    const OpenPlaced object(entry.object, OdDb::kForWrite);
    if (object.placed && object.placed->movesWithOwner())
      object.placed->moveWithOwner(transform);
  }
  return eOk;
}

void kvnPlaceObjectManager::refreshEntry(kvnPlacedObjectRef& entry, const kvnIPlacedObject& object) const
{
  object.placedInsertPoint(entry.insertPoint, entry.normal);
  if (const OdDbCurve* curve = dynamic_cast<const OdDbCurve*>(ownerObject()))
  {
    // A local takes the result, so when the curve gives no distance, by error code or by
    // exception, the entry keeps its earlier value.
    double distance = entry.distanceAlongOwner;
    try
    {
      if (curve->getDistAtPoint(entry.insertPoint, distance) == eOk)
        entry.distanceAlongOwner = distance;
    }
    catch (const OdError&)
    {
    }
  }
}

void kvnPlaceObjectManager::addPlacedObject(const OdDbObjectId& id)
{
  if (!id.isValid() || id.isErased())
    return;
  // An id already listed gets no second entry, but the linking, the event and the refresh below
  // still run for it.
  if (indexOf(id) == -1)
  {
    kvnPlacedObjectRef entry;
    entry.object = kvnObjectLink(id);
    m_placedObjects.push_back(entry);
  }
  const OpenPlaced object(id, OdDb::kForWrite);
  if (!object.placed)
    return;
  object.placed->linkToOwner(pom_getOwnerObjectId());
  pom_EventAddObject(object.placed);
  // The index is searched again because the event just called is owner code and may have added or
  // removed entries.
  const int index = indexOf(id);
  if (index >= 0)
    refreshEntry(m_placedObjects[unsigned(index)], *object.placed);
}

void kvnPlaceObjectManager::refreshPlacedObjectEntry(const OdDbObjectId& id)
{
  const int index = indexOf(id);
  if (index < 0)
    return;
  const OpenPlaced object(id, OdDb::kForRead);
  if (object.placed)
    refreshEntry(m_placedObjects[unsigned(index)], *object.placed);
}

void kvnPlaceObjectManager::removePlacedObject(const OdDbObjectId& id)
{
  if (!id.isValid() || id.isErased())
    return;
  const int index = indexOf(id);
  if (index < 0)
    return;
  // The entry goes before the object is unlinked and the owner told, so code run by those calls
  // sees a list without it.
  m_placedObjects.removeAt(unsigned(index));
  const OpenPlaced object(id, OdDb::kForWrite);
  if (!object.placed)
    return;
  object.placed->unlinkFromOwner();
  pom_EventRemoveObject(object.placed);
}

void kvnPlaceObjectManager::erasePlacedObjects()
{
  // The list is copied and emptied before the first erase, so anything that erase sets off finds
  // no entries left to handle.
  const kvnPlacedObjectRefArray entries = m_placedObjects;
  m_placedObjects.clear();
  for (const kvnPlacedObjectRef& entry : entries)
  {
    if (!entry.object.isLive())
      continue;
    // The guard sits inside the loop: one object that cannot be opened or erased does not stop the
    // rest.
    try
    {
      OdDbObjectPtr object = entry.object.openObject(OdDb::kForWrite);
      if (!object.isNull())
        object->erase(true);
    }
    catch (const OdError&)
    {
    }
  }
}

int kvnPlaceObjectManager::indexOf(const OdDbObjectId& id) const
{
  for (unsigned i = 0; i < m_placedObjects.size(); ++i)
    if (m_placedObjects[i].object.objectId() == id)
      return int(i);
  return -1;
}

OdDbObjectId kvnPlaceObjectManager::placedObjectIdAt(int index) const
{
  // A bad index gives a null id here, whereas pom_getObjectRef throws for the same index.
  if (index < 0 || index >= placedObjectCount())
    return OdDbObjectId();
  return m_placedObjects[unsigned(index)].object.objectId();
}

kvnPlacedObjectRef& kvnPlaceObjectManager::pom_getObjectRef(int index)
{
  if (index < 0 || index >= placedObjectCount())
    throw OdError(OD_T("index out of range pom_getObjectRef"));
  // The reference points into the array, so do not hold it across a call that adds or removes
  // entries.
  return m_placedObjects[unsigned(index)];
}

const kvnPlacedObjectRef& kvnPlaceObjectManager::pom_getObjectRef(int index) const
{
  if (index < 0 || index >= placedObjectCount())
    throw OdError(OD_T("index out of range pom_getObjectRef"));
  return m_placedObjects[unsigned(index)];
}

void kvnPlaceObjectManager::recalcPlacedObjects(bool reposition)
{
  // An owner's event may change the list: walk a copy of the ids.
  OdDbObjectIdArray ids;
  for (const kvnPlacedObjectRef& entry : m_placedObjects)
    if (entry.object.isLive())
      ids.push_back(entry.object.objectId());
  for (const OdDbObjectId& id : ids)
  {
    const OpenPlaced object(id, OdDb::kForWrite);
    if (object.placed)
      pom_EventRecalcObject(object.placed, reposition);
  }
}

// Entries are replaced one by one as the walk goes. On a false return, those before the failing
// entry already point to their copies.
bool kvnPlaceObjectManager::deepCopyPlacedObjects(const OdDbObjectId& ownerId)
{
  for (kvnPlacedObjectRef& entry : m_placedObjects)
  {
    if (!entry.object.isLive())
      return false;
    try
    {
      const OpenPlaced placed(entry.object, OdDb::kForRead);
      if (!placed.placed)
        return false;
      const OdDbObjectPtr& source = placed.object;
      OdDbEntityPtr copy = OdDbEntity::cast(source->clone().get());
      if (copy.isNull())
        return false;
      // The copy goes into the block of its source, which need not be the owner's block.
      const OdDbObjectId blockId = source->ownerId();
      if (!blockId.isValid() || blockId.isErased())
        return false;
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject(OdDb::kForWrite).get());
      if (block.isNull())
        return false;
      const OdDbObjectId newId = block->appendOdDbEntity(copy);
      if (!newId.isValid() || newId.isErased())
        return false;
      if (kvnIPlacedObject* copied = placedObjectOf(copy.get()))
        copied->linkToOwner(ownerId);
      // Only the link changes; distance, point and normal stay valid because the copy stands where
      // its source does.
      entry.object = kvnObjectLink(newId);
    }
    catch (const OdError&)
    {
      return false;
    }
  }
  return true;
}

bool kvnPlaceObjectManager::projectOnOwnerCurve(const Handle(Geom_Curve)& curve, const gp_Pnt& point,
                                                double& parameter, double& distance, double& height)
{
  parameter = 0.0;
  distance = 0.0;
  height = 0.0;
  if (curve.IsNull())
    return false;
  try
  {
    const double first = curve->FirstParameter(), last = curve->LastParameter();
    GeomAPI_ProjectPointOnCurve projection(point, curve, first, last);
    bool found = projection.NbPoints() > 0;
    // best means nothing until found is set, which is why the end test checks found first. On a
    // straight curve from x = 0 to 10, the point (13, 4) has no foot: the first end is taken at
    // about 13.6, then the last replaces it at 5.
    double best = found ? projection.LowerDistance() : 0.0;
    if (found)
      parameter = projection.LowerDistanceParameter();
    // A point beyond an end has no perpendicular foot: the nearer end holds it.
    for (const double end : {first, last})
      if (!Precision::IsInfinite(end) && (!found || point.Distance(curve->Value(end)) < best))
      {
        found = true;
        best = point.Distance(curve->Value(end));
        parameter = end;
      }
    if (!found)
      return false;
    // The nearest point is chosen in 3D, then lifted to the point's level so that distance is
    // purely horizontal. For the point (3, 4, 7) and nearest (3, 0, 2), height is 5 and distance
    // 4. Height is signed, negative below the curve, and must be taken before SetZ.
    gp_Pnt nearest = curve->Value(parameter);
    height = point.Z() - nearest.Z();
    nearest.SetZ(point.Z());
    distance = nearest.Distance(point);
    return true;
  }
  catch (const Standard_Failure&)
  {
    // The parameter may already be set when a later evaluation throws, so all three outputs go
    // back to zero.
    parameter = 0.0;
    distance = 0.0;
    height = 0.0;
    return false;
  }
}

void kvnPlaceObjectManager::sideDirectionAt(const Handle(Geom_Curve)& curve, double parameter, gp_Pnt& curvePoint,
                                            bool rightSide, gp_Vec& direction)
{
  // With a null curve both outputs keep the values the caller passed in.
  if (curve.IsNull())
    return;
  try
  {
    gp_Vec tangent;
    curve->D1(parameter, curvePoint, tangent);
    // The turn keeps the tangent's length, so the result is not a unit vector. A tangent (1, 0, 0)
    // gives (0, -1, 0) on the right and (0, 1, 0) on the left.
    direction = tangent.Rotated(gp_Ax1(curvePoint, gp_Dir(0.0, 0.0, 1.0)), rightSide ? -M_PI / 2.0 : M_PI / 2.0);
  }
  catch (const Standard_Failure&)
  {
    // A failed evaluation gives a zero vector, so callers must check its length before normalizing
    // it.
    direction = gp_Vec();
  }
}

bool isPlacedObjectOwner(const OdDbEntity* entity)
{
  // The cast looks at the complete object's type, so classes derived from an owner count too, and
  // a null entity answers false.
  return dynamic_cast<const kvnPlaceObjectManager*>(entity) != nullptr;
}

kvnPlaceObjectManager* placeObjectManagerOf(OdDbObject* object)
{
  return dynamic_cast<kvnPlaceObjectManager*>(object);
}
