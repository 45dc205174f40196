#include "kvnPatiosKinds.h"

#include "OdDbXmlPropPatio.h"
#include "OdDbXmlPropStair.h"
#include "kvnDbPatio.h"
#include "kvnDbStair.h"
#include "kvnSiteCopyLinks.h"
#include "kvnSiteKindOf.h"

namespace {

using namespace kvnSiteKindOf;

bool constrainedPatio(const kvnDbPatio* patio) { return patio->isConstrained(); }

// A patio shapes the terrain only while it is constrained; its paved outline comes first.
bool patioProfiles(OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint)
{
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
  if (!stair->getCutEntityObjectId().isValid())
    return false;
  stair->SetCutEntityObjectId(OdDbObjectId(), true);
  return true;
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
  table.add<kvnDbStair>("kvnDbStair",
    {&OdDbXmlPropStair::createObject, &OdDbXmlPropStairMaterial::createObject,
     &OdDbXmlPropStairBillOfMaterial::createObject},
    &kvnForcedBuild<kvnDbStair>).billedRecordOf<kvnDbStair>().offer<kvnSiteCopyLinksOf<kvnDbStair, &freeStair>>();
}
