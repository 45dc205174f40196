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
bool patioProfiles(OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint)
{
  return profilesOf<kvnDbPatio, &constrainedPatio>(object, constraint) && outlineFirst(constraint);
}

} // namespace

void kvnAddPatiosKinds(kvnSiteKindTable& table)
{
  table.add<kvnDbPatio>("kvnDbPatio",
    {&OdDbXmlPropPatio::createObject, &OdDbXmlPropPatioMaterial::createObject,
     &OdDbXmlPropPatioBillOfMaterial::createObject},
    [](OdDbEntity* e) { static_cast<kvnDbPatio*>(e)->BuildPatio(true); }).billedRecordOf<kvnDbPatio>().profiles =
    &patioProfiles;
  table.add<kvnDbStair>("kvnDbStair",
    {&OdDbXmlPropStair::createObject, &OdDbXmlPropStairMaterial::createObject,
     &OdDbXmlPropStairBillOfMaterial::createObject},
    &kvnForcedBuild<kvnDbStair>).billedRecordOf<kvnDbStair>();
}
