#include "kvnPatiosOwners.h"

#include "kvnDbPatio.h"

#include "OdDbObject.h"
#include "OdDbObjectId.h"

namespace kvnPatioOwners {

bool isPatioOwner(const OdDbObject*) { return false; }

bool addPatio(OdDbObject*, kvnDbPatio*) { return false; }

bool removePatio(OdDbObject*, kvnDbPatio*) { return false; }

TopoDS_Shape cutShape(const OdDbObjectId&) { return TopoDS_Shape(); }

bool addStair(const OdDbObjectId&, kvnDbStair*) { return false; }

bool removeStair(const OdDbObjectId&, kvnDbStair*) { return false; }

bool poolReferenceHeight(const OdDbObjectId&, double& height)
{
  height = 0.0;
  return false;
}

TopoDS_Shape poolInteriorShape(const OdDbObjectId&) { return TopoDS_Shape(); }

} // namespace kvnPatioOwners
