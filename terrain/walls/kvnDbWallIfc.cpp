// The garden wall's IFC project members: the wall body's record.
#include "kvnDbWall.h"

kvnSiteEntityIfcMembers::Texts kvnDbWall::ifcTexts() const
{
  const kvnDbWallIfcData& d = *m_wallIfcData;
  return Texts{ d.globalId.text(), d.name, d.description, d.objectType, d.tag };
}
