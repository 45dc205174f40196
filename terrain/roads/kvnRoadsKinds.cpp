/*
 * Registers roads and road junctions in a site kind table, so that their rebuilds, ground outlines
 * and join points are reached through table entries instead of the concrete classes. The helpers
 * above the registration cast an OdDbObject to its class without a check, so each must stay
 * attached to the entry of the class it casts to. Both kinds are tracked and related to the
 * terrain, but a road cuts its outline through a pass while a junction only hands over its
 * profiles.
 */
#include "kvnRoadsKinds.h"

#include "OdDbXmlPropRoad.h"
#include "OdDbXmlPropRoadJunction.h"
#include "TMeshBuilder.h"
#include "kvnDbRoad.h"
#include "kvnDbRoadJunction.h"
#include "kvnIRoadJoinPoints.h"
#include "kvnSiteExchangeRow.h"
#include "kvnSiteKindOf.h"

namespace {

using namespace kvnSiteKindOf;

// A road's join points are its axis ends.
class kvnRoadJoinPoints : public kvnIRoadJoinPoints
{
public:
  bool nearest(OdDbObject* object, double x, double y, kvnRoadJoinPointData& record) const override
  {
    return static_cast<kvnDbRoad*>(object)->GetRoadJoinPointNearest(x, y, record);
  }
};

// A junction's join points are its arms, which move as it is rebuilt.
class kvnJunctionJoinPoints : public kvnIRoadJoinPoints
{
public:
  bool nearest(OdDbObject* object, double x, double y, kvnRoadJoinPointData& record) const override
  {
    return static_cast<kvnDbRoadJunction*>(object)->GetRoadJoinPointNearest(x, y, record);
  }
  // Updates the caller's record in place. The road version has no such override and keeps what the
  // base class does.
  void refresh(const OdDbObject* object, kvnRoadJoinPointData& record) const override
  {
    static_cast<const kvnDbRoadJunction*>(object)->UpdateRoadJoinPointData(record);
  }
};

// A road's closed outline is cut into the built terrain.
void cutRoadOutline(OdDbObject* object, kvnTerrainPass& pass)
{
  std::shared_ptr<CObjectTerrainConstrain> constraint;
  static_cast<const kvnDbRoad*>(object)->getTerrainProfiles(constraint);
  // A missing constraint or profile list becomes null here, so such a road cuts nothing.
  TPolyline* first = constraint && constraint->profiles() ? constraint->profiles()->first() : nullptr;
  if (first && first->isClosed())
    pass.terrain.insertClosedConstraint(*first, false, true);
}

// A junction's outline comes first.
bool junctionProfiles(OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint)
{
  static_cast<const kvnDbRoadJunction*>(object)->getTerrainProfiles(constraint);
  return outlineFirst(constraint);
}

// Rebuilds the road and gives the exchange row kNoElevation in place of a height.
double buildRoad(OdDbEntity* e)
{
  static_cast<kvnDbRoad*>(e)->BuildRoad(true);
  return kvnSiteExchange::kNoElevation;
}

} // namespace

void kvnAddRoadsKinds(kvnSiteKindTable& table)
{
  // Every use of this reference comes before the next add, so nothing here depends on it staying
  // valid once the table grows.
  kvnSiteKind& road = table.add<kvnDbRoad>("kvnDbRoad",
    {&OdDbXmlPropRoad::createObject, &OdDbXmlPropRoadMaterial::createObject,
     &OdDbXmlPropRoadBillOfMaterial::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbRoad*>(e)->BuildRoad(true); }).billedRecordOf<kvnDbRoad>();
  road.tracked = road.relatedToTerrain = true;
  // Asked of the single road at call time, unlike the fixed flags set just above.
  road.shapedOnBase = [](const OdDbObject* object) {
    return static_cast<const kvnDbRoad*>(object)->groundShapesItOtherwise();
  };
  road.cut = &cutRoadOutline;
  road.buildVersion = &buildVersionOf<kvnDbRoad>;
  road.offer<kvnRoadJoinPoints>();
  road.offer(kvnSiteExchange::row("road", &kvnSiteExchange::created<kvnDbRoad>, &buildRoad, kvnSiteExchangeRow::BorderStep::kShapingSet));

  kvnSiteKind& junction = table.add<kvnDbRoadJunction>("kvnDbRoadJunction",
    {&OdDbXmlPropRoadJunction::createObject, &OdDbXmlPropRoadJunctionMaterial::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbRoadJunction*>(e)->BuildRoadJunction(true); })
    .recordOf<kvnDbRoadJunction>();
  junction.tracked = junction.relatedToTerrain = true;
  junction.profiles = &junctionProfiles;
  junction.buildVersion = &buildVersionOf<kvnDbRoadJunction>;
  junction.offer<kvnJunctionJoinPoints>();
}
