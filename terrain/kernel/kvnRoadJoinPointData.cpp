/*
 * Keeps one join point record in step with the object that owns it, and moves, converts and files
 * it. The owner is held by id only, so refresh opens it and asks its kind's join point capability
 * for the current state.
 */
#include "kvnRoadJoinPointData.h"

#include "kvnIRoadJoinPoints.h"
#include "kvnFieldEntityUnitTransform.h"

#include "OdDbFiler.h"
#include "OdGeMatrix3d.h"

// The point and direction keep their last values; only validity, end and owner are reset.
void kvnRoadJoinPointData::clear()
{
  valid = false;
  end = 0;
  ownerId = OdDbObjectId();
}

bool kvnRoadJoinPointData::isValid() const
{
  return valid && end > 0 && ownerId.isValid();
}

void kvnRoadJoinPointData::refresh()
{
  if (!isValid()) {
    clear();
    return;
  }
  OdDbObjectPtr owner = ownerId.openObject(OdDb::kForRead);
  // Only an object of a kind that offers join points owns one.
  const kvnIRoadJoinPoints* joins = kvnSiteKinds::capabilityOf<kvnIRoadJoinPoints>(owner.get());
  if (owner.isNull() || !joins)
  {
    clear();
    return;
  }
  // A kind whose join points move (a junction's arms) refreshes the record; one it no longer offers detaches it.
  joins->refresh(owner.get(), *this);
  // The kind marks a lost join point by dropping valid alone; clearing removes the stale end and
  // owner too.
  if (!valid)
    clear();
}

void kvnRoadJoinPointData::transformBy(const OdGeMatrix3d& xform)
{
  if (!isValid())
    return;
  point.transformBy(xform);
  direction.transformBy(xform);
}

void kvnRoadJoinPointData::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  // Only the point is a length in drawing units; the direction stays as it is.
  point.set(units.convertDistance(point.x), units.convertDistance(point.y), units.convertDistance(point.z));
}

void kvnRoadJoinPointData::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  // dwgInFields reads these fields in the same order, so both must change together.
  pFiler->wrInt32(0);
  pFiler->wrBool(valid);
  pFiler->wrInt32(end);
  pFiler->wrDouble(point.x);
  pFiler->wrDouble(point.y);
  pFiler->wrDouble(point.z);
  pFiler->wrSoftPointerId(ownerId);
  pFiler->wrVector3d(direction);
}

void kvnRoadJoinPointData::dwgInFields(OdDbDwgFiler* pFiler)
{
  kvnRoadJoinPointData read;
  pFiler->rdInt32();
  read.valid = pFiler->rdBool();
  read.end = pFiler->rdInt32();
  read.point.x = pFiler->rdDouble();
  read.point.y = pFiler->rdDouble();
  read.point.z = pFiler->rdDouble();
  read.ownerId = pFiler->rdSoftPointerId();
  read.direction = pFiler->rdVector3d();
  *this = read;
}
