#ifndef OD_DB_XML_PROP_STAIR_H
#define OD_DB_XML_PROP_STAIR_H

// The property sources of kvnDbStair, one per tab: the eight parameters (0),
// Materials (1) and BoM (2). A parameter edit rebuilds the stair at once.
#include "kvnSitePropSource.h"

class OdDbXmlPropStair : public kvnSitePropSource
{
public:
  OdDbXmlPropStair() : kvnSitePropSource(QT_TRANSLATE_NOOP("QObject", "Stair")) {}
  static OdPropBasePtr createObject();

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;
};

class OdDbXmlPropStairMaterial : public OdDbXmlPropStair
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 1; }
  int getPageIndex() const override { return 50; }
};

class OdDbXmlPropStairBillOfMaterial : public OdDbXmlPropStair
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 2; }
  int getPageIndex() const override { return 60; }
};

#endif
