// The grid terrain zone's IFC bookkeeping as it closes.
#include "kvnDbGridTerrainZone.h"

OdResult kvnDbGridTerrainZone::subClose()
{
  const OdResult res = kvnTerrainXSplineParent::subClose();
  if (database() && !database()->isDatabaseLoading())
    ifcClosed(isUndoing());
  return res;
}
