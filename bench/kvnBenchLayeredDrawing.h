// For the selection benchmarks on a drawing of light entities on numbered
// layers: the layers "Layer 00", "Layer 01", ..., and the plain walk over
// model space reading each entity's layer name that the passes are held to.
#pragma once

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"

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
