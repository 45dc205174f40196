#ifndef OD_DB_XML_PROP_HEDGE_H
#define OD_DB_XML_PROP_HEDGE_H

// The property sources of kvnDbHedge: the primary shows the hedge's parameters
// and its pages the further tabs (materials, bill of materials, spawner switch, BIM data).
#include "kvnDbHedge.h"
#include "kvnSiteObjectPropSource.h"

class OdDbXmlPropHedge : public kvnSiteObjectPropSourceOf<kvnDbHedge, OdDbXmlPropHedge, OdDb::kForWrite>
{
public:
  OdDbXmlPropHedge() : kvnSitePropSourceOn(QT_TRANSLATE_NOOP("QObject", "Hedge")) {}


protected:
  bool entityPossibleValues(kvnDbHedgePtr& hedge, const OdString& path, OdStringArray& values,
                            OdStringArray& icons) const override;
  bool setEntityValue(kvnDbHedgePtr& hedge, const OdString& path, const OdString& value, Action_t& action) override;
  bool writeEntityPage(kvnDbHedgePtr& hedge, OdPropContext& root) const override;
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

class OdDbXmlPropHedgeBimData : public kvnSiteObjectPropPage<OdDbXmlPropHedge, OdDbXmlPropHedgeBimData, 7, 70>
{
};

#endif
