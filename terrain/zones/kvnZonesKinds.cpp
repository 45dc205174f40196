/*
 * Enters the classes of this folder in the module's kind table, each under its class name with the
 * factories of its property pages where it has any. The grid zone, the combined zone and the pond
 * add a rebuild callback; the radial and offset zones have none. The combined zone and the pond
 * also fill the records through which a terrain build fetches their profiles, and the zone alone
 * adds triangles. The callbacks get base pointers and cast them unchecked, so each must stay on
 * the record of its own class.
 */
#include "kvnZonesKinds.h"

#include "OdDbXmlPropGridTerrainZone.h"
#include "OdDbXmlPropOffsetTerrainZone.h"
#include "OdDbXmlPropPond.h"
#include "OdDbXmlPropRadialTerrainZone.h"
#include "OdDbXmlPropXZone.h"
#include "TMeshBuilder.h"
#include "XZoneInternalGripAppData.h"
#include "kvnDbGridTerrainZone.h"
#include "kvnDbOffsetTerrainZone.h"
#include "kvnDbPond.h"
#include "kvnDbRadialTerrainZone.h"
#include "kvnDbXZone.h"
#include "kvnSiteKindOf.h"
#include "kvnSiteExchangeRow.h"

namespace {

using namespace kvnSiteKindOf;

// The test profilesOf is given for combined zones, so the zone's own flag decides; ponds are given
// always instead.
bool constrainedZone(const kvnDbXZone* zone) { return zone->isConstraint(); }

// The zone adds its triangles to the built terrain.
void addZoneTriangles(OdDbObject* object, kvnTerrainPass& pass)
{
  static_cast<const kvnDbXZone*>(object)->AddTriangles(&pass.terrain);
}

// A pond's rim cuts the terrain open inside it; its further lines are edges.
bool pondProfiles(OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint)
{
  // The order matters: outlineFirst works on the constraint that profilesOf fills, and && skips it
  // when there is no profile.
  return profilesOf<kvnDbPond, &always<kvnDbPond>>(object, constraint) && outlineFirst(constraint);
}

// The exchange row's build step: it builds the pond first, then hands back its elevation. The
// other three values are read only because getParams returns all four together.
double buildPond(OdDbEntity* e)
{
  kvnDbPond* pond = static_cast<kvnDbPond*>(e);
  pond->BuildPond(false);
  double elevation = 0, depth = 0, taper = 0, water = 0;
  pond->getParams(elevation, depth, taper, water);
  return elevation;
}

} // namespace

void kvnAddZonesKinds(kvnSiteKindTable& table)
{
  table.add<kvnDbGridTerrainZone>("kvnDbGridTerrainZone",
    {&OdDbXmlPropGridTerrainZone::createObject, &OdDbXmlPropGridTerrainZoneMaterial::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbGridTerrainZone*>(e)->invalidateGrid(true, true, false); });
  table.add<kvnDbRadialTerrainZone>("kvnDbRadialTerrainZone",
    {&OdDbXmlPropRadialTerrainZone::createObject, &OdDbXmlPropRadialTerrainZoneMaterial::createObject});
  table.add<kvnDbOffsetTerrainZone>("kvnDbOffsetTerrainZone",
    {&OdDbXmlPropOffsetTerrainZone::createObject, &OdDbXmlPropOffsetTerrainZoneMaterial::createObject});
  table.add<XZoneInternalGripAppData>("XZoneInternalGripAppData");

  kvnSiteKind& zone = table.add<kvnDbXZone>("kvnDbXZone",
    {&OdDbXmlPropXZone::createObject, &OdDbXmlPropXZoneMaterial::createObject,
     &OdDbXmlPropXZoneBillOfMaterial::createObject, &OdDbXmlPropXZoneSpawner::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbXZone*>(e)->refreshInternalGrid(); }).billedRecordOf<kvnDbXZone>();
  zone.tracked = zone.relatedToTerrain = true;
  zone.profiles = &profilesOf<kvnDbXZone, &constrainedZone>;
  zone.cut = &addZoneTriangles;

  kvnSiteKind& pond = table.add<kvnDbPond>("kvnDbPond",
    {&OdDbXmlPropPond::createObject, &OdDbXmlPropPondMaterial::createObject,
     &OdDbXmlPropPondBillOfMaterial::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbPond*>(e)->BuildPond(true); }).billedRecordOf<kvnDbPond>();
  pond.relatedToTerrain = true;
  pond.profiles = &pondProfiles;
  pond.offer(kvnSiteExchange::row("pond", &kvnSiteExchange::created<kvnDbPond>, &buildPond, kvnSiteExchangeRow::BorderStep::kShapingSet));
}
