#ifndef OD_DB_LAYER_TEST_UTILS_H
#define OD_DB_LAYER_TEST_UTILS_H

// Layers added to a drawing's layer table and opened by id.
#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"

inline OdDbObjectId addLayer(OdDbDatabase* pDb, const OdChar* name)
{
  OdDbLayerTablePtr pTable = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
  pLayer->setName(name);
  return pTable->add(pLayer);
}

inline OdDbLayerTableRecordPtr layer(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead)
{
  return id.safeOpenObject(mode);
}

#endif
