#include "kvnZonesKinds.h"

#include "TMeshBuilder.h"
#include "kvnDbPond.h"
#include "kvnDbXZone.h"
#include "kvnSiteKindOf.h"

namespace {

bool constrainedZone(const kvnDbXZone* zone) { return zone->isConstraint(); }

} // namespace

kvnSiteKind kvnXZoneKind()
{
  using namespace kvnSiteKindOf;
  kvnSiteKind kind = billedKindOf<kvnDbXZone>();
  kind.tracked = kind.relatedToTerrain = true;
  kind.profiles = &profilesOf<kvnDbXZone, &constrainedZone>;
  kind.cut = [](OdDbObject* object, kvnTerrainPass& pass) {
    static_cast<const kvnDbXZone*>(object)->AddTriangles(&pass.terrain, &pass.base);
  };
  return kind;
}

// A pond's rim cuts the terrain open inside it; its further lines are edges.
kvnSiteKind kvnPondKind()
{
  using namespace kvnSiteKindOf;
  kvnSiteKind kind = billedKindOf<kvnDbPond>();
  kind.relatedToTerrain = true;
  kind.profiles = [](OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint) {
    return profilesOf<kvnDbPond, &always<kvnDbPond>>(object, constraint) && outlineFirst(constraint);
  };
  return kind;
}
