// The IFC project members of Patio: one building element proxy.
#include "kvnDbPatio.h"

kvnSiteEntityIfcMembers::Texts kvnDbPatio::ifcTexts() const
{
  const kvnPatiosIfcData& d = *m_filed.ifc;
  return Texts{ d.GlobalId.text(), d.Name, d.Description, d.ObjectType, d.Tag };
}
