#ifndef OD_DB_XML_PROP_DEVIDER_H
#define OD_DB_XML_PROP_DEVIDER_H

// The property source of dividers: the number of parts (HLED_Number), the
// segment length (HLEP_Len) and the arc option (HLED_ArcSegment) in the
// category HLED_Options. An edit rebuilds the marks.
#include "OdPropBase.h"

class OdDbXmlPropDevider : public OdPropBase
{
public:
  static OdPropBasePtr create();
  ~OdDbXmlPropDevider() override;

  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
};

#endif
