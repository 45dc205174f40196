#ifndef OD_DB_XML_PROP_STAIR_H
#define OD_DB_XML_PROP_STAIR_H

// The property sources of kvnDbStair, one per tab: the eight parameters (0),
// Materials (1) and BoM (2). A parameter edit rebuilds the stair at once.
#include "kvnDbStair.h"
#include "kvnSitePropSource.h"

class OdDbXmlPropStair : public kvnSitePropSourceOn<kvnDbStair, OdDbXmlPropStair>
{
public:
  OdDbXmlPropStair() : kvnSitePropSourceOn(QT_TRANSLATE_NOOP("QObject", "Stair")) {}

protected:
  bool setEntityValue(kvnDbStairPtr& stair, const OdString& path, const OdString& value, Action_t& action) override;
  bool writeEntityPage(kvnDbStairPtr& stair, OdPropContext& root) const override;
};

class OdDbXmlPropStairMaterial : public kvnSitePropPage<OdDbXmlPropStair, OdDbXmlPropStairMaterial, 1, 50>
{
};

class OdDbXmlPropStairBillOfMaterial : public kvnSitePropPage<OdDbXmlPropStair, OdDbXmlPropStairBillOfMaterial, 2, 60>
{
};

#endif
