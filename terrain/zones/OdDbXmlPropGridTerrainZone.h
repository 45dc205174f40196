/*
 * Declares the source that reads and edits a grid zone's own values, and a Materials source built
 * on it.
 */
#ifndef OD_DB_XML_PROP_GRID_TERRAIN_ZONE_H
#define OD_DB_XML_PROP_GRID_TERRAIN_ZONE_H

// The property sources of kvnDbGridTerrainZone: the zone's page and its Materials page.
#include "kvnDbGridTerrainZone.h"
#include "kvnSitePropSource.h"

class OdDbXmlPropGridTerrainZone
  : public kvnSitePropSourceOf<kvnDbGridTerrainZone, OdDbXmlPropGridTerrainZone>
{
public:
  OdDbXmlPropGridTerrainZone() : kvnSitePropSourceOf(QT_TRANSLATE_NOOP("QObject", "Grid Zone")) {}

protected:
  bool setEntityValue(kvnDbGridTerrainZonePtr& zone, const OdString& path, const OdString& value,
                      Action_t& action) override;
  bool writeOwnPage(kvnDbGridTerrainZonePtr& zone, OdPropContext& root) const override;
};

// The body stays empty because the parent's setEntityValue already passes names that are not grid
// keys on to applyMaterialEdit.
class OdDbXmlPropGridTerrainZoneMaterial
  : public kvnSitePropPage<OdDbXmlPropGridTerrainZone, OdDbXmlPropGridTerrainZoneMaterial, 1, 50>
{
};

#endif
