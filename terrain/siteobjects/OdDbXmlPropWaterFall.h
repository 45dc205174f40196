#ifndef OD_DB_XML_PROP_WATER_FALL_H
#define OD_DB_XML_PROP_WATER_FALL_H

// The property sources of kvnDbWaterFall: the parameter page (0) and the
// Materials page (1); every accepted parameter rebuilds the waterfall.
#include "kvnDbWaterFall.h"
#include "kvnSiteObjectPropSource.h"

class OdDbXmlPropWaterFall
  : public kvnSiteObjectPropSourceOf<kvnDbWaterFall, OdDbXmlPropWaterFall, OdDb::kForWrite, kvnSitePropSource>
{
public:
  OdDbXmlPropWaterFall() : kvnSitePropSourceOn(QT_TRANSLATE_NOOP("QObject", "WaterFall")) {}

protected:
  bool setEntityValue(kvnDbWaterFallPtr& fall, const OdString& path, const OdString& value, Action_t& action) override;
  bool writeEntityPage(kvnDbWaterFallPtr& fall, OdPropContext& root) const override;
};

class OdDbXmlPropWaterFallMaterial : public kvnSitePageOf<OdDbXmlPropWaterFall, OdDbXmlPropWaterFallMaterial, 1, 50>
{
};

#endif
