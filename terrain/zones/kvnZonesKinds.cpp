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

namespace {

using namespace kvnSiteKindOf;

bool constrainedZone(const kvnDbXZone* zone) { return zone->isConstraint(); }

kvnSiteKind xZoneRecord()
{
  kvnSiteKind kind = billedKindOf<kvnDbXZone>();
  kind.tracked = kind.relatedToTerrain = true;
  kind.profiles = &profilesOf<kvnDbXZone, &constrainedZone>;
  kind.cut = [](OdDbObject* object, kvnTerrainPass& pass) {
    static_cast<const kvnDbXZone*>(object)->AddTriangles(&pass.terrain, &pass.base);
  };
  return kind;
}

// A pond's rim cuts the terrain open inside it; its further lines are edges.
kvnSiteKind pondRecord()
{
  kvnSiteKind kind = billedKindOf<kvnDbPond>();
  kind.relatedToTerrain = true;
  kind.profiles = [](OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint) {
    return profilesOf<kvnDbPond, &always<kvnDbPond>>(object, constraint) && outlineFirst(constraint);
  };
  return kind;
}

} // namespace

kvnSiteKindEntry kvnGridTerrainZoneEntry()
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<kvnDbGridTerrainZone>("kvnDbGridTerrainZone",
    {&OdDbXmlPropGridTerrainZone::createObject, &OdDbXmlPropGridTerrainZoneMaterial::createObject});
  entry.rebuild = [](OdDbEntity* e) { static_cast<kvnDbGridTerrainZone*>(e)->invalidateGrid(true, true, false); };
  return entry;
}

kvnSiteKindEntry kvnRadialTerrainZoneEntry()
{
  return kvnSiteKindEntryOf<kvnDbRadialTerrainZone>("kvnDbRadialTerrainZone",
    {&OdDbXmlPropRadialTerrainZone::createObject, &OdDbXmlPropRadialTerrainZoneMaterial::createObject});
}

kvnSiteKindEntry kvnOffsetTerrainZoneEntry()
{
  return kvnSiteKindEntryOf<kvnDbOffsetTerrainZone>("kvnDbOffsetTerrainZone",
    {&OdDbXmlPropOffsetTerrainZone::createObject, &OdDbXmlPropOffsetTerrainZoneMaterial::createObject});
}

kvnSiteKindEntry kvnXZoneEntry()
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<kvnDbXZone>("kvnDbXZone",
    {&OdDbXmlPropXZone::createObject, &OdDbXmlPropXZoneMaterial::createObject,
     &OdDbXmlPropXZoneBillOfMaterial::createObject, &OdDbXmlPropXZoneSpawner::createObject});
  entry.record = xZoneRecord();
  entry.rebuild = [](OdDbEntity* e) { static_cast<kvnDbXZone*>(e)->refreshInternalGrid(); };
  return entry;
}

kvnSiteKindEntry kvnXZoneGripDataEntry()
{
  return kvnSiteKindEntryOf<XZoneInternalGripAppData>("XZoneInternalGripAppData");
}

kvnSiteKindEntry kvnPondEntry()
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<kvnDbPond>("kvnDbPond",
    {&OdDbXmlPropPond::createObject, &OdDbXmlPropPondMaterial::createObject,
     &OdDbXmlPropPondBillOfMaterial::createObject});
  entry.record = pondRecord();
  entry.rebuild = [](OdDbEntity* e) { static_cast<kvnDbPond*>(e)->BuildPond(true); };
  return entry;
}
