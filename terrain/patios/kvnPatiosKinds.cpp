#include "kvnPatiosKinds.h"

#include "kvnDbPatio.h"
#include "kvnDbStair.h"
#include "kvnSiteKindOf.h"

namespace {

bool constrainedPatio(const kvnDbPatio* patio) { return patio->isConstrained(); }

} // namespace

// A patio shapes the terrain only while it is constrained; its paved outline comes first.
kvnSiteKind kvnPatioKind()
{
  using namespace kvnSiteKindOf;
  kvnSiteKind kind = billedKindOf<kvnDbPatio>();
  kind.profiles = [](OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint) {
    return profilesOf<kvnDbPatio, &constrainedPatio>(object, constraint) && outlineFirst(constraint);
  };
  return kind;
}

kvnSiteKind kvnStairKind() { return kvnSiteKindOf::billedKindOf<kvnDbStair>(); }
