// The pool's IFC project members: one building element proxy "SwimPool".
#include "kvnDbSwimPool.h"

kvnSiteEntityIfcMembers::Texts kvnDbSwimPool::ifcTexts() const
{
  const std::shared_ptr<kvnDbSwimPoolIfcData> d = ifcData();
  if (!d)
    return Texts();
  return Texts{ d->guid, d->name, d->description, d->objectType, d->tag };
}

void kvnDbSwimPool::setOwnerId(OdDbObjectId ownerId)
{
  // The base also hands the owner on to the outline's sources: always.
  kvnDbPolyShape::setOwnerId(ownerId);
  if (ifcTakeOwner(ownerId))
    ifcOwnerChanged(ownerId);
}

OdResult kvnDbSwimPool::subErase(bool erasing)
{
  const OdResult res = kvnDbPolyShape::subErase(erasing);
  if (res == eOk)
    ifcErased(erasing);
  return res;
}
