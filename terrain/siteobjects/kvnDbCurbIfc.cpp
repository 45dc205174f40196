// The curb's BIM and IFC project members: its BIM wall identity and one
// building element proxy "Curb".
#include "kvnDbCurb.h"

#include "kvnBimTypes.h"

#include <algorithm>

void kvnDbCurb::setOwnerId(OdDbObjectId ownerId)
{
  if (!ifcTakeOwner(ownerId))
    return;
  kvnTerrainXSplineParent::setOwnerId(ownerId);
  const kvn::bim::GlobalId& id = getGlobalId();
  if (std::all_of(id.begin(), id.end(), [](char c) { return c == 0; }))
    setGlobalId(kvn::bim::generateGloballyUniqueId());
  ifcOwnerChanged(ownerId);
}

kvnSiteEntityIfcMembers::Texts kvnDbCurb::ifcTexts() const
{
  const kvnSiteEntityIfcData& d = *m_ifc;
  return Texts{ d.guid, d.name, d.description, d.objectType, d.tag };
}
