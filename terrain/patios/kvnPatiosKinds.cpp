#include "kvnPatiosKinds.h"

#include "OdDbXmlPropPatio.h"
#include "OdDbXmlPropStair.h"
#include "kvnDbPatio.h"
#include "kvnDbStair.h"
#include "kvnSiteKindOf.h"

namespace {

using namespace kvnSiteKindOf;

bool constrainedPatio(const kvnDbPatio* patio) { return patio->isConstrained(); }

// A patio shapes the terrain only while it is constrained; its paved outline comes first.
kvnSiteKind patioRecord()
{
  kvnSiteKind kind = billedKindOf<kvnDbPatio>();
  kind.profiles = [](OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint) {
    return profilesOf<kvnDbPatio, &constrainedPatio>(object, constraint) && outlineFirst(constraint);
  };
  return kind;
}

kvnSiteKind stairRecord() { return billedKindOf<kvnDbStair>(); }

} // namespace

kvnSiteKindEntry kvnPatioEntry()
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<kvnDbPatio>("kvnDbPatio",
    {&OdDbXmlPropPatio::createObject, &OdDbXmlPropPatioMaterial::createObject,
     &OdDbXmlPropPatioBillOfMaterial::createObject});
  entry.record = patioRecord();
  entry.rebuild = [](OdDbEntity* e) { static_cast<kvnDbPatio*>(e)->BuildPatio(true); };
  return entry;
}

kvnSiteKindEntry kvnStairEntry()
{
  kvnSiteKindEntry entry = kvnForcedBuildEntryOf<kvnDbStair>("kvnDbStair",
    {&OdDbXmlPropStair::createObject, &OdDbXmlPropStairMaterial::createObject,
     &OdDbXmlPropStairBillOfMaterial::createObject});
  entry.record = stairRecord();
  return entry;
}
