#include "OdDbObject.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDictionary.h"
#include "OdDbDwgFields.h"
#include "OdDbEntity.h"
#include "OdDbObjectArena.h"
#include "OdDbObjectImpl.h"
#include "OdDbRegAppTable.h"
#include "OdDbTaggedFiler.h"
#include "OdDbXrecord.h"
#include "OdDbDxfFiler.h"
#include "OdDbEditScopes.h"
#include "OdDbOpenRecording.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbObjectReactor, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbObject, OdGiDrawable)

namespace
{
const OdUInt16 kOpenMask = 0x0001 | 0x0002 | 0x0004;

// Shared read scopes living on this thread (see OdDbSharedReadScope). Asked
// on every release: the library is linked, not loaded later, so the static
// model reaches it without a call.
__attribute__((tls_model("initial-exec"))) thread_local int t_sharedReads = 0;
// The innermost open recording of this thread (see OdDbOpenRecording).
__attribute__((tls_model("initial-exec"))) thread_local OdDbOpenRecording* t_recording = nullptr;

// Runs a notification on a snapshot of the reactors (they may remove themselves).
template <class F>
void forEachReactor(const OdDbObject::Extra* pExtra, F f)
{
  if (!pExtra || pExtra->reactors.isEmpty())
    return;
  auto reactors = pExtra->reactors;
  OdDbRebuildScope rebuilding;
  for (OdDbObjectReactor* pReactor : reactors)
  {
    OdDbObjectReactorPtr keep(pReactor);
    f(pReactor);
  }
}

template <class F>
void forEachPersistentReactor(const OdDbObject::Extra* pExtra, F f)
{
  if (!pExtra || pExtra->persistentReactors.isEmpty())
    return;
  OdDbObjectIdArray ids = pExtra->persistentReactors;
  OdDbRebuildScope rebuilding;
  for (const OdDbObjectId& id : ids)
  {
    OdDbObjectPtr pReactor = id.openObject(OdDb::kForNotify);
    if (!pReactor.isNull())
      f(pReactor.get());
  }
}
}

void odDbThrowNotLoaded(const OdChar* className)
{
  throw OdError(eNotInitializedYet, OdString(L"OdDb") + className + L"is not loaded");
}

// ---------------------------------------------------------------------------
// Object reactor defaults: nothing.
void OdDbObjectReactor::cancelled(const OdDbObject*) {}
void OdDbObjectReactor::copied(const OdDbObject*, const OdDbObject*) {}
void OdDbObjectReactor::erased(const OdDbObject*, bool) {}
void OdDbObjectReactor::goodbye(const OdDbObject*) {}
void OdDbObjectReactor::openedForModify(const OdDbObject*) {}
void OdDbObjectReactor::modified(const OdDbObject*) {}
void OdDbObjectReactor::modifiedGraphics(const OdDbObject*) {}
void OdDbObjectReactor::subObjModified(const OdDbObject*, const OdDbObject*) {}
void OdDbObjectReactor::modifyUndone(const OdDbObject*) {}
void OdDbObjectReactor::modifiedXData(const OdDbObject*) {}
void OdDbObjectReactor::unappended(const OdDbObject*) {}
void OdDbObjectReactor::reappended(const OdDbObject*) {}
void OdDbObjectReactor::objectClosed(const OdDbObjectId&) {}

// ---------------------------------------------------------------------------
OdDbObject::OdDbObject()
  : m_pStub(nullptr), m_pOwner(nullptr), m_pExtra(nullptr), m_nRefs(1), m_flags(kOpenWrite | kNewObject),
    m_flags2(0)
{
}

OdDbObject::~OdDbObject()
{
  if (m_pExtra)
  {
    for (OdDbObjectReactor* pReactor : m_pExtra->reactors)
      pReactor->release();
    delete m_pExtra;
  }
}

OdDbObject::Extra& OdDbObject::ensureExtra() const
{
  if (!m_pExtra)
    m_pExtra = new Extra;
  return *m_pExtra;
}

void* OdDbObject::operator new(size_t size) { return OdDbObjectArena::allocate(size); }

void OdDbObject::operator delete(void* p) { OdDbObjectArena::deallocate(p); }

void OdDbObject::addRef() { ++m_nRefs; }

long OdDbObject::numRefs() const { return m_nRefs; }

void OdDbObject::release()
{
  int n = --m_nRefs;
  if (n == 0)
  {
    if (!(m_flags2 & kDeleting))
    {
      m_flags2 |= kDeleting;
      ++m_nRefs;  // the reactors may take pointers while they say goodbye
      try
      {
        forEachReactor(m_pExtra, [this](OdDbObjectReactor* r) { r->goodbye(this); });
      }
      catch (...)
      {
      }
      --m_nRefs;
    }
    delete this;
    return;
  }
  if (n == 1 && m_pStub && !(m_flags & kClosing) && (m_flags & kOpenMask) && !t_sharedReads)
    closeOpen();
}

void OdDbObject::closeOpen()
{
  m_flags |= kClosing;
  try
  {
    const bool wasWrite = (m_flags & kOpenWrite) != 0;
    const bool isNew = (m_flags & kNewObject) != 0;
    if (wasWrite)
    {
      if (OdDbDatabaseImpl* pImpl = OdDbDatabaseImpl::of(database()))
      {
        pImpl->noteEdit();
        pImpl->sealPartialRecord();
      }
      subClose();
    }
    if (wasWrite && !isNew && (m_flags & (kModified | kModifiedXData | kModifiedGraphics | kEraseToggled)))
      fireModifiedNotifications();
    OdDbObjectId id = objectId();
    forEachReactor(m_pExtra, [&](OdDbObjectReactor* r) { r->objectClosed(id); });
  }
  catch (...)
  {
    // A close runs in a smart pointer's destructor: nothing may escape.
  }
  m_flags &= static_cast<OdUInt16>(~(kOpenMask | kModified | kModifiedXData | kModifiedGraphics | kNewObject |
                                     kClosing | kEraseToggled));
}

void OdDbObject::fireModifiedNotifications()
{
  m_flags |= kNotifying;
  if (m_flags & (kModified | kEraseToggled))
  {
    forEachReactor(m_pExtra, [this](OdDbObjectReactor* r) { r->modified(this); });
    forEachPersistentReactor(m_pExtra, [this](OdDbObject* r) { r->modified(this); });
  }
  if (m_flags & kModifiedXData)
  {
    forEachReactor(m_pExtra, [this](OdDbObjectReactor* r) { r->modifiedXData(this); });
    forEachPersistentReactor(m_pExtra, [this](OdDbObject* r) { r->modifiedXData(this); });
  }
  if (m_flags & kModifiedGraphics)
  {
    forEachReactor(m_pExtra, [this](OdDbObjectReactor* r) { r->modifiedGraphics(this); });
    forEachPersistentReactor(m_pExtra, [this](OdDbObject* r) { r->modifiedGraphics(this); });
  }
  if (OdDbDatabase* pDb = database())
    OdDbDatabaseImpl::of(pDb)->fireModified(this);
  m_flags &= static_cast<OdUInt16>(~kNotifying);
}

OdResult odDbOpenObject(OdDbObject* pObject, OdDb::OpenMode openMode, OdDbObjectPtr& pResult)
{
  pResult.release();
  if (!pObject)
    return eNullObjectPointer;
  if (t_recording)
    OdDbOpenRecording::note(pObject->m_pStub);
  if (t_sharedReads)
  {
    // The open state belongs to the writing thread: nothing of it changes here.
    if (openMode != OdDb::kForRead)
      return eInvalidContext;
    pResult = pObject;
    return eOk;
  }
  if (openMode == OdDb::kForWrite && (pObject->m_flags & (OdDbObject::kClosing | OdDbObject::kNotifying)))
    return eWasNotifying;
  if (openMode == OdDb::kForWrite && !(pObject->m_flags & OdDbObject::kOpenWrite))
  {
    const OdResult refused = odDbUserEditRefusal(pObject);
    if (refused != eOk)
      return refused;
  }
  OdResult res = pObject->subOpen(openMode);
  if (res != eOk)
    return res;
  pResult = pObject;
  if (openMode == OdDb::kForWrite)
  {
    if (!(pObject->m_flags & OdDbObject::kOpenWrite))
    {
      pObject->m_flags |= OdDbObject::kOpenWrite;
      pObject->upgradeOpenInternal();
    }
  }
  else if (openMode == OdDb::kForNotify)
    pObject->m_flags |= OdDbObject::kOpenNotify | OdDbObject::kOpenRead;
  else
    pObject->m_flags |= OdDbObject::kOpenRead;
  return eOk;
}

// Recorded before the first change of a write open; reactors hear of it.
// A block records its state at its first change instead (every change goes
// through assertWriteEnabled): most opens of a block append to it, an append
// is taken back through the entity, and a block of a million entities has a
// large state.
void OdDbObject::upgradeOpenInternal()
{
  OdDbDatabase* pDb = database();
  if (!pDb)
    return;
  OdDbDatabaseImpl* pImpl = OdDbDatabaseImpl::of(pDb);
  if (!(m_flags & (kUndoDisabled | kUndoing)) && !pImpl->m_setterUndo && !isKindOf(OdDbBlockTableRecord::desc()))
    pImpl->recordModification(this);
  if (m_flags & kUndoing)
    return;
  forEachReactor(m_pExtra, [this](OdDbObjectReactor* r) { r->openedForModify(this); });
  forEachPersistentReactor(m_pExtra, [this](OdDbObject* r) { r->openedForModify(this); });
  pImpl->fireOpenedForModify(this);
}

OdDbSharedReadScope::OdDbSharedReadScope() { ++t_sharedReads; }
OdDbSharedReadScope::~OdDbSharedReadScope() { --t_sharedReads; }
bool OdDbSharedReadScope::isActive() { return t_sharedReads > 0; }

OdDbOpenRecording::OdDbOpenRecording() : m_outer(t_recording) { t_recording = this; }
OdDbOpenRecording::~OdDbOpenRecording()
{
  t_recording = m_outer;
  if (m_outer)
    m_outer->m_reached.insert(m_outer->m_reached.end(), m_reached.begin(), m_reached.end());
}
bool OdDbOpenRecording::isActive() { return t_recording != nullptr; }
void OdDbOpenRecording::note(OdDbStub* pStub)
{
  if (t_recording && pStub)
    t_recording->m_reached.push_back(pStub);
}

OdDbObject* odDbObjectOf(const OdDbObjectId& id)
{
  if (id.isNull())
    return nullptr;
  if (t_recording)
    OdDbOpenRecording::note(id.stub());
  return id.stub()->m_pObject;
}

const OdDbObject* odDbReadableObject(const OdDbObjectId& id)
{
  if (t_recording)
    OdDbOpenRecording::note(id.stub());
  const OdDbStub* pStub = id.stub();
  if (!pStub || !pStub->m_pDb || !pStub->m_pObject || pStub->isErased())
    return nullptr;
  const OdDbObject* pObject = pStub->m_pObject;
  return pObject->isErased() ? nullptr : pObject;
}

void OdDbStub::setObject(OdDbObject* pObject)
{
  m_pObject = pObject;
  m_pGsNode = pObject ? pObject->gsNode() : nullptr;
  if (pObject && pObject->isKindOf(OdDbEntity::desc()))
    m_flags |= kEntity;
  else
    m_flags &= ~static_cast<OdUInt32>(kEntity);
}

void OdDbObject::setGsNode(OdGsCache* pGsNode)
{
  m_pGsNode = pGsNode;
  if (m_pStub && m_pStub->m_pObject == this)
    m_pStub->m_pGsNode = pGsNode;
}

// ---------------------------------------------------------------------------
// Identity and ownership.
OdDbObjectId OdDbObject::objectId() const { return OdDbObjectId(m_pStub); }
OdDbHandle OdDbObject::getDbHandle() const { return m_pStub ? m_pStub->m_handle : OdDbHandle(); }
OdDbObjectId OdDbObject::ownerId() const { return OdDbObjectId(m_pOwner); }

void OdDbObject::setOwnerId(OdDbObjectId ownerId)
{
  if (ownerId.stub() == m_pOwner)
    return;
  assertWriteEnabled(true, false);
  m_pOwner = ownerId.stub();
}

OdDbDatabase* OdDbObject::database() const { return m_pStub ? m_pStub->m_pDb : nullptr; }

OdDbDatabase* OdDbObject::databaseSafe() const
{
  OdDbDatabase* pDb = database();
  if (!pDb)
    throw OdError(eNoDatabase);
  return pDb;
}

// ---------------------------------------------------------------------------
// Open state.
bool OdDbObject::isReadEnabled() const { return !m_pStub || (m_flags & kOpenMask) != 0 || t_sharedReads; }
bool OdDbObject::isWriteEnabled() const { return !m_pStub || ((m_flags & kOpenWrite) != 0 && !t_sharedReads); }
bool OdDbObject::isNotifyEnabled() const { return (m_flags & (kOpenNotify | kNotifying)) != 0; }
bool OdDbObject::isNotifying() const { return (m_flags & kNotifying) != 0; }
bool OdDbObject::isUndoing() const { return (m_flags & kUndoing) != 0; }
bool OdDbObject::isModified() const { return (m_flags & kModified) != 0; }
bool OdDbObject::isModifiedXData() const { return (m_flags & kModifiedXData) != 0; }
bool OdDbObject::isModifiedGraphics() const { return (m_flags & kModifiedGraphics) != 0; }
bool OdDbObject::isNewObject() const { return (m_flags & kNewObject) != 0; }
bool OdDbObject::isErased() const { return (m_flags & kErasedFlag) != 0 || (m_pStub && m_pStub->isErased()); }
bool OdDbObject::isEraseStatusToggled() const { return (m_flags & kEraseToggled) != 0; }

OdDb::OpenMode OdDbObject::openMode() const
{
  if (m_pStub && t_sharedReads)
    return OdDb::kForRead;
  if (m_flags & kOpenWrite || !m_pStub)
    return OdDb::kForWrite;
  if (m_flags & kOpenNotify)
    return OdDb::kForNotify;
  if (m_flags & kOpenRead)
    return OdDb::kForRead;
  return OdDb::kNotOpen;
}

void OdDbObject::assertReadEnabled() const
{
  if (!isReadEnabled())
    throw OdError_WithId(eNotOpenForRead, getDbHandle().ascii());
}

void OdDbObject::assertWriteEnabled(bool autoUndo, bool recordModified)
{
  if (m_pStub && t_sharedReads)
    throw OdError_WithId(eInvalidContext, getDbHandle().ascii());
  // isWriteEnabled() without asking the thread's shared reads again.
  if (m_pStub && !(m_flags & kOpenWrite))
  {
    if (m_flags & kOpenNotify)
      throw OdError_WithId(eWasOpenForNotify, getDbHandle().ascii());
    throw OdError_WithId(eWasNotOpenForWrite, getDbHandle().ascii());
  }
  if (m_pStub && !(m_flags & kUndoing))
  {
    OdDbDatabaseImpl* pImpl = OdDbDatabaseImpl::of(m_pStub->m_pDb);
    pImpl->noteEdit();
    if (autoUndo && !(m_flags & kUndoDisabled))
      pImpl->recordModification(this);
    if (recordModified)
      pImpl->setModified();
  }
  if (recordModified)
    m_flags |= kModified;
}

OdDbDwgFiler* OdDbObject::undoFiler()
{
  if (!m_pStub || (m_flags & (kUndoing | kUndoDisabled)))
    return nullptr;
  return OdDbDatabaseImpl::of(m_pStub->m_pDb)->beginPartialRecord(this);
}

OdResult OdDbObject::applyPartialUndo(OdDbDwgFiler*, OdRxClass*) { return eNotApplicable; }

void OdDbObject::assertNotifyEnabled() const
{
  if (!isNotifyEnabled())
    throw OdError_WithId(eWasNotifying, getDbHandle().ascii());
}

void OdDbObject::upgradeOpen()
{
  if (m_pStub && t_sharedReads)
    throw OdError_WithId(eInvalidContext, getDbHandle().ascii());
  if (!m_pStub || (m_flags & kOpenWrite))
    return;
  if (!(m_flags & kOpenMask))
    throw OdError_WithId(eNotOpenForRead, getDbHandle().ascii());
  if (m_flags & (kClosing | kNotifying))
    throw OdError_WithId(eWasNotifying, getDbHandle().ascii());
  const OdResult refused = odDbUserEditRefusal(this);
  if (refused != eOk)
    throw OdError_WithId(refused, getDbHandle().ascii());
  m_flags |= kOpenWrite;
  upgradeOpenInternal();
}

void OdDbObject::downgradeOpen()
{
  if (!m_pStub || !(m_flags & kOpenWrite))
    return;
  // Changes made so far are announced now, as at a close.
  if (!(m_flags & kNewObject) && (m_flags & (kModified | kModifiedXData | kModifiedGraphics | kEraseToggled)))
  {
    subClose();
    fireModifiedNotifications();
  }
  m_flags &= static_cast<OdUInt16>(~(kOpenWrite | kModified | kModifiedXData | kModifiedGraphics | kEraseToggled));
  m_flags |= kOpenRead;
}

void OdDbObject::upgradeFromNotify(bool& wasWritable)
{
  wasWritable = (m_flags & kOpenWrite) != 0;
  if (!wasWritable)
    m_flags |= kOpenWrite;
  // A follower rebuilding itself from what it follows has moved with it.
  OdDbTransformOnceScope::markMoved(this);
}

void OdDbObject::downgradeToNotify(bool wasWritable)
{
  if (!wasWritable)
    m_flags &= static_cast<OdUInt16>(~kOpenWrite);
}

OdResult OdDbObject::subOpen(OdDb::OpenMode) { return eOk; }
OdResult OdDbObject::subClose() { return eOk; }
OdResult OdDbObject::subErase(bool) { return eOk; }
void OdDbObject::subHandOverTo(OdDbObject*) {}
void OdDbObject::subSwapIdWith(const OdDbObjectId&, bool, bool) {}

void OdDbObject::disableUndoRecording(bool disable)
{
  if (disable)
    m_flags |= kUndoDisabled;
  else
    m_flags &= static_cast<OdUInt16>(~kUndoDisabled);
}

bool OdDbObject::isUndoRecordingDisabled() const { return (m_flags & kUndoDisabled) != 0; }

void OdDbObject::setOdDbObjectIdsInFlux() { m_flags2 |= kIdsInFlux; }
bool OdDbObject::isOdDbObjectIdsInFlux() const { return (m_flags2 & kIdsInFlux) != 0; }

// ---------------------------------------------------------------------------
// Erase.
OdResult OdDbObject::erase(bool eraseIt)
{
  if (isErased() == eraseIt)
    return eraseIt ? eWasErased : eWasNotErased;
  assertWriteEnabled();
  OdResult res = subErase(eraseIt);
  if (res != eOk)
    return res;
  if (eraseIt)
  {
    m_flags |= kErasedFlag;
    if (m_pStub)
      m_pStub->m_flags |= OdDbStub::kErased;
  }
  else
  {
    m_flags &= static_cast<OdUInt16>(~kErasedFlag);
    if (m_pStub)
      m_pStub->m_flags &= ~static_cast<OdUInt32>(OdDbStub::kErased | OdDbStub::kUnappended);
  }
  m_flags ^= kEraseToggled;
  forEachReactor(m_pExtra, [&](OdDbObjectReactor* r) { r->erased(this, eraseIt); });
  forEachPersistentReactor(m_pExtra, [&](OdDbObject* r) { r->erased(this, eraseIt); });
  if (OdDbDatabase* pDb = database())
    OdDbDatabaseImpl::of(pDb)->fireErased(this, eraseIt);
  // The extension dictionary goes with its owner.
  if (m_pExtra && !m_pExtra->extensionDictionary.isNull())
  {
    OdDbObjectPtr pDict = m_pExtra->extensionDictionary.openObject(OdDb::kForWrite, true);
    if (!pDict.isNull() && pDict->isErased() != eraseIt)
      pDict->erase(eraseIt);
  }
  return eOk;
}

// ---------------------------------------------------------------------------
// Hand over and swap.
void OdDbObject::handOverTo(OdDbObject* pNewObject, bool keepXData, bool keepExtDict)
{
  if (!pNewObject)
    throw OdError(eNullObjectPointer);
  if (!m_pStub)
    throw OdError(eNotInDatabase);
  if (pNewObject->m_pStub)
    throw OdError(eAlreadyInDb);
  assertWriteEnabled();
  subHandOverTo(pNewObject);

  OdDbStub* pStub = m_pStub;
  pNewObject->m_pOwner = m_pOwner;
  pNewObject->m_pStub = pStub;
  pNewObject->m_flags = static_cast<OdUInt16>((pNewObject->m_flags & ~(kNewObject | kErasedFlag)) | kOpenWrite |
                                              kModified | (m_flags & kErasedFlag));
  if (m_pExtra)
  {
    if (keepXData && !m_pExtra->xdata.isNull())
    {
      pNewObject->ensureExtra().xdata = m_pExtra->xdata;
      m_pExtra->xdata.release();
    }
    if (keepExtDict && !m_pExtra->extensionDictionary.isNull())
    {
      pNewObject->ensureExtra().extensionDictionary = m_pExtra->extensionDictionary;
      m_pExtra->extensionDictionary.setNull();
    }
    if (!m_pExtra->persistentReactors.isEmpty())
    {
      pNewObject->ensureExtra().persistentReactors = m_pExtra->persistentReactors;
      m_pExtra->persistentReactors.clear();
    }
  }
  // The stub's reference moves to the new object; this one leaves the database.
  pStub->setObject(pNewObject);
  pNewObject->addRef();
  m_pStub = nullptr;
  m_pOwner = nullptr;
  m_flags |= kOpenWrite;
  --m_nRefs;  // the caller still holds this object
}

void OdDbObject::swapIdWith(OdDbObjectId otherId, bool swapXdata, bool swapExtDict)
{
  if (!m_pStub)
    throw OdError(eNotInDatabase);
  OdDbObjectPtr pOther = otherId.safeOpenObject(OdDb::kForWrite);
  if (pOther.get() == this)
    return;
  if (pOther->database() != database())
    throw OdError(eWrongDatabase);
  assertWriteEnabled();
  subSwapIdWith(otherId, swapXdata, swapExtDict);
  OdDbObject* pOtherObj = pOther.get();
  std::swap(m_pStub, pOtherObj->m_pStub);
  std::swap(m_pOwner, pOtherObj->m_pOwner);
  m_pStub->setObject(this);
  pOtherObj->m_pStub->setObject(pOtherObj);
  const bool e1 = (m_flags & kErasedFlag) != 0, e2 = (pOtherObj->m_flags & kErasedFlag) != 0;
  auto syncStub = [](OdDbObject* p, bool erased) {
    if (erased)
      p->m_pStub->m_flags |= OdDbStub::kErased;
    else
      p->m_pStub->m_flags &= ~static_cast<OdUInt32>(OdDbStub::kErased);
  };
  syncStub(this, e1);
  syncStub(pOtherObj, e2);
  if (swapXdata || swapExtDict)
  {
    Extra& a = ensureExtra();
    Extra& b = pOtherObj->ensureExtra();
    if (swapXdata)
      std::swap(a.xdata, b.xdata);
    if (swapExtDict)
      std::swap(a.extensionDictionary, b.extensionDictionary);
  }
  pOtherObj->m_flags |= kModified;
}

// ---------------------------------------------------------------------------
// Extension dictionary.
OdDbObjectId OdDbObject::extensionDictionary() const
{
  return m_pExtra ? m_pExtra->extensionDictionary : OdDbObjectId();
}

void OdDbObjectOpener::setExtensionDictionary(OdDbObject* pObj, const OdDbObjectId& id)
{
  pObj->ensureExtra().extensionDictionary = id;
}

void OdDbObject::createExtensionDictionary()
{
  if (m_pExtra && !m_pExtra->extensionDictionary.isNull() && !m_pExtra->extensionDictionary.isErased())
    return;
  if (!m_pStub)
    throw OdError(eNotInDatabase);
  assertWriteEnabled();
  OdDbDictionaryPtr pDict = OdDbDictionary::createObject();
  pDict->setTreatElementsAsHard(true);
  OdDbObjectId id = database()->addOdDbObject(pDict, objectId());
  ensureExtra().extensionDictionary = id;
}

bool OdDbObject::releaseExtensionDictionary()
{
  if (!m_pExtra || m_pExtra->extensionDictionary.isNull())
    return false;
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(m_pExtra->extensionDictionary.openObject(OdDb::kForWrite, true));
  if (!pDict.isNull())
  {
    if (pDict->numEntries() != 0)
      return false;
    assertWriteEnabled();
    if (!pDict->isErased())
      pDict->erase();
  }
  else
    assertWriteEnabled();
  m_pExtra->extensionDictionary.setNull();
  return true;
}

// ---------------------------------------------------------------------------
// Extended data.
namespace
{
bool isXDataCode(int code) { return code >= 1000 && code <= 1071; }

struct AppSection
{
  OdString app;
  OdResBufPtr first;  // the 1001 item
};

OdArray<AppSection> splitSections(const OdResBuf* pRb, bool validate)
{
  OdArray<AppSection> sections;
  for (const OdResBuf* p = pRb; p; p = p->nextPtr())
  {
    if (p->restype() == 1001)
    {
      AppSection s;
      s.app = p->getString();
      if (validate && s.app.isEmpty())
        throw OdError(eInvalidResBuf, L"extended data: an application name (1001) is empty");
      s.first = p->copyRb();
      sections.append(s);
      continue;
    }
    if (sections.isEmpty())
    {
      if (validate)
        throw OdError(eInvalidResBuf, OdString().format(L"extended data: item %d before the first application name (1001)",
                                                        p->restype()));
      continue;
    }
    if (validate && (!isXDataCode(p->restype()) || !p->isValueOfCodeKind()))
      throw OdError(eInvalidResBuf, OdString().format(L"extended data of %ls: item %d holds no value of its kind",
                                                      sections.last().app.c_str(), p->restype()));
    sections.last().first->last()->setNext(p->copyRb());
  }
  return sections;
}

OdResBufPtr joinSections(const OdArray<AppSection>& sections)
{
  OdResBufPtr pHead, pTail;
  for (const AppSection& s : sections)
  {
    if (pHead.isNull())
      pHead = s.first;
    else
      pTail->setNext(s.first);
    pTail = s.first->last();
  }
  return pHead;
}
}

OdResBufPtr OdDbObject::xData(const OdString& regappName) const
{
  assertReadEnabled();
  if (!m_pExtra || m_pExtra->xdata.isNull())
    return OdResBufPtr();
  OdArray<AppSection> sections = splitSections(m_pExtra->xdata, false);
  if (regappName.isEmpty())
    return OdResBuf::copyChain(m_pExtra->xdata);
  for (const AppSection& s : sections)
    if (s.app.iCompare(regappName) == 0)
      return s.first;
  return OdResBufPtr();
}

OdStringArray OdDbObject::xDataApplications() const
{
  OdStringArray names;
  if (m_pExtra)
    for (const OdResBuf* p = m_pExtra->xdata; p; p = p->nextPtr())
      if (p->restype() == 1001)
        names.append(p->getString());
  return names;
}

void OdDbObject::setXData(const OdResBuf* pRb)
{
  OdArray<AppSection> incoming = splitSections(pRb, true);
  if (OdDbDatabase* pDb = database())
  {
    OdDbRegAppTable* pTable = static_cast<OdDbRegAppTable*>(odDbObjectOf(pDb->getRegAppTableId()));
    for (const AppSection& s : incoming)
      if (pTable && pTable->findRecord(s.app, false).isNull())
        throw OdError(eKeyNotFound, L"extended data: the application \"" + s.app + L"\" is not registered");
  }
  assertWriteEnabled();
  OdArray<AppSection> current;
  if (m_pExtra && !m_pExtra->xdata.isNull())
    current = splitSections(m_pExtra->xdata, false);
  for (const AppSection& s : incoming)
  {
    bool found = false;
    for (unsigned int i = 0; i < current.size(); ++i)
      if (current[i].app.iCompare(s.app) == 0)
      {
        found = true;
        if (s.first->nextPtr())
          current[i] = s;
        else
          current.removeAt(i);
        break;
      }
    if (!found && s.first->nextPtr())
      current.append(s);
  }
  OdResBufPtr joined = joinSections(current);
  if (joined.isNull() && !m_pExtra)
    return;
  ensureExtra().xdata = joined;
  m_flags |= kModifiedXData;
}

// ---------------------------------------------------------------------------
// Reactors.
void OdDbObject::addReactor(OdDbObjectReactor* pReactor) const
{
  if (!pReactor)
    return;
  Extra& e = ensureExtra();
  if (e.reactors.contains(pReactor))
    return;
  pReactor->addRef();
  e.reactors.append(pReactor);
}

void OdDbObject::removeReactor(OdDbObjectReactor* pReactor) const
{
  if (!m_pExtra || !pReactor)
    return;
  if (m_pExtra->reactors.remove(pReactor))
    pReactor->release();
}

OdDbObjectReactorArray OdDbObject::getTransientReactors() const
{
  return m_pExtra ? m_pExtra->reactors : OdDbObjectReactorArray();
}

void OdDbObject::addPersistentReactor(OdDbObjectId objectId)
{
  if (objectId.isNull() || hasPersistentReactor(objectId))
    return;
  assertWriteEnabled(true, false);
  ensureExtra().persistentReactors.append(objectId);
}

void OdDbObject::removePersistentReactor(OdDbObjectId objectId)
{
  if (!hasPersistentReactor(objectId))
    return;
  assertWriteEnabled(true, false);
  m_pExtra->persistentReactors.remove(objectId);
}

bool OdDbObject::hasPersistentReactor(OdDbObjectId objectId) const
{
  return m_pExtra && m_pExtra->persistentReactors.contains(objectId);
}

OdDbObjectIdArray OdDbObject::getPersistentReactors() const
{
  return m_pExtra ? m_pExtra->persistentReactors : OdDbObjectIdArray();
}

// ---------------------------------------------------------------------------
// Filing.
namespace
{
enum FramingBits : OdUInt8
{
  kHasReactors = 1,
  kHasExtDict = 2,
  kHasXData = 4
};
}

void OdDbObject::writeFraming(OdDbDwgFiler* pFiler) const
{
  OdUInt8 bits = 0;
  if (m_pExtra)
  {
    if (!m_pExtra->persistentReactors.isEmpty())
      bits |= kHasReactors;
    if (!m_pExtra->extensionDictionary.isNull())
      bits |= kHasExtDict;
    if (!m_pExtra->xdata.isNull())
      bits |= kHasXData;
  }
  pFiler->wrUInt8(bits);
  if (bits & kHasReactors)
  {
    pFiler->wrInt32(static_cast<OdInt32>(m_pExtra->persistentReactors.size()));
    for (const OdDbObjectId& id : m_pExtra->persistentReactors)
      pFiler->wrSoftPointerId(id);
  }
  if (bits & kHasExtDict)
    pFiler->wrHardOwnershipId(m_pExtra->extensionDictionary);
  if (bits & kHasXData)
    odDbWriteResBufChain(pFiler, m_pExtra->xdata);
}

OdResult OdDbObject::readFraming(OdDbDwgFiler* pFiler)
{
  OdUInt8 bits = 0;
  OdDbDwgFieldsIn{pFiler}(bits);
  if (bits & ~(kHasReactors | kHasExtDict | kHasXData))
    throw OdError(eInvalidDrawing, OdString().format(L"object framing holds unknown flags %u", bits));
  OdDbObjectIdArray reactors;
  if (bits & kHasReactors)
  {
    OdInt32 n = pFiler->rdInt32();
    if (n < 0)
      throw OdError(eInvalidDrawing, L"negative reactor count");
    for (OdInt32 i = 0; i < n; ++i)
    {
      OdDbObjectId id = pFiler->rdSoftPointerId();
      if (!id.isNull())
        reactors.append(id);
    }
  }
  OdDbObjectId extDict;
  if (bits & kHasExtDict)
    extDict = pFiler->rdHardOwnershipId();
  OdResBufPtr xdata;
  if (bits & kHasXData)
    xdata = odDbReadResBufChain(pFiler);
  if (bits || m_pExtra)
  {
    Extra& e = ensureExtra();
    e.persistentReactors = reactors;
    e.extensionDictionary = extDict;
    e.xdata = xdata;
  }
  return eOk;
}

void OdDbObject::dwgOut(OdDbDwgFiler* pFiler) const
{
  pFiler->objectWritten(this);
  writeFraming(pFiler);
  dwgOutFields(pFiler);
}

OdResult OdDbObject::dwgIn(OdDbDwgFiler* pFiler)
{
  pFiler->objectRead(this);
  OdResult res = readFraming(pFiler);
  if (res != eOk)
    return res;
  res = dwgInFields(pFiler);
  if (res == eOk && pFiler->filerStatus() != eOk)
    res = pFiler->filerStatus();
  return res;
}

OdResult OdDbObject::dwgInFields(OdDbDwgFiler* pFiler)
{
  assertWriteEnabled(false, false);
  return pFiler->filerStatus();
}

void OdDbObject::dwgOutFields(OdDbDwgFiler*) const { assertReadEnabled(); }

OdResult OdDbObject::dxfIn(OdDbDxfFiler* pFiler) { return dxfInFields(pFiler); }
void OdDbObject::dxfOut(OdDbDxfFiler* pFiler) const { dxfOutFields(pFiler); }
OdResult OdDbObject::dxfInFields(OdDbDxfFiler*)
{
  assertWriteEnabled();
  return eOk;
}
void OdDbObject::dxfOutFields(OdDbDxfFiler*) const { assertReadEnabled(); }

// ---------------------------------------------------------------------------
// Copies.
void OdDbObject::copyFrom(const OdRxObject* pSource)
{
  const OdDbObject* pSrc = dynamic_cast<const OdDbObject*>(pSource);
  if (!pSrc)
    throw OdError_NotThatKindOfClass(pSource ? pSource->isA() : nullptr, isA());
  // The source may be of a class derived from this one: its base fields come first.
  if (!pSrc->isKindOf(isA()))
    throw OdError_NotThatKindOfClass(pSrc->isA(), isA());
  if (pSrc == this)
    return;
  assertWriteEnabled();
  OdDbTaggedFilerPtr pFiler = OdDbTaggedFiler::create(OdDb::kCopyFiler, pSrc->database());
  pSrc->dwgOutFields(pFiler);
  pFiler->rewind();
  OdResult res = dwgInFields(pFiler);
  if (res != eOk)
    throw OdError(res);
}

OdDb::DuplicateRecordCloning OdDbObject::mergeStyle() const { return OdDb::kDrcIgnore; }
void OdDbObject::audit(OdDbAuditInfo*) {}

OdUInt32 OdDbObject::subSetAttributes(OdGiDrawableTraits*) const { return 0; }
bool OdDbObject::subWorldDraw(OdGiWorldDraw*) const { return true; }
void OdDbObject::subViewportDraw(OdGiViewportDraw*) const {}

// Notifications received as a persistent reactor: nothing by default.
void OdDbObject::cancelled(const OdDbObject*) {}
void OdDbObject::copied(const OdDbObject*, const OdDbObject*) {}
void OdDbObject::erased(const OdDbObject*, bool) {}
void OdDbObject::goodbye(const OdDbObject*) {}
void OdDbObject::openedForModify(const OdDbObject*) {}
void OdDbObject::modified(const OdDbObject*) {}
void OdDbObject::subObjModified(const OdDbObject*, const OdDbObject*) {}
void OdDbObject::modifyUndone(const OdDbObject*) {}
void OdDbObject::modifiedXData(const OdDbObject*) {}
void OdDbObject::unappended(const OdDbObject*) {}
void OdDbObject::reappended(const OdDbObject*) {}
void OdDbObject::objectClosed(const OdDbObjectId&) {}
void OdDbObject::modifiedGraphics(const OdDbObject*) {}

void OdDbObject::xmitPropagateModify() const
{
  OdDbObjectPtr pOwner = ownerId().openObject(OdDb::kForNotify);
  if (!pOwner.isNull())
    pOwner->recvPropagateModify(this);
}

void OdDbObject::recvPropagateModify(const OdDbObject* pSubObj)
{
  forEachReactor(m_pExtra, [&](OdDbObjectReactor* r) { r->subObjModified(this, pSubObj); });
}

// ---------------------------------------------------------------------------
// Internal access for the database.
void OdDbObjectOpener::setOpenFlags(OdDbObject* pObj, OdUInt16 set, OdUInt16 clear)
{
  pObj->m_flags = static_cast<OdUInt16>((pObj->m_flags & ~clear) | set);
}

void OdDbObjectOpener::fireModifyUndone(OdDbObject* pObj)
{
  forEachReactor(pObj->m_pExtra, [&](OdDbObjectReactor* r) { r->modifyUndone(pObj); });
  forEachPersistentReactor(pObj->m_pExtra, [&](OdDbObject* r) { r->modifyUndone(pObj); });
}

void OdDbObjectOpener::fireModifiedToReactors(OdDbObject* pObj)
{
  forEachReactor(pObj->m_pExtra, [&](OdDbObjectReactor* r) { r->modified(pObj); });
  forEachPersistentReactor(pObj->m_pExtra, [&](OdDbObject* r) { r->modified(pObj); });
}

void OdDbObjectOpener::fireErasedToReactors(OdDbObject* pObj, bool erased)
{
  forEachReactor(pObj->m_pExtra, [&](OdDbObjectReactor* r) { r->erased(pObj, erased); });
  forEachPersistentReactor(pObj->m_pExtra, [&](OdDbObject* r) { r->erased(pObj, erased); });
}

void OdDbObjectOpener::fireUnappended(OdDbObject* pObj, bool reappended)
{
  if (reappended)
  {
    forEachReactor(pObj->m_pExtra, [&](OdDbObjectReactor* r) { r->reappended(pObj); });
    forEachPersistentReactor(pObj->m_pExtra, [&](OdDbObject* r) { r->reappended(pObj); });
  }
  else
  {
    forEachReactor(pObj->m_pExtra, [&](OdDbObjectReactor* r) { r->unappended(pObj); });
    forEachPersistentReactor(pObj->m_pExtra, [&](OdDbObject* r) { r->unappended(pObj); });
  }
}

void OdDbObjectOpener::fireObjectClosed(OdDbObject* pObj)
{
  OdDbObjectId id = pObj->objectId();
  forEachReactor(pObj->m_pExtra, [&](OdDbObjectReactor* r) { r->objectClosed(id); });
}

OdDbObjectOpener::ReadScope::ReadScope(const OdDbObject* pObj) : m_pObj(const_cast<OdDbObject*>(pObj))
{
  m_added = m_pObj->m_pStub && !(m_pObj->m_flags & kOpenMask);
  if (m_added)
    m_pObj->m_flags |= OdDbObject::kOpenRead;
}

OdDbObjectOpener::ReadScope::~ReadScope()
{
  if (m_added)
    m_pObj->m_flags &= static_cast<OdUInt16>(~OdDbObject::kOpenRead);
}

void OdDbObjectOpener::clearIdsInFlux(OdDbObject* pObj) { pObj->m_flags2 &= static_cast<OdUInt16>(~kIdsInFlux); }

void OdDbObjectOpener::setErasedFlag(OdDbObject* pObj, bool erased)
{
  if (erased)
    pObj->m_flags |= OdDbObject::kErasedFlag;
  else
    pObj->m_flags &= static_cast<OdUInt16>(~OdDbObject::kErasedFlag);
}

void odDbEraseOwned(const OdDbObjectIdArray& ids, bool erasing)
{
  for (const OdDbObjectId& id : ids)
  {
    OdDbObjectPtr pObj = id.openObject(OdDb::kForWrite, true);
    if (!pObj.isNull() && pObj->isErased() != erasing)
      pObj->erase(erasing);
  }
}
