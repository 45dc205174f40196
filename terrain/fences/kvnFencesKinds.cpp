#include "kvnFencesKinds.h"

#include "OdDbXmlPropFence.h"
#include "kvnDbFence.h"
#include "kvnSiteKindOf.h"

namespace {

using namespace kvnSiteKindOf;

kvnSiteKind fenceRecord()
{
  kvnSiteKind kind = billedKindOf<kvnDbFence>();
  kind.followsTerrain = kind.buildTrigger = true;
  kind.needsUpdate = [](OdDbObject* object) { return static_cast<const kvnDbFence*>(object)->didSpineChanged(); };
  return kind;
}

} // namespace

kvnSiteKindEntry kvnFenceEntry()
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<kvnDbFence>("kvnDbFence",
    {&OdDbXmlPropFence::createObject, &OdDbXmlPropFenceMaterial::createObject,
     &OdDbXmlPropFenceBillOfMaterial::createObject});
  entry.record = fenceRecord();
  entry.rebuild = [](OdDbEntity* e) { static_cast<kvnDbFence*>(e)->invalidateFence(); };
  return entry;
}
