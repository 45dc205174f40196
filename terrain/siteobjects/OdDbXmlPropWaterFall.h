#ifndef OD_DB_XML_PROP_WATER_FALL_H
#define OD_DB_XML_PROP_WATER_FALL_H

// The property sources of kvnDbWaterFall: the parameter page (0) and the
// Materials page (1); every accepted parameter rebuilds the waterfall.
#include "kvnSitePropSource.h"

class OdDbXmlPropWaterFall : public kvnSitePropSource
{
public:
  OdDbXmlPropWaterFall() : kvnSitePropSource(QT_TRANSLATE_NOOP("QObject", "WaterFall")) {}

  static OdPropBasePtr createObject();

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyValues(OdPropContext& root) const override;
};

class OdDbXmlPropWaterFallMaterial : public kvnSitePageOf<OdDbXmlPropWaterFall, OdDbXmlPropWaterFallMaterial, 1, 50>
{
};

#endif
