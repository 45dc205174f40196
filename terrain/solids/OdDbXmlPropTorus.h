#ifndef OD_DB_XML_PROP_TORUS_H
#define OD_DB_XML_PROP_TORUS_H

// The property sources of kvnDbTorus: the primary shows the entity and its pages
// the further tabs. The content of each group comes with the entity; until
// then the sources have nothing to show.
#include "kvnTerrainPages.h"

class OdDbXmlPropTorus : public OdPropBase, public IPropBasePageInfo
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

class OdDbXmlPropTorusMaterial : public OdDbXmlPropTorus
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 1; }
  int getPageIndex() const override { return 50; }
};

#endif
