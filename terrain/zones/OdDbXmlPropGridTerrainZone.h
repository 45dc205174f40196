#ifndef OD_DB_XML_PROP_GRID_TERRAIN_ZONE_H
#define OD_DB_XML_PROP_GRID_TERRAIN_ZONE_H

// The property sources of kvnDbGridTerrainZone: the zone's page and its Materials page.
#include "kvnZonePropSource.h"

class OdDbXmlPropGridTerrainZone : public kvnZonePropSource
{
public:
  static OdPropBasePtr createObject();

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyValues(OdPropContext& root) const override;
  const OdString& getDisplayName() const override;
};

class OdDbXmlPropGridTerrainZoneMaterial : public kvnSitePropPage<OdDbXmlPropGridTerrainZone, OdDbXmlPropGridTerrainZoneMaterial, 1, 50>
{
};

#endif
