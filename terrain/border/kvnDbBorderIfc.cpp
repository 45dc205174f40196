// The border's IFC project members: the terrain as one building element proxy.
#include "kvnDbBorder.h"

#include "kvnIfcBuildingProxy.h"

void kvnDbBorder::setOwnerId(OdDbObjectId ownerId)
{
  ifcSetOwner<kvnTerrainXSplineParent>(*this, ownerId);
}

kvnSiteEntityIfcMembers::Texts kvnDbBorder::ifcTexts() const
{
  return Texts{ m_ifc.guid, m_ifc.name, m_ifc.description, m_ifc.objectType, m_ifc.tag };
}

void kvnDbBorder::ifcBorderUndone()
{
  const OdDbObjectId project = kvn::ifc::currentDefaultProjectId();
  if (!project.isNull() && kvn::ifc::isAddedDwgIdButNoDaiId(project, objectId()))
  {
    // Deferred: a terrain build inside the undo's close would open what the undo restores.
    requestTerrainBuild(database(), objectId());
    return;
  }
  ifcClosed(true);
}
