#ifndef OD_DB_XML_PROP_CONSTRAIN_CURVE_H
#define OD_DB_XML_PROP_CONSTRAIN_CURVE_H

// The property sources of kvnDbConstrainCurve: the primary shows the entity and its pages
// the further tabs. The content of each group comes with the entity; until
// then the source has nothing to show.
#include "kvnTerrainPages.h"

class OdDbXmlPropConstrainCurve : public OdPropBase
{
public:
  static OdPropBasePtr createObject();

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;
};

#endif
