/*
 * Declares the source for a radial zone's own values and a Materials source derived from it, both
 * using the shared page templates.
 */
#ifndef OD_DB_XML_PROP_RADIAL_TERRAIN_ZONE_H
#define OD_DB_XML_PROP_RADIAL_TERRAIN_ZONE_H

// The property sources of kvnDbRadialTerrainZone: the zone's page and its Materials page.
#include "kvnDbRadialTerrainZone.h"
#include "kvnSitePropSource.h"

class OdDbXmlPropRadialTerrainZone
  : public kvnSitePropSourceOf<kvnDbRadialTerrainZone, OdDbXmlPropRadialTerrainZone>
{
public:
  OdDbXmlPropRadialTerrainZone() : kvnSitePropSourceOf(QT_TRANSLATE_NOOP("QObject", "Radial Zone")) {}

protected:
  bool setEntityValue(kvnDbRadialTerrainZonePtr& zone, const OdString& path, const OdString& value,
                      Action_t& action) override;
  bool writeOwnPage(kvnDbRadialTerrainZonePtr& zone, OdPropContext& root) const override;
};

// Needs no members: the inherited setEntityValue sends names other than the zone's own keys to
// applyMaterialEdit.
class OdDbXmlPropRadialTerrainZoneMaterial
  : public kvnSitePropPage<OdDbXmlPropRadialTerrainZone, OdDbXmlPropRadialTerrainZoneMaterial, 1, 50>
{
};

#endif
