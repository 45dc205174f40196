#include "kvnFillsKinds.h"

#include "kvnDbAreaFill.h"
#include "kvnDbLinearFill.h"
#include "kvnSiteKindOf.h"

// An area fill that applies its material is laid on the terrain as a patch.
kvnSiteKind kvnAreaFillKind()
{
  using namespace kvnSiteKindOf;
  kvnSiteKind kind = kindOf<kvnDbAreaFill>();
  kind.tracked = kind.relatedToTerrain = true;
  kind.followsTerrain = kind.quietTrigger = kind.buildTrigger = true;
  kind.cut = [](OdDbObject* object, kvnTerrainPass& pass) {
    if (static_cast<const kvnDbAreaFill*>(object)->getApplyMaterial())
      pass.patches.push_back(object->objectId());
  };
  kind.patchMaterial = [](const OdDbObject* object) {
    return static_cast<const kvnDbAreaFill*>(object)->firstMaterialName();
  };
  kind.needsUpdate = [](OdDbObject* object) { return static_cast<const kvnDbAreaFill*>(object)->needsRebuild(); };
  kind.addToLegend = &legendOf<kvnDbAreaFill>;
  return kind;
}

kvnSiteKind kvnLinearFillKind()
{
  using namespace kvnSiteKindOf;
  kvnSiteKind kind = kindOf<kvnDbLinearFill>();
  kind.followsTerrain = kind.quietTrigger = true;
  kind.addToLegend = &legendOf<kvnDbLinearFill>;
  return kind;
}
