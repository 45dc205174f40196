#ifndef OD_DB_XML_PROP_HEDGE_H
#define OD_DB_XML_PROP_HEDGE_H

// The property sources of kvnDbHedge: the primary shows the hedge's parameters
// and its pages the further tabs (materials, bill of materials, spawner switch).
#include "kvnSiteObjectPropSource.h"

class OdDbXmlPropHedge : public kvnSiteObjectPropSource
{
public:
  OdDbXmlPropHedge() : kvnSiteObjectPropSource(QT_TRANSLATE_NOOP("QObject", "Hedge")) {}

  static OdPropBasePtr createObject();

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;
};

class OdDbXmlPropHedgeMaterial : public kvnSiteObjectPropPage<OdDbXmlPropHedge, OdDbXmlPropHedgeMaterial, 1, 50>
{
};

class OdDbXmlPropHedgeBillOfMaterial : public kvnSiteObjectPropPage<OdDbXmlPropHedge, OdDbXmlPropHedgeBillOfMaterial, 2, 60>
{
};

class OdDbXmlPropHedgeSpawner : public kvnSiteObjectPropPage<OdDbXmlPropHedge, OdDbXmlPropHedgeSpawner, 4, 30>
{
};

#endif
