// For the selection benchmarks on a drawing of light entities on numbered
// layers: the layers "Layer 00", "Layer 01", ..., and the plain walk over
// model space reading each entity's layer name that the passes are held to.
#pragma once

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbPoint.h"
#include "OdDbSelectionSet.h"

#include <cstddef>

inline OdDbObjectIdArray kvnBenchAddNumberedLayers(OdDbDatabase* db, int count)
{
  OdDbObjectIdArray layerIds;
  OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  for (int i = 0; i < count; ++i)
  {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OdString().format(OD_T("Layer %02d"), i));
    layerIds.append(layers->add(layer));
  }
  return layerIds;
}

// count points in model space on a grid of 1000 a row: point i on the layer
// layerIds[layerOf(i)], and in selection where selected(i).
template <class LayerOf, class Selected>
void kvnBenchAddLayeredPoints(OdDbDatabase* db, const OdDbObjectIdArray& layerIds, int count,
                              OdDbSelectionSet* selection, LayerOf layerOf, Selected selected)
{
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (int i = 0; i < count; ++i)
  {
    OdDbPointPtr point = OdDbPoint::createObject();
    point->setPosition(OdGePoint3d(i % 1000, i / 1000, 0.0));
    const OdDbObjectId id = space->appendOdDbEntity(point);
    point->setLayer(layerIds[unsigned(layerOf(i))]);
    if (selected(i))
      selection->append(id);
  }
}

// The summed length of the layer names of model space's entities.
inline std::size_t kvnBenchModelSpaceLayerNames(OdDbDatabase* db)
{
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
  std::size_t length = 0;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr entity = it->objectId().openObject();
    length += entity->layer().getLength();
  }
  return length;
}
