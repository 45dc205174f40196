/*
 * Resolves a spawner id afresh on each call, so no spawner pointer or other state is kept here
 * between calls. Opening, erasing, filing and property access all pass through one helper that
 * checks the id against the owner and answers null on failure. Property calls then build a
 * short-lived property source bound to the id and forward to it. Creation goes its own way, as
 * there is no link to check yet.
 */
#include "kvnSpawnerLink.h"

#include "OdDbXmlPropAssetsSpawner.h"
#include "kvnCommandUtilities.h"

#include "OdDbDatabase.h"
#include "OdError.h"

namespace kvnSpawnerLink {

namespace {

kvnDbAssetsSpawnerPtr open(const OdDbObjectId& spawnerId, const OdDbObjectId& ownerId, OdDb::OpenMode mode)
{
  if (spawnerId.isNull() || spawnerId.isErased() || !spawnerId.isValid())
    return kvnDbAssetsSpawnerPtr();
  try
  {
    kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::cast(spawnerId.openObject(mode).get());
    // The null test comes first because the membership test dereferences the spawner. A null owner
    // id skips the membership test, so a spawner is then accepted whoever it lists.
    if (spawner.isNull() || (!ownerId.isNull() && !spawner->associatedEntities().contains(ownerId)))
      return kvnDbAssetsSpawnerPtr();
    return spawner;
  }
  catch (const OdError&)
  {
    // An OdError raised while opening becomes null, which leaves callers a single failure to test
    // for.
    return kvnDbAssetsSpawnerPtr();
  }
}

OdPropBasePtr sourceFor(const OdDbObjectId& spawnerId, const OdDbObjectId& ownerId)
{
  // The opened spawner is a temporary released at the end of this condition, so the read open is
  // not held while the source works through the id.
  if (open(spawnerId, ownerId, OdDb::kForRead).isNull())
    return OdPropBasePtr();
  OdPropBasePtr source = OdDbXmlPropAssetsSpawner::create();
  source->setObjectStub(spawnerId);
  return source;
}

} // namespace

kvnDbAssetsSpawnerPtr createIn(OdDbDatabase* pDb)
{
  if (!pDb)
    return kvnDbAssetsSpawnerPtr();
  kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::createObject();
  spawner->setDatabaseDefaults(pDb);
  kvnCommandUtilities::addToDataBase(pDb, spawner);
  return spawner;
}

OdDbObjectId createFor(OdDbEntity* owner)
{
  // A null owner and an owner outside a database both arrive in createIn as null, so the owner is
  // dereferenced below only when it exists.
  kvnDbAssetsSpawnerPtr spawner = createIn(owner ? owner->database() : nullptr);
  if (spawner.isNull())
    return OdDbObjectId();
  spawner->addAssociatedEntity(owner->objectId());
  return spawner->objectId();
}

kvnDbAssetsSpawnerPtr openForWrite(const OdDbObjectId& spawnerId, const OdDbObjectId& ownerId)
{
  return open(spawnerId, ownerId, OdDb::kForWrite);
}

bool erase(const OdDbObjectId& spawnerId, const OdDbObjectId& ownerId)
{
  kvnDbAssetsSpawnerPtr spawner = openForWrite(spawnerId, ownerId);
  if (spawner.isNull())
    return false;
  spawner->erase();
  return true;
}

OdDbObjectId filedId(const OdDbObjectId& spawnerId, const OdDbObjectId& ownerId)
{
  // Opens for read just to test the link; the id passed in comes back unchanged when it holds.
  return open(spawnerId, ownerId, OdDb::kForRead).isNull() ? OdDbObjectId() : spawnerId;
}

bool writeRows(const OdDbObjectId& spawnerId, const OdDbObjectId& ownerId, OdPropContext& context)
{
  OdPropBasePtr source = sourceFor(spawnerId, ownerId);
  return !source.isNull() && source->getPropertyValues(context);
}

bool setValue(const OdDbObjectId& spawnerId, const OdDbObjectId& ownerId, const OdString& path,
              const OdString& value, OdPropSource::Action_t& action)
{
  // Without a source the call ends here and action keeps the value the caller gave it.
  OdPropBasePtr source = sourceFor(spawnerId, ownerId);
  return !source.isNull() && source->setPropertyValue(path, value, action);
}

bool possibleValues(const OdDbObjectId& spawnerId, const OdDbObjectId& ownerId, const OdString& path,
                    OdStringArray& values, OdStringArray& icons)
{
  OdPropBasePtr source = sourceFor(spawnerId, ownerId);
  return !source.isNull() && source->getPropertyPossibleValues(path, values, icons);
}

} // namespace kvnSpawnerLink
