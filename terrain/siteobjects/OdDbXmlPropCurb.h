#ifndef OD_DB_XML_PROP_CURB_H
#define OD_DB_XML_PROP_CURB_H

// The property sources of kvnDbCurb: its parameters, its material slots and its
// bill of materials, each on a page of its own (the BIM page waits for the
// curb's BIM part).
#include "kvnTerrainPages.h"

class OdDbXmlPropCurb : public OdPropBase, public IPropBasePageInfo, public IPropBasePageBimInfo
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

class OdDbXmlPropCurbMaterial : public OdDbXmlPropCurb
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 1; }
  int getPageIndex() const override { return 50; }
};

class OdDbXmlPropCurbBillOfMaterial : public OdDbXmlPropCurb
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 2; }
  int getPageIndex() const override { return 60; }
};

class OdDbXmlPropCurbBimData : public OdDbXmlPropCurb
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 7; }
  int getPageIndex() const override { return 70; }
};

#endif
