#ifndef OD_DB_XML_PROP_HL_POINT_H
#define OD_DB_XML_PROP_HL_POINT_H

// The property source of help points: their point mode (a combo of the
// point-mode names) and their size, as ##0HLPNTMode and ##0HLPNTSize in the
// category ##CHLPNTHelpPointProperties.
#include "OdPropBase.h"
#include "OdPropSource.h"

class OdDbXmlPropHLPoint : public OdPropBase, public IPropBasePageInfo
{
public:
  static OdPropBasePtr create();
  ~OdDbXmlPropHLPoint() override;

  bool getPropertyValues(OdPropContext& root) const override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& images) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  const OdString& getDisplayName() const override;
  int getPageIndex() const override { return 10; }
};

#endif
