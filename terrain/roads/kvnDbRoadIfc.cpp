// The road's IFC project members: one building element proxy "Road".
#include "kvnDbRoad.h"

void kvnDbRoad::setOwnerId(OdDbObjectId ownerId)
{
  if (!ifcTakeOwner(ownerId))
    return;
  kvnTerrainXSplineParent::setOwnerId(ownerId);
  ifcOwnerChanged(ownerId);
}

kvnSiteEntityIfcMembers::Texts kvnDbRoad::ifcTexts() const
{
  const kvnSiteEntityIfcData& d = *m_ifcData;
  return Texts{ d.guid, d.name, d.description, d.objectType, d.tag };
}

OdResult kvnDbRoad::subErase(bool erasing)
{
  assertWriteEnabled();
  // The base erase decides; the project's bookkeeping follows it.
  const OdResult res = kvnTerrainXSplineParent::subErase(erasing);
  if (res == eOk)
    ifcErased(erasing);
  return res;
}
