#ifndef OD_DB_XML_PROP_OBJECTS_LEGEND_H
#define OD_DB_XML_PROP_OBJECTS_LEGEND_H

// The property sources of kvnObjectsLegend: the primary shows the entity and its pages
// the further tabs. The content of each group comes with the entity; until
// then the source has nothing to show.
#include "kvnTerrainPages.h"

class OdDbXmlPropObjectsLegend : public OdPropBase
{
public:
  static OdPropBasePtr createObject();

  bool getPropertyValues(OdPropContext& root) const override;
};

#endif
