#ifndef OD_DB_XML_PROP_POND_H
#define OD_DB_XML_PROP_POND_H

// The property sources of kvnDbPond, one per page: the pond (its four values,
// one depth per outline point, the inner steps with their add and remove
// buttons), Materials and BoM. The four values rebuild the pond when it is
// closed; point depths and inner steps rebuild it at once.
#include "kvnTerrainPages.h"

class OdDbXmlPropPond : public OdPropBase, public IPropBasePageInfo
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
  // A linear value in the drawing's format; throws when it cannot be read.
  double parseDistance(const OdString& value) const;

  mutable OdString m_displayName;
};

class OdDbXmlPropPondMaterial : public OdDbXmlPropPond
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 1; }
  int getPageIndex() const override { return 50; }
};

class OdDbXmlPropPondBillOfMaterial : public OdDbXmlPropPond
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 2; }
  int getPageIndex() const override { return 60; }
};

#endif
