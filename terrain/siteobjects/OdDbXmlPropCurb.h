#ifndef OD_DB_XML_PROP_CURB_H
#define OD_DB_XML_PROP_CURB_H

// The property sources of kvnDbCurb: its parameters, its material slots and its
// bill of materials, each on a page of its own (the BIM page waits for the
// curb's BIM part).
#include "kvnSiteObjectPropSource.h"

class OdDbXmlPropCurb : public kvnSiteObjectPropSource
{
public:
  OdDbXmlPropCurb() : kvnSiteObjectPropSource(QT_TRANSLATE_NOOP("QObject", "Curb")) {}

  static OdPropBasePtr createObject();

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;
};

class OdDbXmlPropCurbMaterial : public kvnSiteObjectPropPage<OdDbXmlPropCurb, OdDbXmlPropCurbMaterial, 1, 50>
{
};

class OdDbXmlPropCurbBillOfMaterial : public kvnSiteObjectPropPage<OdDbXmlPropCurb, OdDbXmlPropCurbBillOfMaterial, 2, 60>
{
};

class OdDbXmlPropCurbBimData : public kvnSiteObjectPropPage<OdDbXmlPropCurb, OdDbXmlPropCurbBimData, 7, 70>
{
};

#endif
