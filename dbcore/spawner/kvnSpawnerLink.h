#ifndef KVN_SPAWNER_LINK_H
#define KVN_SPAWNER_LINK_H

// The link of a site object to the assets spawner that scatters objects over
// it, shared by every owner: the spawner made for the owner, opened and
// erased through the owner's id, and the owner's Spawner page handing the
// spawner's own rows to the spawner's property source.
#include "kvnDbAssetsSpawner.h"

#include "OdPropContext.h"
#include "OdPropSource.h"

namespace kvnSpawnerLink {

// A new spawner with the drawing's defaults, appended to its current space;
// null without a drawing.
kvnDbAssetsSpawnerPtr createIn(OdDbDatabase* pDb);

// A new spawner with the drawing's defaults and the owner as its associated
// entity, appended to the current space of the owner's drawing; its id, null
// when the owner is in no drawing.
OdDbObjectId createFor(OdDbEntity* owner);

// The spawner the id names, opened for write; null for a null, erased or
// missing id, an object of another class, or a spawner that does not list the
// owner (a copy whose spawner was not copied with it).
kvnDbAssetsSpawnerPtr openForWrite(const OdDbObjectId& spawnerId, const OdDbObjectId& ownerId);

// Erases the spawner openForWrite answers; false when there was none.
bool erase(const OdDbObjectId& spawnerId, const OdDbObjectId& ownerId);

// The id to file: the link, or null when it names no spawner of the owner.
OdDbObjectId filedId(const OdDbObjectId& spawnerId, const OdDbObjectId& ownerId);

// The spawner's rows written below the context, its edits and its choices
// through its own source; false when there is no spawner or the source does
// not take the path.
bool writeRows(const OdDbObjectId& spawnerId, const OdDbObjectId& ownerId, OdPropContext& context);
bool setValue(const OdDbObjectId& spawnerId, const OdDbObjectId& ownerId, const OdString& path,
              const OdString& value, OdPropSource::Action_t& action);
bool possibleValues(const OdDbObjectId& spawnerId, const OdDbObjectId& ownerId, const OdString& path,
                    OdStringArray& values, OdStringArray& icons);

} // namespace kvnSpawnerLink

#endif
