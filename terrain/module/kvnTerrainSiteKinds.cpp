// The site-object kinds of the module as the folders below them see them:
// for the border their constraint, cut and profile providers, build counters,
// join points and update tests; for the bill of materials their records and
// legend entries. A new kind adds its record here; no lower folder is edited.
#include "kvnTerrainModellerTables.h"

#include "CObjectTerrainConstrain.h"
#include "CObjectsLegendManager.h"
#include "TMeshBuilder.h"
#include "kvnDbAreaFill.h"
#include "kvnDbBorder.h"
#include "kvnDbBuilding.h"
#include "kvnDbCurb.h"
#include "kvnDbFence.h"
#include "kvnDbHedge.h"
#include "kvnDbLinearFill.h"
#include "kvnDbPatio.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbPond.h"
#include "kvnDbRoad.h"
#include "kvnDbRoadJunction.h"
#include "kvnDbStair.h"
#include "kvnDbSwimPool.h"
#include "kvnDbWall.h"
#include "kvnDbXZone.h"
#include "kvnSiteKinds.h"

#include "OdError.h"

#include <Standard_Failure.hxx>

namespace {

// The profiles of an object; Wanted says whether it shapes the terrain now.
// An object whose outline gives no profile is left out, not the terrain.
template <class T, bool (*Wanted)(const T*)>
bool profilesOf(OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint)
{
  const T* typed = static_cast<const T*>(object);
  if (!Wanted(typed))
    return false;
  try {
    typed->getTerrainProfiles(constraint);
  } catch (const OdError&) {
    return false;
  } catch (const Standard_Failure&) {
    return false;
  }
  return constraint != nullptr;
}

// The outline itself comes first: the terrain is left out under it and meets it at its edge.
bool outlineFirst(std::shared_ptr<CObjectTerrainConstrain>& constraint)
{
  if (!constraint || !constraint->outline())
    return false;
  constraint->profiles()->pushFront(TPolyline::clone(*constraint->outline()));
  return true;
}

template <class T>
bool always(const T*) { return true; }
bool constrainedBuilding(const kvnDbBuilding* building) { return building->IsConstraint(); }
bool constrainedZone(const kvnDbXZone* zone) { return zone->isConstraint(); }
bool constrainedPatio(const kvnDbPatio* patio) { return patio->isConstrained(); }

template <class T>
bool buildVersionOf(const OdDbObject* object, OdUInt32& version)
{
  version = static_cast<const T*>(object)->buildVersion();
  return true;
}

template <class T>
const CBillOfMaterials* bomOf(const OdDbObject* object)
{
  return &static_cast<const T*>(object)->getBOMForRead();
}

template <class T>
void legendOf(const OdDbObject* object, CObjectsLegendManager& legend, int representation)
{
  static_cast<const T*>(object)->addInLegend(legend, representation);
}

// A record of the class; with its bill when the export reads one.
template <class T>
kvnSiteKind kindOf()
{
  kvnSiteKind kind;
  kind.desc = &T::desc;
  return kind;
}

template <class T>
kvnSiteKind billedKindOf()
{
  kvnSiteKind kind = kindOf<T>();
  kind.bom = &bomOf<T>;
  return kind;
}

template <class T>
bool joinPointOf(OdDbObject* object, double x, double y, kvnRoadJoinPointData& record)
{
  return static_cast<T*>(object)->GetRoadJoinPointNearest(x, y, record);
}

kvnSiteKind pool()
{
  kvnSiteKind kind = billedKindOf<kvnDbSwimPool>();
  kind.tracked = kind.relatedToTerrain = true;
  kind.profiles = &profilesOf<kvnDbSwimPool, &always<kvnDbSwimPool>>;
  kind.buildVersion = &buildVersionOf<kvnDbSwimPool>;
  kind.patioList = [](OdDbObject* owner, OdDbObject* patio, bool add) {
    kvnDbSwimPool* pool = static_cast<kvnDbSwimPool*>(owner);
    const kvnDbPatioPtr deck = kvnDbPatio::cast(patio);
    add ? void(pool->addDeck(deck)) : void(pool->removeDeck(deck));
  };
  kind.patioCut = [](OdDbObject* owner, TopoDS_Shape& shape) {
    static_cast<const kvnDbSwimPool*>(owner)->getCuttingShape(shape);
  };
  kind.stairList = [](OdDbObject* carrier, const OdDbObjectId& stair, bool add) {
    kvnDbSwimPool* pool = static_cast<kvnDbSwimPool*>(carrier);
    add ? pool->addCutEntity(stair) : pool->removeCutEntity(stair);
  };
  kind.stairReferenceHeight = [](const OdDbObject* carrier) {
    const SSwimPoolParameters p = static_cast<const kvnDbSwimPool*>(carrier)->getParameters();
    return p.Elevation - p.WaterLevel;
  };
  kind.stairCut = [](OdDbObject* carrier, TopoDS_Shape& shape) {
    static_cast<const kvnDbSwimPool*>(carrier)->getInnerSolid(shape);
  };
  return kind;
}

kvnSiteKind building()
{
  kvnSiteKind kind = billedKindOf<kvnDbBuilding>();
  kind.tracked = true;
  kind.profiles = &profilesOf<kvnDbBuilding, &constrainedBuilding>;
  kind.buildVersion = &buildVersionOf<kvnDbBuilding>;
  kind.patioList = [](OdDbObject* owner, OdDbObject* patio, bool add) {
    kvnDbBuilding* building = static_cast<kvnDbBuilding*>(owner);
    const kvnDbPatioPtr held = kvnDbPatio::cast(patio);
    add ? building->addPatio(held) : building->removePatio(held);
  };
  kind.patioCut = [](OdDbObject* owner, TopoDS_Shape& shape) {
    shape = static_cast<const kvnDbBuilding*>(owner)->getCutShape();
  };
  return kind;
}

kvnSiteKind zone()
{
  kvnSiteKind kind = billedKindOf<kvnDbXZone>();
  kind.tracked = kind.relatedToTerrain = true;
  kind.profiles = &profilesOf<kvnDbXZone, &constrainedZone>;
  kind.cut = [](OdDbObject* object, kvnTerrainPass& pass) {
    static_cast<const kvnDbXZone*>(object)->AddTriangles(&pass.terrain, &pass.base);
  };
  return kind;
}

// A patio shapes the terrain only while it is constrained; its paved outline comes first.
kvnSiteKind patio()
{
  kvnSiteKind kind = billedKindOf<kvnDbPatio>();
  kind.profiles = [](OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint) {
    return profilesOf<kvnDbPatio, &constrainedPatio>(object, constraint) && outlineFirst(constraint);
  };
  return kind;
}

kvnSiteKind roadJunction()
{
  kvnSiteKind kind = kindOf<kvnDbRoadJunction>();
  kind.tracked = kind.relatedToTerrain = true;
  kind.profiles = [](OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint) {
    static_cast<const kvnDbRoadJunction*>(object)->getTerrainProfiles(constraint);
    return outlineFirst(constraint);
  };
  kind.buildVersion = &buildVersionOf<kvnDbRoadJunction>;
  kind.joinPointNearest = &joinPointOf<kvnDbRoadJunction>;
  // A junction's arm as it stands now.
  kind.refreshJoinPoint = [](OdDbObject* object, kvnRoadJoinPointData& record) {
    static_cast<const kvnDbRoadJunction*>(object)->UpdateRoadJoinPointData(record);
  };
  return kind;
}

// A pond's rim cuts the terrain open inside it; its further lines are edges.
kvnSiteKind pond()
{
  kvnSiteKind kind = billedKindOf<kvnDbPond>();
  kind.relatedToTerrain = true;
  kind.profiles = [](OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint) {
    return profilesOf<kvnDbPond, &always<kvnDbPond>>(object, constraint) && outlineFirst(constraint);
  };
  return kind;
}

// A road's closed outline is cut into the built terrain.
kvnSiteKind road()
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
  kind.joinPointNearest = &joinPointOf<kvnDbRoad>;
  return kind;
}

// An area fill that applies its material is laid on the terrain as a patch.
kvnSiteKind areaFill()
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

kvnSiteKind linearFill()
{
  kvnSiteKind kind = kindOf<kvnDbLinearFill>();
  kind.followsTerrain = kind.quietTrigger = true;
  kind.addToLegend = &legendOf<kvnDbLinearFill>;
  return kind;
}

kvnSiteKind fence()
{
  kvnSiteKind kind = billedKindOf<kvnDbFence>();
  kind.followsTerrain = kind.buildTrigger = true;
  kind.needsUpdate = [](OdDbObject* object) { return static_cast<const kvnDbFence*>(object)->didSpineChanged(); };
  return kind;
}

kvnSiteKind curb()
{
  kvnSiteKind kind = kindOf<kvnDbCurb>();
  kind.quietTrigger = kind.buildTrigger = true;
  kind.needsUpdate = [](OdDbObject* object) {
    TPolyline path;
    return static_cast<const kvnDbCurb*>(object)->didCurbZChanged(path);
  };
  return kind;
}

kvnSiteKind hedge()
{
  kvnSiteKind kind = kindOf<kvnDbHedge>();
  kind.quietTrigger = true;
  return kind;
}

// The wall the constraint curves and contour lines carry.
kvnSiteKind wall()
{
  kvnSiteKind kind = billedKindOf<kvnDbWall>();
  kind.makeCarriedWall = [] { return OdDbObjectPtr(kvnDbWall::createObject()); };
  kind.carriedWallMaterials = &kvnDbWall::createMaterialManager;
  return kind;
}

kvnSiteKind placedObject()
{
  kvnSiteKind kind = kindOf<kvnDbPlaceObjectOnSurface>();
  kind.addToLegend = [](const OdDbObject* object, CObjectsLegendManager& legend, int representation) {
    static_cast<const kvnDbPlaceObjectOnSurface*>(object)->addInLegend(&legend, representation);
  };
  return kind;
}

} // namespace

std::vector<kvnSiteKind> kvnTerrainSiteKinds()
{
  // The border's own record is the terrain's bill.
  return {pool(), building(), zone(), patio(), roadJunction(), pond(), road(), areaFill(), linearFill(), fence(),
          curb(), hedge(), wall(), billedKindOf<kvnDbBorder>(), billedKindOf<kvnDbStair>(), placedObject()};
}
