/*
 * Keeps a point and a direction tied to an owner entity, a road or a junction, and drops the tie
 * once the owner no longer bears it out. A refresh leaves a road's values as stored, while a
 * junction rewrites the record itself. The filer methods share one field order.
 */
#include "kvnRoadJoinPointData.h"

#include "kvnDbRoad.h"
#include "kvnDbRoadJunction.h"
#include "kvnFieldEntityUnitTransform.h"

#include "OdDbFiler.h"
#include "OdGeMatrix3d.h"

void kvnRoadJoinPointData::clear()
{
  // point and direction keep their old values, so check isValid before using them.
  valid = false;
  end = 0;
  ownerId = OdDbObjectId();
}

bool kvnRoadJoinPointData::isValid() const
{
  // end counts from 1; the 0 left by clear means no end.
  return valid && end > 0 && ownerId.isValid();
}

void kvnRoadJoinPointData::refresh()
{
  if (!isValid()) {
    clear();
    return;
  }
  OdDbObjectPtr owner = ownerId.openObject(OdDb::kForRead);
  if (owner.isNull() || !(owner->isKindOf(kvnDbRoad::desc()) || owner->isKindOf(kvnDbRoadJunction::desc())))
  {
    clear();
    return;
  }
  // A junction's arm as it stands now; an arm no longer built detaches the record.
  if (kvnDbRoadJunction* junction = kvnDbRoadJunction::cast(owner.get()).get())
  {
    junction->UpdateRoadJoinPointData(*this);
    if (!valid)
      clear();
  }
}

void kvnRoadJoinPointData::transformBy(const OdGeMatrix3d& xform)
{
  if (!isValid())
    return;
  point.transformBy(xform);
  // A vector takes no translation: a move by (10, 0, 0) shifts point but leaves direction as it
  // was.
  direction.transformBy(xform);
}

void kvnRoadJoinPointData::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  point.set(units.convertDistance(point.x), units.convertDistance(point.y), units.convertDistance(point.z));
}

void kvnRoadJoinPointData::dwgOutFields(OdDbDwgFiler* pFiler) const
{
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
  // Reads in the order dwgOutFields writes, the leading integer skipped.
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
