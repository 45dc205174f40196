#ifndef OD_DB_XML_PROP_WALL_H
#define OD_DB_XML_PROP_WALL_H

// The property sources of kvnDbWall: the primary shows the entity and its pages
// the further tabs. The content of each group comes with the entity; until
// then the sources have nothing to show.
#include "kvnSitePageOf.h"
#include "kvnTerrainPages.h"

class OdDbXmlPropWall : public OdPropBase, public IPropBasePageInfo, public IPropBasePageBimInfo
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
  void setForceBimDataPageIndex(bool force) override { m_bForceBimDataPage = force; }

protected:
  mutable OdString m_displayName;
  bool m_bForceBimDataPage = false;
};

class OdDbXmlPropWallMaterial : public kvnSitePageOf<OdDbXmlPropWall, OdDbXmlPropWallMaterial, 1, 50>
{
};

class OdDbXmlPropWallBillOfMaterial : public kvnSitePageOf<OdDbXmlPropWall, OdDbXmlPropWallBillOfMaterial, 2, 60>
{
};

class OdDbXmlPropWallBimData : public kvnSitePageOf<OdDbXmlPropWall, OdDbXmlPropWallBimData, 7, 70>
{
};

#endif
