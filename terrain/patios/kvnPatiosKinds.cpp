/*
 * Registers the patio and stair entities in the site-kind table, giving each its property
 * creators, a forced rebuild, a copy-link rule and an exchange row. kvnAddPatiosKinds is the entry
 * point; the functions above it are callbacks that the table's records hold. Only the patio record
 * gets a profiles callback.
 */
#include "kvnPatiosKinds.h"

#include "OdDbXmlPropPatio.h"
#include "OdDbXmlPropStair.h"
#include "kvnDbPatio.h"
#include "kvnDbStair.h"
#include "kvnSiteCopyLinks.h"
#include "kvnSiteExchangeRow.h"
#include "kvnSiteKindOf.h"

namespace {

using namespace kvnSiteKindOf;

bool constrainedPatio(const kvnDbPatio* patio) { return patio->isConstrained(); }

// A patio shapes the terrain only while it is constrained; its paved outline comes first.
bool patioProfiles(OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint)
{
  // outlineFirst runs only after profilesOf has returned true.
  return profilesOf<kvnDbPatio, &constrainedPatio>(object, constraint) && outlineFirst(constraint);
}

// A copied patio belongs to no owner; a copied stair to no cut entity.
bool freePatio(kvnDbPatio* patio)
{
  patio->setEntityOwner(OdDbObjectId());
  return true;
}
bool freeStair(kvnDbStair* stair)
{
  // A stair without a cut entity is left untouched and answers false, whereas freePatio resets the
  // owner and answers true in either case.
  if (!stair->getCutEntityObjectId().isValid())
    return false;
  stair->SetCutEntityObjectId(OdDbObjectId(), true);
  return true;
}

// The elevation is read after the forced build, so it is the built patio's.
double buildPatio(OdDbEntity* e)
{
  static_cast<kvnDbPatio*>(e)->BuildPatio(true);
  return static_cast<kvnDbPatio*>(e)->getElevation();
}

// A stair reports no elevation of its own, so the row gets kNoElevation instead of a height.
double buildStair(OdDbEntity* e)
{
  static_cast<kvnDbStair*>(e)->Build(true);
  return kvnSiteExchange::kNoElevation;
}

} // namespace

void kvnAddPatiosKinds(kvnSiteKindTable& table)
{
  kvnSiteKind& patio = table.add<kvnDbPatio>("kvnDbPatio",
    {&OdDbXmlPropPatio::createObject, &OdDbXmlPropPatioMaterial::createObject,
     &OdDbXmlPropPatioBillOfMaterial::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbPatio*>(e)->BuildPatio(true); }).billedRecordOf<kvnDbPatio>();
  patio.profiles = &patioProfiles;
  patio.offer<kvnSiteCopyLinksOf<kvnDbPatio, &freePatio>>();
  patio.offer(kvnSiteExchange::row("patio", &kvnSiteExchange::created<kvnDbPatio>, &buildPatio, kvnSiteExchangeRow::BorderStep::kShapingSet));
  table.add<kvnDbStair>("kvnDbStair",
    {&OdDbXmlPropStair::createObject, &OdDbXmlPropStairMaterial::createObject,
     &OdDbXmlPropStairBillOfMaterial::createObject},
    &kvnForcedBuild<kvnDbStair>).billedRecordOf<kvnDbStair>()
    .offer<kvnSiteCopyLinksOf<kvnDbStair, &freeStair>>()
    .offer(kvnSiteExchange::row("stair", &kvnSiteExchange::created<kvnDbStair>, &buildStair, kvnSiteExchangeRow::BorderStep::kShapingSet));
}
