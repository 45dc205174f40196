#ifndef KVN_SOURCE_OBJECT_PATH_H
#define KVN_SOURCE_OBJECT_PATH_H

// The library path a multi-representation block was imported from, kept as
// the ("SOB_PATH", path) pair in the block's "KVN" extended data.
#include <QString>

class OdDbObjectId;

// True with path set when the object's "KVN" data holds the key.
bool getSourceObjectPath(const OdDbObjectId& objectId, QString& path);
// Stores the path, registering the "KVN" application when missing; true when written.
bool setSourceObjectPath(const OdDbObjectId& blockId, const QString& path);

#endif
