#include "kvnRoadsKinds.h"

#include "OdDbXmlPropRoad.h"
#include "OdDbXmlPropRoadJunction.h"
#include "TMeshBuilder.h"
#include "kvnDbRoad.h"
#include "kvnDbRoadJunction.h"
#include "kvnIRoadJoinPoints.h"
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
  void refresh(const OdDbObject* object, kvnRoadJoinPointData& record) const override
  {
    static_cast<const kvnDbRoadJunction*>(object)->UpdateRoadJoinPointData(record);
  }
};

kvnSiteKind roadJunctionRecord()
{
  kvnSiteKind kind = kindOf<kvnDbRoadJunction>();
  kind.tracked = kind.relatedToTerrain = true;
  kind.profiles = [](OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint) {
    static_cast<const kvnDbRoadJunction*>(object)->getTerrainProfiles(constraint);
    return outlineFirst(constraint);
  };
  kind.buildVersion = &buildVersionOf<kvnDbRoadJunction>;
  kind.offer<kvnJunctionJoinPoints>();
  return kind;
}

// A road's closed outline is cut into the built terrain.
kvnSiteKind roadRecord()
{
  kvnSiteKind kind = billedKindOf<kvnDbRoad>();
  kind.tracked = kind.relatedToTerrain = true;
  kind.cut = [](OdDbObject* object, kvnTerrainPass& pass) {
    std::shared_ptr<CObjectTerrainConstrain> constraint;
    static_cast<const kvnDbRoad*>(object)->getTerrainProfiles(constraint);
    TPolyline* first = constraint && constraint->profiles() ? constraint->profiles()->first() : nullptr;
    if (first && first->isClosed())
      pass.terrain.insertClosedConstraint(*first, false, true);
  };
  kind.buildVersion = &buildVersionOf<kvnDbRoad>;
  kind.offer<kvnRoadJoinPoints>();
  return kind;
}

} // namespace

kvnSiteKindEntry kvnRoadEntry()
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<kvnDbRoad>("kvnDbRoad",
    {&OdDbXmlPropRoad::createObject, &OdDbXmlPropRoadMaterial::createObject,
     &OdDbXmlPropRoadBillOfMaterial::createObject});
  entry.record = roadRecord();
  entry.rebuild = [](OdDbEntity* e) { static_cast<kvnDbRoad*>(e)->BuildRoad(true); };
  return entry;
}

kvnSiteKindEntry kvnRoadJunctionEntry()
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<kvnDbRoadJunction>("kvnDbRoadJunction",
    {&OdDbXmlPropRoadJunction::createObject, &OdDbXmlPropRoadJunctionMaterial::createObject});
  entry.record = roadJunctionRecord();
  return entry;
}
