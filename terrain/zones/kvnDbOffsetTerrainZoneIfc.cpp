// The IFC project members of the offset terrain zone: one building element proxy.
#include "kvnDbOffsetTerrainZone.h"

void kvnDbOffsetTerrainZone::setOwnerId(OdDbObjectId ownerId)
{
  if (!ifcTakeOwner(ownerId))
    return;
  kvnTerrainXSplineParent::setOwnerId(ownerId);
  ifcOwnerChanged(ownerId);
}

kvnSiteEntityIfcMembers::Texts kvnDbOffsetTerrainZone::ifcTexts() const
{
  const kvnSiteEntityIfcData& d = *m_ifcData;
  return Texts{ d.guid, d.name, d.description, d.objectType, d.tag };
}

OdResult kvnDbOffsetTerrainZone::subClose()
{
  const OdResult res = kvnTerrainXSplineParent::subClose();
  if (database() && !database()->isDatabaseLoading())
    ifcClosed(isUndoing());
  return res;
}
