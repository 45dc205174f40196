#include "kvnSiteObjectsKinds.h"

#include "OdDbXmlPropCurb.h"
#include "OdDbXmlPropHedge.h"
#include "OdDbXmlPropWaterFall.h"
#include "kvnDbCurb.h"
#include "kvnDbHedge.h"
#include "kvnDbWaterFall.h"
#include "kvnSiteKindOf.h"

namespace {

using namespace kvnSiteKindOf;

kvnSiteKind curbRecord()
{
  kvnSiteKind kind = kindOf<kvnDbCurb>();
  kind.quietTrigger = kind.buildTrigger = true;
  kind.needsUpdate = [](OdDbObject* object) {
    TPolyline path;
    return static_cast<const kvnDbCurb*>(object)->didCurbZChanged(path);
  };
  return kind;
}

kvnSiteKind hedgeRecord()
{
  kvnSiteKind kind = kindOf<kvnDbHedge>();
  kind.quietTrigger = true;
  return kind;
}

} // namespace

kvnSiteKindEntry kvnCurbEntry()
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<kvnDbCurb>("kvnDbCurb",
    {&OdDbXmlPropCurb::createObject, &OdDbXmlPropCurbMaterial::createObject,
     &OdDbXmlPropCurbBillOfMaterial::createObject, &OdDbXmlPropCurbBimData::createObject});
  entry.record = curbRecord();
  entry.rebuild = [](OdDbEntity* e) { static_cast<kvnDbCurb*>(e)->invalidateCurb(); };
  return entry;
}

kvnSiteKindEntry kvnHedgeEntry()
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<kvnDbHedge>("kvnDbHedge",
    {&OdDbXmlPropHedge::createObject, &OdDbXmlPropHedgeMaterial::createObject,
     &OdDbXmlPropHedgeBillOfMaterial::createObject, &OdDbXmlPropHedgeSpawner::createObject});
  entry.record = hedgeRecord();
  entry.rebuild = [](OdDbEntity* e) { static_cast<kvnDbHedge*>(e)->invalidateHedge(); };
  return entry;
}

kvnSiteKindEntry kvnWaterFallEntry()
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<kvnDbWaterFall>("kvnDbWaterFall",
    {&OdDbXmlPropWaterFall::createObject, &OdDbXmlPropWaterFallMaterial::createObject});
  entry.rebuild = [](OdDbEntity* e) { static_cast<kvnDbWaterFall*>(e)->BuildWaterFall(true); };
  return entry;
}
