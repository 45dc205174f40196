// The combined zone's IFC record: it takes the offset zone's members under its own key.
#include "kvnDbXZone.h"

kvnSiteEntityIfcMembers::Texts kvnDbXZone::ifcTexts() const
{
  const kvnSiteEntityIfcData& d = *m_xzoneIfcData;
  return Texts{ d.guid, d.name, d.description, d.objectType, d.tag };
}
