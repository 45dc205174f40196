// The building's IFC project members: one building element proxy "Building".
#include "kvnDbBuilding.h"

void kvnDbBuilding::setOwnerId(OdDbObjectId ownerId)
{
  if (!ifcTakeOwner(ownerId))
    return;
  kvnTerrainXSplineParent::setOwnerId(ownerId);
  ifcOwnerChanged(ownerId);
}

kvnSiteEntityIfcMembers::Texts kvnDbBuilding::ifcTexts() const
{
  const kvnDbBuildingIfcData& d = *m_ifcData;
  return Texts{ d.guid, d.name, d.description, d.objectType, d.tag };
}
