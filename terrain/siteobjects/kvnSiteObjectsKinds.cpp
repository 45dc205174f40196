/*
 * Enters the curb, hedge and waterfall in the table of site object kinds, each with its class
 * name, the factories of its property sources and a callback that invalidates or builds the
 * entity. Only the curb also gets a test for whether it needs an update.
 */
#include "kvnSiteObjectsKinds.h"

#include "OdDbXmlPropCurb.h"
#include "OdDbXmlPropHedge.h"
#include "OdDbXmlPropWaterFall.h"
#include "kvnDbCurb.h"
#include "kvnDbHedge.h"
#include "kvnDbWaterFall.h"

void kvnAddSiteObjectsKinds(kvnSiteKindTable& table)
{
  // Held by reference so that the flags and the test set below land on the entry itself and not on
  // a copy.
  kvnSiteKind& curb = table.add<kvnDbCurb>("kvnDbCurb",
    {&OdDbXmlPropCurb::createObject, &OdDbXmlPropCurbMaterial::createObject,
     &OdDbXmlPropCurbBillOfMaterial::createObject, &OdDbXmlPropCurbBimData::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbCurb*>(e)->invalidateCurb(); }).billedRecordOf<kvnDbCurb>();
  curb.quietTrigger = curb.buildTrigger = true;
  // The cast is unchecked, so only a curb may be passed in; the path is dropped after the test.
  curb.needsUpdate = [](OdDbObject* object) {
    TPolyline path;
    return static_cast<const kvnDbCurb*>(object)->didCurbZChanged(path);
  };

  table.add<kvnDbHedge>("kvnDbHedge",
    {&OdDbXmlPropHedge::createObject, &OdDbXmlPropHedgeMaterial::createObject,
     &OdDbXmlPropHedgeBillOfMaterial::createObject, &OdDbXmlPropHedgeSpawner::createObject,
     &OdDbXmlPropHedgeBimData::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbHedge*>(e)->invalidateHedge(); }).billedRecordOf<kvnDbHedge>().quietTrigger =
    true;

  table.add<kvnDbWaterFall>("kvnDbWaterFall",
    {&OdDbXmlPropWaterFall::createObject, &OdDbXmlPropWaterFallMaterial::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbWaterFall*>(e)->BuildWaterFall(true); });
}
