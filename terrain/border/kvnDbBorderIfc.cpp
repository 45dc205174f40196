// The border's IFC project members: the terrain as one building element proxy.
#include "kvnDbBorder.h"

#include "kvnIfcBuildingProxy.h"

void kvnDbBorder::setOwnerId(OdDbObjectId ownerId)
{
  ifcSetOwner<kvnTerrainXSplineParent>(*this, ownerId);
}

kvnSiteEntityIfcMembers::Texts kvnDbBorder::ifcTexts() const
{
  return Texts{ OdAnsiString(m_ifcGlobalId), m_ifcName, m_ifcDescription, m_ifcObjectType, m_ifcTag };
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
