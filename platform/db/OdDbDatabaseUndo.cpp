// Undo and transactions of the drawing database.

#include "OdDbDatabase.h"
#include "OdDbAuditInfo.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDictionary.h"
#include "OdDbDimStyleTable.h"
#include "OdFileDependencyManager.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdDbObjectImpl.h"
#include "OdDbRegAppTable.h"
#include "OdDbTaggedFiler.h"
#include "OdDbTextStyleTable.h"
#include "OdDbUCSTable.h"
#include "OdDbViewTable.h"
#include "OdDbViewportTable.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <algorithm>
#include <cstring>
#include <new>

// ---------------------------------------------------------------------------
// Undo and transactions.
void OdDbUndoLog::clear()
{
  // A nonzero mark is a bit this log sets on the stubs it records. The entries are the only list
  // of those stubs, so the bits have to be taken off before the entries go, or the next
  // transaction would take the stubs for already recorded.
  if (mark)
    for (const Entry& e : entries)
      if (e.pStub)
        e.pStub->m_flags &= ~mark;
  entries.clear();
  recorded.clear();
  headerRecorded = false;
  // The buffers are kept for the next records, up to a bound.
  const size_t keep = size_t(32) << 20;
  size_t kept = 0, n = 0;
  // Leading blocks stay while their sum fits the bound. With blocks of 20, 10 and 8 MB the first
  // two stay (30 MB), and the third would make 38 MB, so it is freed with all after it.
  while (n < blocks.size() && kept + blocks[n].size <= keep)
    kept += blocks[n++].size;
  blocks.resize(n);
  filling = used = 0;
  // clear() leaves the capacity of a vector as it is; swapping with an empty one gives the memory
  // back.
  if (entries.capacity() * sizeof(Entry) > keep)
    std::vector<Entry>().swap(entries);
}

std::unique_ptr<OdDbUndoLog> OdDbDatabaseImpl::newTransactionLog()
{
  // One flag bit on a stub can speak for one log only, so just the outermost transaction gets it.
  // A nested one gets 0, which clear() takes as no bits to remove.
  const OdUInt32 mark = m_transactions.empty() ? OdUInt32(OdDbStub::kInTransaction) : 0u;
  if (!m_pSpareLog)
    return std::make_unique<OdDbUndoLog>(mark);
  // The spare was cleared when it was put aside, so only its mark has to be set. The move leaves
  // m_pSpareLog null, and a nested transaction started meanwhile makes a log of its own.
  std::unique_ptr<OdDbUndoLog> pLog = std::move(m_pSpareLog);
  pLog->mark = mark;
  return pLog;
}

void OdDbDatabaseImpl::recycleTransactionLog(std::unique_ptr<OdDbUndoLog> pLog)
{
  // Must run while the log still has the mark it recorded with, since clear() takes exactly that
  // bit off the stubs.
  pLog->clear();
  m_pSpareLog = std::move(pLog);
}

OdBinaryData OdDbUndoLog::serialize() const
{
  // The layout is a 4-byte count, then for each entry 1 byte of kind, 8 of stub address, 4 of
  // length, and the state. One appended entry without state and one modified entry of 100 bytes
  // take 4 + 13 + 113 = 130 bytes. deserialize() reads the same layout, so the two change
  // together.
  size_t size = 4;
  for (const Entry& e : entries)
    size += 1 + 8 + 4 + e.length;
  OdBinaryData data;
  data.resize(static_cast<unsigned int>(size));
  OdUInt8* p = data.asArrayPtr();
  OdUInt32 n = static_cast<OdUInt32>(entries.size());
  std::memcpy(p, &n, 4);
  p += 4;
  for (const Entry& e : entries)
  {
    *p++ = e.kind;
    // The stub goes out as its bare address, widened to 8 bytes whatever the pointer size. The
    // data therefore has meaning only in this process and while the stubs live.
    OdUInt64 stub = static_cast<OdUInt64>(reinterpret_cast<OdUIntPtr>(e.pStub));
    std::memcpy(p, &stub, 8);
    p += 8;
    OdUInt32 len = static_cast<OdUInt32>(e.length);
    std::memcpy(p, &len, 4);
    p += 4;
    if (len)
      std::memcpy(p, state(e), len);
    p += len;
  }
  return data;
}

OdDbUndoLog OdDbUndoLog::deserialize(const OdBinaryData& data)
{
  OdDbUndoLog log;
  const OdUInt8* p = data.getPtr();
  const OdUInt8* end = p + data.size();
  if (data.size() < 4)
    return log;
  OdUInt32 n;
  std::memcpy(&n, p, 4);
  p += 4;
  // 13 is the fixed part of an entry: kind, stub and length. Data that ends early gives the
  // entries read so far rather than an error.
  for (OdUInt32 i = 0; i < n && p + 13 <= end; ++i)
  {
    const Kind kind = static_cast<Kind>(*p++);
    OdUInt64 stub;
    std::memcpy(&stub, p, 8);
    p += 8;
    OdUInt32 len;
    std::memcpy(&len, p, 4);
    p += 4;
    if (p + len > end)
      break;
    log.add(kind, reinterpret_cast<OdDbStub*>(static_cast<OdUIntPtr>(stub)), p, len);
    p += len;
  }
  return log;
}

bool OdDbDatabaseImpl::recordingActive() const
{
  // Applying a log changes objects and the header through the same paths as a user's change.
  // Without this test an undo would record itself and empty the redo list.
  if (m_applying || m_loading)
    return false;
  // An open transaction records even while undo is disabled or blocked, as abortTransaction needs
  // the old states whatever the undo settings are.
  return (m_groupStarted && !m_undoDisabled && m_undoBlocked == 0) || !m_transactions.empty();
}

template <class F>
void OdDbDatabaseImpl::fileState(const OdDbObject* pObj, F use) const
{
  // One filer serves the captures in turn; a capture inside another (a
  // filing that opens another object for write) takes a new one.
  OdDbTaggedFilerPtr pFiler;
  const bool shared = !m_captureBusy;
  if (shared)
  {
    if (m_pCaptureFiler.isNull())
      m_pCaptureFiler = OdDbTaggedFiler::create(OdDb::kUndoFiler, m_pDb);
    pFiler = static_cast<OdDbTaggedFiler*>(m_pCaptureFiler.get());
    pFiler->clear();
    m_captureBusy = true;
  }
  else
    pFiler = OdDbTaggedFiler::create(OdDb::kUndoFiler, m_pDb);
  // Gives the shared filer free again also when dwgOut or the callback throws. A capture that made
  // its own filer leaves the flag alone, as the outer capture still uses the shared one.
  struct Free
  {
    bool shared;
    bool& busy;
    ~Free()
    {
      if (shared)
        busy = false;
    }
  } free{shared, m_captureBusy};
  // The name of the class filed last is kept with its UTF-8 form (checked by
  // the name too: a class unloaded may leave its address to another).
  const OdRxClass* pClass = pObj->isA();
  const OdString name = pClass->name();
  const FiledClassName* pNamed = nullptr;
  for (const FiledClassName& c : m_classNames)
    if (c.pClass == pClass && c.nameW == name)
    {
      pNamed = &c;
      break;
    }
  if (!pNamed)
  {
    // The slots are overwritten in turn, so a new class replaces the one that was entered longest
    // ago.
    FiledClassName& c = m_classNames[m_nextClassName++ % (sizeof(m_classNames) / sizeof(m_classNames[0]))];
    c.name = name.toUtf8();
    c.nameW = name;
    c.pClass = pClass;
    pNamed = &c;
  }
  // restoreObject reads these fields in this order: class name, erased flag, owner, then the data
  // of dwgOut. A change here needs the same change there.
  pFiler->wrUtf8String(pNamed->name);
  pFiler->wrBool(pObj->isErased());
  pFiler->wrAddress(pObj->ownerId().stub());
  {
    OdDbObjectOpener::ReadScope scope(pObj);
    pObj->dwgOut(pFiler);
  }
  // The bytes belong to the filer, and the next capture clears the shared one, so the callback has
  // to take what it needs before it returns. The filer still counts as busy during the call.
  use(pFiler->data(), static_cast<size_t>(pFiler->length()));
}

std::vector<OdUInt8> OdDbDatabaseImpl::captureHeader() const
{
  OdDbTaggedFilerPtr pFiler = OdDbTaggedFiler::create(OdDb::kUndoFiler, m_pDb);
  writeHeader(pFiler);
  return pFiler->takeData();
}

void OdDbDatabaseImpl::restoreHeader(const OdUInt8* pState, size_t length)
{
  OdDbTaggedFilerPtr pFiler = OdDbTaggedFiler::create(OdDb::kUndoFiler, m_pDb);
  pFiler->openForRead(pState, length);
  fireHeaderWillChange(OdString(L"*"));
  readHeader(pFiler);
  fireHeaderChanged(OdString(L"*"));
}

OdDbDatabaseImpl::Targets OdDbDatabaseImpl::recordTargets(const OdDbObject* pObj, const OdDbStub* pStub) const
{
  Targets t;
  // Only the first change of an object in a group is filed, since undo goes back to the state
  // before the group. An object that switches off its own undo recording is left out of the group
  // but not out of the transaction.
  t.group = m_groupStarted && !m_undoDisabled && m_undoBlocked == 0 && !pObj->isUndoRecordingDisabled() &&
            !m_group.isRecorded(pStub);
  if (!m_transactions.empty())
  {
    // Only the innermost transaction records. The outer ones get what they lack when
    // endTransaction merges the log into its parent.
    OdDbUndoLog* pTop = m_transactions.back().get();
    if (!pTop->isRecorded(pStub))
      t.pTransaction = pTop;
  }
  return t;
}

void OdDbDatabaseImpl::recordModification(OdDbObject* pObj)
{
  if (!recordingActive())
    return;
  OdDbStub* pStub = OdDbObjectOpener::stub(pObj);
  if (!pStub)
    return;
  const Targets t = recordTargets(pObj, pStub);
  if (!t.any())
    return;
  // An open partial record describes an earlier change, so it must enter the log before this full
  // state. Logs are applied from the end: the full state comes back first, and the partial change
  // is then taken back from it.
  sealPartialRecord();
  fileState(pObj, [&](const OdUInt8* pState, size_t length) {
    if (t.group)
    {
      // A new change makes the undone steps unusable, as they hold states that no longer follow
      // from the drawing.
      m_redo.clear();
      m_group.setRecorded(pStub);
      m_group.add(OdDbUndoLog::kModified, pStub, pState, length);
    }
    if (t.pTransaction)
    {
      t.pTransaction->setRecorded(pStub);
      t.pTransaction->add(OdDbUndoLog::kModified, pStub, pState, length);
    }
  });
}

OdDbDwgFiler* OdDbDatabaseImpl::beginPartialRecord(OdDbObject* pObj)
{
  // Only one partial record is open at a time. The caller writes into the returned filer, the
  // class address first, as applyPartial reads it first; the content reaches the logs when the
  // record is sealed. Null means that nothing is to be recorded.
  sealPartialRecord();
  if (!recordingActive())
    return nullptr;
  OdDbStub* pStub = OdDbObjectOpener::stub(pObj);
  if (!pStub)
    return nullptr;
  const Targets t = recordTargets(pObj, pStub);
  if (!t.any())
    return nullptr;
  if (m_pPartialFiler.isNull())
    m_pPartialFiler = OdDbTaggedFiler::create(OdDb::kUndoFiler, m_pDb);
  OdDbTaggedFiler* pFiler = static_cast<OdDbTaggedFiler*>(m_pPartialFiler.get());
  pFiler->clear();
  m_pPartialStub = pStub;
  // The targets are fixed now, because the group or the transaction stack may differ by the time
  // the record is sealed.
  m_partialToGroup = t.group;
  m_pPartialTransaction = t.pTransaction;
  return pFiler;
}

void OdDbDatabaseImpl::sealPartialRecordNow()
{
  OdDbStub* pStub = m_pPartialStub;
  m_pPartialStub = nullptr;
  const OdDbTaggedFiler* pFiler = static_cast<const OdDbTaggedFiler*>(m_pPartialFiler.get());
  const size_t length = static_cast<size_t>(pFiler->length());
  // A caller that wrote nothing leaves no entry, and the redo steps stay.
  if (!length)
    return;
  if (m_partialToGroup)
  {
    m_redo.clear();
    // The stub is not set as recorded here: a partial record holds one change, not the whole
    // object, so later changes of the same object still have to be recorded.
    m_group.add(OdDbUndoLog::kPartial, pStub, pFiler->data(), length);
  }
  if (m_pPartialTransaction)
    m_pPartialTransaction->add(OdDbUndoLog::kPartial, pStub, pFiler->data(), length);
}

void OdDbDatabaseImpl::recordAppend(OdDbStub* pStub)
{
  if (!recordingActive())
    return;
  sealPartialRecord();
  if (m_groupStarted && !m_undoDisabled && m_undoBlocked == 0)
  {
    m_redo.clear();
    // Undoing the append takes the whole object out, so later changes of it in this group need no
    // state of their own.
    m_group.setRecorded(pStub);
    m_group.add(OdDbUndoLog::kAppended, pStub);
  }
  if (!m_transactions.empty())
  {
    OdDbUndoLog* pTop = m_transactions.back().get();
    pTop->setRecorded(pStub);
    pTop->add(OdDbUndoLog::kAppended, pStub);
  }
}

void OdDbDatabaseImpl::recordHeader()
{
  if (!recordingActive())
    return;
  // The header has no stub to mark, so each log keeps a flag that does for the header what
  // isRecorded does for objects.
  const bool inGroup = m_groupStarted && !m_undoDisabled && m_undoBlocked == 0 && !m_group.headerRecorded;
  OdDbUndoLog* pTop = m_transactions.empty() ? nullptr : m_transactions.back().get();
  const bool inTransaction = pTop && !pTop->headerRecorded;
  if (!inGroup && !inTransaction)
    return;
  sealPartialRecord();
  std::vector<OdUInt8> state = captureHeader();
  if (inGroup)
  {
    m_redo.clear();
    m_group.headerRecorded = true;
    m_group.add(OdDbUndoLog::kHeader, nullptr, state.data(), state.size());
  }
  if (inTransaction)
  {
    pTop->headerRecorded = true;
    pTop->add(OdDbUndoLog::kHeader, nullptr, state.data(), state.size());
  }
}

namespace
{
// Runs read(object) with the object open for write as undo opens it, and
// gives it back its open state after, also when read throws. The caller
// holds the object (see restoreObject).
template <class F>
OdResult readAsUndoing(OdDbObject* pObj, F read)
{
  const OdUInt16 oldFlags = OdDbObjectOpener::flags(pObj);
  const OdUInt16 openBits = 0x0001 | 0x0002 | 0x0004;
  // The bits are added to those the object has. An object with open flags 0x0001 is read with
  // 0x0203, and the guard then clears all four bits and sets 0x0001 again.
  OdDbObjectOpener::setOpenFlags(pObj, 0x0002 | 0x0200, 0);  // write, undoing
  struct Restore
  {
    OdDbObject* pObj;
    OdUInt16 flags;
    ~Restore() { OdDbObjectOpener::setOpenFlags(pObj, flags, 0x0001 | 0x0002 | 0x0004 | 0x0200); }
  } restore{pObj, static_cast<OdUInt16>(oldFlags & openBits)};
  return read(pObj);
}
}

OdDbTaggedFilerPtr OdDbDatabaseImpl::undoReader(const OdUInt8* pState, size_t length)
{
  // One reader serves the restores in turn (none reads while another does,
  // but a reactor might start one: it gets a new reader then).
  OdDbTaggedFilerPtr pFiler;
  // A count of 1 means that only the member holds the reader, so no restore is reading from it.
  // While one is, the count is higher and the inner restore gets a reader that is not kept.
  if (!m_pUndoReader.isNull() && m_pUndoReader->numRefs() == 1)
    pFiler = static_cast<OdDbTaggedFiler*>(m_pUndoReader.get());
  else
  {
    pFiler = OdDbTaggedFiler::create(OdDb::kUndoFiler, m_pDb);
    if (m_pUndoReader.isNull())
      m_pUndoReader = pFiler.get();
  }
  pFiler->openForRead(pState, length);
  return pFiler;
}

void OdDbDatabaseImpl::restoreObject(OdDbStub* pStub, const OdUInt8* pState, size_t length, bool notify)
{
  OdDbTaggedFilerPtr pFiler = undoReader(pState, length);
  OdString className = pFiler->rdString();
  const bool erased = pFiler->rdBool();
  OdDbStub* pOwner = static_cast<OdDbStub*>(pFiler->rdAddress());
  OdDbObject* pObj = pStub->m_pObject;
  // The inverse files the object under the class it has at that moment, so a redo finds the names
  // different again and swaps the classes back by this same path.
  if (!pObj || pObj->isA()->name() != className)
  {
    // The object was handed over to one of another class: the old class comes back.
    OdRxClass* pClass = odrxGetClass(className);
    OdDbObjectPtr pNew = pClass ? OdDbObject::cast(pClass->create()) : OdDbObjectPtr();
    if (pNew.isNull())
      throw OdError(eUndoNotAvailable, L"undo needs the class " + className);
    if (pObj)
    {
      // The old object is cut off from the stub and owner before its release, because the stub
      // lives on and passes to the new object. A class that cannot be created has thrown before
      // this, with the old object still in place.
      OdDbObjectOpener::setStub(pObj, nullptr);
      OdDbObjectOpener::setOwnerStub(pObj, nullptr);
      pStub->setObject(nullptr);
      pObj->release();
    }
    attach(pStub, pNew, pOwner);
    OdDbObjectOpener::setOpenFlags(pNew, 0, 0x0001 | 0x0002 | 0x0004 | 0x0080);
    pObj = pNew.get();
  }
  // Taken before the read and the flag change below, to tell afterwards whether the erased state
  // really turned.
  const bool wasErased = pObj->isErased();
  // Held until the reactors have heard of it: an open and close of the object
  // by its own reader, or by a reactor, must not close the open of the undo
  // or of another reactor.
  OdDbObjectPtr pHeld(pObj);
  const OdResult res = readAsUndoing(pObj, [&](OdDbObject* p) {
    OdDbObjectOpener::setOwnerStub(p, pOwner);
    return p->dwgIn(pFiler);
  });
  // The erased state is kept on both the object and its stub, and the two must agree. They are set
  // before the result is tested, so that they agree after a failed read too.
  OdDbObjectOpener::setErasedFlag(pObj, erased);
  if (erased)
    pStub->m_flags |= OdDbStub::kErased;
  else
    pStub->m_flags &= ~static_cast<OdUInt32>(OdDbStub::kErased);
  if (res != eOk)
    throw OdError(res, L"undo could not restore an object");
  if (!notify)
    return;
  // The reactors read the restored object as one that closes after a change.
  OdDbObjectOpener::ReadScope readable(pObj);
  OdDbObjectOpener::fireModifiedToReactors(pObj);
  fireModified(pObj);
  // Undoing an erase finds wasErased true and the recorded flag false, so the reactors hear of an
  // unerase. A restore that leaves the state as it was sends only the modified and undone events.
  if (wasErased != erased)
  {
    OdDbObjectOpener::fireErasedToReactors(pObj, erased);
    fireErased(pObj, erased);
  }
  OdDbObjectOpener::fireModifyUndone(pObj);
}

void OdDbDatabaseImpl::applyPartial(OdDbStub* pStub, const OdUInt8* pState, size_t length)
{
  OdDbObject* pObj = pStub->m_pObject;
  if (!pObj)
    throw OdError(eUndoNotAvailable, L"undo of a change of an object that is gone");
  OdDbTaggedFilerPtr pFiler = undoReader(pState, length);
  // The record starts with the address of the class that wrote it, and applyPartialUndo gets it to
  // know whose data follows.
  OdRxClass* pClass = static_cast<OdRxClass*>(pFiler->rdAddress());
  OdDbObjectPtr pHeld(pObj);
  const OdResult res = readAsUndoing(pObj, [&](OdDbObject* p) { return p->applyPartialUndo(pFiler, pClass); });
  if (res != eOk)
    throw OdError(res, L"undo could not take back a change of an object");
  OdDbObjectOpener::ReadScope readable(pObj);
  OdDbObjectOpener::fireModifiedToReactors(pObj);
  fireModified(pObj);
  OdDbObjectOpener::fireModifyUndone(pObj);
}

void OdDbDatabaseImpl::applyLog(OdDbUndoLog& log, OdDbUndoLog* pInverse, bool)
{
  m_applying = true;
  try
  {
    // The inverse is the drawing as the step found it: every object is filed
    // before any is restored, as one object's record may hold another's
    // state (a shape that shares its outline with its curve).
    if (pInverse)
      for (auto it = log.entries.rbegin(); it != log.entries.rend(); ++it)
        switch (it->kind)
        {
        case OdDbUndoLog::kModified:
        case OdDbUndoLog::kPartial:
          // Redo takes the whole object back to what undo found.
          if (it->pStub->m_pObject)
            fileState(it->pStub->m_pObject, [&](const OdUInt8* pState, size_t length) {
              pInverse->add(OdDbUndoLog::kModified, it->pStub, pState, length);
            });
          break;
        case OdDbUndoLog::kAppended:
          pInverse->add(OdDbUndoLog::kUnappended, it->pStub);
          break;
        case OdDbUndoLog::kUnappended:
          pInverse->add(OdDbUndoLog::kAppended, it->pStub);
          break;
        case OdDbUndoLog::kHeader:
        {
          const std::vector<OdUInt8> header = captureHeader();
          pInverse->add(OdDbUndoLog::kHeader, nullptr, header.data(), header.size());
          break;
        }
        }
    // Newest first, so that each partial change meets the object in the state that the change left
    // behind.
    for (auto it = log.entries.rbegin(); it != log.entries.rend(); ++it)
    {
      OdDbUndoLog::Entry& e = *it;
      switch (e.kind)
      {
      case OdDbUndoLog::kModified:
        restoreObject(e.pStub, log.state(e), e.length, true);
        break;
      case OdDbUndoLog::kPartial:
        applyPartial(e.pStub, log.state(e), e.length);
        break;
      case OdDbUndoLog::kAppended:
        // Only the flag changes; the object stays with its stub, which is what lets the inverse
        // entry kUnappended bring the same object back.
        e.pStub->m_flags |= OdDbStub::kUnappended;
        if (OdDbObject* pObj = e.pStub->m_pObject)
        {
          OdDbObjectOpener::takeOutOfOwnerBlock(pObj);
          OdDbObjectOpener::ReadScope readable(pObj);
          OdDbObjectOpener::fireUnappended(pObj, false);
          fireUnappended(pObj);
        }
        break;
      case OdDbUndoLog::kUnappended:
        e.pStub->m_flags &= ~static_cast<OdUInt32>(OdDbStub::kUnappended);
        if (OdDbObject* pObj = e.pStub->m_pObject)
        {
          OdDbObjectOpener::putBackIntoOwnerBlock(pObj);
          OdDbObjectOpener::ReadScope readable(pObj);
          OdDbObjectOpener::fireUnappended(pObj, true);
          fireReappended(pObj);
        }
        break;
      case OdDbUndoLog::kHeader:
        restoreHeader(log.state(e), e.length);
        break;
      }
    }
  }
  catch (...)
  {
    // The flag has to come down on an error too, or recordingActive would refuse every later
    // record.
    m_applying = false;
    throw;
  }
  m_applying = false;
  m_modified = true;
}

OdDbUndoController* OdDbDatabaseImpl::ensureController()
{
  // A controller already set wins, then one from the host services, then the built-in one. It is
  // made on first need, so the member can be null until then.
  if (m_pController.isNull() && m_pServices)
    m_pController = m_pServices->newUndoController();
  if (m_pController.isNull())
    m_pController = ExUndoController::createObject();
  return m_pController.get();
}

void OdDbDatabaseImpl::flushGroup()
{
  sealPartialRecord();
  // An empty group pushes nothing, so an undo never uses up a step that changes nothing.
  if (!m_group.isEmpty())
    ensureController()->pushData(m_group.serialize());
  m_group.clear();
}

void OdDbDatabase::startUndoRecord()
{
  m_pImpl->flushGroup();
  m_pImpl->m_groupStarted = true;
}

// m_groupStarted stays set, so changes made after this call gather in a new group until the next
// flush.
void OdDbDatabase::endUndoRecord() { m_pImpl->flushGroup(); }

bool OdDbDatabase::hasUndo() const
{
  // A change may still sit in the partial filer alone, and the group would look empty without
  // this.
  m_pImpl->sealPartialRecord();
  if (!m_pImpl->m_group.isEmpty())
    return true;
  return !m_pImpl->m_pController.isNull() && m_pImpl->m_pController->hasData();
}

bool OdDbDatabase::hasRedo() const { return !m_pImpl->m_redo.empty(); }
bool OdDbDatabase::isUndoing() const { return m_pImpl->m_undoing; }

namespace
{
// Marks the database as undoing while a step is applied.
struct Undoing
{
  bool& flag;
  explicit Undoing(bool& f) : flag(f) { flag = true; }
  ~Undoing() { flag = false; }
};
} // namespace

void OdDbDatabase::undo()
{
  // Closes the open group first, so that the latest changes are the step taken back.
  m_pImpl->flushGroup();
  OdDbUndoController* pController = m_pImpl->ensureController();
  if (!pController->hasData())
    throw OdError(eUndoNotAvailable, L"Nothing to undo");
  OdBinaryData data;
  pController->popData(data);
  OdDbUndoLog log = OdDbUndoLog::deserialize(data);
  OdDbUndoLog inverse;
  {
    Undoing undoing(m_pImpl->m_undoing);
    m_pImpl->applyLog(log, &inverse, true);
  }
  // Reached only when the whole log was applied; a step that threw leaves nothing to redo.
  m_pImpl->m_redo.push_back(std::move(inverse));
}

void OdDbDatabase::redo()
{
  if (m_pImpl->m_redo.empty())
    throw OdError(eUndoNotAvailable, L"Nothing to redo");
  m_pImpl->flushGroup();
  OdDbUndoLog log = std::move(m_pImpl->m_redo.back());
  m_pImpl->m_redo.pop_back();
  OdDbUndoLog inverse;
  {
    Undoing undoing(m_pImpl->m_undoing);
    m_pImpl->applyLog(log, &inverse, false);
  }
  // The inverse of a redo is an undo step again, so it goes to the controller, and undo can take
  // the redo back.
  m_pImpl->ensureController()->pushData(inverse.serialize());
}

void OdDbDatabase::disableUndoRecording(bool disable) { m_pImpl->m_undoDisabled = disable; }
bool OdDbDatabase::undoRecordingDisabled() const { return m_pImpl->m_undoDisabled; }

void OdDbDatabase::blockUndoRecording(bool block)
{
  // Blocks are counted, so they nest: after two blocks and one unblock recording is still off. An
  // unblock without a block is ignored.
  if (block)
    ++m_pImpl->m_undoBlocked;
  else if (m_pImpl->m_undoBlocked > 0)
    --m_pImpl->m_undoBlocked;
}

OdDbUpkeepScope::OdDbUpkeepScope(OdDbDatabase* pDb) : m_pDb(pDb), m_wasModified(pDb && pDb->isModified())
{
  if (!m_pDb)
    return;
  m_pDb->blockUndoRecording(true);
  ++m_pDb->impl()->m_upkeep;
}

OdDbUpkeepScope::~OdDbUpkeepScope()
{
  if (!m_pDb)
    return;
  --m_pDb->impl()->m_upkeep;
  m_pDb->blockUndoRecording(false);
  // Upkeep must not make an unmodified drawing look changed, but a drawing modified before the
  // scope stays modified.
  if (!m_wasModified)
    m_pDb->impl()->m_modified = false;
}

OdDbDrawingScope::OdDbDrawingScope(OdDbDatabase* pDb) : OdDbUpkeepScope(pDb), m_pDrawn(pDb)
{
  if (m_pDrawn)
    ++m_pDrawn->impl()->m_drawing;
}

OdDbDrawingScope::~OdDbDrawingScope()
{
  // Runs before the base destructor, so the drawing count drops while the upkeep count and the
  // undo block still hold.
  if (m_pDrawn)
    --m_pDrawn->impl()->m_drawing;
}

OdDbSetterUndoScope::OdDbSetterUndoScope(OdDbDatabase* pDb) : m_pDb(pDb)
{
  if (m_pDb)
    ++m_pDb->impl()->m_setterUndo;
}

OdDbSetterUndoScope::~OdDbSetterUndoScope()
{
  if (m_pDb)
    --m_pDb->impl()->m_setterUndo;
}

bool OdDbDatabase::isDrawing() const { return m_pImpl->m_drawing > 0; }
bool OdDbDatabase::isUpkeep() const { return m_pImpl->m_upkeep > 0; }

bool OdDbDatabase::isUndoBlockStarted() const { return m_pImpl->m_groupStarted; }
bool OdDbDatabase::undoRecording() const
{
  // Tells about undo groups only; an open transaction may record while this is false.
  return m_pImpl->m_groupStarted && !m_pImpl->m_undoDisabled && m_pImpl->m_undoBlocked == 0;
}
OdDbUndoController* OdDbDatabase::undoController() const { return m_pImpl->m_pController.get(); }
void OdDbDatabase::setUndoController(OdDbUndoController* pController) { m_pImpl->m_pController = pController; }

void OdDbDatabase::clearUndo()
{
  // Sealed first, or the open partial record would enter the group after it was emptied. The logs
  // of open transactions are left alone.
  m_pImpl->sealPartialRecord();
  m_pImpl->m_group.clear();
  m_pImpl->m_redo.clear();
  if (!m_pImpl->m_pController.isNull())
    m_pImpl->m_pController->clearData();
}

namespace
{
// The innermost transaction's log, taken off the stack once the open
// partial record is sealed (eNoActiveTransactions when there is none).
std::unique_ptr<OdDbUndoLog> popTransaction(OdDbDatabaseImpl& impl)
{
  if (impl.m_transactions.empty())
    throw OdError(eNoActiveTransactions);
  // Must come before the pop: the open partial record holds a plain pointer to the log of its
  // transaction, and sealing writes through it.
  impl.sealPartialRecord();
  std::unique_ptr<OdDbUndoLog> pTop = std::move(impl.m_transactions.back());
  impl.m_transactions.pop_back();
  return pTop;
}
} // namespace

void OdDbDatabase::startTransaction()
{
  m_pImpl->sealPartialRecord();
  // The outermost transaction marks the stubs it records; the ones inside keep a set.
  m_pImpl->m_transactions.push_back(m_pImpl->newTransactionLog());
}

void OdDbDatabase::endTransaction()
{
  std::unique_ptr<OdDbUndoLog> pTop = popTransaction(*m_pImpl);
  // With no outer transaction left nothing can be aborted, so the log is dropped. The undo group
  // has entries of its own and does not depend on it.
  if (m_pImpl->m_transactions.empty())
  {
    m_pImpl->recycleTransactionLog(std::move(pTop));
    return;
  }
  // The outer transaction keeps the oldest state of every object.
  OdDbUndoLog* pParent = m_pImpl->m_transactions.back().get();
  // Example: the parent holds A in state 1, and the inner log holds A in state 2 and B. A is
  // skipped, since aborting the parent must lead to state 1, and B is added. Going from first to
  // last keeps the order that applyLog relies on.
  for (const OdDbUndoLog::Entry& e : pTop->entries)
  {
    if (e.kind == OdDbUndoLog::kHeader)
    {
      if (pParent->headerRecorded)
        continue;
      pParent->headerRecorded = true;
    }
    else if ((e.kind == OdDbUndoLog::kModified || e.kind == OdDbUndoLog::kPartial) && pParent->isRecorded(e.pStub))
      continue;
    // A partial entry does not mark the object. With A partial followed by A modified in the inner
    // log, marking at the first would drop the second, and the parent could not restore A.
    if (e.pStub && e.kind != OdDbUndoLog::kPartial)
      pParent->setRecorded(e.pStub);
    pParent->add(e.kind, e.pStub, pTop->state(e), e.length);
  }
  m_pImpl->recycleTransactionLog(std::move(pTop));
}

void OdDbDatabase::abortTransaction()
{
  std::unique_ptr<OdDbUndoLog> pTop = popTransaction(*m_pImpl);
  // The log is recycled even when applyLog throws, which also takes its mark off the stubs.
  struct Recycle
  {
    OdDbDatabaseImpl* pImpl;
    std::unique_ptr<OdDbUndoLog>& pLog;
    ~Recycle() { pImpl->recycleTransactionLog(std::move(pLog)); }
  } recycle{m_pImpl.get(), pTop};
  // No inverse is passed, so an aborted transaction cannot be redone.
  m_pImpl->applyLog(*pTop, nullptr, true);
}

int OdDbDatabase::numActiveTransactions() const { return static_cast<int>(m_pImpl->m_transactions.size()); }
