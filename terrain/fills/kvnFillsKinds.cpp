#include "kvnFillsKinds.h"

#include "OdDbXmlPropAreaFill.h"
#include "OdDbXmlPropLinearFill.h"
#include "kvnDbAreaFill.h"
#include "kvnDbLinearFill.h"
#include "kvnSiteCopyLinks.h"
#include "kvnSiteExchangeRow.h"
#include "kvnSiteKindOf.h"

namespace {

using namespace kvnSiteKindOf;

// An area fill that applies its material is laid on the terrain as a patch.
void areaFillPatch(OdDbObject* object, kvnTerrainPass& pass)
{
  if (static_cast<const kvnDbAreaFill*>(object)->getApplyMaterial())
    pass.patches.push_back(object->objectId());
}

// A copied fill plants copies of its own: the source's plants stay the
// source's (a copy that fails part-way keeps none of them).
template <class Fill>
bool copyPlants(Fill* fill)
{
  return fill->duplicateOwnedObjects();
}

// A fill is rebuilt on the update list; the export leaves it as it is.
template <class Fill>
double rebuildFill(OdDbEntity* e)
{
  static_cast<Fill*>(e)->rebuild();
  return kvnSiteExchange::kNoElevation;
}

template <class Fill>
std::shared_ptr<const kvnSiteExchangeRow> fillRow(const char* word)
{
  return kvnSiteExchange::row(word, &kvnSiteExchange::createdWithTransform<Fill>, &rebuildFill<Fill>,
                              kvnSiteExchangeRow::BorderStep::kUpdateList, false, false);
}

} // namespace

void kvnAddFillsKinds(kvnSiteKindTable& table)
{
  kvnSiteKind& linear = table.add<kvnDbLinearFill>("kvnDbLinearFill",
    {&OdDbXmlPropLinearFill::createObject, &OdDbXmlPropLinearFillReport::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbLinearFill*>(e)->rebuild(); }).recordOf<kvnDbLinearFill>();
  linear.followsTerrain = linear.quietTrigger = true;
  linear.addToLegend = &legendOf<kvnDbLinearFill>;
  linear.offer<kvnSiteCopyLinksOf<kvnDbLinearFill, &copyPlants<kvnDbLinearFill>>>();
  linear.offer(fillRow<kvnDbLinearFill>("linearfill"));

  kvnSiteKind& area = table.add<kvnDbAreaFill>("kvnDbAreaFill",
    {&OdDbXmlPropAreaFill::createObject, &OdDbXmlPropAreaFillMaterial::createObject,
     &OdDbXmlPropAreaFillSpawner::createObject, &OdDbXmlPropAreaFillReport::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbAreaFill*>(e)->rebuild(); }).recordOf<kvnDbAreaFill>();
  area.tracked = area.relatedToTerrain = true;
  area.followsTerrain = area.quietTrigger = area.buildTrigger = true;
  area.cut = &areaFillPatch;
  area.patchMaterial = [](const OdDbObject* object) {
    return static_cast<const kvnDbAreaFill*>(object)->firstMaterialName();
  };
  area.erasingShapes = [](const OdDbObject* object) {
    return static_cast<const kvnDbAreaFill*>(object)->getApplyMaterial();
  };
  area.needsUpdate = [](OdDbObject* object) { return static_cast<const kvnDbAreaFill*>(object)->needsRebuild(); };
  area.addToLegend = &legendOf<kvnDbAreaFill>;
  area.offer<kvnSiteCopyLinksOf<kvnDbAreaFill, &copyPlants<kvnDbAreaFill>>>();
  area.offer(fillRow<kvnDbAreaFill>("areafill"));
}
