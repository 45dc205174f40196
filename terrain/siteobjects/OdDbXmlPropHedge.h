#ifndef OD_DB_XML_PROP_HEDGE_H
#define OD_DB_XML_PROP_HEDGE_H

// The property sources of kvnDbHedge: the primary shows the hedge's parameters
// and its pages the further tabs (materials, bill of materials, spawner switch).
#include "kvnTerrainPages.h"

class OdDbXmlPropHedge : public OdPropBase, public IPropBasePageInfo, public IPropBasePageBimInfo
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
  mutable bool m_bForceBimDataPage = false;
};

class OdDbXmlPropHedgeMaterial : public OdDbXmlPropHedge
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 1; }
  int getPageIndex() const override { return 50; }
};

class OdDbXmlPropHedgeBillOfMaterial : public OdDbXmlPropHedge
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 2; }
  int getPageIndex() const override { return 60; }
};

class OdDbXmlPropHedgeSpawner : public OdDbXmlPropHedge
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 4; }
  int getPageIndex() const override { return 30; }
};

#endif
