/*
 * Hands reading and storing of the path to kvnOdDbXBlocksManager and returns its answer unchanged.
 */
#include "kvnSourceObjectPath.h"

#include "kvnOdDbXBlocksManager.h"

bool getSourceObjectPath(const OdDbObjectId& objectId, QString& path)
{
  return kvnOdDbXBlocksManager::subObjectPathFromXData(objectId, path);
}

bool setSourceObjectPath(const OdDbObjectId& blockId, const QString& path)
{
  return kvnOdDbXBlocksManager::storeSourcePath(blockId, path);
}
