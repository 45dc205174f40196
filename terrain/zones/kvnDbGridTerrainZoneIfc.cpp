// The grid terrain zone's IFC project members: one building element proxy.
#include "kvnDbGridTerrainZone.h"

void kvnDbGridTerrainZone::setOwnerId(OdDbObjectId ownerId)
{
  if (!ifcTakeOwner(ownerId))
    return;
  kvnTerrainXSplineParent::setOwnerId(ownerId);
  ifcOwnerChanged(ownerId);
}

kvnSiteEntityIfcMembers::Texts kvnDbGridTerrainZone::ifcTexts() const
{
  const kvnSiteEntityIfcData& d = *m_ifcData;
  return Texts{ d.guid, d.name, d.description, d.objectType, d.tag };
}

OdResult kvnDbGridTerrainZone::subClose()
{
  const OdResult res = kvnTerrainXSplineParent::subClose();
  if (database() && !database()->isDatabaseLoading())
    ifcClosed(isUndoing());
  return res;
}

OdResult kvnDbGridTerrainZone::subErase(bool erasing)
{
  assertWriteEnabled();
  const OdResult res = kvnTerrainXSplineParent::subErase(erasing);
  if (res == eOk)
    ifcErased(erasing);
  return res;
}
