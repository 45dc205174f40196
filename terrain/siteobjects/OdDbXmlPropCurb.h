#ifndef OD_DB_XML_PROP_CURB_H
#define OD_DB_XML_PROP_CURB_H

// The property sources of kvnDbCurb: its parameters, its material slots, its
// bill of materials and its BIM data, each on a page of its own.
#include "kvnDbCurb.h"
#include "kvnSiteObjectPropSource.h"

class OdDbXmlPropCurb : public kvnSiteObjectPropSourceOf<kvnDbCurb, OdDbXmlPropCurb, OdDb::kForRead>
{
public:
  OdDbXmlPropCurb() : kvnSitePropSourceOn(QT_TRANSLATE_NOOP("QObject", "Curb")) {}


protected:
  bool entityPossibleValues(kvnDbCurbPtr& curb, const OdString& path, OdStringArray& values,
                            OdStringArray& icons) const override;
  bool setEntityValue(kvnDbCurbPtr& curb, const OdString& path, const OdString& value, Action_t& action) override;
  bool writeEntityPage(kvnDbCurbPtr& curb, OdPropContext& root) const override;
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
