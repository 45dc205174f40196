// The building's IFC project members: one building element proxy "Building".
#include "kvnDbBuilding.h"

void kvnDbBuilding::setOwnerId(OdDbObjectId ownerId)
{
  ifcSetOwner<kvnTerrainXSplineParent>(*this, ownerId);
}

kvnSiteEntityIfcMembers::Texts kvnDbBuilding::ifcTexts() const
{
  return ifcTextsOf(*m_ifcData);
}
