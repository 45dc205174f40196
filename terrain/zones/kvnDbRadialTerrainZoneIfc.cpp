// The radial terrain zone's IFC project members: one building element proxy.
#include "kvnDbRadialTerrainZone.h"

void kvnDbRadialTerrainZone::setOwnerId(OdDbObjectId ownerId)
{
  if (!ifcTakeOwner(ownerId))
    return;
  kvnTerrainXSplineParent::setOwnerId(ownerId);
  ifcOwnerChanged(ownerId);
}

kvnSiteEntityIfcMembers::Texts kvnDbRadialTerrainZone::ifcTexts() const
{
  const kvnSiteEntityIfcData& d = *m_ifcData;
  return Texts{ d.guid, d.name, d.description, d.objectType, d.tag };
}

OdResult kvnDbRadialTerrainZone::subErase(bool erasing)
{
  assertWriteEnabled();
  const OdResult res = kvnTerrainXSplineParent::subErase(erasing);
  if (res == eOk)
    ifcErased(erasing);
  return res;
}
