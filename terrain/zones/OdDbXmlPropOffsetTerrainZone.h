/*
 * Declares the source that edits an offset zone's rings together, and a Materials source that
 * inherits its code.
 */
#ifndef OD_DB_XML_PROP_OFFSET_TERRAIN_ZONE_H
#define OD_DB_XML_PROP_OFFSET_TERRAIN_ZONE_H

// The property sources of kvnDbOffsetTerrainZone: the zone's page and its Materials page.
#include "kvnDbOffsetTerrainZone.h"
#include "kvnSitePropSource.h"

class OdDbXmlPropOffsetTerrainZone
  : public kvnSitePropSourceOf<kvnDbOffsetTerrainZone, OdDbXmlPropOffsetTerrainZone>
{
public:
  OdDbXmlPropOffsetTerrainZone() : kvnSitePropSourceOf(QT_TRANSLATE_NOOP("QObject", "OffsetZone")) {}

protected:
  bool setEntityValue(kvnDbOffsetTerrainZonePtr& zone, const OdString& path, const OdString& value,
                      Action_t& action) override;
  bool writeOwnPage(kvnDbOffsetTerrainZonePtr& zone, OdPropContext& root) const override;
};

// Nothing is overridden here: names that are none of the three ring keys already reach
// applyMaterialEdit in the parent's setEntityValue.
class OdDbXmlPropOffsetTerrainZoneMaterial
  : public kvnSitePropPage<OdDbXmlPropOffsetTerrainZone, OdDbXmlPropOffsetTerrainZoneMaterial, 1, 50>
{
};

#endif
