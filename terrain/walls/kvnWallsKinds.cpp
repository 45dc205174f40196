#include "kvnWallsKinds.h"

#include "OdDbXmlPropWall.h"
#include "kvnCarriedWall.h"
#include "kvnDbWall.h"
#include "kvnSiteKindOf.h"

namespace {

using namespace kvnSiteKindOf;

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

kvnSiteKind wallRecord()
{
  kvnSiteKind kind = billedKindOf<kvnDbWall>();
  kind.offer<kvnWallMaker>();
  return kind;
}

} // namespace

kvnSiteKindEntry kvnWallEntry()
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<kvnDbWall>("kvnDbWall",
    {&OdDbXmlPropWall::createObject, &OdDbXmlPropWallMaterial::createObject,
     &OdDbXmlPropWallBillOfMaterial::createObject, &OdDbXmlPropWallBimData::createObject});
  entry.record = wallRecord();
  entry.rebuild = [](OdDbEntity* e) { static_cast<kvnDbWall*>(e)->invalidateWall(); };
  return entry;
}
