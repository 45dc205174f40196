#ifndef OD_DB_XML_PROP_RADIAL_TERRAIN_ZONE_H
#define OD_DB_XML_PROP_RADIAL_TERRAIN_ZONE_H

// The property sources of kvnDbRadialTerrainZone: the zone's page and its Materials page.
#include "kvnZonePropSource.h"

class OdDbXmlPropRadialTerrainZone : public kvnZonePropSource
{
public:
  static OdPropBasePtr createObject();

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyValues(OdPropContext& root) const override;
  const OdString& getDisplayName() const override;
};

class OdDbXmlPropRadialTerrainZoneMaterial : public kvnSitePropPage<OdDbXmlPropRadialTerrainZone, OdDbXmlPropRadialTerrainZoneMaterial, 1, 50>
{
};

#endif
