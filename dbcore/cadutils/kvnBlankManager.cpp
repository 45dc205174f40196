/*
 * Hides and shows entities in groups, and keeps each drawing's stack of groups both in memory and
 * in an xrecord. Operations that read or change the groups begin with entryOf, which compares the
 * stamp in memory with the one in the record and reads the record again when they differ.
 * Operations that change the groups then set the visibility, write the record through store and
 * announce the state in an application variable. The stamp ties the two copies together, so a
 * change to the groups that bypasses store would not be noticed.
 */
#include "kvnBlankManager.h"

#include "kvnInstancePath.h"

#include "IkvnAppProps.h"

#include "OdDbBlockReference.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbEntity.h"
#include "OdDbXrecord.h"
#include "OdError.h"
#include "OdGs.h"
#include "OdGsModel.h"
#include "OdResBuf.h"
#include "OdRxClass.h"

#include <QtGlobal>

#include <algorithm>

namespace {

// readRecord expects the codes in the order in which store writes them, so the two must change
// together.
enum : int
{
  kCodeVersion = 90,
  kCodeStamp = 91,
  kCodeGroupCount = 92,
  kCodeIdCount = 93,
  kCodeHandles = 310
};

OdString recordKey()
{
  return OdString(kvnBlankManager::kRecordName);
}

// Null stands both for a drawing without the dictionary and for one without the record.
OdDbXrecordPtr openRecord(OdDbDatabase* pDb, OdDb::OpenMode mode)
{
  OdDbDictionaryPtr nod = OdDbDictionary::cast(pDb->getNamedObjectsDictionaryId().openObject(OdDb::kForRead).get());
  if (nod.isNull())
    return OdDbXrecordPtr();
  return OdDbXrecord::cast(nod->getAt(recordKey(), mode).get());
}

// The groups of a record; false (and nothing) for a damaged one.
struct StoredGroups
{
  OdInt32 stamp = 0;
  std::vector<OdDbObjectIdArray> groups;
};

bool refuse(const char* why)
{
  qWarning("The record of hidden entities is refused (%s): %s", why,
           qPrintable(OdError(eInvalidInput).description().toQString()));
  return false;
}

bool readRecord(OdDbDatabase* pDb, const OdDbXrecord* record, StoredGroups& out)
{
  OdResBufPtr chain = record->rbChain();
  const OdResBuf* rb = chain.get();
  // Moves on only when the code and the 32-bit type both match; otherwise value and rb stay as
  // they are and the caller refuses the record.
  const auto take = [&rb](int code, OdInt32& value) {
    if (!rb || rb->restype() != code || rb->dataKind() != OdResBuf::kInt32Value)
      return false;
    value = rb->getInt32();
    rb = rb->nextPtr();
    return true;
  };
  OdInt32 version = 0, stamp = 0, groupCount = 0;
  if (!take(kCodeVersion, version) || !take(kCodeStamp, stamp) || !take(kCodeGroupCount, groupCount))
    return refuse("no header");
  if (version != kvnBlankManager::kRecordVersion)
    return refuse("unknown version");
  // Every group takes two buffers: a count larger than what follows is damage.
  OdUInt32 left = rb ? rb->chainLength() : 0;
  // The bound also keeps a damaged count from driving the reserve below. With 5 buffers left, 5 /
  // 2 allows 2 groups, and a count of 3 is refused.
  if (groupCount < 0 || static_cast<OdUInt32>(groupCount) > left / 2)
    return refuse("group count");
  // Filled apart from out, so that a record refused halfway hands over no groups at all.
  StoredGroups result;
  result.stamp = stamp;
  result.groups.reserve(static_cast<std::size_t>(groupCount));
  for (OdInt32 g = 0; g < groupCount; ++g)
  {
    OdInt32 count = 0;
    if (!take(kCodeIdCount, count) || count < 0)
      return refuse("id count");
    if (!rb || rb->restype() != kCodeHandles || rb->dataKind() != OdResBuf::kBinaryValue)
      return refuse("no handles");
    const OdBinaryData& bytes = rb->getBinaryChunk();
    // The count is widened to 64 bits before the multiplication, so a huge one cannot wrap round
    // to a matching size. Three handles need exactly 24 bytes, which also keeps the byte loop
    // below inside the chunk.
    if (bytes.size() != static_cast<OdUInt64>(count) * 8u)
      return refuse("handle count");
    OdDbObjectIdArray ids;
    ids.reserve(static_cast<unsigned>(count));
    const OdUInt8* p = bytes.getPtr();
    for (OdInt32 i = 0; i < count; ++i, p += 8)
    {
      OdUInt64 value = 0;
      // Built from the highest byte down: the bytes 2A 01 followed by six zeros give 0x01 and then
      // 0x012A.
      for (int b = 7; b >= 0; --b)
        value = (value << 8) | p[b];
      // Handles of erased or missing objects stay as null ids: shown as nothing.
      ids.append(pDb->getOdDbObjectId(OdDbHandle(value)));
    }
    result.groups.push_back(ids);
    rb = rb->nextPtr();
  }
  if (rb)
    return refuse("trailing data");
  out = std::move(result);
  return true;
}

// The stamp of the drawing's record: 0 without one, -1 for a damaged one.
OdInt32 recordStamp(const OdDbXrecord* record)
{
  // Looks at no more than the first two buffers, so entryOf can compare stamps without decoding
  // the handles.
  if (!record)
    return 0;
  OdResBufPtr chain = record->rbChain();
  const OdResBuf* rb = chain.get();
  if (!rb || rb->restype() != kCodeVersion || !rb->nextPtr() || rb->nextPtr()->restype() != kCodeStamp ||
      rb->nextPtr()->dataKind() != OdResBuf::kInt32Value)
    return -1;
  return rb->nextPtr()->getInt32();
}

} // namespace

void kvnAnnounceBlanked(bool blanked)
{
  IkvnServices* app = IkvnServices::instance();
  IkvnAppProps* props = kvnFindService<IkvnAppProps>();
  if (!app || !props)
    return;
  if (props->setValue(OD_T("Vars/DidBlankEntities"), OdVariant(blanked), OD_T("bool")))
    app->broadcastRefresh(QStringLiteral("<event-refresh:appvar_changed>"), QStringLiteral("didblankentities"));
}

kvnBlankManager::Entry* kvnBlankManager::entryOf(OdDbDatabase* pDb)
{
  if (!pDb)
    return nullptr;
  OdDbXrecordPtr record = openRecord(pDb, OdDb::kForRead);
  const OdInt32 stamp = recordStamp(record.get());
  auto it = m_entries.find(pDb);
  // Equal stamps mean that memory and record agree. If the entry has stamp 5 and an undo brings
  // back a record with stamp 4, the groups are read again; if the undo took the record away, the
  // stamp is 0 and the groups become empty.
  if (it != m_entries.end() && it->second.stamp == stamp)
    return &it->second;
  StoredGroups stored;
  if (!record.isNull() && stamp != -1)
    readRecord(pDb, record.get(), stored);
  else if (stamp == -1)
    refuse("no header");
  // A drawing without stored groups gets no entry, while one already known keeps its entry, with
  // empty groups if need be.
  if (it == m_entries.end())
  {
    if (stored.groups.empty())
      return nullptr;
    it = m_entries.emplace(pDb, Entry()).first;
  }
  it->second.groups = std::move(stored.groups);
  it->second.stamp = stamp;
  // Keeps the next stamp above the one just read, and never lowers it. After an undo from 5 to 4
  // it stays at 6, so new groups do not take the 5 that a redo could bring back.
  m_nextStamp = std::max(m_nextStamp, stamp + 1);
  return &it->second;
}

void kvnBlankManager::store(OdDbDatabase* pDb, Entry& entry)
{
  // The dictionary is opened for write only to add the record.
  OdDbDictionaryPtr nod = OdDbDictionary::cast(pDb->getNamedObjectsDictionaryId().openObject(OdDb::kForRead).get());
  if (nod.isNull())
    return;
  const OdString key = recordKey();
  OdDbXrecordPtr record = OdDbXrecord::cast(nod->getAt(key, OdDb::kForWrite).get());
  if (entry.groups.empty())
  {
    // Matches the 0 that recordStamp gives for a missing record, so the next entryOf finds the two
    // in step.
    entry.stamp = 0;
    if (!record.isNull())
      record->erase(true);
    return;
  }
  entry.stamp = m_nextStamp++;
  OdResBufPtr first = OdResBuf::newRb(kCodeVersion, OdInt32(kRecordVersion));
  OdResBuf* last = first->setNext(OdResBuf::newRb(kCodeStamp, entry.stamp));
  last = last->setNext(OdResBuf::newRb(kCodeGroupCount, OdInt32(entry.groups.size())));
  for (const OdDbObjectIdArray& ids : entry.groups)
  {
    last = last->setNext(OdResBuf::newRb(kCodeIdCount, OdInt32(ids.size())));
    OdBinaryData bytes;
    bytes.resize(ids.size() * 8);
    OdUInt8* p = bytes.asArrayPtr();
    for (const OdDbObjectId& id : ids)
    {
      // A null id is written as handle 0, so the chunk still has 8 bytes for each id, as the
      // reader demands.
      OdUInt64 value = id.isNull() ? 0 : static_cast<OdUInt64>(id.getHandle());
      for (int b = 0; b < 8; ++b, value >>= 8)
        *p++ = static_cast<OdUInt8>(value & 0xff);
    }
    last = last->setNext(OdResBuf::newRb(kCodeHandles, bytes));
  }
  if (record.isNull())
  {
    record = OdDbXrecord::createObject();
    nod->upgradeOpen();
    nod->setAt(key, record);
  }
  record->setFromRbChain(first);
}

bool kvnBlankManager::setIdsVisibility(int visibility, const OdDbObjectIdArray& ids)
{
  bool result = true;
  // Paths matter only when entities are shown again, and the lookup for each id is spared when
  // none are kept.
  const bool withPaths = visibility == 0 && kvnInstancePath::anyKept();
  // Each class is tested once for being an entity.
  OdRxClass* lastEntityClass = nullptr;
  for (const OdDbObjectId& id : ids)
  {
    if (!id.isValid() || id.isErased())
    {
      result = false;
      continue;
    }
    OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
    OdRxClass* cls = object.isNull() ? nullptr : object->isA();
    if (!cls || (cls != lastEntityClass && !object->isKindOf(OdDbEntity::desc())))
    {
      result = false;
      continue;
    }
    lastEntityClass = cls;
    static_cast<OdDbEntity*>(object.get())->setVisibility(visibility == 0 ? OdDb::kVisible : OdDb::kInvisible, true);
    // Ends the write access to the entity before the references that hold it are opened and their
    // model is told to redraw.
    object.release();
    if (!withPaths)
      continue;
    // A nested entity shown again: redraw the block reference that holds it.
    const std::shared_ptr<const kvnInstancePath> path = kvnInstancePath::of(id);
    // Nodes that are no block reference, or have no cached model, are passed over; the first one
    // with a model is notified and ends the walk.
    for (auto node = path ? path->firstNode() : nullptr; node; node = node->next)
    {
      OdDbBlockReferencePtr reference = OdDbBlockReference::cast(node->id.openObject().get());
      OdGsCache* cache = reference.isNull() ? nullptr : reference->gsNode();
      if (cache && cache->model())
      {
        cache->model()->onModified(reference.get(), reference->ownerId());
        break;
      }
    }
  }
  return result;
}

bool kvnBlankManager::blank(OdDbDatabase* pDb, const OdDbObjectIdArray& ids)
{
  if (!pDb || ids.isEmpty())
    return false;
  Entry* entry = entryOf(pDb);
  // entryOf makes no entry for a drawing without groups, so the first hiding adds it here.
  if (!entry)
    entry = &m_entries[pDb];
  // The ids are kept as given, including those that cannot be hidden. The answer is then false,
  // but the group still counts as a level.
  entry->groups.push_back(ids);
  const bool result = setIdsVisibility(1, ids);
  store(pDb, *entry);
  kvnAnnounceBlanked(true);
  return result;
}

bool kvnBlankManager::showNewest(OdDbDatabase* pDb, Entry& entry)
{
  // An empty group is refused and stays on the stack. False can also come from setIdsVisibility
  // below, and then the group has already been popped.
  if (entry.groups.empty() || entry.groups.back().isEmpty())
    return false;
  // A copy, because pop_back destroys the group that a reference would point to.
  const OdDbObjectIdArray ids = entry.groups.back();
  entry.groups.pop_back();
  return setIdsVisibility(0, ids);
}

bool kvnBlankManager::unblankLast(OdDbDatabase* pDb)
{
  Entry* entry = entryOf(pDb);
  // Tested before anything is shown, so that a call with nothing to show does not rewrite the
  // record.
  if (!entry || entry->groups.empty() || entry->groups.back().isEmpty())
    return false;
  const bool result = showNewest(pDb, *entry);
  store(pDb, *entry);
  if (entry->groups.empty())
    kvnAnnounceBlanked(false);
  return result;
}

bool kvnBlankManager::unblankTo(OdDbDatabase* pDb, unsigned depth)
{
  Entry* entry = entryOf(pDb);
  // Asking for 4 levels when 3 are held fails, while asking for 3 succeeds and changes nothing.
  if (!entry || entry->groups.size() < depth)
    return false;
  bool result = true;
  // Noted before the loop, since the size afterwards no longer tells whether groups were removed.
  // Going from 3 groups to 1 writes the record once, not once for each group.
  const bool changed = entry->groups.size() > depth;
  while (entry->groups.size() > depth)
  {
    // An empty group shows nothing; it still goes.
    if (!showNewest(pDb, *entry))
    {
      result = false;
      if (!entry->groups.empty() && entry->groups.back().isEmpty())
        entry->groups.pop_back();
    }
  }
  if (changed)
    store(pDb, *entry);
  if (depth == 0)
    kvnAnnounceBlanked(false);
  return result;
}

bool kvnBlankManager::unblankAll(OdDbDatabase* pDb)
{
  if (!pDb)
    return false;
  // unblankTo would return before its own announcement when there is no entry, so the variable is
  // cleared here.
  if (!entryOf(pDb))
  {
    kvnAnnounceBlanked(false);
    return false;
  }
  return unblankTo(pDb, 0);
}

bool kvnBlankManager::unblankAllAndForget(OdDbDatabase* pDb)
{
  if (!pDb)
    return false;
  Entry* entry = entryOf(pDb);
  if (!entry)
    return true;
  bool result = true;
  while (!entry->groups.empty())
  {
    if (!showNewest(pDb, *entry))
    {
      result = false;
      // showNewest leaves an empty group in place, so without this pop the loop would not end.
      if (!entry->groups.empty() && entry->groups.back().isEmpty())
        entry->groups.pop_back();
    }
  }
  // Must come before the erase, which destroys the entry. With no groups left, it removes the
  // record from the drawing.
  store(pDb, *entry);
  m_entries.erase(pDb);
  kvnAnnounceBlanked(false);
  return result;
}

std::size_t kvnBlankManager::blankedGroupCount(OdDbDatabase* pDb)
{
  Entry* entry = entryOf(pDb);
  return entry ? entry->groups.size() : 0;
}

bool kvnBlankManager::isBlanked(OdDbDatabase* pDb, const OdDbObjectId& id)
{
  // The answer comes from the groups and not from the entity's own visibility, so an entity made
  // invisible by other means does not count.
  if (!id.isValid() || id.isErased())
    return false;
  Entry* entry = entryOf(pDb);
  if (!entry)
    return false;
  for (const OdDbObjectIdArray& ids : entry->groups)
    if (ids.contains(id))
      return true;
  return false;
}

std::optional<OdDbObjectIdArray> kvnBlankManager::lastLevel(OdDbDatabase* pDb)
{
  Entry* entry = entryOf(pDb);
  if (!entry || entry->groups.empty())
    return std::nullopt;
  // An empty array here is a group without ids; having no group at all is the empty optional
  // above.
  return entry->groups.back();
}

std::vector<OdDbObjectIdArray> kvnBlankManager::groups(OdDbDatabase* pDb)
{
  Entry* entry = entryOf(pDb);
  return entry ? entry->groups : std::vector<OdDbObjectIdArray>();
}

bool kvnBlankManager::forgetDrawingsExcept(const std::vector<OdDbDatabase*>& openDrawings)
{
  bool forgot = false;
  for (auto it = m_entries.begin(); it != m_entries.end();)
  {
    // The drawing's pointer is only compared and not followed, because a closed drawing may no
    // longer exist.
    if (std::find(openDrawings.begin(), openDrawings.end(), it->first) == openDrawings.end())
    {
      it = m_entries.erase(it);
      forgot = true;
    }
    else
      ++it;
  }
  if (forgot)
    kvnAnnounceBlanked(false);
  return forgot;
}
