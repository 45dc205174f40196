#ifndef OD_DB_XML_PROP_2D_RECT_H
#define OD_DB_XML_PROP_2D_RECT_H
// The rectangle's page: shape, position with its four vertices, area and perimeter.
#include "OdPropBase.h"

class OdDbXmlProp2dRect : public OdPropBase
{
public:
  static OdPropBasePtr create();
  ODPROP_SOURCE_OVERRIDES;
};

#endif
