/*
 * Keeps a block's entities, the references that name the block, and its flags and properties, and
 * carries them through DWG and DXF filers. Both lists are arrays that gain a hash index when they
 * are searched at 32 entries or more; code that changes a list must keep its index in step.
 * References are not taken from drawing files: a file read marks the block as pending, and the
 * first request for its references scans the whole drawing. The OdDbObjectOpener functions at the
 * end edit the entity list directly, for appends taken back or put back and for clones.
 */
#include "OdDbBlockTableRecord.h"

#include "OdDbAccessors.h"
#include "OdDbBlockReference.h"
#include "OdDbDatabase.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDictionary.h"
#include "OdDbDxfFiler.h"
#include "OdDbEntity.h"
#include "OdDbFiler.h"
#include "OdDbIdArrayIterator.h"
#include "OdDbIdMapping.h"
#include "OdDbSymbolTableRecordDxf.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbObjectIterator, OdRxObject)
ODRX_DEFINE_MEMBERS_EX(OdDbBlockTableRecord, OdDbSymbolTableRecord, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("BLOCK_RECORD"), ODDB_STANDARD_APP_NAME)

namespace
{
// Both dwgOutFields and dwgInFields ask this, so that they agree on whether ids and the pending
// flag follow the reference count.
bool keepsReferenceList(const OdDbDwgFiler* pFiler)
{
  return pFiler->filerType() == OdDb::kUndoFiler || pFiler->filerType() == OdDb::kCopyFiler;
}

// The bits go to the filer as they stand, so renumbering one would change the meaning of stored
// drawings. They combine freely: an overlaid external reference has 0x4 | 0x8 = 0xC.
enum BlockFlags : OdUInt16
{
  kAnonymous = 0x1,
  kHasAttributes = 0x2,
  kXref = 0x4,
  kOverlay = 0x8,
  kUnloaded = 0x10,
  kNotExplodable = 0x20,
  kUniformScaling = 0x40
};
}

OdDbBlockTableRecord::OdDbBlockTableRecord() {}

// Takes an entity that is new, or one that is in this database but has no owner yet. One that has
// an owner is refused, since it would end up listed in two blocks; assumeOwnershipOf moves such
// entities.
OdDbObjectId OdDbBlockTableRecord::appendOdDbEntity(OdDbEntity* pEntity)
{
  if (!pEntity)
    throw OdError(eNullEntityPointer);
  OdDbDatabase* pDb = database();
  if (!pDb)
    throw OdError(eNotInDatabase);
  if (pEntity->database() && pEntity->database() != pDb)
    throw OdError(eWrongDatabase);
  if (!pEntity->ownerId().isNull())
    throw OdError(eAlreadyInDb);
  OdDbObjectId id;
  if (!pEntity->database())
  {
    // Undo takes a new entity's append back through the entity's own record
    // (and takes it out of this list), so the block's state is not recorded:
    // that would copy the whole list once per command.
    assertWriteEnabled(false, true);
    // A new entity gets the drawing's current layer, linetype and material where
    // it has none; what was set before appending (colour, lineweight...) stays.
    if (pEntity->layerId().isNull())
    {
      OdDbObjectId layerId = pDb->getCLAYER();
      pEntity->setLayer(layerId.isNull() ? pDb->getLayerZeroId() : layerId, false, true);
    }
    if (pEntity->linetypeId().isNull())
    {
      OdDbObjectId linetypeId = pDb->getCELTYPE();
      pEntity->setLinetype(linetypeId.isNull() ? pDb->getLinetypeByLayerId() : linetypeId, false);
    }
    if (pEntity->materialId().isNull())
    {
      OdDbObjectId materialId = pDb->getCMATERIAL();
      if (materialId.isNull())
        materialId = pDb->byLayerMaterialId();
      // The drawing's default for the entity itself, not an edit of what its parts carry.
      if (!materialId.isNull())
        pEntity->OdDbEntity::setMaterial(materialId, false);
    }
    // The defaults above are set before this call, so the entity enters the database with them
    // already in place.
    id = pDb->addOdDbObject(pEntity, objectId());
  }
  else
  {
    // An entity that is already in the database needs no new id, only an owner. Here the block
    // uses the plain write check, unlike the branch for new entities.
    assertWriteEnabled();
    id = pEntity->objectId();
    pEntity->setOwnerId(objectId());
  }
  m_entities.append(id);
  entityListed(id);
  return id;
}

// Moves entities into this block in two phases. The first checks and opens them and groups them by
// former block; an error returned there leaves every list and owner unchanged. The second rewrites
// the former blocks' lists and then appends here, in the order given.
OdResult OdDbBlockTableRecord::assumeOwnershipOf(const OdDbObjectIdArray& entityIds)
{
  OdDbDatabase* pDb = database();
  if (!pDb)
    return eNotInDatabase;
  // Everything is checked and opened before anything moves.
  std::vector<OdDbObjectPtr> moving;
  std::unordered_set<OdDbStub*> seen;
  std::unordered_map<OdDbStub*, std::unordered_set<OdDbStub*>> leaving;
  std::vector<OdDbBlockTableRecordPtr> formerBlocks;
  for (const OdDbObjectId& id : entityIds)
  {
    if (id.isNull())
      return eNullObjectId;
    if (id.database() != pDb)
      return eWrongDatabase;
    if (id.isErased())
      return eWasErased;
    if (!dynamic_cast<OdDbEntity*>(odDbObjectOf(id)))
      return eNotAnEntity;
    // Entities already owned by this block and repeated ids are passed over, not refused. Given A,
    // A, B with B already here, only A moves.
    if (odDbObjectOf(id)->ownerId() == objectId() || !seen.insert(id.stub()).second)
      continue;
    OdDbObjectPtr pEnt;
    OdResult res = id.openObject(pEnt, OdDb::kForWrite);
    if (res != eOk)
      return res;
    const OdDbObjectId owner = pEnt->ownerId();
    // An entity whose owner is null or no block still moves; there is just no former list to take
    // it from.
    if (!owner.isNull() && dynamic_cast<OdDbBlockTableRecord*>(odDbObjectOf(owner)))
    {
      auto found = leaving.find(owner.stub());
      // Each former block is opened once, on its first departing entity. The final true lets an
      // erased block be opened too, so that entities can leave it.
      if (found == leaving.end())
      {
        OdDbObjectPtr pOwner;
        res = owner.openObject(pOwner, OdDb::kForWrite, true);
        if (res != eOk)
          return res;
        formerBlocks.push_back(OdDbBlockTableRecord::cast(pOwner.get()));
        found = leaving.emplace(owner.stub(), std::unordered_set<OdDbStub*>()).first;
      }
      found->second.insert(id.stub());
    }
    moving.push_back(pEnt);
  }
  if (moving.empty())
    return eOk;
  // This comes before the former blocks are touched, so a failure here cannot leave entities in no
  // list at all. It is also skipped when there is nothing to move.
  assertWriteEnabled();
  // Each former block loses its moved entities in one pass over its list.
  for (OdDbBlockTableRecordPtr& pOld : formerBlocks)
  {
    const std::unordered_set<OdDbStub*>& gone = leaving[pOld->objectId().stub()];
    pOld->assertWriteEnabled();
    OdDbObjectIdArray kept;
    kept.reserve(pOld->m_entities.size());
    for (const OdDbObjectId& id : pOld->m_entities)
      if (!gone.count(id.stub()))
        kept.append(id);
    pOld->m_entities = kept;
    // The whole list was exchanged, so an index built from the old one no longer fits it.
    pOld->entitiesReplaced();
  }
  for (OdDbObjectPtr& pEnt : moving)
  {
    pEnt->assertWriteEnabled();
    pEnt->setOwnerId(objectId());
    m_entities.append(pEnt->objectId());
    entityListed(pEnt->objectId());
  }
  return eOk;
}

// The last parameter is unnamed and has no effect.
OdDbObjectIteratorPtr OdDbBlockTableRecord::newIterator(bool atBeginning, bool skipErased, bool) const
{
  assertReadEnabled();
  return OdDbIdArrayIterator::create(m_entities, atBeginning, skipErased);
}

// Erased entities stay in the list, so its size is the count that includes them; the other count
// has to test every id.
OdUInt32 OdDbBlockTableRecord::numEntities(bool countErased) const
{
  if (countErased)
    return m_entities.size();
  OdUInt32 n = 0;
  for (const OdDbObjectId& id : m_entities)
    if (!id.isErased())
      ++n;
  return n;
}

// Serves all pending blocks of the drawing together: one pass over the stubs collects them, a
// second hands each block reference to the block it names. Only objects present in memory are
// seen. Without a database nothing happens and the blocks stay pending.
void OdDbBlockTableRecord::findReferencesOfReadBlocks(OdDbDatabase* pDb)
{
  OdDbDatabaseImpl* pImpl = OdDbDatabaseImpl::of(pDb);
  if (!pImpl)
    return;
  // Entries made since the read (references closed after an edit) are kept once.
  std::unordered_map<const OdDbBlockTableRecord*, unsigned int> before;
  std::vector<OdDbBlockTableRecord*> pending;
  const OdUInt32 n = pImpl->numStubs();
  for (OdUInt32 i = 0; i < n; ++i)
  {
    OdDbBlockTableRecord* pBlock = dynamic_cast<OdDbBlockTableRecord*>(pImpl->stubAt(i)->m_pObject);
    if (pBlock && pBlock->m_referencesPending)
    {
      pending.push_back(pBlock);
      if (!pBlock->m_references.isEmpty())
        before[pBlock] = pBlock->m_references.size();
    }
  }
  if (pending.empty())
    return;
  for (OdUInt32 i = 0; i < n; ++i)
  {
    const OdDbStub* pStub = pImpl->stubAt(i);
    const OdDbBlockReference* pRef = dynamic_cast<const OdDbBlockReference*>(pStub->m_pObject);
    if (!pRef)
      continue;
    OdDbBlockTableRecord* pBlock = dynamic_cast<OdDbBlockTableRecord*>(odDbObjectOf(pRef->m_block));
    if (!pBlock || !pBlock->m_referencesPending)
      continue;
    const OdDbObjectId refId(const_cast<OdDbStub*>(pStub));
    auto it = before.find(pBlock);
    if (it != before.end())
    {
      // Only the entries that were there before this scan are searched. The scan meets each stub
      // once, so it cannot add the same id twice. A block with 2 earlier entries compares against
      // those 2, however many have been added since. The pointer is fetched anew each time because
      // append may move the array.
      const OdDbObjectId* pFirst = pBlock->m_references.getPtr();
      if (std::find(pFirst, pFirst + it->second, refId) != pFirst + it->second)
        continue;
    }
    pBlock->m_references.append(refId);
    pBlock->referencesReplaced();
  }
  // Cleared last, because the second pass uses the flag to recognise the blocks it has to fill.
  for (OdDbBlockTableRecord* pBlock : pending)
    pBlock->m_referencesPending = false;
}

// Gives the live references that still name this block, first completing the list if a file read
// left it pending. The two unnamed parameters have no effect.
OdResult OdDbBlockTableRecord::getBlockReferenceIds(OdDbObjectIdArray& ids, bool, bool) const
{
  assertReadEnabled();
  ids.clear();
  if (m_referencesPending)
    findReferencesOfReadBlocks(database());
  for (const OdDbObjectId& id : m_references)
  {
    if (id.isNull() || id.isErased())
      continue;
    // A reference's move to another block is undone without this list: one
    // that names another block now is not this block's.
    const OdDbBlockReference* pRef = dynamic_cast<const OdDbBlockReference*>(odDbObjectOf(id));
    // An id whose object is not a block reference in memory cannot be compared and stays in the
    // answer.
    if (pRef && pRef->m_block != objectId())
      continue;
    ids.append(id);
  }
  return eOk;
}

// Short lists are searched directly; the index is built on the first search at 32 entries or more.
// Once there is an index it alone answers, whatever the size of the list.
bool OdDbBlockTableRecord::listsReference(const OdDbObjectId& refId) const
{
  const unsigned int kIndexFrom = 32;
  // Null marks an entry that was removed, so it must never count as a listed reference.
  if (refId.isNull())
    return false;
  if (!m_referenceIndex)
  {
    if (m_references.size() < kIndexFrom)
      return m_references.contains(refId);
    indexReferences();
  }
  return m_referenceIndex->count(refId.stub()) != 0;
}

// Maps each reference to its position, so that removal can go straight to the entry. The list A,
// null, C gives A at 0 and C at 2.
void OdDbBlockTableRecord::indexReferences() const
{
  m_referenceIndex.reset(new std::unordered_map<OdDbStub*, unsigned int>);
  m_referenceIndex->reserve(m_references.size());
  for (unsigned int i = 0; i < m_references.size(); ++i)
    if (!m_references[i].isNull())
      m_referenceIndex->emplace(m_references[i].stub(), i);
}

// Closes the gaps left by removeBlockReferenceId. It relies on m_emptyReferences being the exact
// number of null entries, since that number is subtracted from the size.
void OdDbBlockTableRecord::dropEmptyReferences()
{
  OdDbObjectIdArray kept;
  kept.reserve(m_references.size() - m_emptyReferences);
  for (const OdDbObjectId& id : m_references)
    if (!id.isNull())
      kept.append(id);
  m_references = kept;
  m_emptyReferences = 0;
  // Positions have shifted: in A, null, C the last entry moves from 2 to 1, so the old index would
  // point to the wrong place.
  if (m_referenceIndex)
    indexReferences();
}

// A set is enough here, without positions, as nothing is removed through it by place. Below 32
// entities the list is searched directly and no index is made.
bool OdDbBlockTableRecord::listsEntity(const OdDbObjectId& id) const
{
  const unsigned int kIndexFrom = 32;
  if (!m_entityIndex)
  {
    if (m_entities.size() < kIndexFrom)
      return m_entities.contains(id);
    m_entityIndex.reset(new std::unordered_set<OdDbStub*>);
    // Room for as many again: a block indexed here is usually growing.
    m_entityIndex->reserve(2 * m_entities.size());
    for (const OdDbObjectId& listed : m_entities)
      m_entityIndex->insert(listed.stub());
  }
  return m_entityIndex->count(id.stub()) != 0;
}

// Has to follow each append to m_entities. Without an index there is nothing to do: listsEntity
// will build one from the full list.
void OdDbBlockTableRecord::entityListed(const OdDbObjectId& id)
{
  if (m_entityIndex)
    m_entityIndex->insert(id.stub());
}

void OdDbBlockTableRecord::addBlockReferenceId(const OdDbObjectId& refId)
{
  if (refId.isNull() || listsReference(refId))
    return;
  // Not recorded for undo (that would copy the list once per command): a
  // reference whose append is undone reads as erased, and the list leaves
  // erased references out.
  assertWriteEnabled(false, false);
  m_references.append(refId);
  // The append comes first, so the new entry's position is the size less one.
  if (m_referenceIndex)
    m_referenceIndex->emplace(refId.stub(), m_references.size() - 1);
}

// Registers many references in one call. The ids may sit inside larger records, so stride is the
// distance in bytes from one id to the next.
void OdDbBlockTableRecord::addNewBlockReferences(const OdDbObjectId* pFirst, size_t count, size_t stride)
{
  const char* pId = reinterpret_cast<const char*>(pFirst);
  for (size_t i = 0; i < count; ++i, pId += stride)
  {
    const OdDbObjectId& refId = *reinterpret_cast<const OdDbObjectId*>(pId);
    OdDbBlockReference* pRef = dynamic_cast<OdDbBlockReference*>(odDbObjectOf(refId));
    // Passes over objects that are no references, are registered already, name another block or
    // are erased.
    if (!pRef || pRef->m_registeredWithBlock || pRef->m_block != objectId() || pRef->isErased())
      continue;
    addBlockReferenceId(refId);
    pRef->m_registeredWithBlock = true;
  }
}

// Without an index the entry is taken out and the later ones move up. With one, the entry is set
// to null instead, which keeps the positions of all others valid and spares moving them.
void OdDbBlockTableRecord::removeBlockReferenceId(const OdDbObjectId& refId)
{
  if (!listsReference(refId))
    return;
  // Unlike an addition, a removal is recorded for undo: no erased object is left behind to explain
  // the change.
  assertWriteEnabled(true, false);
  if (!m_referenceIndex)
  {
    m_references.remove(refId);
    return;
  }
  // The search cannot miss, since listsReference has just found the id in this same index.
  const auto listed = m_referenceIndex->find(refId.stub());
  m_references[listed->second] = OdDbObjectId();
  m_referenceIndex->erase(listed);
  // The list is compacted once more than half of it is empty. With 40 entries, 20 gaps are
  // tolerated and the 21st removal leaves the 19 remaining references without gaps.
  if (++m_emptyReferences > m_references.size() / 2)
    dropEmptyReferences();
}

bool OdDbBlockTableRecord::isLayout() const
{
  assertReadEnabled();
  // Both names are 12 characters long and only that much is compared, without regard to case, so
  // *Paper_Space3 is a layout block too.
  return m_name.left(12).iCompare(L"*Model_Space") == 0 || m_name.left(12).iCompare(L"*Paper_Space") == 0;
}

ODDB_GET(OdDbBlockTableRecord, OdDbObjectId, getLayoutId, m_layoutId)

ODDB_SET(OdDbBlockTableRecord, const OdDbObjectId&, setLayoutId, m_layoutId)

ODDB_GET(OdDbBlockTableRecord, OdGePoint3d, origin, m_origin)

ODDB_SET(OdDbBlockTableRecord, const OdGePoint3d&, setOrigin, m_origin)

bool OdDbBlockTableRecord::isAnonymous() const
{
  assertReadEnabled();
  // The name counts as well as the flag: *U12 is anonymous without it, while *Paper_Space0 is not,
  // because layout blocks also begin with an asterisk.
  return (m_blockFlags & kAnonymous) != 0 || (!m_name.isEmpty() && m_name.getAt(0) == L'*' && !isLayout());
}

void OdDbBlockTableRecord::setIsAnonymous(bool isAnonymous)
{
  assertWriteEnabled();
  m_blockFlags = isAnonymous ? (m_blockFlags | kAnonymous) : (m_blockFlags & ~kAnonymous);
}

bool OdDbBlockTableRecord::isFromExternalReference() const
{
  assertReadEnabled();
  return (m_blockFlags & kXref) != 0;
}

bool OdDbBlockTableRecord::isFromOverlayReference() const
{
  assertReadEnabled();
  return (m_blockFlags & kOverlay) != 0;
}

void OdDbBlockTableRecord::setIsFromOverlayReference(bool isOverlay)
{
  assertWriteEnabled();
  m_blockFlags = isOverlay ? (m_blockFlags | kOverlay) : (m_blockFlags & ~kOverlay);
}

bool OdDbBlockTableRecord::isUnloaded() const
{
  assertReadEnabled();
  return (m_blockFlags & kUnloaded) != 0;
}

ODDB_GET(OdDbBlockTableRecord, OdString, pathName, m_pathName)

void OdDbBlockTableRecord::setPathName(const OdString& pathName)
{
  assertWriteEnabled();
  m_pathName = pathName;
  // The path decides whether the block is an external reference. Flags 0xC become 0 with an empty
  // path; a path that is not empty sets 0x4 and leaves the overlay bit as it was.
  m_blockFlags = pathName.isEmpty() ? (m_blockFlags & ~(kXref | kOverlay)) : (m_blockFlags | kXref);
}

ODDB_GET(OdDbBlockTableRecord, OdString, comments, m_comments)

ODDB_SET(OdDbBlockTableRecord, const OdString&, setComments, m_comments)

bool OdDbBlockTableRecord::hasAttributeDefinitions() const
{
  assertReadEnabled();
  return (m_blockFlags & kHasAttributes) != 0;
}

void OdDbBlockTableRecord::setHasAttributeDefinitions(bool has)
{
  assertWriteEnabled();
  m_blockFlags = has ? (m_blockFlags | kHasAttributes) : (m_blockFlags & ~kHasAttributes);
}

bool OdDbBlockTableRecord::explodable() const
{
  assertReadEnabled();
  // The flag is stored negated, so a block with no flags set can be exploded.
  return !(m_blockFlags & kNotExplodable);
}

void OdDbBlockTableRecord::setExplodable(bool explodable)
{
  assertWriteEnabled();
  m_blockFlags = explodable ? (m_blockFlags & ~kNotExplodable) : (m_blockFlags | kNotExplodable);
}

OdDbBlockTableRecord::BlockScaling OdDbBlockTableRecord::blockScaling() const
{
  assertReadEnabled();
  return (m_blockFlags & kUniformScaling) ? kUniform : kAny;
}

void OdDbBlockTableRecord::setBlockScaling(BlockScaling blockScaling)
{
  assertWriteEnabled();
  m_blockFlags = blockScaling == kUniform ? (m_blockFlags | kUniformScaling) : (m_blockFlags & ~kUniformScaling);
}

ODDB_GET_SET_ENUM(OdDbBlockTableRecord, OdDb::UnitsValue, blockInsertUnits, setBlockInsertUnits, m_insertUnits)

OdResult OdDbBlockTableRecord::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  OdGeExtents3d result;
  bool any = false;
  for (const OdDbObjectId& id : m_entities)
  {
    if (id.isErased())
      continue;
    OdDbEntityPtr pEnt = OdDbEntity::cast(id.openObject());
    if (pEnt.isNull())
      continue;
    OdGeExtents3d ext;
    if (pEnt->getGeomExtents(ext) == eOk)
    {
      result.addExt(ext);
      any = true;
    }
  }
  if (!any)
    return eInvalidExtents;
  extents = result;
  return eOk;
}

OdDbObjectPtr OdDbBlockTableRecord::getSortentsTable(bool createIfNotFound)
{
  OdDbObjectId dictId = extensionDictionary();
  if (dictId.isNull())
  {
    if (!createIfNotFound)
      return OdDbObjectPtr();
    // Asked before the extension dictionary is made, so that a block does not gain an empty
    // dictionary when the table's class is not registered.
    if (!odrxGetClass(L"OdDbSortentsTable"))
      return OdDbObjectPtr();
    upgradeOpen();
    createExtensionDictionary();
    dictId = extensionDictionary();
  }
  // Write access is needed only when a new table may have to be added.
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(dictId.openObject(createIfNotFound ? OdDb::kForWrite : OdDb::kForRead));
  if (pDict.isNull())
    return OdDbObjectPtr();
  OdDbObjectPtr pTable = pDict->getAt(L"ACAD_SORTENTS", OdDb::kForWrite);
  if (!pTable.isNull() || !createIfNotFound)
    return pTable;
  // Asked again because the earlier test is skipped when the extension dictionary already exists.
  OdRxClass* pClass = odrxGetClass(L"OdDbSortentsTable");
  if (!pClass)
    return OdDbObjectPtr();
  OdDbObjectPtr pNew = OdDbObject::cast(pClass->create());
  if (pNew.isNull())
    return pNew;
  pDict->setAt(L"ACAD_SORTENTS", pNew);
  return pNew;
}

ODDB_SET(OdDbBlockTableRecord, const OdBinaryData&, setPreviewIcon, m_previewIcon)

ODDB_GET(OdDbBlockTableRecord, OdBinaryData, getPreviewIcon, m_previewIcon)

bool OdDbBlockTableRecord::hasPreviewIcon() const
{
  assertReadEnabled();
  return !m_previewIcon.isEmpty();
}

OdResult OdDbBlockTableRecord::setName(const OdString& name)
{
  return OdDbSymbolTableRecord::setName(name);
}

OdResult OdDbBlockTableRecord::subErase(bool erasing)
{
  OdResult res = OdDbSymbolTableRecord::subErase(erasing);
  // The entities go (and come back) with their block.
  if (res == eOk)
    odDbEraseOwned(m_entities, erasing);
  return res;
}

// dwgInFields reads the fields in exactly this order, so the two must be changed together. The
// icon's size goes ahead of its bytes and the number of references ahead of their ids.
void OdDbBlockTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbSymbolTableRecord::dwgOutFields(pFiler);
  pFiler->wrUInt16(m_blockFlags);
  pFiler->wrPoint3d(m_origin);
  pFiler->wrString(m_pathName);
  pFiler->wrString(m_comments);
  pFiler->wrInt16(m_insertUnits);
  pFiler->wrSoftPointerId(m_layoutId);
  pFiler->wrUInt32(m_previewIcon.size());
  if (!m_previewIcon.isEmpty())
    pFiler->wrBytes(m_previewIcon.getPtr(), m_previewIcon.size());
  odDbWriteOwnedIds(pFiler, m_entities);
  // The references go with undo and copies only (erased ones too, for unerase).
  if (!keepsReferenceList(pFiler))
  {
    // Other filers get a count of zero and no pending flag; the reader knows from the filer type
    // not to expect one.
    pFiler->wrInt32(0);
    return;
  }
  // The count leaves out the empty entries, because the loop does not write them. With 40 entries
  // and 5 gaps it writes 35 and then 35 ids.
  pFiler->wrInt32(OdInt32(m_references.size() - m_emptyReferences));
  for (const OdDbObjectId& id : m_references)
    if (!id.isNull())
      pFiler->wrSoftPointerId(id);
  pFiler->wrBool(m_referencesPending);
}

// Everything is read into locals and assigned only after the filer's status has been checked, so a
// failed read leaves this class's own fields as they were.
OdResult OdDbBlockTableRecord::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbSymbolTableRecord::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdUInt16 flags = pFiler->rdUInt16();
  OdGePoint3d origin = pFiler->rdPoint3d();
  OdString pathName = pFiler->rdString();
  OdString comments = pFiler->rdString();
  OdInt16 units = OdInt16(odDbCheckedEnum(pFiler->rdInt16(), OdDb::kUnitsUndefined, OdDb::kUnitsMax, L"the insert units"));
  OdDbObjectId layoutId = pFiler->rdSoftPointerId();
  OdUInt32 iconSize = pFiler->rdUInt32();
  OdBinaryData icon;
  if (iconSize)
  {
    // A damaged size is refused before memory is set aside for it.
    if (iconSize > pFiler->bytesLeft())
      return eInvalidDrawing;
    icon.resize(iconSize);
    pFiler->rdBytes(icon.asArrayPtr(), iconSize);
  }
  OdDbObjectIdArray entities;
  if (!odDbReadOwnedIds(pFiler, entities))
    return eInvalidDrawing;
  const OdInt32 n = pFiler->rdInt32();
  if (n < 0)
    return eInvalidDrawing;
  // Drawings of earlier versions list the references: they are found anew.
  const bool keepList = keepsReferenceList(pFiler);
  OdDbObjectIdArray refs;
  for (OdInt32 i = 0; i < n; ++i)
  {
    // The id is read even where it is not kept; otherwise the fields that follow would be read
    // from the wrong place.
    OdDbObjectId id = pFiler->rdSoftPointerId();
    if (keepList && !id.isNull())
      refs.append(id);
  }
  // Undo and copies bring back the flag they stored. A file read sets it, so the references are
  // looked up when first asked for. Other filers leave it false.
  const bool pending = keepList ? pFiler->rdBool() : pFiler->filerType() == OdDb::kFileFiler;
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  m_blockFlags = flags;
  m_origin = origin;
  m_pathName = pathName;
  m_comments = comments;
  m_insertUnits = units;
  m_layoutId = layoutId;
  m_previewIcon = icon;
  m_entities = entities;
  entitiesReplaced();
  // For a file read, refs is empty, so the old list is cleared until the scan fills it. With other
  // filers that keep no list, the present references and their flag stay.
  if (keepList || pending)
  {
    m_references = refs;
    m_emptyReferences = 0;
    referencesReplaced();
    m_referencesPending = pending;
  }
  return eOk;
}

void OdDbBlockTableRecord::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbSymbolTableRecord::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(L"AcDbBlockTableRecord");
  pFiler->wrName(2, m_name);
  pFiler->wrObjectId(340, m_layoutId);
  pFiler->wrInt16(70, m_insertUnits);
  pFiler->wrInt8(280, explodable() ? 1 : 0);
  pFiler->wrInt8(281, blockScaling() == kUniform ? 1 : 0);
}

OdResult OdDbBlockTableRecord::dxfInFields(OdDbDxfFiler* pFiler)
{
  // Both start from the present values, so a group code absent from the input changes nothing.
  OdInt16 units = m_insertUnits;
  OdUInt16 flags = m_blockFlags;
  OdResult res = oddbReadRecordDxf(this, pFiler, L"AcDbBlockTableRecord", [&](int code) {
    switch (code)
    {
    case 340:
      break;
    case 70:
      units = OdInt16(odDbCheckedEnum(pFiler->rdInt16(), OdDb::kUnitsUndefined, OdDb::kUnitsMax, L"the insert units"));
      break;
    case 280:
      // The DXF value has the opposite sense of the flag: 0 sets kNotExplodable, anything else
      // clears it.
      flags = pFiler->rdInt8() ? (flags & ~kNotExplodable) : (flags | kNotExplodable);
      break;
    case 281:
      flags = pFiler->rdInt8() ? (flags | kUniformScaling) : (flags & ~kUniformScaling);
      break;
    default:
      return eNotHandled;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  m_insertUnits = units;
  m_blockFlags = flags;
  return eOk;
}

namespace
{
// Reads the owner's object straight from its stub, without opening it. Null when there is no
// owner, it is not in memory or it is no block.
OdDbBlockTableRecord* ownerBlock(const OdDbObject* pObj)
{
  OdDbStub* pOwner = OdDbObjectOpener::ownerStub(pObj);
  return pOwner ? dynamic_cast<OdDbBlockTableRecord*>(pOwner->m_pObject) : nullptr;
}
}

void OdDbObjectOpener::takeOutOfOwnerBlock(OdDbObject* pObj)
{
  OdDbBlockTableRecord* pBlock = ownerBlock(pObj);
  if (!pBlock)
    return;
  // Appends are taken back newest first, so the entity is the last listed;
  // where it is not, a restored state of the block left it out already.
  const OdDbObjectId id(stub(pObj));
  OdDbObjectIdArray& ids = pBlock->m_entities;
  // Looking only at the end of the list keeps this quick, however many entities the block has.
  if (!ids.isEmpty() && ids.last() == id)
  {
    ids.removeLast();
    // The index, when there is one, loses just this entity.
    if (pBlock->m_entityIndex)
      pBlock->m_entityIndex->erase(id.stub());
  }
}

void OdDbObjectOpener::putBackIntoOwnerBlock(OdDbObject* pObj)
{
  OdDbBlockTableRecord* pBlock = ownerBlock(pObj);
  if (!pBlock)
    return;
  const OdDbObjectId id(stub(pObj));
  OdDbObjectIdArray& ids = pBlock->m_entities;
  // An entity that already stands last was put back with the block's state, and a second append
  // would list it twice.
  if (ids.isEmpty() || ids.last() != id)
  {
    ids.append(id);
    pBlock->entityListed(id);
  }
}

// The block's state is not recorded for undo (that would copy the whole list
// once per command): the clone's own append record takes it back out.
void OdDbObjectOpener::listNewEntity(OdDbBlockTableRecord* pBlock, const OdDbObjectId& id)
{
  // The check precedes the append, so if it throws, list and index are unchanged.
  pBlock->assertWriteEnabled(false, true);
  pBlock->m_entities.append(id);
  pBlock->entityListed(id);
}

// Does for many ids what listNewEntity does for one, with a single write check and a single growth
// of the list. The stride is in bytes; the ids are not tested for duplicates.
void OdDbObjectOpener::listNewEntities(OdDbBlockTableRecord* pBlock, const OdDbObjectId* pFirst, size_t count,
                                       size_t stride)
{
  if (!count)
    return;
  pBlock->assertWriteEnabled(false, true);
  OdDbObjectIdArray& ids = pBlock->m_entities;
  // Grown by doubling, as one append after another grows it.
  const size_t need = ids.size() + count;
  // With 10 entities, room for 10 and 25 to add, the room goes 10, 20, 40. Reserving just the 35
  // needed would make each further batch copy the list again. The floor of 8 lets the doubling
  // start from an empty list.
  size_t room = ids.physicalLength();
  while (room < need)
    room = std::max<size_t>(2 * room, 8);
  ids.reserve(static_cast<unsigned>(room));
  const char* pId = reinterpret_cast<const char*>(pFirst);
  if (!pBlock->m_entityIndex)
  {
    for (size_t i = 0; i < count; ++i, pId += stride)
      ids.append(*reinterpret_cast<const OdDbObjectId*>(pId));
    return;
  }
  for (size_t i = 0; i < count; ++i, pId += stride)
  {
    ids.append(*reinterpret_cast<const OdDbObjectId*>(pId));
    pBlock->entityListed(*reinterpret_cast<const OdDbObjectId*>(pId));
  }
}

// Lists the entity unless it is listed already, and asks for write access only when there is
// something to add.
void OdDbObjectOpener::listEntityOnce(OdDbBlockTableRecord* pBlock, const OdDbObjectId& id)
{
  if (!pBlock->m_entityIndex)
  {
    if (pBlock->listsEntity(id))
      return;
    pBlock->assertWriteEnabled(false, true);
    pBlock->m_entities.append(id);
    // Still needed in this branch: listsEntity may just have built the index, and it did so before
    // this id was appended.
    pBlock->entityListed(id);
    return;
  }
  // One look-up of the index both asks and lists.
  if (!pBlock->m_entityIndex->insert(id.stub()).second)
    return;
  // The index already holds the id while the list does not. If the write check throws, the id has
  // to come out again, or later calls would take the entity for listed.
  try
  {
    pBlock->assertWriteEnabled(false, true);
  }
  catch (...)
  {
    pBlock->m_entityIndex->erase(id.stub());
    throw;
  }
  pBlock->m_entities.append(id);
}
