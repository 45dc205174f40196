/*
 * Registers the building with the table of site kinds, handing over the functions that general
 * code calls to create, rebuild, track and exchange it. Small adapters turn a plain object pointer
 * into a building and forward the call. Their static casts do no check, so an entry must be called
 * only with objects of its own kind.
 */
#include "kvnBuildingsKinds.h"

#include "OdDbXmlPropBuilding.h"
#include "kvnDbBuilding.h"
#include "kvnDbPatio.h"
#include "kvnPatioOwnerKinds.h"
#include "kvnSiteCopyLinks.h"
#include "kvnSiteExchangeRow.h"
#include "kvnSiteKindOf.h"

namespace {

using namespace kvnSiteKindOf;

// One test on the constraint flag stands behind the profiles, the terrain relation and the erase
// entry, so all three switch together.
bool constrainedBuilding(const kvnDbBuilding* building) { return building->IsConstraint(); }

class kvnBuildingPatioOwner : public kvnIPatioOwner
{
public:
  void listPatio(OdDbObject* owner, OdDbObject* patio, bool add) const override
  {
    kvnDbBuilding* building = static_cast<kvnDbBuilding*>(owner);
    const kvnDbPatioPtr held = kvnDbPatio::cast(patio);
    // Both methods keep the building's id list and the patio's owner in step.
    add ? building->addPatio(held) : building->removePatio(held);
  }
  void patioCut(OdDbObject* owner, TopoDS_Shape& shape) const override
  {
    shape = static_cast<const kvnDbBuilding*>(owner)->getCutShape();
  }
};

// A copied building holds none of the source's patios.
bool freeBuilding(kvnDbBuilding* building)
{
  // This empties the copy's list and leaves the owner of each patio alone. removePatio would reset
  // that owner, although the patios still belong to the source.
  building->clearPatioEntitiesList();
  return true;
}

double buildBuilding(OdDbEntity* e)
{
  kvnDbBuilding* building = static_cast<kvnDbBuilding*>(e);
  building->invalidateBuilding(true, true);
  // The const cast picks the getParams overload that asserts read access only.
  return static_cast<const kvnDbBuilding*>(building)->getParams().Elevation;
}

} // namespace

void kvnAddBuildingsKinds(kvnSiteKindTable& table)
{
  kvnSiteKind& building = table.add<kvnDbBuilding>("kvnDbBuilding",
    {&OdDbXmlPropBuilding::createObject, &OdDbXmlPropBuildingRoof::createObject,
     &OdDbXmlPropBuildingMaterial::createObject, &OdDbXmlPropBuildingBillOfMaterial::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbBuilding*>(e)->invalidateBuilding(true, true); })
    .billedRecordOf<kvnDbBuilding>();
  building.tracked = true;
  building.profiles = &profilesOf<kvnDbBuilding, &constrainedBuilding>;
  // Picked as part of the terrain while it shapes it.
  building.relatedWhile = [](const OdDbObject* o) { return constrainedBuilding(static_cast<const kvnDbBuilding*>(o)); };
  building.buildVersion = &buildVersionOf<kvnDbBuilding>;
  building.erasingShapes = [](const OdDbObject* object) {
    return constrainedBuilding(static_cast<const kvnDbBuilding*>(object));
  };
  building.offer<kvnBuildingPatioOwner>().offer<kvnSiteCopyLinksOf<kvnDbBuilding, &freeBuilding>>();
  building.offer(kvnSiteExchange::row("building", &kvnSiteExchange::created<kvnDbBuilding>, &buildBuilding,
                                      kvnSiteExchangeRow::BorderStep::kShapingSet));
}
