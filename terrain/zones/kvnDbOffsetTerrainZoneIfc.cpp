// The offset terrain zone's IFC bookkeeping as it closes.
#include "kvnDbOffsetTerrainZone.h"

OdResult kvnDbOffsetTerrainZone::subClose()
{
  const OdResult res = kvnTerrainXSplineParent::subClose();
  if (database() && !database()->isDatabaseLoading())
    ifcClosed(isUndoing());
  return res;
}
