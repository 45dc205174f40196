#ifndef KVN_DB_BIM_SPATIAL_PROPS_H
#define KVN_DB_BIM_SPATIAL_PROPS_H

// The property pages of the BIM project, site, building and storey: a tab
// control whose "Base" tab holds the general entries, the nested address and the
// placement, with empty property and quantity set tabs for the IFC kit. Paths
// are the page's names from the root down; paths a page does not know answer false.
#include "OdPropBase.h"

class kvnDbBimProjectXmlProp : public OdPropBase
{
public:
  ~kvnDbBimProjectXmlProp() override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  // Also makes this source the project's current page.
  void setObjectStub(OdDbStub* object) override;
};

class kvnDbBimSiteXmlProp : public OdPropBase
{
public:
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
};

class kvnDbBimBuildingXmlProp : public OdPropBase
{
public:
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
};

class kvnDbBimBuildingStoreyXmlProp : public OdPropBase
{
public:
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
};

// The factories the BIM module registers under the class names.
OdPropBasePtr kvnDbBimProjectXmlPropFactory();
OdPropBasePtr kvnDbBimSiteXmlPropFactory();
OdPropBasePtr kvnDbBimBuildingXmlPropFactory();
OdPropBasePtr kvnDbBimBuildingStoreyXmlPropFactory();

#endif
