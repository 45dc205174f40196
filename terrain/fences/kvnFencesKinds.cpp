#include "kvnFencesKinds.h"

#include "kvnDbFence.h"
#include "kvnSiteKindOf.h"

kvnSiteKind kvnFenceKind()
{
  kvnSiteKind kind = kvnSiteKindOf::billedKindOf<kvnDbFence>();
  kind.followsTerrain = kind.buildTrigger = true;
  kind.needsUpdate = [](OdDbObject* object) { return static_cast<const kvnDbFence*>(object)->didSpineChanged(); };
  return kind;
}
