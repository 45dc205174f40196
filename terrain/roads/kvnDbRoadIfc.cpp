// The road's IFC project members: one building element proxy "Road".
#include "kvnDbRoad.h"

void kvnDbRoad::setOwnerId(OdDbObjectId ownerId)
{
  ifcSetOwner<kvnTerrainXSplineParent>(*this, ownerId);
}

kvnSiteEntityIfcMembers::Texts kvnDbRoad::ifcTexts() const
{
  return ifcTextsOf(*m_ifcData);
}

OdResult kvnDbRoad::subErase(bool erasing)
{
  assertWriteEnabled();
  // The base erase decides; the project's bookkeeping follows it.
  return ifcAfterErase(kvnTerrainXSplineParent::subErase(erasing), erasing);
}
