/*
 * Ties a command to a set of entities through a persistent reactor kept in the host's extension
 * dictionary. A change to an observed entity does not run the command at once: it queues a call
 * that carries ids alone, and that call reopens the objects, fills the selection and starts the
 * command. While the command runs, the reactor and the fired entity are reachable through the
 * command context, and the reactor's id sits in a shared set that stops it from firing itself
 * again. Filing writes one layout and reads two, which differ in where the version word stands.
 */
#include "kvnDbEntitiesReactor.h"
#include "kvnTerrainParents.h"

#include "TFilerBounds.h"
#include "kvnDbVersion.h"

#include "IkvnConsole.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbFiler.h"
#include "OdDbSelectionSet.h"
#include "OdRxClass.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>

#include <set>

ODRX_DEFINE_MEMBERS_EX(kvnDbEntitiesReactor, OdDbObject, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbEntitiesReactor"), OD_T("kvnDbEntitiesReactor"))

namespace {

// Names the entry in filed drawings: with another key, reactors already stored there would not be
// found.
const OdChar* const kDictionaryKey = OD_T("kvnDbEntitiesReactor");
// fireAction stores under these two keys and getContextParam reads them back, so both sides must
// use the same names.
const OdChar* const kFiredReactor = OD_T("FiredReactor");
const OdChar* const kFiredObject = OD_T("FiredReactorObject");
// Every filer gives a filed id at least one byte.
constexpr OdUInt64 kFiledIdBytes = 1;

// The reactors whose own command runs: what it modifies posts nothing for them.
std::set<OdDbStub*>& runningReactors()
{
  // One set for the whole process, shared by the reactors of all drawings.
  static std::set<OdDbStub*> running;
  return running;
}

void attach(const OdDbObjectId& entityId, const OdDbObjectId& reactorId)
{
  OdDbObjectPtr entity = entityId.openObject(OdDb::kForWrite);
  // The check keeps a repeated call from attaching the same reactor twice.
  if (!entity.isNull() && !entity->hasPersistentReactor(reactorId))
    entity->addPersistentReactor(reactorId);
}

// The record's version word: every writer has written 0 and one layout, so
// any value reads (a record of another layout fails on its fields' kinds).
void readVersionWord(OdDbDwgFiler* filer)
{
  // The value is dropped, but the read is needed to move the filer on to the next field.
  filer->rdInt32();
}

} // namespace

void kvnDbEntitiesReactor::createEntitiesReactorCommand(const OdDbObjectId& hostId, const OdDbObjectIdArray& entityIds,
                                                        const OdString& command, bool selectHost, bool selectObserved,
                                                        bool selectFired)
{
  OdDbObjectPtr host = hostId.openObject(OdDb::kForWrite);
  if (host.isNull())
    return;
  if (host->extensionDictionary().isNull())
    host->createExtensionDictionary();
  OdDbDictionaryPtr dictionary = OdDbDictionary::cast(host->extensionDictionary().openObject(OdDb::kForWrite).get());
  if (dictionary.isNull())
    return;
  kvnDbEntitiesReactorPtr reactor;
  if (dictionary->has(kDictionaryKey)) {
    OdDbObjectPtr entry = dictionary->getAt(kDictionaryKey).openObject(OdDb::kForWrite);
    if (!entry.isNull())
      reactor = entry; // another class throws
  }
  // A new reactor must go into the dictionary before its id is taken below, since it gets an id
  // only by joining the database.
  if (reactor.isNull()) {
    reactor = kvnDbEntitiesReactor::createObject();
    dictionary->setAt(kDictionaryKey, reactor);
  }
  // An existing reactor has its settings and list replaced, not extended, so a host holds one
  // command at a time. Ids that do not open stay in the list but get no reactor attached.
  reactor->m_hostId = hostId;
  reactor->m_observedEntities = entityIds;
  reactor->setActionCommand(command, selectHost, selectObserved, selectFired);
  const OdDbObjectId reactorId = reactor->objectId();
  for (const OdDbObjectId& id : entityIds)
    attach(id, reactorId);
}

void kvnDbEntitiesReactor::addObservedEntity(const OdDbObjectId& entityId)
{
  assertWriteEnabled();
  OdDbObjectPtr entity = entityId.openObject(OdDb::kForWrite);
  if (entity.isNull())
    return;
  // The list and the entity's own reactors are tested separately, so an id that is in only one of
  // them is completed in the other.
  if (!m_observedEntities.contains(entityId))
    m_observedEntities.append(entityId);
  if (!entity->hasPersistentReactor(objectId()))
    entity->addPersistentReactor(objectId());
}

// The flags come as host, observed, fired here but are filed as host, fired, observed. All three
// are bool, so a swapped pair compiles without complaint.
void kvnDbEntitiesReactor::setActionCommand(const OdString& command, bool selectHost, bool selectObserved,
                                            bool selectFired)
{
  assertWriteEnabled();
  m_actionCommand = command;
  m_selectHost = selectHost;
  m_selectObserved = selectObserved;
  m_selectFired = selectFired;
}

void kvnDbEntitiesReactor::getContextParam(OdSmartPtr<OdEdCommandContext> context, OdDbObjectId& hostId,
                                           OdDbObjectId& firedObjectId, OdDbObjectIdArray& observedIds)
{
  if (context.isNull())
    return;
  const OdRxObjectPtr reactorData = context->arbitraryData(kFiredReactor);
  const OdRxObjectPtr firedData = context->arbitraryData(kFiredObject);
  kvnDbEntitiesReactorPtr reactor = reactorData; // another class throws
  OdDbObjectPtr fired = firedData;
  // The outputs are written together or not at all: with one of the two entries absent the
  // caller's values stay untouched.
  if (reactor.isNull() || fired.isNull())
    return;
  hostId = reactor->m_hostId;
  firedObjectId = fired->objectId();
  observedIds = reactor->m_observedEntities;
}

void kvnDbEntitiesReactor::modified(const OdDbObject* pObject)
{
  assertNotifyEnabled();
  // Without the last test a command that changes an observed entity would post itself again, and
  // so on without end.
  if (m_actionCommand.isEmpty() || !pObject || runningReactors().count(objectId()))
    return;
  IkvnConsole* console = getConsole();
  if (!console)
    return;
  QObject* target = console->documentObject(pObject->database(), false);
  if (!target)
    return;
  // The call carries ids: it reopens both objects when it runs.
  const OdDbObjectId reactorId = objectId(), firedId = pObject->objectId();
  // The queued call runs from the event loop, when the drawing's object may already have been
  // destroyed; the QPointer is null by then.
  QPointer<QObject> guard(target);
  QMetaObject::invokeMethod(
      target, [guard, reactorId, firedId]() {
        if (guard)
          fireAction(reactorId, firedId);
      },
      Qt::QueuedConnection);
}

void kvnDbEntitiesReactor::fireAction(const OdDbObjectId& reactorId, const OdDbObjectId& firedId)
{
  IkvnConsole* console = getConsole();
  // Time has passed since the call was posted, so either object may have been erased meanwhile.
  if (!console || reactorId.isErased() || firedId.isErased())
    return;
  kvnDbEntitiesReactorPtr reactor = kvnDbEntitiesReactor::cast(reactorId.openObject().get());
  OdDbObjectPtr fired = firedId.openObject();
  if (reactor.isNull() || fired.isNull())
    return;
  OdSmartPtr<OdEdCommandContext> context = console->commandContext();
  if (context.isNull())
    return;
  // With no selection flag set the command is not run at all.
  if (!reactor->m_selectHost && !reactor->m_selectFired && !reactor->m_selectObserved)
    return;
  OdDbDatabase* pDb = fired->database();
  if (context->baseDatabase() != pDb) {
    qDebug() << "kvnDbEntitiesReactor: no command context for the drawing of the fired entity; not fired";
    return;
  }
  // Emptied first, so that the command finds only what the flags choose and nothing from an
  // earlier selection.
  console->clearSelection(pDb);
  if (OdDbSelectionSetPtr selection = console->selectionSet(pDb)) {
    if (reactor->m_selectHost)
      selection->append(reactor->m_hostId);
    if (reactor->m_selectFired)
      selection->append(firedId);
    if (reactor->m_selectObserved)
      for (const OdDbObjectId& id : reactor->m_observedEntities)
        selection->append(id);
  }
  // Copied out now, because the reactor pointer is emptied before the command starts.
  const QString command = reactor->m_actionCommand.toQString();
  // The context data and the guard against the command's own modifications go on every way out.
  struct Running
  {
    OdEdCommandContext* context;
    OdDbStub* reactor;
    ~Running()
    {
      context->setArbitraryData(kFiredReactor, nullptr);
      context->setArbitraryData(kFiredObject, nullptr);
      runningReactors().erase(reactor);
    }
  } running{context.get(), reactorId};
  runningReactors().insert(reactorId);
  context->setArbitraryData(kFiredReactor, reactor.get());
  context->setArbitraryData(kFiredObject, fired.get());
  // Both pointers are empty from here on; the code below may use the ids and the copied command,
  // but not reactor or fired.
  reactor.release();
  fired.release();
  // The context data and the guard last until this call returns, then the destructor of running
  // takes them away.
  console->runMacro(command, true, pDb, false);
}

void kvnDbEntitiesReactor::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  assertReadEnabled();
  OdDbObject::dwgOutFields(pFiler);
  // From the command on, the order of the writes must match readFields, which takes the values by
  // position.
  pFiler->wrInt32(kVersion);
  pFiler->wrString(m_actionCommand);
  pFiler->wrBool(m_selectHost);
  pFiler->wrBool(m_selectFired);
  pFiler->wrBool(m_selectObserved);
  pFiler->wrSoftPointerId(m_hostId);
  pFiler->wrInt32(static_cast<OdInt32>(m_observedEntities.size()));
  for (const OdDbObjectId& id : m_observedEntities)
    pFiler->wrSoftPointerId(id);
}

OdResult kvnDbEntitiesReactor::dwgInFields(OdDbDwgFiler* pFiler)
{
  assertWriteEnabled();
  // The function passed by name reads drawings that hold the version word first; the lambda covers
  // the present layout and starts after the object's own fields.
  return kvnReadStampedFields<OdDbObject>(*this, pFiler, &kvnDbEntitiesReactor::dwgInFields_20211018_1111, [&] {
    readVersionWord(pFiler);
    return readFields(pFiler);
  });
}

OdResult kvnDbEntitiesReactor::dwgInFields_20211018_1111(OdDbDwgFiler* pFiler)
{
  assertWriteEnabled();
  readVersionWord(pFiler);
  // Here the object's fields follow the version word. Reading them in the other order would take
  // the version for part of the object's data.
  const OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  return readFields(pFiler);
}

// Reads into locals and assigns the members at the end, so a failed read leaves the reactor as it
// was.
OdResult kvnDbEntitiesReactor::readFields(OdDbDwgFiler* pFiler)
{
  const OdString command = pFiler->rdString();
  const bool selectHost = pFiler->rdBool();
  const bool selectFired = pFiler->rdBool();
  const bool selectObserved = pFiler->rdBool();
  const OdDbObjectId host = pFiler->rdSoftPointerId();
  const OdInt32 count = pFiler->rdInt32();
  // Tested before the cast and the reserve: a damaged count of -1 would become 4294967295 as an
  // unsigned size. This failure is thrown, while a filer error is returned.
  if (!filerHoldsCount(pFiler, count, kFiledIdBytes))
    throw OdError(eInvalidDrawing, OdString().format(OD_T("The entities reactor's record holds no %d observed entities"), count));
  OdDbObjectIdArray observed;
  observed.reserve(static_cast<unsigned>(count));
  for (OdInt32 i = 0; i < count; ++i)
    observed.append(pFiler->rdSoftPointerId());
  // One status check after the loop covers the reads above it, before any member is changed.
  const OdResult status = pFiler->filerStatus();
  if (status != eOk)
    return status;
  m_actionCommand = command;
  m_selectHost = selectHost;
  m_selectFired = selectFired;
  m_selectObserved = selectObserved;
  m_hostId = host;
  m_observedEntities = observed;
  return eOk;
}
