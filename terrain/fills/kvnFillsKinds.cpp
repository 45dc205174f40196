#include "kvnFillsKinds.h"

#include "OdDbXmlPropAreaFill.h"
#include "OdDbXmlPropLinearFill.h"
#include "kvnDbAreaFill.h"
#include "kvnDbLinearFill.h"
#include "kvnSiteKindOf.h"

namespace {

using namespace kvnSiteKindOf;

// An area fill that applies its material is laid on the terrain as a patch.
kvnSiteKind areaFillRecord()
{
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

kvnSiteKind linearFillRecord()
{
  kvnSiteKind kind = kindOf<kvnDbLinearFill>();
  kind.followsTerrain = kind.quietTrigger = true;
  kind.addToLegend = &legendOf<kvnDbLinearFill>;
  return kind;
}

} // namespace

kvnSiteKindEntry kvnLinearFillEntry()
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<kvnDbLinearFill>("kvnDbLinearFill",
    {&OdDbXmlPropLinearFill::createObject, &OdDbXmlPropLinearFillReport::createObject});
  entry.record = linearFillRecord();
  entry.rebuild = [](OdDbEntity* e) { static_cast<kvnDbLinearFill*>(e)->rebuild(); };
  return entry;
}

kvnSiteKindEntry kvnAreaFillEntry()
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<kvnDbAreaFill>("kvnDbAreaFill",
    {&OdDbXmlPropAreaFill::createObject, &OdDbXmlPropAreaFillMaterial::createObject,
     &OdDbXmlPropAreaFillSpawner::createObject, &OdDbXmlPropAreaFillReport::createObject});
  entry.record = areaFillRecord();
  entry.rebuild = [](OdDbEntity* e) { static_cast<kvnDbAreaFill*>(e)->rebuild(); };
  return entry;
}
