#include "kvnFencesKinds.h"

#include "OdDbXmlPropFence.h"
#include "kvnDbFence.h"

void kvnAddFencesKinds(kvnSiteKindTable& table)
{
  kvnSiteKind& fence = table.add<kvnDbFence>("kvnDbFence",
    {&OdDbXmlPropFence::createObject, &OdDbXmlPropFenceMaterial::createObject,
     &OdDbXmlPropFenceBillOfMaterial::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbFence*>(e)->invalidateFence(); }).billedRecordOf<kvnDbFence>();
  fence.followsTerrain = fence.buildTrigger = true;
  fence.needsUpdate = [](OdDbObject* object) { return static_cast<const kvnDbFence*>(object)->didSpineChanged(); };
}
