/*
 * Keeps a draw order for one block's entities as a stored list of ids that may lag behind the
 * block itself. The queries do not use that list as it stands: splitOrder merges it with the
 * block's present entities, dropping the erased ones and adding the unlisted ones at the end.
 * Moves and swaps work on the merged order and, once their arguments have passed, store the result
 * whole as the new list. DWG filing writes the raw members, while DXF filing turns the order into
 * pairs of entity and sort handle and rebuilds it by sorting them.
 */
#include "OdDbSortentsTable.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbStub.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

ODRX_DEFINE_MEMBERS_EX(OdDbSortentsTable, OdDbObject, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("SORTENTSTABLE"), ODDB_ANNO_APP)

namespace
{
// Written ahead of the block id and the id list, and handed to readVersion on the way in, so
// dwgInFields and dwgOutFields have to change together with it.
const OdInt16 kVersion = 1;
}

OdDbSortentsTable::OdDbSortentsTable() = default;

OdDbObjectId OdDbSortentsTable::blockId() const
{
  assertReadEnabled();
  // An unset block is looked up through the owners on each call and not stored, so m_block stays
  // null and is filed to DWG as null.
  if (!m_block.isNull())
    return m_block;
  // Table -> extension dictionary -> block.
  OdDbObjectPtr pDict = ownerId().openObject();
  return pDict.isNull() ? OdDbObjectId() : pDict->ownerId();
}

ODDB_SET(OdDbSortentsTable, const OdDbObjectId&, setBlockId, m_block)

namespace
{
const OdUInt8 kInBlock = 1, kWanted = 2, kPlaced = 4;
// The largest 32-bit value. Real indexes in splitOrder stay below it, so a mark array of size top
// + 1 never reaches it and one bounds test rejects it as well.
const OdUInt32 kNoIndex = ~OdUInt32(0);

// The pool index of an id of the drawing (kNoIndex for another drawing's).
OdUInt32 indexIn(const OdDbDatabase* pDb, const OdDbObjectId& id)
{
  // A pool index means something within one database only, so the database is compared before the
  // index is used.
  const OdDbStub* stub = id.stub();
  return stub && stub->m_pDb == pDb ? stub->m_index : kNoIndex;
}
} // namespace

OdDbObjectIdArray OdDbSortentsTable::fullOrder() const
{
  OdDbObjectIdArray order, none;
  // With no ids to take out nothing can be refused, so the result needs no check: the whole order
  // lands in the first array and the second stays empty.
  splitOrder(OdDbObjectIdArray(), order, none);
  return order;
}

// One pass over the block and one over the table, with a mark per entity
// kept by the ids' dense pool indexes (hashed sets of a whole block spend
// most of their time allocating and missing the cache).
OdResult OdDbSortentsTable::splitOrder(const OdDbObjectIdArray& ids, OdDbObjectIdArray& rest,
                                       OdDbObjectIdArray& taken) const
{
  // With block entities A, B, C, D and a stored list C, A, the full order is C, A, B, D. Asking
  // for D and C then gives rest = A, B and taken = C, D: the taken ids come in draw order, not in
  // the order they were passed.
  rest.clear();
  taken.clear();
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(blockId().openObject());
  OdDbObjectIdArray unplaced;
  const OdDbObjectIdArray* pEntities = &unplaced;
  const OdDbObjectIdArray* pListed = &m_order;
  if (pBlock.isNull())
  {
    // Without its block the table orders what it lists.
    for (const OdDbObjectId& id : m_order)
      if (!id.isNull() && !id.isErased())
        unplaced.append(id);
    // The same pointer now serves as list and as entities, which makes the listed pass below skip
    // itself; the last pass alone then places the ids in table order.
    pListed = &unplaced;
  }
  else
    pEntities = &pBlock->entityIds();
  const OdDbObjectIdArray& entities = *pEntities;
  const OdDbDatabase* pDb = pBlock.isNull() ? (unplaced.isEmpty() ? nullptr : unplaced.first().database())
                                             : pBlock->database();
  std::vector<OdUInt32> index(entities.size(), kNoIndex);
  OdUInt32 top = 0;
  for (OdUInt32 i = 0; i < entities.size(); ++i)
    if (!entities[i].isErased())
    {
      // Erased entities keep kNoIndex, so they get no mark and drop out of both results even when
      // the stored list still names them.
      index[i] = indexIn(pDb, entities[i]);
      if (index[i] != kNoIndex)
        top = std::max(top, index[i]);
    }
  std::vector<OdUInt8> marks(size_t(top) + 1, 0);
  for (OdUInt32 i : index)
    if (i != kNoIndex)
      marks[i] = kInBlock;
  const auto markOf = [&](const OdDbObjectId& id) -> OdUInt8* {
    const OdUInt32 i = indexIn(pDb, id);
    // A null pointer stands for an id beyond the marks, and a zero mark for one inside them that
    // is not a live entity of the block. Both have to be tested.
    return i < marks.size() ? &marks[i] : nullptr;
  };
  size_t wanted = 0;
  for (const OdDbObjectId& id : ids)
  {
    OdUInt8* mark = markOf(id);
    // Returning here leaves both output arrays empty, since nothing is placed before all the ids
    // have been checked.
    if (!mark || !*mark)
      return eInvalidInput;
    // An id passed twice is already kWanted the second time, so it is neither refused nor counted
    // again.
    if (*mark == kInBlock)
    {
      *mark = kWanted;
      ++wanted;
    }
  }
  // Room for the moved ones too: a move to the top appends them.
  rest.reserve(entities.size());
  taken.reserve(OdUInt32(wanted));
  const auto place = [&](const OdDbObjectId& id, OdUInt8& mark) {
    (mark == kWanted ? taken : rest).append(id);
    // The mark goes from 1 to 5 or from 2 to 6. Callers test kPlaced first, so the comparison with
    // kWanted above sees a mark without that bit.
    mark |= kPlaced;
  };
  if (pListed != pEntities)
    for (const OdDbObjectId& id : *pListed)
    {
      OdUInt8* mark = markOf(id);
      // Stored ids that have left the block or been erased are passed over here, and a repeated
      // one is placed once.
      if (mark && *mark && !(*mark & kPlaced))
        place(id, *mark);
    }
  // What the list did not place follows in block order, which puts newly appended entities on top.
  for (OdUInt32 i = 0; i < entities.size(); ++i)
    if (index[i] != kNoIndex && marks[index[i]] && !(marks[index[i]] & kPlaced))
      place(entities[i], marks[index[i]]);
  return eOk;
}

namespace
{
// The order with the taken ids put in at one place, in one pass.
OdDbObjectIdArray spliced(const OdDbObjectIdArray& order, OdUInt32 at, const OdDbObjectIdArray& taken)
{
  OdDbObjectIdArray result;
  result.reserve(order.size() + taken.size());
  for (OdUInt32 i = 0; i < at; ++i)
    result.append(order[i]);
  result.append(taken);
  for (OdUInt32 i = at; i < order.size(); ++i)
    result.append(order[i]);
  return result;
}
} // namespace

OdResult OdDbSortentsTable::moveToTop(const OdDbObjectIdArray& entityIds)
{
  return moveNextTo(entityIds, nullptr, true);
}

OdResult OdDbSortentsTable::moveToBottom(const OdDbObjectIdArray& entityIds)
{
  return moveNextTo(entityIds, nullptr, false);
}

OdResult OdDbSortentsTable::moveNextTo(const OdDbObjectIdArray& entityIds, const OdDbObjectId* pTarget, bool above)
{
  OdDbObjectIdArray order, taken;
  OdResult res = splitOrder(entityIds, order, taken);
  if (res != eOk)
    return res;
  // Without a target the ids go to the end of the order, which is drawn last, or to its start.
  OdUInt32 at = above ? order.size() : 0;
  if (pTarget)
  {
    // The search runs in the order without the moved ids, so a target that is itself among them is
    // not found and the move is refused. Moving D above A in A, B, C, D finds A at 0, steps to 1
    // and gives A, D, B, C.
    if (!order.find(*pTarget, at))
      return eInvalidInput;
    if (above)
      ++at;
  }
  assertWriteEnabled();
  m_order = spliced(order, at, taken);
  return eOk;
}

OdResult OdDbSortentsTable::moveAbove(const OdDbObjectIdArray& entityIds, const OdDbObjectId& targetId)
{
  return moveNextTo(entityIds, &targetId, true);
}

OdResult OdDbSortentsTable::moveBelow(const OdDbObjectIdArray& entityIds, const OdDbObjectId& targetId)
{
  return moveNextTo(entityIds, &targetId, false);
}

OdResult OdDbSortentsTable::swapOrder(const OdDbObjectId& id1, const OdDbObjectId& id2)
{
  OdDbObjectIdArray order = fullOrder();
  OdUInt32 a = 0, b = 0;
  if (!order.find(id1, a) || !order.find(id2, b))
    return eInvalidInput;
  assertWriteEnabled();
  std::swap(order[a], order[b]);
  // The completed order is stored, so entities that were unlisted until now become listed.
  m_order = order;
  return eOk;
}

OdResult OdDbSortentsTable::getFullDrawOrder(OdDbObjectIdArray& entityIds, OdUInt8) const
{
  assertReadEnabled();
  entityIds = fullOrder();
  return eOk;
}

OdResult OdDbSortentsTable::getRelativeDrawOrder(OdDbObjectIdArray& entityIds, OdUInt8) const
{
  assertReadEnabled();
  const OdDbObjectIdArray order = fullOrder();
  std::unordered_map<OdDbObjectId, OdUInt32> rank;
  for (OdUInt32 i = 0; i < order.size(); ++i)
    rank[order[i]] = i;
  // All ids are checked before sorting, because rank[] in the comparison would add a missing id
  // with rank 0. A refused call leaves the caller's array as it was.
  for (OdUInt32 i = 0; i < entityIds.size(); ++i)
    if (!rank.count(entityIds[i]))
      return eInvalidInput;
  std::stable_sort(entityIds.begin(), entityIds.end(),
                   [&](const OdDbObjectId& a, const OdDbObjectId& b) { return rank[a] < rank[b]; });
  return eOk;
}

OdResult OdDbSortentsTable::setRelativeDrawOrder(const OdDbObjectIdArray& entityIds)
{
  OdDbObjectIdArray order = fullOrder();
  std::unordered_set<OdDbObjectId> wanted;
  // Duplicates are refused as well, so the places counted below match the ids handed out one for
  // one.
  for (OdUInt32 i = 0; i < entityIds.size(); ++i)
    if (!order.contains(entityIds[i]) || !wanted.insert(entityIds[i]).second)
      return eInvalidInput;
  assertWriteEnabled();
  OdUInt32 next = 0;
  // In the order A, B, C, D the ids D, A share places 0 and 3 and are dealt into them in turn,
  // giving D, B, C, A.
  for (OdUInt32 i = 0; i < order.size(); ++i)
    if (wanted.count(order[i]))
      order[i] = entityIds[next++];
  m_order = order;
  return eOk;
}

OdResult OdDbSortentsTable::firstEntityIsDrawnBeforeSecond(const OdDbObjectId& first, const OdDbObjectId& second,
                                                           bool& result) const
{
  assertReadEnabled();
  const OdDbObjectIdArray order = fullOrder();
  OdUInt32 a = 0, b = 0;
  if (!order.find(first, a) || !order.find(second, b))
    return eInvalidInput;
  result = a < b;
  return eOk;
}

OdResult OdDbSortentsTable::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbSortentsTable")))
    return pFiler->filerStatus();
  m_block = pFiler->rdSoftPointerId();
  // Read into a local first, so a list that fails to read does not replace m_order.
  OdDbObjectIdArray order;
  if (!OdDbAnnoFiling::readIds(pFiler, order))
    return pFiler->filerStatus();
  m_order = order;
  return pFiler->filerStatus();
}

void OdDbSortentsTable::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
  // The raw member is written, so a block found through the owners is looked up again after
  // loading; the DXF side writes the resolved id instead.
  pFiler->wrSoftPointerId(m_block);
  OdDbAnnoFiling::writeIds(pFiler, m_order);
}

void OdDbSortentsTable::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbSortentsTable"));
  pFiler->wrObjectId(330, blockId());
  // DXF gives each entity a sort handle (331 the entity, 5 its sort handle)
  // and draws by sort handle, the entities not listed by their own handle:
  // the whole order is listed, the entities' own handles given out in it.
  const OdDbObjectIdArray order = fullOrder();
  std::vector<OdUInt64> handles;
  handles.reserve(order.size());
  for (const OdDbObjectId& id : order)
    handles.push_back(id.getHandle().value());
  std::sort(handles.begin(), handles.end());
  // For entities with handles 2A, 10, 1F in draw order the pairs are 2A with 10, 10 with 1F and 1F
  // with 2A. Sorting by the second handle gives the same order back.
  for (OdUInt32 i = 0; i < order.size(); ++i)
  {
    pFiler->wrObjectId(331, order[i]);
    pFiler->wrHandle(5, OdDbHandle(handles[i]));
  }
}

OdResult OdDbSortentsTable::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbObject::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  if (!pFiler->atSubclassData(OD_T("AcDbSortentsTable")))
    return eBadSubclassMarker;
  // Entities with their sort handles: drawn in the order of those (an entity
  // without one by its own handle).
  std::vector<std::pair<OdUInt64, OdDbObjectId>> sorted;
  OdDbObjectId block = m_block;
  bool sortHandle = false;
  while (!pFiler->atEOF())
  {
    switch (pFiler->nextItem())
    {
    case 330: block = pFiler->rdObjectId(); break;
    case 331:
    {
      const OdDbObjectId id = pFiler->rdObjectId();
      // The entity's own handle stands in until a group 5 replaces it.
      sorted.emplace_back(id.getHandle().value(), id);
      sortHandle = false;
      break;
    }
    case 5:
    {
      const OdUInt64 handle = pFiler->rdHandle().value();
      // Only the first group 5 after an entity counts; one that comes before any entity is
      // ignored.
      if (!sorted.empty() && !sortHandle)
        sorted.back().first = handle;
      sortHandle = true;
      break;
    }
    default: pFiler->pushBackItem(); goto done;
    }
  }
done:
  // A stable sort keeps entities with equal sort handles in file order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const std::pair<OdUInt64, OdDbObjectId>& a, const std::pair<OdUInt64, OdDbObjectId>& b) {
                     return a.first < b.first;
                   });
  OdDbObjectIdArray order;
  order.reserve(OdUInt32(sorted.size()));
  for (const auto& entry : sorted)
    order.append(entry.second);
  m_block = block;
  m_order = order;
  return eOk;
}

OdDbObjectIdArray odDbBlockDrawOrder(const OdDbBlockTableRecord* pBlock)
{
  OdDbObjectIdArray ids;
  if (!pBlock)
    return ids;
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(pBlock->extensionDictionary().openObject());
  OdDbSortentsTablePtr pTable =
    pDict.isNull() ? OdDbSortentsTablePtr() : OdDbSortentsTable::cast(pDict->getAt(OD_T("ACAD_SORTENTS"), OdDb::kForRead));
  if (!pTable.isNull() && pTable->getFullDrawOrder(ids) == eOk)
    return ids;
  const OdDbObjectIdArray& entities = pBlock->entityIds();
  ids.reserve(entities.size());
  for (OdUInt32 i = 0; i < entities.size(); ++i)
    if (!entities[i].isErased())
      ids.append(entities[i]);
  return ids;
}
