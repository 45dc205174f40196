/*
 * Registers the wall with the module's table of kinds: the creators of its XML properties, a
 * callback that invalidates it, a maker for walls carried by other entities, and its exchange row.
 * The callbacks cast without a check, so the table must hand them walls.
 */
#include "kvnWallsKinds.h"

#include "OdDbXmlPropWall.h"
#include "kvnCarriedWall.h"
#include "kvnDbWall.h"
#include "kvnSiteExchangeRow.h"
#include "kvnSiteKindOf.h"

namespace {

// The wall the constraint curves and contour lines carry.
class kvnWallMaker : public kvnICarriedWallMaker
{
public:
  OdDbObjectPtr makeWall() const override { return OdDbObjectPtr(kvnDbWall::createObject()); }
  std::shared_ptr<kvnOCMaterialManager> materials(OdDbDatabase* db) const override
  {
    return kvnDbWall::createMaterialManager(db);
  }
};

double buildWall(OdDbEntity* e)
{
  // The wall is built for its effect; the result says that it yields no elevation.
  static_cast<kvnDbWall*>(e)->BuildWall();
  return kvnSiteExchange::kNoElevation;
}

} // namespace

void kvnAddWallsKinds(kvnSiteKindTable& table)
{
  kvnSiteKind& wall = table.add<kvnDbWall>("kvnDbWall",
    {&OdDbXmlPropWall::createObject, &OdDbXmlPropWallMaterial::createObject,
     &OdDbXmlPropWallBillOfMaterial::createObject, &OdDbXmlPropWallBimData::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbWall*>(e)->invalidateWall(); }).billedRecordOf<kvnDbWall>()
    .offer<kvnWallMaker>()
    .offer(kvnSiteExchange::row("wall", &kvnSiteExchange::created<kvnDbWall>, &buildWall, kvnSiteExchangeRow::BorderStep::kNone));
  wall.followsTerrain = true;
}
