// The spawner's record, after the common entity data:
//   Int32 version (104; newer records are refused)
//   Int32 n, n soft pointers to the associated entities
//   Int32 m, m spawn entries (AssetSpawnInfo's layout for the version)
//   from 104: Bool the spawner's own auto-recompute switch
// Everything is read into fresh values and taken over only when the whole
// record was read; a count the record cannot hold refuses it.
#include "kvnDbAssetsSpawner.h"

#include "kvnFieldEntityUnitTransform.h"
#include "kvnFiledCounts.h"
#include "kvnDbXBlock.h"
#include "kvnModelSpaceVisitor.h"
#include "kvnOdDbXBlocksManager.h"

#include "IkvnAppProps.h"
#include "IkvnConsole.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbXRefMan.h"
#include "OdError.h"
#include "OdGeExtents3d.h"
#include "OdGeTol.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <QCoreApplication>

#include <vector>

ODRX_DEFINE_MEMBERS_EX(kvnDbAssetsSpawner, OdDbEntity, DBOBJECT_CONSTR, 33, 55, 0xBFF, OD_T("kvnDbAssetsSpawner"),
                       OD_T("kvnDbAssetsSpawner"))

namespace {

// The application-wide switch, kept in the application's properties and not in a drawing. It works
// alongside m_autoRecomputeEnabled, which is filed with each spawner; an automatic recompute needs
// both.
const OdChar* const kAutoRecomputeVariable = OD_T("Vars/SpawnerAutoRecompute");

// The bounding box of an entity that can be used: opened, not erased, with
// an extent on every axis.
bool usableExtents(const OdDbEntity* entity, OdGeExtents3d& box)
{
  if (!entity || entity->isErased())
    return false;
  // The box is reset first, so a caller's earlier extents cannot survive into this result. A null
  // entity is accepted and gives false, which lets callers pass the outcome of a cast directly.
  box = OdGeExtents3d();
  if (entity->getGeomExtents(box) != eOk || !box.isValidExtents())
    return false;
  return true;
}

// The associated object open for read, null when it does not open; throws
// eNotThatKindOfClass for an object that is no entity.
OdDbObjectPtr openAssociated(const OdDbObjectId& id)
{
  OdDbObjectPtr object = id.openObject(OdDb::kForRead);
  if (!object.isNull() && !object->isKindOf(OdDbEntity::desc()))
    throw OdError(eNotThatKindOfClass);
  return object;
}

} // namespace

kvnDbAssetsSpawner::kvnDbAssetsSpawner() = default;

const QVector<AssetSpawnInfo>& kvnDbAssetsSpawner::spawnObjectsInfoForRead() const
{
  assertReadEnabled();
  return m_spawnInfos;
}

// Hands out the live vector. The spawner must be open for write, and the caller sees to
// recomputing or redrawing after its change.
QVector<AssetSpawnInfo>& kvnDbAssetsSpawner::spawnObjectsInfoForWrite()
{
  assertWriteEnabled();
  return m_spawnInfos;
}

// Puts the spawner on the object as a persistent reactor, which is what brings that object's
// changes to modified(). Throws for an object that is no entity, so loops over several ids catch
// around each call.
void kvnDbAssetsSpawner::addReactorTo(const OdDbObjectId& id)
{
  // Before the spawner is in a database it has no id to register. The association still stands in
  // the list, and recomputeAll adds the reactor later.
  if (objectId().isNull() || id.isNull())
    return;
  OdDbObjectPtr object = openAssociated(id);
  if (object.isNull())
    return;
  // Asked while the object is open for read: the object is opened for write, and so marked as
  // changed, only when the reactor is really missing.
  if (!object->hasPersistentReactor(objectId()))
  {
    object->upgradeOpen();
    object->addPersistentReactor(objectId());
  }
}

void kvnDbAssetsSpawner::addAssociatedEntity(const OdDbObjectId& id)
{
  assertWriteEnabled();
  if (id.isNull())
    return;
  // An id is listed once, however often it is added. The reactor is asked for even when the id was
  // already there, which completes an association made before the spawner had an id.
  if (!m_associatedEntities.contains(id))
    m_associatedEntities.append(id);
  addReactorTo(id);
}

void kvnDbAssetsSpawner::removeAssociatedEntity(const OdDbObjectId& id)
{
  assertWriteEnabled();
  // The list is cleared of the id first, so an id that is null or no longer opens is still
  // dropped; only the reactor needs the object itself.
  m_associatedEntities.removeAll(id);
  if (id.isNull())
    return;
  OdDbObjectPtr object = openAssociated(id);
  if (object.isNull())
    return;
  if (!objectId().isNull() && object->hasPersistentReactor(objectId()))
  {
    object->upgradeOpen();
    object->removePersistentReactor(objectId());
  }
}

void kvnDbAssetsSpawner::clearAssociatedObjectsArray()
{
  assertWriteEnabled();
  m_associatedEntities.clear();
}

bool kvnDbAssetsSpawner::doesHaveAssociatedObjects() const
{
  assertReadEnabled();
  return !m_associatedEntities.isEmpty();
}

void kvnDbAssetsSpawner::enableAutoRecompute(bool enable)
{
  assertWriteEnabled();
  m_autoRecomputeEnabled = enable;
}

bool kvnDbAssetsSpawner::didEnableAutoRecompute() const
{
  assertReadEnabled();
  return m_autoRecomputeEnabled;
}

// Off when the application gives no properties or the variable was never set.
bool kvnDbAssetsSpawner::autoRecomputeSpawners()
{
  IkvnAppProps* props = getAppProps();
  return props && props->boolValue(kAutoRecomputeVariable, false);
}

void kvnDbAssetsSpawner::setAutoRecomputeSpawners(bool enable)
{
  if (IkvnAppProps* props = getAppProps())
    props->setValue(kAutoRecomputeVariable, OdVariant(enable), OD_T("bool"));
}

OdStringArray kvnDbAssetsSpawner::strayAssociatedHandles() const
{
  assertReadEnabled();
  OdStringArray stray;
  for (const OdDbObjectId& id : m_associatedEntities)
  {
    // Erased or null ids are not strays: they have no object to name. Only an object that opens
    // and is not an entity is listed.
    if (id.isNull() || id.isErased())
      continue;
    // Opened directly and not through openAssociated, which would throw at the first stray and
    // hide the ones after it.
    OdDbObjectPtr object = id.openObject(OdDb::kForRead);
    if (!object.isNull() && !object->isKindOf(OdDbEntity::desc()))
      stray.append(id.getHandle().ascii());
  }
  return stray;
}

void kvnDbAssetsSpawner::reportStrayIds() const
{
  const OdStringArray stray = strayAssociatedHandles();
  if (stray.isEmpty())
    return;
  IkvnConsole* console = getConsole();
  if (!console)
    return;
  for (const OdString& handle : stray)
    console->printLine(OdString::fromQString(QCoreApplication::translate("kvnDbAssetsSpawner",
                                                                         "Assets spawner %1: the associated object %2 is "
                                                                         "not an entity and is skipped.")
                                               .arg(getDbHandle().ascii().toQString(), handle.toQString())),
                       0);
}

// Reports strays, completes the missing reactors, then computes the instances of each entry. The
// reactors come before the entries so that an entity associated early is also followed from now
// on. The spawner must be open for write; an error from an entry leaves the loop, and later
// entries keep their instances.
void kvnDbAssetsSpawner::recomputeAll()
{
  assertWriteEnabled();
  reportStrayIds();
  for (const OdDbObjectId& id : m_associatedEntities)
  {
    try
    {
      addReactorTo(id);
    }
    catch (const OdError&)
    {
      // Named above; such an id takes no part.
    }
  }
  for (AssetSpawnInfo& info : m_spawnInfos)
    info.recomputeInstances(this);
}

// Recomputes the spawners found in model space, whatever the automatic switches say. If the visit
// breaks off, those already collected are still recomputed and the result is eFailedToEvaluate.
OdResult kvnDbAssetsSpawner::recalculateAllAssetsSpawners(OdDbDatabase* pDb)
{
  if (!pDb)
    return eNullPtr;
  // The spawners are collected first: recomputing changes the space's entities' reactors.
  OdDbObjectIdArray spawners;
  const bool done = visitModelSpaceEntities(pDb, [&spawners](OdDbEntity* entity) {
    if (entity->isKindOf(kvnDbAssetsSpawner::desc()))
      spawners.append(entity->objectId());
    return true;
  });
  for (const OdDbObjectId& id : spawners)
  {
    kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::cast(id.openObject(OdDb::kForWrite).get());
    if (!spawner.isNull())
      spawner->recomputeAll();
  }
  return done ? eOk : eFailedToEvaluate;
}

// False for an id that is invalid, erased or does not open, and also for a spawner without
// entries, which had nothing to compute. An object of another class throws.
bool kvnDbAssetsSpawner::tryToRecomputeAssetsSpawner(OdDbObjectId id)
{
  if (!id.isValid() || id.isErased())
    return false;
  OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
  if (object.isNull())
    return false;
  kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::cast(object.get());
  if (spawner.isNull())
    throw OdError(eNotThatKindOfClass);
  spawner->recomputeAll();
  return !spawner->m_spawnInfos.isEmpty();
}

namespace {

// Tells an edit from the noise around it. While a drawing loads, an undo runs or a clone
// translates its ids, objects also report changes, but their state is being restored or is
// incomplete, and instances computed from it would be wrong.
bool changeCounts(const OdDbObject* pObj)
{
  OdDbDatabase* pDb = pObj->database();
  return pObj->isModified() && !(pDb && pDb->isDatabaseLoading()) && !pObj->isUndoing() &&
         !pObj->isOdDbObjectIdsInFlux();
}

} // namespace

// Called for objects that hold this spawner as reactor. The switches are tested before the list
// and the object's state, so a spawner that does not follow changes leaves early and is not opened
// for write.
void kvnDbAssetsSpawner::modified(const OdDbObject* pObj)
{
  OdDbEntity::modified(pObj);
  if (!pObj || pObj == this || !m_autoRecomputeEnabled || !autoRecomputeSpawners())
    return;
  // An entity may still hold the reactor after the list was cleared, hence the search in the list.
  // The spawner's own undo is left out too, since it brings back the earlier instances itself.
  if (!m_associatedEntities.contains(pObj->objectId()) || !changeCounts(pObj) || isUndoing())
    return;
  if (!isWriteEnabled())
    upgradeOpen();
  updateModifiedEntity(pObj);
}

void kvnDbAssetsSpawner::updateModifiedEntity(const OdDbObject* pObj)
{
  assertWriteEnabled();
  if (!pObj || !autoRecomputeSpawners() || !m_associatedEntities.contains(pObj->objectId()) || !changeCounts(pObj))
    return;
  // A spawner whose one associated entity is erased has nothing left to spawn on and is erased
  // with it. With two associated entities and one erased, it stays and recomputes.
  if ((pObj->isErased() || pObj->isEraseStatusToggled()) && m_associatedEntities.size() == 1)
  {
    if (!isErased())
      erase(true);
    return;
  }
  try
  {
    recomputeAll();
  }
  catch (const OdError& e)
  {
    // A reaction cannot refuse the change it follows: the refusal is said
    // and the previous instances stay.
    if (IkvnConsole* console = getConsole())
      console->printLine(e.description(), 0);
  }
}

OdResult kvnDbAssetsSpawner::subErase(bool erasing)
{
  assertWriteEnabled();
  // The base class goes first and its result is returned; the loop below only takes the spawner
  // off its entities.
  const OdResult res = OdDbEntity::subErase(erasing);
  if (objectId().isNull())
    return res;
  for (const OdDbObjectId& id : m_associatedEntities)
  {
    if (!id.isValid())
      continue;
    // Opens erased objects as well, so that an entity erased together with the spawner does not
    // keep a reactor pointing to it.
    OdDbObjectPtr object = id.openObject(OdDb::kForWrite, true);
    if (!object.isNull() && object->hasPersistentReactor(objectId()))
      object->removePersistentReactor(objectId());
  }
  return res;
}

// Reads in exactly the order dwgOutFields writes. The new lists are filled on the side, so an
// early return leaves the present entries and associations as they were.
OdResult kvnDbAssetsSpawner::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const OdResult base = OdDbEntity::dwgInFields(filer);
  if (base != eOk)
    return base;
  const OdInt32 version = filer->rdInt32();
  if (version > ObjectVersion)
    return eInvalidFileVersion;
  const OdInt32 count = filer->rdInt32();
  QVector<OdDbObjectId> associated;
  if (count > 0)
  {
    // Checked before reserve: a damaged count of, say, two billion would otherwise ask for that
    // much memory before the first id is read. Zero or a negative count reads as an empty list.
    if (!kvnFiledCountFits(filer, count, 1))
      return eInvalidInput;
    associated.reserve(count);
    for (OdInt32 i = 0; i < count; ++i)
      associated.append(filer->rdSoftPointerId());
  }
  const OdInt32 specs = filer->rdInt32();
  QVector<AssetSpawnInfo> infos;
  if (specs > 0)
  {
    // An entry holds at least its handle, six numbers, the normal and a count.
    if (!kvnFiledCountFits(filer, specs, 8 * 8))
      return eInvalidInput;
    infos.resize(specs);
    for (AssetSpawnInfo& info : infos)
      if (!AssetSpawnInfo::dwgInFields(filer, version, info))
        return eInvalidInput;
  }
  // A record of version 103 has no switch, so the spawner keeps the value it had before reading.
  bool autoRecompute = m_autoRecomputeEnabled;
  if (version >= 104)
    autoRecompute = filer->rdBool();
  // From here nothing can refuse the record, so the three values change together.
  m_associatedEntities.swap(associated);
  m_spawnInfos.swap(infos);
  m_autoRecomputeEnabled = autoRecompute;
  // A spawner filled before it had an id gets its reactor entries at its next
  // reading; not while a drawing loads or a clone translates its ids.
  OdDbDatabase* pDb = database();
  if (filer->filerType() == OdDb::kFileFiler && pDb && !pDb->isDatabaseLoading() && !isOdDbObjectIdsInFlux())
    for (const OdDbObjectId& id : m_associatedEntities)
    {
      try
      {
        addReactorTo(id);
      }
      catch (const OdError&)
      {
        // Not an entity: drawing and recomputation skip it.
      }
    }
  return eOk;
}

// Writes the current layout, so the switch needs no version test here. An added field needs a
// higher ObjectVersion and a matching test in dwgInFields, or older records would be read out of
// step.
void kvnDbAssetsSpawner::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbEntity::dwgOutFields(filer);
  filer->wrInt32(ObjectVersion);
  filer->wrInt32(OdInt32(m_associatedEntities.size()));
  for (const OdDbObjectId& id : m_associatedEntities)
    filer->wrSoftPointerId(id);
  filer->wrInt32(OdInt32(m_spawnInfos.size()));
  for (const AssetSpawnInfo& info : m_spawnInfos)
    info.dwgOutFields(filer);
  filer->wrBool(m_autoRecomputeEnabled);
}

// Returning false tells the graphics system that the drawing depends on the viewport, so
// subViewportDraw is called for each of them.
bool kvnDbAssetsSpawner::subWorldDraw(OdGiWorldDraw*) const
{
  assertReadEnabled();
  return false;
}

void kvnDbAssetsSpawner::subViewportDraw(OdGiViewportDraw* pVd) const
{
  assertReadEnabled();
  if (!pVd)
    return;
  // The corners of the associated boxes, each once.
  OdGePoint3dArray corners;
  for (const OdDbObjectId& id : m_associatedEntities)
  {
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForRead).get());
    OdGeExtents3d box;
    if (!usableExtents(entity.get(), box))
      continue;
    const OdGePoint3d a = box.minPoint(), b = box.maxPoint();
    const OdGePoint3d points[8] = {OdGePoint3d(a.x, a.y, a.z), OdGePoint3d(b.x, b.y, b.z), OdGePoint3d(a.x, a.y, b.z),
                                   OdGePoint3d(a.x, b.y, a.z), OdGePoint3d(a.x, b.y, b.z), OdGePoint3d(b.x, b.y, a.z),
                                   OdGePoint3d(b.x, a.y, a.z), OdGePoint3d(b.x, a.y, b.z)};
    for (const OdGePoint3d& p : points)
    {
      bool known = false;
      // Compared within tolerance, so touching boxes share their markers. Two boxes with one
      // common face give 16 points, 4 of them twice, and so 12 corners.
      for (const OdGePoint3d& q : corners)
        if (q.isEqualTo(p, OdGeContext::gTol))
        {
          known = true;
          break;
        }
      if (!known)
        corners.append(p);
    }
  }
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setColor(1);
  traits.setFillType(kOdGiFillAlways);
  // Five circles of different facing at each corner look like a small ball from most directions.
  // The 12 corners of two touching boxes thus take 60 circles.
  const OdGeVector3d normals[5] = {OdGeVector3d(0, 1, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0.5, 0.5, 0),
                                   OdGeVector3d(-0.5, 0.5, 0), OdGeVector3d(0, 0, 1)};
  // A tenth of a metre in the drawing's unit: the same marker in millimetres.
  const double radius = kvnFieldEntityUnitTransform::getDefaultDistance(database(), 0.1);
  for (const OdGePoint3d& p : corners)
    for (const OdGeVector3d& n : normals)
      pVd->geometry().circle(p, radius, n);

  kvnDbXBlock::RepresentationType shown = kvnDbXBlock::kCAD2D;
  bool shownKnown = false;
  for (const AssetSpawnInfo& info : m_spawnInfos)
  {
    if (info.drawnRepresentations.isEmpty() || !info.spawnedXBlockId.isValid() || info.instances.isEmpty())
      continue;
    kvnDbXBlockPtr block = kvnDbXBlock::cast(info.spawnedXBlockId.openObject(OdDb::kForRead).get());
    if (block.isNull())
      continue;
    // The representation is asked for once per call, and only when an entry gets this far; a
    // spawner without 2D entries never asks.
    if (!shownKnown)
    {
      shown = kvnOdDbXBlocksManager::currentRepresentationType(database(), 0);
      shownKnown = true;
    }
    if (!info.drawnRepresentations.contains(int(shown)))
      continue;
    // Drawing only reads: a missing instance is asked for and drawn once it is there.
    OdDbBlockReferencePtr instance = block->existingInstance(shown);
    if (instance.isNull())
    {
      kvnOdDbXBlocksManager::requestInstances(block.get());
      continue;
    }
    OdDbBlockTableRecordPtr record =
      OdDbBlockTableRecord::cast(instance->blockTableRecord().openObject(OdDb::kForRead).get());
    if (!record.isNull())
      record = OdDbXRefMan::drawnBlock(record);
    if (record.isNull())
      continue;
    // The block's entities are collected once per entry and drawn again for each instance, so 500
    // instances do not walk the record 500 times.
    std::vector<OdDbEntityPtr> entities;
    for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity();
      if (!entity.isNull())
        entities.push_back(entity);
    }
    traits.setTrueColor(block->entityColor());
    const OdGeMatrix3d scale = OdGeMatrix3d::scaling(block->getScaleForRepr(shown, true));
    const OdGeMatrix3d blockTransform = instance->blockTransform();
    for (const OdGeMatrix3d& m : info.instances)
    {
      // The transform pushed last acts first: an entity goes through the reference's own
      // transform, then the representation's scale, then the instance's placement. In another
      // order the scale would also stretch the distance of the instance from the origin.
      pVd->geometry().pushModelTransform(m);
      pVd->geometry().pushModelTransform(scale);
      pVd->geometry().pushModelTransform(blockTransform);
      for (const OdDbEntityPtr& entity : entities)
        pVd->geometry().draw(entity);
      // One pop for each push; a missing one would carry this instance's placement over to the
      // next.
      pVd->geometry().popModelTransform();
      pVd->geometry().popModelTransform();
      pVd->geometry().popModelTransform();
    }
  }
}
