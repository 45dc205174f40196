#include "kvnTerrainSelectionFilter.h"

#include "kvnDbAreaFill.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbContourLine.h"
#include "kvnDbPond.h"
#include "kvnDbRoad.h"
#include "kvnDbRoadJunction.h"
#include "kvnDbSwimPool.h"
#include "kvnDbXZone.h"

#include "OdRxObjectImpl.h"

OdRxObjectPtr kvnTerrainSelectionFilter::createObject()
{
  return OdRxObjectPtr(OdRxObjectImpl<kvnTerrainSelectionFilter>::createObject());
}

bool kvnIsRelatedToTerrain(const OdDbObjectId& id)
{
  OdDbObjectPtr object = id.openObject();
  if (object.isNull())
    return false;
  for (OdRxClass* cls : {kvnDbConstrainCurve::desc(), kvnDbContourLine::desc(), kvnDbSwimPool::desc(),
                         kvnDbPond::desc(), kvnDbRoad::desc(), kvnDbRoadJunction::desc(), kvnDbAreaFill::desc(),
                         kvnDbXZone::desc()})
    if (cls && object->isKindOf(cls))
      return true;
  return false;
}

bool kvnTerrainSelectionFilter::accept(const OdDbObjectId& entityId) const
{
  if (!terrainBorderId.isNull() && entityId == terrainBorderId)
    return true;
  return kvnIsRelatedToTerrain(entityId);
}
