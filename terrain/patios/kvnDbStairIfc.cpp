// The stair's IFC project members: one building element proxy "Stair".
#include "kvnDbStair.h"

kvnSiteEntityIfcMembers::Texts kvnDbStair::ifcTexts() const
{
  const kvnPatiosIfcData& d = *m_filed.ifc;
  return Texts{ d.GlobalId.text(), d.Name, d.Description, d.ObjectType, d.Tag };
}
