#ifndef OD_DB_OBJECT_WALK_H
#define OD_DB_OBJECT_WALK_H

// Every id of a drawing once, in the order the ids were made: a walk that
// costs what the drawing holds, where one over its handles up to the seed
// costs what its highest handle says.
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"

// The index-th id (0 to numObjects() - 1, erased ones too); null past them.
OdDbObjectId oddbObjectIdAt(const OdDbDatabase* pDb, OdUInt32 index);

#endif
