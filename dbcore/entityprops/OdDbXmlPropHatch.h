#ifndef OD_DB_XML_PROP_HATCH_H
#define OD_DB_XML_PROP_HATCH_H
// The hatch page: area and placement, style and type, the pattern or the
// gradient with its colours, and the background colour. An edit is made on a
// normalised copy that takes the hatch's place only when it is complete.
#include "OdPropBase.h"

class OdDbXmlPropHatch : public OdPropBase
{
public:
  static OdPropBasePtr createObject();

  ODPROP_SOURCE_CHOICE_OVERRIDES;
};

// Registers the hatch page for "OdDbHatch" and "AcDbHatch", and removes it.
class ExDbHatchProperties
{
public:
  static void registerEntityPropertiesSource();
  static void unregisterEntityPropertiesSource();
};

#endif
