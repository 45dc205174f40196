// The patio's IFC project members: one building element proxy "Patio".
#include "kvnDbPatio.h"

kvnSiteEntityIfcMembers::Texts kvnDbPatio::ifcTexts() const
{
  const kvnPatiosIfcData& d = *m_filed.ifc;
  return Texts{ d.GlobalId.text(), d.Name, d.Description, d.ObjectType, d.Tag };
}
