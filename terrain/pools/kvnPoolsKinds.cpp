/*
 * Registers the pool's entity class in the table of site kinds and attaches the services other
 * site code asks a kind for. The service classes hold no data: a caller passes the pool as a plain
 * database object, and a method casts it and forwards to the pool's own members. Those casts are
 * unchecked, so the services must be reached only through the pool's own entry.
 */
#include "kvnPoolsKinds.h"

#include "OdDbXmlPropSwimPool.h"
#include "kvnDbPatio.h"
#include "kvnDbSwimPool.h"
#include "kvnPatioOwnerKinds.h"
#include "kvnSiteCopyLinks.h"
#include "kvnSiteKindOf.h"

namespace {

using namespace kvnSiteKindOf;

// The pool's decks are its patios.
class kvnPoolDecks : public kvnIPatioOwner
{
public:
  void listPatio(OdDbObject* owner, OdDbObject* patio, bool add) const override
  {
    kvnDbSwimPool* pool = static_cast<kvnDbSwimPool*>(owner);
    const kvnDbPatioPtr deck = kvnDbPatio::cast(patio);
    // The casts to void give both branches one type, whatever the two calls return.
    add ? void(pool->addDeck(deck)) : void(pool->removeDeck(deck));
  }
  void patioCut(OdDbObject* owner, TopoDS_Shape& shape) const override
  {
    static_cast<const kvnDbSwimPool*>(owner)->getCuttingShape(shape);
  }
};

// Its linked stairs start at the water level and are cut by its interior.
class kvnPoolStairs : public kvnIStairCarrier
{
public:
  void listStair(OdDbObject* carrier, const OdDbObjectId& stair, bool add) const override
  {
    kvnDbSwimPool* pool = static_cast<kvnDbSwimPool*>(carrier);
    add ? pool->addCutEntity(stair) : pool->removeCutEntity(stair);
  }
  double stairReferenceHeight(const OdDbObject* carrier) const override
  {
    // The water level counts downwards from the elevation: elevation 10 and water level 0.3 put
    // the stairs' reference at 9.7.
    const SSwimPoolParameters p = static_cast<const kvnDbSwimPool*>(carrier)->getParameters();
    return p.Elevation - p.WaterLevel;
  }
  void stairCut(OdDbObject* carrier, TopoDS_Shape& shape) const override
  {
    static_cast<const kvnDbSwimPool*>(carrier)->getInnerSolid(shape);
  }
};

// A copied pool has neither the source's decks nor its cut entities.
bool freePool(kvnDbSwimPool* pool)
{
  // False tells the caller that the copy had nothing to clear and was left unchanged.
  if (!pool->hasDecksOrCutEntities())
    return false;
  pool->clearDecksAndCutEntities();
  return true;
}

} // namespace

void kvnAddPoolsKinds(kvnSiteKindTable& table)
{
  // The rebuild function passes true, so a request made while the pool is building is remembered
  // for another pass.
  kvnSiteKind& pool = table.add<kvnDbSwimPool>("kvnDbSwimPool",
    {&OdDbXmlPropSwimPool::createObject, &OdDbXmlPropSwimPoolMaterial::createObject,
     &OdDbXmlPropSwimPoolBillOfMaterial::createObject, &OdDbXmlPropSwimPoolEdges::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbSwimPool*>(e)->build(true); }).billedRecordOf<kvnDbSwimPool>();
  pool.tracked = pool.relatedToTerrain = true;
  pool.profiles = &profilesOf<kvnDbSwimPool, &always<kvnDbSwimPool>>;
  pool.buildVersion = &buildVersionOf<kvnDbSwimPool>;
  pool.offer<kvnPoolDecks>().offer<kvnPoolStairs>().offer<kvnSiteCopyLinksOf<kvnDbSwimPool, &freePool>>();
}
