#include "kvnTerrainSelectionFilter.h"

#include "kvnDbBorder.h"

#include "OdRxObjectImpl.h"

OdRxObjectPtr kvnTerrainSelectionFilter::createObject()
{
  return OdRxObjectPtr(OdRxObjectImpl<kvnTerrainSelectionFilter>::createObject());
}

// The border's own test: its line kinds and the kinds registered as related to the terrain.
bool kvnIsRelatedToTerrain(const OdDbObjectId& id)
{
  return kvnDbBorder::isRelatedToTerrain(id);
}

bool kvnTerrainSelectionFilter::accept(const OdDbObjectId& entityId) const
{
  if (!terrainBorderId.isNull() && entityId == terrainBorderId)
    return true;
  return kvnIsRelatedToTerrain(entityId);
}
