#ifndef OD_DB_XML_PROP_WATER_FALL_H
#define OD_DB_XML_PROP_WATER_FALL_H

// The property sources of kvnDbWaterFall: the parameter page (0) and the
// Materials page (1); every accepted parameter rebuilds the waterfall.
#include "kvnTerrainPages.h"

class OdDbXmlPropWaterFall : public OdPropBase, public IPropBasePageInfo
{
public:
  static OdPropBasePtr createObject();

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;
  // The group the source stands for: 0 for the entity's own properties.
  virtual int getPageId() const;
  const OdString& getDisplayName() const override;
  int getPageIndex() const override;

protected:
  mutable OdString m_displayName;
};

class OdDbXmlPropWaterFallMaterial : public OdDbXmlPropWaterFall
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 1; }
  int getPageIndex() const override { return 50; }
};

#endif
