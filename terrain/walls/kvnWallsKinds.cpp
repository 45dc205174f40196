#include "kvnWallsKinds.h"

#include "kvnCarriedWall.h"
#include "kvnDbWall.h"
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

} // namespace

kvnSiteKind kvnWallKind()
{
  kvnSiteKind kind = kvnSiteKindOf::billedKindOf<kvnDbWall>();
  kind.offer<kvnWallMaker>();
  return kind;
}
