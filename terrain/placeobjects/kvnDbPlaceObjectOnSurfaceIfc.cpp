// The placed object's IFC project members: one building element proxy.
#include "kvnDbPlaceObjectOnSurface.h"

void kvnDbPlaceObjectOnSurface::setOwnerId(OdDbObjectId ownerId)
{
  if (!ifcTakeOwner(ownerId))
    return;
  OdDbBlockReference::setOwnerId(ownerId);
  ifcOwnerChanged(ownerId);
}

OdResult kvnDbPlaceObjectOnSurface::subClose()
{
  const OdResult res = OdDbBlockReference::subClose();
  if (database() && !database()->isDatabaseLoading())
    ifcClosed(isUndoing());
  return res;
}

kvnSiteEntityIfcMembers::Texts kvnDbPlaceObjectOnSurface::ifcTexts() const
{
  const kvnSiteEntityIfcData& d = *m_ifc;
  return Texts{ d.guid, d.name, d.description, d.objectType, d.tag };
}
