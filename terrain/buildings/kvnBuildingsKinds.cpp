#include "kvnBuildingsKinds.h"

#include "kvnDbBuilding.h"
#include "kvnDbPatio.h"
#include "kvnPatioOwnerKinds.h"
#include "kvnSiteKindOf.h"

namespace {

bool constrainedBuilding(const kvnDbBuilding* building) { return building->IsConstraint(); }

class kvnBuildingPatioOwner : public kvnIPatioOwner
{
public:
  void listPatio(OdDbObject* owner, OdDbObject* patio, bool add) const override
  {
    kvnDbBuilding* building = static_cast<kvnDbBuilding*>(owner);
    const kvnDbPatioPtr held = kvnDbPatio::cast(patio);
    add ? building->addPatio(held) : building->removePatio(held);
  }
  void patioCut(OdDbObject* owner, TopoDS_Shape& shape) const override
  {
    shape = static_cast<const kvnDbBuilding*>(owner)->getCutShape();
  }
};

} // namespace

kvnSiteKind kvnBuildingKind()
{
  using namespace kvnSiteKindOf;
  kvnSiteKind kind = billedKindOf<kvnDbBuilding>();
  kind.tracked = true;
  kind.profiles = &profilesOf<kvnDbBuilding, &constrainedBuilding>;
  kind.buildVersion = &buildVersionOf<kvnDbBuilding>;
  kind.offer<kvnBuildingPatioOwner>();
  return kind;
}
