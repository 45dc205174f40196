// The site-object kinds of the module, in the order the border asks them;
// each kind's folder makes its own record.
#include "kvnTerrainModellerTables.h"

#include "kvnBorderKinds.h"
#include "kvnBuildingsKinds.h"
#include "kvnFencesKinds.h"
#include "kvnFillsKinds.h"
#include "kvnPatiosKinds.h"
#include "kvnPlaceObjectsKinds.h"
#include "kvnPoolsKinds.h"
#include "kvnRoadsKinds.h"
#include "kvnSiteKinds.h"
#include "kvnSiteObjectsKinds.h"
#include "kvnWallsKinds.h"
#include "kvnZonesKinds.h"

std::vector<kvnSiteKind> kvnTerrainSiteKinds()
{
  return {kvnSwimPoolKind(), kvnBuildingKind(), kvnXZoneKind(), kvnPatioKind(), kvnRoadJunctionKind(),
          kvnPondKind(), kvnRoadKind(), kvnAreaFillKind(), kvnLinearFillKind(), kvnFenceKind(), kvnCurbKind(),
          kvnHedgeKind(), kvnWallKind(), kvnBorderKind(), kvnStairKind(), kvnPlacedObjectKind()};
}
