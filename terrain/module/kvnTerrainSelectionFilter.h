#ifndef KVN_TERRAIN_SELECTION_FILTER_H
#define KVN_TERRAIN_SELECTION_FILTER_H

// The pick filter of a clicked-point elevation query: the drawing's main
// terrain border and the objects that shape the terrain or lie in it.
#include "OdDbObjectId.h"
#include "OdDbSelectionFilter.h"

class kvnTerrainSelectionFilter : public OdDbSelectionFilter
{
public:
  // A new filter with a null border id, in OdRxObjectImpl form.
  static OdRxObjectPtr createObject();

  bool accept(const OdDbObjectId& entityId) const override;

  // Set by the creator before the filter is installed.
  OdDbObjectId terrainBorderId;
};
typedef OdSmartPtr<kvnTerrainSelectionFilter> kvnTerrainSelectionFilterPtr;

// Whether the object is of a class that takes part in the terrain: constraint
// curves, contour lines, swimming pools, ponds, roads, road junctions, area
// fills, composite zones and the buildings that shape the terrain.
bool kvnIsRelatedToTerrain(const OdDbObjectId& id);

#endif
