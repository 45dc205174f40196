#include "kvnDbTerrainSession.h"
#include "kvnIElevation.h"

#include "kvnDbBorder.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbContourLine.h"
#include "kvnSiteKinds.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"

#include "OdDbBlockReference.h"
#include "OdDbEntity.h"
#include "OdRxObjectImpl.h"

namespace {

bool isOneOf(const OdDbObject* pObject, std::initializer_list<OdRxClass*> classes)
{
  for (OdRxClass* cls : classes)
    if (cls && pObject->isKindOf(cls))
      return true;
  return false;
}

// An object appended while open for write posts once it is closed; the
// platform sends no modification for the close of a new object.
class kvnPostAtClose : public OdDbObjectReactor
{
public:
  void setUp(kvnDbTerrainSession* session, const OdDbObject* object, OdDbDatabase* pDb, const QString& reference)
  {
    m_session = session;
    m_object = object;
    m_pDb = pDb;
    m_reference = reference;
  }
  void objectClosed(const OdDbObjectId& id) override
  {
    OdSmartPtr<kvnPostAtClose> keep(this);
    m_object->removeReactor(this);
    if (!m_session.isNull() && m_session->isTracked(id))
    {
      // The build posted takes the object as it is at its close.
      m_session->noteSeen(m_object);
      m_session->queueTerrainBuildFor(m_pDb, m_reference);
    }
  }
  void goodbye(const OdDbObject* object) override { object->removeReactor(this); }

private:
  kvnDbTerrainSessionPtr m_session;
  const OdDbObject* m_object = nullptr;
  OdDbDatabase* m_pDb = nullptr;
  QString m_reference;
};

// Whether a block holds a border, by block; forgotten whenever a border comes or goes.
std::unordered_map<OdDbStub*, bool>& blocksWithSubBorders()
{
  static std::unordered_map<OdDbStub*, bool> known;
  return known;
}

// The build counter of the kinds that keep one for the terrain.
bool buildVersionOf(const OdDbObject* pObject, OdUInt32& version)
{
  const kvnSiteKind* kind = kvnSiteKinds::find(pObject, &kvnSiteKind::buildVersion);
  return kind && kind->buildVersion(pObject, version);
}

} // namespace

OdSmartPtr<kvnDbTerrainSession> kvnDbTerrainSession::createObject()
{
  return OdRxObjectImpl<kvnDbTerrainSession>::createObject();
}

void kvnDbTerrainSession::init(const OdDbObjectId& borderId)
{
  m_borderId = borderId;
  m_pendingChanges = 0;
  m_lockDepth = 0;
  m_locked = false;
}

bool kvnDbTerrainSession::isTerrainObject(const OdDbObject* pObject)
{
  if (!pObject)
    return false;
  if (isOneOf(pObject, {kvnDbConstrainCurve::desc(), kvnDbContourLine::desc()}) ||
      kvnSiteKinds::has(pObject, &kvnSiteKind::tracked))
    return true;
  if (dynamic_cast<const kvnIElevation*>(pObject))
    return true;
  if (!pObject->isKindOf(OdDbBlockReference::desc()))
    return false;
  // Undo tells of a restored reference while it is not open: read it through its id.
  OdDbObjectId record;
  if (pObject->isReadEnabled())
    record = static_cast<const OdDbBlockReference*>(pObject)->blockTableRecord();
  else if (OdDbBlockReferencePtr reference = OdDbBlockReference::cast(pObject->objectId().openObject().get()))
    record = reference->blockTableRecord();
  // Asked for every change of every block reference: each block is searched
  // once until a border is added or erased somewhere.
  std::unordered_map<OdDbStub*, bool>& known = blocksWithSubBorders();
  const auto found = known.find(static_cast<OdDbStub*>(record));
  if (found != known.end())
    return found->second;
  const bool has = !collectSubBorders(record, true).empty();
  known[static_cast<OdDbStub*>(record)] = has;
  return has;
}

bool kvnDbTerrainSession::isBorder(const OdDbObject* pObject)
{
  return pObject && pObject->isKindOf(kvnDbBorder::desc());
}

void kvnDbTerrainSession::track(OdDbStub* id)
{
  if (id && !isTracked(id))
    m_trackedIds.push_back(OdDbObjectId(id));
}

void kvnDbTerrainSession::untrack(OdDbStub* id)
{
  for (unsigned int i = 0; i < m_trackedIds.size(); ++i)
    if (static_cast<OdDbStub*>(m_trackedIds[i]) == id) {
      m_trackedIds.removeAt(i);
      return;
    }
}

bool kvnDbTerrainSession::isTracked(OdDbStub* id) const
{
  if (!id)
    return false;
  for (unsigned int i = 0; i < m_trackedIds.size(); ++i)
    if (static_cast<OdDbStub*>(m_trackedIds[i]) == id)
      return true;
  return false;
}

void kvnDbTerrainSession::listTrackedIds(OdDbObjectIdArray& ids, bool visibleOnly) const
{
  ids.clear();
  for (unsigned int i = 0; i < m_trackedIds.size(); ++i) {
    const OdDbObjectId& id = m_trackedIds[i];
    if (visibleOnly) {
      OdDbEntityPtr pEntity = OdDbEntity::cast(id.openObject(OdDb::kForRead).get());
      if (pEntity.isNull() || pEntity->isErased() || pEntity->visibility() == OdDb::kInvisible ||
          pEntity->tempVisibility() == OdDb::kInvisible)
        continue;
    }
    ids.push_back(id);
  }
}

void kvnDbTerrainSession::setTrackedIds(const OdDbObjectIdArray& ids) { m_trackedIds = ids; }

void kvnDbTerrainSession::lock()
{
  m_locked = true;
  ++m_lockDepth;
  m_pendingChanges = 0;
}

void kvnDbTerrainSession::unlock(OdDbDatabase* pDb, bool noBuild)
{
  --m_lockDepth;
  if (m_lockDepth > 0)
    return;
  m_lockDepth = 0;
  const OdUInt32 pending = m_pendingChanges;
  const bool wasLocked = m_locked;
  m_locked = false;
  m_pendingChanges = 0;
  if (wasLocked && pending > 0 && !noBuild)
    queueTerrainBuild(pDb, OdDbObjectId());
}

// Undo and redo bring the terrain back with the objects that shaped it: a
// build then would be a new change, and a new change empties the redo list.
bool kvnDbTerrainSession::restoredByUndo(const OdDbDatabase* pDb) { return pDb && pDb->isUndoing(); }

bool kvnDbTerrainSession::mayPost()
{
  if (m_locked) {
    ++m_pendingChanges;
    return false;
  }
  if (!m_borderId.isValid() || m_borderId.isErased())
    return false;
  // The border's own build changes tracked objects: those changes are its own.
  kvnDbBorderPtr pBorder = kvnDbBorder::cast(m_borderId.openObject(OdDb::kForRead).get());
  return !pBorder.isNull() && !pBorder->isBuilding() && pBorder->GetAutoBuild();
}

void kvnDbTerrainSession::queueTerrainBuild(OdDbDatabase* pDb, const OdDbObjectId& trigger)
{
  if (restoredByUndo(pDb) || !mayPost())
    return;
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  post(pDb, app && !trigger.isNull() ? app->objectReference(trigger) : QString());
}

void kvnDbTerrainSession::queueTerrainBuildFor(OdDbDatabase* pDb, const QString& reference)
{
  if (!restoredByUndo(pDb) && mayPost())
    post(pDb, reference);
}

// Every change asks through the one request per drawing, so that a command
// changing several tracked objects is followed by one build.
void kvnDbTerrainSession::post(OdDbDatabase* pDb, const QString& reference)
{
  kvnDbBorder::requestTerrainBuildFor(pDb, reference);
}

void kvnDbTerrainSession::trackWithVersions(const OdDbObject* pObject)
{
  track(pObject->objectId());
  OdUInt32 version = 0;
  if (buildVersionOf(pObject, version))
    m_roadVersions[pObject->objectId()] = 0;
}

void kvnDbTerrainSession::objectAppended(const OdDbDatabase* pDb, const OdDbObject* pObject)
{
  if (isBorder(pObject))
    blocksWithSubBorders().clear();
  if (!isTerrainObject(pObject))
    return;
  trackWithVersions(pObject);
  OdDbDatabase* pDatabase = const_cast<OdDbDatabase*>(pDb);
  if (!pObject->isWriteEnabled()) {
    queueTerrainBuild(pDatabase, pObject->objectId());
    return;
  }
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  OdSmartPtr<kvnPostAtClose> watcher = OdRxObjectImpl<kvnPostAtClose>::createObject();
  watcher->setUp(this, pObject, pDatabase, app ? app->objectReference(pObject->objectId()) : QString());
  pObject->addReactor(watcher.get());
}

void kvnDbTerrainSession::objectUnAppended(const OdDbDatabase* pDb, const OdDbObject* pObject)
{
  if (isBorder(pObject))
    blocksWithSubBorders().clear();
  if (!isTerrainObject(pObject) || !isTracked(pObject->objectId()))
    return;
  untrack(pObject->objectId());
  m_roadVersions.erase(pObject->objectId());
  queueTerrainBuild(const_cast<OdDbDatabase*>(pDb), pObject->objectId());
}

void kvnDbTerrainSession::objectReAppended(const OdDbDatabase* pDb, const OdDbObject* pObject)
{
  if (isBorder(pObject))
    blocksWithSubBorders().clear();
  if (!isTerrainObject(pObject))
    return;
  // Tracked again as its undone append untracked it: the border a redo
  // restores may have been filed after that.
  trackWithVersions(pObject);
  queueTerrainBuild(const_cast<OdDbDatabase*>(pDb), pObject->objectId());
}

void kvnDbTerrainSession::objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject)
{
  if (!isTerrainObject(pObject) || !isTracked(pObject->objectId()))
    return;
  if (noteSeen(pObject))
    queueTerrainBuild(const_cast<OdDbDatabase*>(pDb), pObject->objectId());
}

bool kvnDbTerrainSession::noteSeen(const OdDbObject* pObject)
{
  // Roads, buildings and pools move the terrain only when rebuilt since last
  // seen; their counter is not filed, so one first seen in a drawing read
  // back was last seen at 0. An area fill always posts: it lays itself out
  // again at its close, before this hears of it, so asking it whether it
  // moved would answer no.
  OdUInt32 version = 0;
  if (buildVersionOf(pObject, version)) {
    OdUInt32& seen = m_roadVersions[pObject->objectId()];
    const bool rebuilt = seen != version;
    seen = version;
    return rebuilt;
  }
  // An object standing on the terrain never shapes it: the next build puts it back on the ground.
  return !dynamic_cast<const kvnIElevation*>(pObject);
}

void kvnDbTerrainSession::objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool erased)
{
  if (isBorder(pObject))
    blocksWithSubBorders().clear();
  if (!isTerrainObject(pObject))
    return;
  if (!erased) {
    objectAppended(pDb, pObject);
    objectModified(pDb, pObject);
    return;
  }
  if (!isTracked(pObject->objectId()))
    return;
  untrack(pObject->objectId());
  m_roadVersions.erase(pObject->objectId());
  // A building that does not shape the ground, an area fill that lays no patch: the terrain stays.
  const kvnSiteKind* kind = kvnSiteKinds::find(pObject, &kvnSiteKind::erasingShapes);
  if (kind && !kind->erasingShapes(pObject))
    return;
  queueTerrainBuild(const_cast<OdDbDatabase*>(pDb), pObject->objectId());
}
