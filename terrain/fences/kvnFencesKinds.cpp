/*
 * Describes the fence to the site-kind table: which property sources it has, how it is
 * invalidated, when it needs an update and how it is created and built in an exchange.
 */
#include "kvnFencesKinds.h"

#include "OdDbXmlPropFence.h"
#include "kvnDbFence.h"
#include "kvnSiteExchangeRow.h"

namespace {

// The fence takes its own parameters again, which builds it.
double buildFence(OdDbEntity* e)
{
  SFenceParameters parameters;
  static_cast<kvnDbFence*>(e)->getParams(parameters);
  // Equal parameters build only a fence that has not been built yet; on a built one this call
  // changes nothing.
  static_cast<kvnDbFence*>(e)->setParams(parameters, true);
  return kvnSiteExchange::kNoElevation;
}

} // namespace

void kvnAddFencesKinds(kvnSiteKindTable& table)
{
  kvnSiteKind& fence = table.add<kvnDbFence>("kvnDbFence",
    {&OdDbXmlPropFence::createObject, &OdDbXmlPropFenceMaterial::createObject,
     &OdDbXmlPropFenceBillOfMaterial::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbFence*>(e)->invalidateFence(); }).billedRecordOf<kvnDbFence>();
  fence.followsTerrain = fence.buildTrigger = true;
  fence.needsUpdate = [](OdDbObject* object) { return static_cast<const kvnDbFence*>(object)->didSpineChanged(); };
  fence.offer(kvnSiteExchange::row("fence", &kvnSiteExchange::created<kvnDbFence>, &buildFence, kvnSiteExchangeRow::BorderStep::kUpdateList));
}
