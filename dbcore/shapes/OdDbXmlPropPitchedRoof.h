#ifndef OD_DB_XML_PROP_PITCHED_ROOF_H
#define OD_DB_XML_PROP_PITCHED_ROOF_H
// The palette page of a pitched roof: the outline's discretisation deviation
// and one group per pitch record; edits go back through the roof's records.
#include "OdPropBase.h"

class OdDbXmlPropPitchedRoof : public OdPropBase
{
public:
  static OdPropBasePtr create();
  ODPROP_SOURCE_OVERRIDES;
};

#endif
