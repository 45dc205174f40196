// Deep and wblock clone: the id mapping, the clone filers, the clone
// operations of objects and of the database, and the id translation.
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDictionary.h"
#include "OdDbEntity.h"
#include "OdDbIdMapping.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdDbDimStyleTable.h"
#include "OdDbRegAppTable.h"
#include "OdDbTextStyleTable.h"
#include "OdDbUCSTable.h"
#include "OdDbViewTable.h"
#include "OdDbViewportTable.h"
#include "OdDbObjectImpl.h"
#include "OdDbTaggedFiler.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <unordered_map>
#include <vector>

// ---------------------------------------------------------------------------
// Id mapping.
namespace
{
// Walks its own copy of the pairs, taken by init, so pairs assigned to or deleted from the map
// during the walk neither disturb it nor show up in it.
class IdMappingIter : public OdDbIdMappingIter
{
public:
  void init(const std::vector<OdDbIdPair>& pairs) { m_pairs = pairs; }
  void start() override { m_pos = 0; }
  void getMap(OdDbIdPair& idPair) override
  {
    // Past the end idPair is left as the caller passed it.
    if (m_pos < m_pairs.size())
      idPair = m_pairs[m_pos];
  }
  void next() override
  {
    if (m_pos < m_pairs.size())
      ++m_pos;
  }
  bool done() override { return m_pos >= m_pairs.size(); }

private:
  std::vector<OdDbIdPair> m_pairs;
  size_t m_pos = 0;
};

// Holds one pair for a key, in the order first assigned. m_index is either empty or holds the
// position in m_pairs of every key; find relies on this, so a change to m_pairs must be carried
// into the index in the same step.
class IdMappingImpl : public OdDbIdMapping
{
public:
  void assign(const OdDbIdPair& idPair) override
  {
    const size_t i = find(idPair.key().stub());
    // A key that is already mapped gets the new pair in its old place, so its position in the
    // order does not change.
    if (i != kNone)
      m_pairs[i] = idPair;
    else
    {
      // The index is built when the list is about to reach kIndexFrom. With 15 pairs stored,
      // assigning one more indexes positions 0 to 14 here, and the new pair then enters at
      // position 15.
      if (m_index.empty() && m_pairs.size() + 1 >= kIndexFrom)
        for (size_t k = 0; k < m_pairs.size(); ++k)
          m_index.emplace(m_pairs[k].key().stub(), k);
      if (!m_index.empty() || m_pairs.size() + 1 >= kIndexFrom)
        m_index.emplace(idPair.key().stub(), m_pairs.size());
      m_pairs.push_back(idPair);
    }
  }
  // The key of idPair selects the pair and the rest is overwritten. On a miss idPair keeps what it
  // held, which lets callers start from a pair made of the key alone.
  bool compute(OdDbIdPair& idPair) const override
  {
    const size_t i = find(idPair.key().stub());
    if (i == kNone)
      return false;
    idPair = m_pairs[i];
    return true;
  }
  bool del(const OdDbObjectId& key) override
  {
    const size_t i = find(key.stub());
    if (i == kNone)
      return false;
    m_pairs.erase(m_pairs.begin() + static_cast<std::ptrdiff_t>(i));
    if (!m_index.empty())
    {
      // Erasing moves the later pairs down by one, so their positions follow. Deleting position 3
      // of 20 turns positions 4 to 19 into 3 to 18. An index once built is kept even when the list
      // falls below kIndexFrom again.
      m_index.erase(key.stub());
      for (auto& e : m_index)
        if (e.second > i)
          --e.second;
    }
    return true;
  }
  OdDbIdMappingIterPtr newIterator() override
  {
    OdSmartPtr<IdMappingIter> p = OdRxObjectImpl<IdMappingIter>::createObject();
    p->init(m_pairs);
    return OdDbIdMappingIterPtr(p.get());
  }
  // The reference shows the live list: assign may move its elements in memory, so an element must
  // be copied before anything that can add pairs.
  const std::vector<OdDbIdPair>& pairs() const { return m_pairs; }
  OdDbDatabase* destDb() const override { return m_pDest; }
  void setDestDb(OdDbDatabase* pDb) override { m_pDest = pDb; }
  OdDbDatabase* origDb() const override { return m_pOrig; }
  void setOrigDb(OdDbDatabase* pDb) override { m_pOrig = pDb; }
  OdDb::DeepCloneType deepCloneContext() const override { return m_context; }
  void setDeepCloneContext(OdDb::DeepCloneType context) override { m_context = context; }
  OdDb::DuplicateRecordCloning duplicateRecordCloning() const override { return m_drc; }
  void setDuplicateRecordCloning(OdDb::DuplicateRecordCloning drc) override { m_drc = drc; }

private:
  static constexpr size_t kNone = ~size_t(0);
  // A clone's map mostly holds a pair or two: a walk finds them faster than
  // a hash, which is kept only from this many pairs on.
  static constexpr size_t kIndexFrom = 16;
  size_t find(OdDbStub* key) const
  {
    if (!m_index.empty())
    {
      auto it = m_index.find(key);
      return it == m_index.end() ? kNone : it->second;
    }
    for (size_t i = 0; i < m_pairs.size(); ++i)
      if (m_pairs[i].key().stub() == key)
        return i;
    return kNone;
  }

  std::vector<OdDbIdPair> m_pairs;
  std::unordered_map<OdDbStub*, size_t> m_index;
  OdDbDatabase* m_pDest = nullptr;
  OdDbDatabase* m_pOrig = nullptr;
  OdDb::DeepCloneType m_context = OdDb::kDcCopy;
  OdDb::DuplicateRecordCloning m_drc = OdDb::kDrcIgnore;
};

OdRxObjectPtr newIdMapping() { return OdRxObjectImpl<IdMappingImpl, OdDbIdMapping>::createObject(); }

// Calls fn on each pair there is now, in the order assigned, as an iterator
// would; the map's own list is read in place, without the iterator's copy.
template <class Fn> void forEachPair(OdDbIdMapping& idMap, Fn fn)
{
  if (const IdMappingImpl* pImpl = dynamic_cast<const IdMappingImpl*>(&idMap))
  {
    // The count is taken once, so pairs that fn assigns are not visited. The second test in the
    // loop keeps the position inside the list if fn deletes pairs.
    const size_t n = pImpl->pairs().size();
    for (size_t i = 0; i < n && i < pImpl->pairs().size(); ++i)
    {
      // Copied because fn may assign a pair, and the growing list would leave a reference to the
      // old element dangling.
      const OdDbIdPair pair = pImpl->pairs()[i];
      fn(pair);
    }
    return;
  }
  for (OdDbIdMappingIterPtr it = idMap.newIterator(); !it->done(); it->next())
  {
    OdDbIdPair pair;
    it->getMap(pair);
    fn(pair);
  }
}
}

// Stands in for the constructor in the macro below: OdDbIdMapping is abstract, so creating one
// yields an IdMappingImpl.
#define ODDB_IDMAPPING_CONSTR(ClassName) newIdMapping()
ODRX_CONS_DEFINE_MEMBERS(OdDbIdMapping, OdRxObject, ODDB_IDMAPPING_CONSTR)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbIdMappingIter, OdRxObject)

// ---------------------------------------------------------------------------
// Clone filers.
OdDbDeepCloneFiler::OdDbDeepCloneFiler(OdDb::FilerType type, OdDbIdMapping* pIdMap)
  : OdDbTaggedFiler(type, pIdMap ? pIdMap->origDb() : nullptr), m_pIdMap(pIdMap)
{
  // The base was given the source database, but a translation filer works on clones, which live in
  // the destination.
  if (type == OdDb::kIdXlateFiler && pIdMap)
    m_pDb = pIdMap->destDb();
}

OdSmartPtr<OdDbDeepCloneFiler> OdDbDeepCloneFiler::createObject(OdDbIdMapping* pIdMap)
{
  // kOdRxObjAttach takes over the count the new filer starts with instead of adding another, so
  // the filer goes away with its last smart pointer.
  return OdSmartPtr<OdDbDeepCloneFiler>(new OdDbRefCountedFiler<OdDbDeepCloneFiler>(OdDb::kDeepCloneFiler, pIdMap),
                                        kOdRxObjAttach);
}

OdDbWblockCloneFiler::OdDbWblockCloneFiler(OdDbIdMapping* pIdMap)
  : OdDbDeepCloneFiler(OdDb::kWblockCloneFiler, pIdMap)
{
}

OdSmartPtr<OdDbWblockCloneFiler> OdDbWblockCloneFiler::createObject(OdDbIdMapping* pIdMap)
{
  return OdSmartPtr<OdDbWblockCloneFiler>(new OdDbRefCountedFiler<OdDbWblockCloneFiler>(pIdMap), kOdRxObjAttach);
}

namespace
{
// The translation filer: reads the ids of a clone back mapped.
class IdXlateFiler : public OdDbDeepCloneFiler
{
public:
  explicit IdXlateFiler(OdDbIdMapping* pIdMap) : OdDbDeepCloneFiler(OdDb::kIdXlateFiler, pIdMap) {}
  // Whether reading back what was written would change an id.
  bool changesIds() const { return m_changesIds; }

protected:
  // A mapped id gives its counterpart. An unmapped one stays when there is no destination or when
  // it belongs to it already, as the layer of a line copied within one drawing does; otherwise it
  // becomes null.
  OdDbObjectId translateId(const OdDbObjectId& id, Kind) override
  {
    if (id.isNull() || !m_pIdMap)
      return id;
    OdDbIdPair pair(id);
    if (m_pIdMap->compute(pair) && !pair.value().isNull())
      return pair.value();
    OdDbDatabase* pDest = m_pIdMap->destDb();
    if (!pDest || id.database() == pDest)
      return id;
    // A reference into the source drawing that was not cloned along.
    return OdDbObjectId();
  }
  void noteReference(const OdDbObjectId& id, Kind kind) override
  {
    // Tries the translation without changing anything. One differing id is enough for
    // translateClonedIds to read the clone back, so after the first no more are looked up.
    if (!m_changesIds && translateId(id, kind) != id)
      m_changesIds = true;
  }

private:
  bool m_changesIds = false;
};
}

void OdDbDeepCloneFiler::objectWritten(const OdDbObject* pObject)
{
  // The first object written becomes the source and later calls change nothing.
  // defaultProcessReferences compares the owners of referenced objects with this id. A map or
  // filer that does not know its database yet takes it from the same object.
  if (m_sourceId.isNull() && pObject)
  {
    m_sourceId = pObject->objectId();
    if (!m_pDb)
      m_pDb = pObject->database();
    if (m_pIdMap && !m_pIdMap->origDb())
      m_pIdMap->setOrigDb(pObject->database());
  }
}

void OdDbDeepCloneFiler::objectRead(OdDbObject* pObject)
{
  // This id is the owner that defaultProcessReferences gives to the clones of owned objects. Where
  // an object reads before it has an id, the caller must call this again once it has one.
  if (pObject)
    m_cloneId = pObject->objectId();
}

void OdDbDeepCloneFiler::noteReference(const OdDbObjectId& id, Kind kind)
{
  if (id.isNull() || m_type == OdDb::kIdXlateFiler)
    return;
  // Only these three kinds can bring another object along, so references of other kinds are not
  // recorded. They are still translated later if their target happens to be cloned.
  if (kind == kHardOwnershipId)
    m_references.append(Reference{id, OdDb::kHardOwnershipRef});
  else if (kind == kSoftOwnershipId)
    m_references.append(Reference{id, OdDb::kSoftOwnershipRef});
  else if (kind == kHardPointerId)
    m_references.append(Reference{id, OdDb::kHardPointerRef});
}

void OdDbDeepCloneFiler::addReference(OdDbObjectId id, OdDb::ReferenceType refType)
{
  if (!id.isNull())
    m_references.append(Reference{id, refType});
}

namespace
{
// The destination container of a referenced object for a wblock into
// another drawing: the same table, or the dictionary under the same key of
// the named objects dictionary.
OdDbObjectId destinationOwner(const OdDbObject* pSource, OdDbDatabase* pDest)
{
  OdDbDatabase* pSrcDb = pSource->database();
  if (!pSrcDb || !pDest)
    return OdDbObjectId();
  OdDbObjectId owner = pSource->ownerId();
  // Holds a getter rather than an id, so that the same question can be put to both databases.
  struct Pair
  {
    OdDbObjectId (OdDbDatabase::*get)() const;
  };
  static const Pair tables[] = {{&OdDbDatabase::getLayerTableId},     {&OdDbDatabase::getLinetypeTableId},
                                {&OdDbDatabase::getTextStyleTableId}, {&OdDbDatabase::getDimStyleTableId},
                                {&OdDbDatabase::getRegAppTableId},    {&OdDbDatabase::getUCSTableId},
                                {&OdDbDatabase::getViewTableId},      {&OdDbDatabase::getViewportTableId},
                                {&OdDbDatabase::getBlockTableId}};
  // The position in the list pairs the tables: a source layer is owned by the source's layer
  // table, so the result is the destination's layer table.
  for (const Pair& p : tables)
    if ((pSrcDb->*p.get)() == owner)
      return (pDest->*p.get)();
  OdDbDictionary* pSrcNod = dynamic_cast<OdDbDictionary*>(odDbObjectOf(pSrcDb->getNamedObjectsDictionaryId()));
  OdDbDictionary* pDestNod = dynamic_cast<OdDbDictionary*>(odDbObjectOf(pDest->getNamedObjectsDictionaryId()));
  if (!pSrcNod || !pDestNod)
    return OdDbObjectId();
  // An owner that is no table must be an entry of the named objects dictionary itself. One nested
  // deeper has no key there, and the null result tells the caller not to clone the object.
  OdString key = pSrcNod->nameAt(owner);
  if (key.isEmpty())
    return OdDbObjectId();
  // Keys are compared without regard to case, and erased entries do not count as present.
  for (const OdDbDictionary::Entry& e : pDestNod->entries())
    if (!e.id.isErased() && e.key.iCompare(key) == 0)
      return e.id;
  // A dictionary of the named objects the destination does not have yet is
  // made there, so that what it holds can follow its references.
  if (!dynamic_cast<OdDbDictionary*>(odDbObjectOf(owner)))
    return OdDbObjectId();
  OdDbDictionaryPtr pNod = OdDbDictionary::cast(pDest->getNamedObjectsDictionaryId().openObject(OdDb::kForWrite).get());
  if (pNod.isNull())
    return OdDbObjectId();
  OdDbDictionaryPtr pMade = OdDbDictionary::createObject();
  return pNod->setAt(key, pMade);
}

// A referenced object of the source for a wblock: a record or dictionary
// entry of the same name in the destination is used (unless drc says
// replace), otherwise it is cloned into the destination container.
void cloneReferenced(const OdDbObjectId& id, OdDbIdMapping& idMap)
{
  // Any pair for the id ends it here, even one without a value, so a caller can keep an object out
  // of the clone by mapping it to null beforehand.
  OdDbIdPair pair(id);
  if (idMap.compute(pair))
    return;
  OdDbObjectPtr pSource = id.openObject();
  if (pSource.isNull())
    return;
  OdDbDatabase* pDest = idMap.destDb();
  OdDbObjectId destOwner = destinationOwner(pSource, pDest);
  // Without a container the object stays behind, and the reference to it becomes null when the ids
  // are translated.
  if (destOwner.isNull())
    return;
  OdDbObjectPtr pOwner = destOwner.openObject(OdDb::kForWrite);
  if (pOwner.isNull())
    return;
  // Dictionary entries meet their namesakes here, by key. Symbol table records fall through to the
  // last line, since their own subWblockClone looks up the name and adds the record to the table.
  if (OdDbDictionary* pDestDict = dynamic_cast<OdDbDictionary*>(pOwner.get()))
  {
    OdDbDictionary* pSrcDict = dynamic_cast<OdDbDictionary*>(odDbObjectOf(pSource->ownerId()));
    OdString key = pSrcDict ? pSrcDict->nameAt(id) : OdString();
    if (key.isEmpty())
      return;
    OdDbObjectId existing = pDestDict->getAt(key);
    if (!existing.isNull() && idMap.duplicateRecordCloning() != OdDb::kDrcReplace)
    {
      // The pair is marked as not cloned: references translate to the existing object, while
      // translateClonedIds leaves the object itself alone.
      idMap.assign(OdDbIdPair(id, existing, false, false, true));
      return;
    }
    OdDbObjectPtr pClone = pSource->wblockClone(idMap, pOwner, false);
    if (!pClone.isNull())
    {
      // The clone is not primary, so placePrimaryClones will not enter it in the dictionary;
      // without this step it would have an owner that does not list it.
      pDestDict->setAt(key, pClone);
    }
    return;
  }
  pSource->wblockClone(idMap, pOwner, false);
}
}

void OdDbDeepCloneFiler::defaultProcessReferences()
{
  if (m_type == OdDb::kIdXlateFiler || !m_pIdMap)
    return;
  // The list is taken off the filer before any cloning, so a second call does not go through the
  // same references again.
  OdArray<Reference, OdMemoryAllocator<Reference>> refs = m_references;
  m_references.clear();
  // Opened only for an owned object that goes along.
  OdDbObjectPtr pClone;
  bool cloneOpened = false;
  // Hard pointers bring objects along only in a wblock clone into a database other than the one
  // they point into. In a deep clone they keep naming the original object, so a copied line shares
  // the layer of its source.
  const bool wblock = m_type == OdDb::kWblockCloneFiler;
  OdDbDatabase* pDest = m_pIdMap->destDb();
  for (const Reference& r : refs)
  {
    OdDbIdPair pair(r.id);
    // Objects that are already mapped are passed over. This also ends the recursion when objects
    // refer to each other in a ring, because a clone's pair is assigned before its references are
    // followed.
    if (m_pIdMap->compute(pair) && (pair.isCloned() || !pair.value().isNull()))
      continue;
    if (r.type == OdDb::kHardOwnershipRef || r.type == OdDb::kSoftOwnershipRef)
    {
      OdDbObjectPtr pOwned = r.id.openObject();
      if (pOwned.isNull())
        continue;
      if (!cloneOpened)
      {
        // The clone is opened at most once, even when that fails, and erased objects are accepted
        // too.
        pClone = m_cloneId.openObject(OdDb::kForWrite, true);
        cloneOpened = true;
      }
      if (pClone.isNull())
        continue;
      // Only what the source really owns goes along.
      if (pOwned->ownerId() != m_sourceId)
        continue;
      if (wblock)
        pOwned->wblockClone(*m_pIdMap, pClone, false);
      else
        pOwned->deepClone(*m_pIdMap, pClone, false);
    }
    else if (r.type == OdDb::kHardPointerRef && wblock && pDest && r.id.database() != pDest)
      cloneReferenced(r.id, *m_pIdMap);
  }
}

// ---------------------------------------------------------------------------
// Object clones.
namespace
{
// The owner of a clone as a block or dictionary, through its run-time class
// (cheaper than a dynamic_cast across libraries, once per clone).
template <class T> T* ownerAs(OdDbObject* pOwner)
{
  return pOwner && pOwner->isKindOf(T::desc()) ? static_cast<T*>(pOwner) : nullptr;
}

// Copies an object by filing: the source writes itself into a memory filer, and a new object of
// the same run-time class reads it back. The clone then joins its owner and the map, and what the
// source owns or needs is cloned in turn. Its ids still name source objects at the end;
// translateClonedIds replaces them.
OdDbObjectPtr cloneThroughFiler(const OdDbObject* pSource, OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary,
                                bool wblock)
{
  OdDbIdPair pair(pSource->objectId());
  // Null means that the object is mapped already and nothing was made, so callers must be ready
  // for it.
  if (idMap.compute(pair) && (pair.isCloned() || !pair.value().isNull()))
    return OdDbObjectPtr();
  OdDbDatabase* pDest = idMap.destDb() ? idMap.destDb() : pSource->database();
  if (!pDest)
    throw OdError(eNoDatabase);
  OdDbObjectPtr pClone = OdDbObject::cast(pSource->isA()->create());
  if (pClone.isNull())
    throw OdError(eNotApplicable, L"the class " + pSource->isA()->name() + L" cannot be cloned");
  OdDbDeepCloneFilerPtr pFiler;
  if (wblock)
    pFiler = OdDbDeepCloneFilerPtr(OdDbWblockCloneFiler::createObject(&idMap).get());
  else
    pFiler = OdDbDeepCloneFiler::createObject(&idMap);
  pSource->dwgOut(pFiler);
  pFiler->seek(0, OdDb::kSeekFromStart);
  OdDbObjectId ownerId = pOwner ? pOwner->objectId() : OdDbObjectId();
  // Added before it reads, so that the clone has an id by then: the filer needs it as the owner of
  // the clones that follow.
  pDest->addOdDbObject(pClone, ownerId);
  OdResult res = pClone->dwgIn(pFiler);
  if (res != eOk)
    throw OdError(res);
  OdDbIdPair joined(pSource->objectId(), pClone->objectId(), true, bPrimary, true);
  // The pair must be in the map before defaultProcessReferences runs. An object reached from here
  // that refers back to the source then finds it mapped instead of cloning it again.
  pClone->appendToOwner(joined, pOwner, idMap);
  // The mark tells translateClonedIds that this clone still holds ids of the source.
  pClone->setOdDbObjectIdsInFlux();
  pFiler->defaultProcessReferences();
  return pClone;
}
}

void OdDbObject::appendToOwner(OdDbIdPair& idPair, OdDbObject* pOwner, OdDbIdMapping& idMap)
{
  // The owner is set only when it differs, so a clone added under the right owner is not touched
  // again. A null owner leaves it as it is.
  if (pOwner && pOwner->objectId() != ownerId())
    setOwnerId(pOwner->objectId());
  idMap.assign(idPair);
}

void OdDbEntity::appendToOwner(OdDbIdPair& idPair, OdDbObject* pOwner, OdDbIdMapping& idMap)
{
  OdDbObject::appendToOwner(idPair, pOwner, idMap);
  OdDbBlockTableRecord* pBlock = ownerAs<OdDbBlockTableRecord>(pOwner);
  // Only a primary clone is added to the block's list. An entity that came along with its block is
  // left out here, because the cloned block already read the source's list and translation turns
  // those ids into the clones.
  if (pBlock && idPair.isPrimary())
    OdDbObjectOpener::listEntityOnce(pBlock, objectId());
}

namespace
{
// A mapping not told its drawings clones from the source's drawing into the
// owner's (the source's when the owner is in none).
void mapCloneDatabases(OdDbIdMapping& idMap, OdDbDatabase* pSourceDb, const OdDbObject* pOwner)
{
  if (!idMap.origDb())
    idMap.setOrigDb(pSourceDb);
  if (!idMap.destDb())
    idMap.setDestDb(pOwner && pOwner->database() ? pOwner->database() : pSourceDb);
}
} // namespace

// The public entry points check access and complete the map; the copying is left to the virtual
// sub-methods, which classes override. Reactors are told last, when the clone has been made but
// its ids may still await translation.
OdDbObjectPtr OdDbObject::deepClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const
{
  assertReadEnabled();
  mapCloneDatabases(idMap, database(), pOwner);
  return OdDbObjectOpener::fireCopied(this, subDeepClone(idMap, pOwner, bPrimary));
}

OdDbObjectPtr OdDbObject::wblockClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const
{
  assertReadEnabled();
  mapCloneDatabases(idMap, database(), pOwner);
  return OdDbObjectOpener::fireCopied(this, subWblockClone(idMap, pOwner, bPrimary));
}

OdDbObjectPtr OdDbObjectOpener::fireCopied(const OdDbObject* pObj, const OdDbObjectPtr& pClone)
{
  // A null clone means nothing was copied, so nobody is told. The reactors are walked in a copy of
  // the list, so one that detaches itself during the call does not upset the loop.
  if (!pClone.isNull() && pObj->m_pExtra)
    for (OdDbObjectReactor* r : OdDbObjectReactorArray(pObj->m_pExtra->reactors))
      r->copied(pObj, pClone);
  return pClone;
}

OdDbObjectPtr OdDbObject::subDeepClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const
{
  return cloneThroughFiler(this, idMap, pOwner, bPrimary, false);
}

OdDbObjectPtr OdDbObject::subWblockClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const
{
  return cloneThroughFiler(this, idMap, pOwner, bPrimary, true);
}

OdDbObjectPtr OdDbEntity::subDeepClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const
{
  return OdDbObject::subDeepClone(idMap, pOwner, bPrimary);
}

OdDbObjectPtr OdDbEntity::subWblockClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const
{
  return OdDbObject::subWblockClone(idMap, pOwner, bPrimary);
}

OdDbObjectPtr OdDbBlockTableRecord::subDeepClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const
{
  // The entities are owned and go along (defaultProcessReferences); the clone
  // needs a name of its own in the same table.
  OdDbObjectPtr pClone = OdDbSymbolTableRecord::subDeepClone(idMap, pOwner, bPrimary);
  OdDbBlockTableRecord* pBlock = static_cast<OdDbBlockTableRecord*>(pClone.get());
  // In another database the name is left alone here, as the clone is not in the table of its
  // source.
  if (pBlock && pBlock->database() == database())
  {
    OdDbSymbolTable* pTable = dynamic_cast<OdDbSymbolTable*>(odDbObjectOf(ownerId()));
    if (pTable)
    {
      // The number is added to the source's name each time, so suffixes do not pile up: a copy of
      // "Door" is named "Door(1)", or "Door(2)" when "Door(1)" is taken.
      OdString base = m_name;
      for (int n = 1; !pTable->findRecord(pBlock->m_name, false, pBlock).isNull(); ++n)
        pBlock->assignName(base + OdString().format(L"(%d)", n));
    }
  }
  return pClone;
}

OdDbObjectPtr OdDbDictionary::subDeepClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const
{
  return OdDbObject::subDeepClone(idMap, pOwner, bPrimary);
}

OdDbObjectPtr OdDbDictionary::subWblockClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const
{
  return OdDbObject::subWblockClone(idMap, pOwner, bPrimary);
}

// Within one database a record is cloned like any other object. Into another, the name decides: a
// free name gets a new record, and a taken one is replaced, mapped to the existing record, or
// avoided by a mangled name, as the map's duplicateRecordCloning says. A null result can therefore
// still leave a usable pair in the map.
OdDbObjectPtr OdDbSymbolTableRecord::subWblockClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const
{
  OdDbDatabase* pDest = idMap.destDb();
  if (!pDest || pDest == database())
    return OdDbObject::subWblockClone(idMap, pOwner, bPrimary);
  OdDbIdPair pair(objectId());
  if (idMap.compute(pair) && (pair.isCloned() || !pair.value().isNull()))
    return OdDbObjectPtr();
  // Records meet their namesakes in the destination table.
  OdDbObjectId destTableId = destinationOwner(this, pDest);
  OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(destTableId.openObject(OdDb::kForWrite));
  if (pTable.isNull())
    return OdDbObjectPtr();
  OdDbObjectId existing = pTable->findRecord(m_name, false);
  OdDb::DuplicateRecordCloning drc = idMap.duplicateRecordCloning();
  if (!existing.isNull())
  {
    if (drc == OdDb::kDrcReplace)
    {
      // The source's fields are read into the record that is there. It keeps its id, so objects of
      // the destination that refer to it still do.
      OdDbObjectPtr pExisting = existing.safeOpenObject(OdDb::kForWrite);
      OdDbWblockCloneFilerPtr pFiler = OdDbWblockCloneFiler::createObject(&idMap);
      dwgOutFields(pFiler);
      pFiler->seek(0, OdDb::kSeekFromStart);
      pExisting->dwgInFields(pFiler);
      // Marked as cloned although the object is not new: it now holds source ids, and
      // translateClonedIds visits only pairs with this mark.
      idMap.assign(OdDbIdPair(objectId(), existing, true, bPrimary, true));
      pExisting->setOdDbObjectIdsInFlux();
      // What the record owns (a block's entities) comes along into it.
      pFiler->objectRead(pExisting);
      pFiler->defaultProcessReferences();
      return pExisting;
    }
    // Without mangling the existing record serves. With kDrcIgnore, a layer "Walls" present in
    // both drawings maps to the destination's own, and nothing is copied.
    if (drc != OdDb::kDrcMangleName && drc != OdDb::kDrcXrefMangleName)
    {
      idMap.assign(OdDbIdPair(objectId(), existing, false, bPrimary, true));
      return OdDbObjectPtr();
    }
  }
  OdDbSymbolTableRecordPtr pClone = OdDbSymbolTableRecord::cast(isA()->create());
  OdDbWblockCloneFilerPtr pFiler = OdDbWblockCloneFiler::createObject(&idMap);
  dwgOut(pFiler);
  pFiler->seek(0, OdDb::kSeekFromStart);
  pClone->dwgIn(pFiler);
  if (!existing.isNull())
  {
    OdString mangled;
    // Tries numbers from 0 until the name is free: "Walls" becomes "$0$Walls", or "$1$Walls" when
    // that one exists too.
    for (int n = 0;; ++n)
    {
      mangled = OdString().format(L"$%d$", n) + m_name;
      if (pTable->findRecord(mangled, false).isNull())
        break;
    }
    pClone->assignName(mangled);
  }
  // Unlike in cloneThroughFiler, the clone enters the database after reading. It reads the
  // source's name, which may be taken, so the table gets it only under its final name.
  pTable->add(pClone);
  idMap.assign(OdDbIdPair(objectId(), pClone->objectId(), true, bPrimary, true));
  pClone->setOdDbObjectIdsInFlux();
  // The clone had no id while it read: the filer learns it now, so that what
  // the record owns (a block's entities) is cloned into it.
  pFiler->objectRead(pClone);
  pFiler->defaultProcessReferences();
  return OdDbObjectPtr(pClone.get());
}

// ---------------------------------------------------------------------------
// Database operations.
void OdDbDatabase::translateClonedIds(OdDbIdMapping& idMap)
{
  // The clones are gathered first: reading them back may assign pairs.
  OdDbObjectIdArray clones;
  forEachPair(idMap, [&](const OdDbIdPair& pair) {
    // Pairs that lead to existing objects are left out, since those objects belong to the
    // destination already and hold no source ids.
    if (pair.isCloned() && !pair.value().isNull())
      clones.append(pair.value());
  });
  for (const OdDbObjectId& id : clones)
  {
    OdDbObjectPtr pClone = id.openObject(OdDb::kForWrite, true);
    // A clone that an earlier call with the same map has translated is no longer marked and is
    // skipped.
    if (pClone.isNull() || !pClone->isOdDbObjectIdsInFlux())
      continue;
    OdSmartPtr<IdXlateFiler> pFiler(new OdDbRefCountedFiler<IdXlateFiler>(&idMap), kOdRxObjAttach);
    // Writing lets the filer check the ids; reading back then puts in the translated ones. A
    // cloned block whose list still names a source line reads back the id of that line's clone.
    // The map must be complete by now, because ids without a pair that lie outside the destination
    // become null.
    pClone->dwgOut(pFiler);
    // A clone none of whose ids translate would read back as it is.
    if (pFiler->changesIds())
    {
      pFiler->seek(0, OdDb::kSeekFromStart);
      OdResult res = pClone->dwgIn(pFiler);
      if (res != eOk)
        throw OdError(res);
    }
    // Cleared for clones that needed no change as well, so that they do not count as awaiting
    // translation any longer.
    OdDbObjectOpener::clearIdsInFlux(pClone);
  }
}

namespace
{
// Primary clones join their owner's list (block records and dictionaries).
void placePrimaryClones(OdDbIdMapping& idMap, OdDbObject* pOwner)
{
  OdDbBlockTableRecord* pBlock = ownerAs<OdDbBlockTableRecord>(pOwner);
  OdDbDictionary* pDict = ownerAs<OdDbDictionary>(pOwner);
  if (!pBlock && !pDict)
    return;
  forEachPair(idMap, [&](const OdDbIdPair& pair) {
    if (!pair.isPrimary() || !pair.isCloned() || pair.value().isNull())
      return;
    OdDbObject* pClone = odDbObjectOf(pair.value());
    // A map can be used for several calls, so it may hold primary clones made for another owner;
    // those are passed over.
    if (!pClone || pClone->ownerId() != pOwner->objectId())
      return;
    if (pBlock)
    {
      // Entities usually joined the list in appendToOwner already; listing them once more must not
      // add a second entry.
      if (pClone->isKindOf(OdDbEntity::desc()))
        OdDbObjectOpener::listEntityOnce(pBlock, pair.value());
    }
    else if (!pDict->has(pair.value()))
    {
      OdDbObject* pSource = odDbObjectOf(pair.key());
      OdDbDictionary* pSrcDict = pSource ? dynamic_cast<OdDbDictionary*>(odDbObjectOf(pSource->ownerId())) : nullptr;
      // The clone takes the key of its source when that is free, otherwise with a number: copying
      // "Plan" within its own dictionary gives "Plan(1)". A source that is in no dictionary starts
      // from "*A".
      OdString key = pSrcDict ? pSrcDict->nameAt(pair.key()) : OdString(L"*A");
      OdString unique = key;
      for (int n = 1; pDict->has(unique); ++n)
        unique = key + OdString().format(L"(%d)", n);
      OdDbObjectPtr pOpen = pair.value().openObject(OdDb::kForWrite);
      pDict->setAt(unique, pOpen);
    }
  });
}

// Clones each object of pDb (by deepClone or wblockClone) into the owner as
// a primary clone, then places the clones.
void cloneObjectsInto(OdDbDatabase* pDb, const OdDbObjectIdArray& objectIds, const OdDbObjectId& ownerId,
                      OdDbIdMapping& idMap,
                      OdDbObjectPtr (OdDbObject::*clone)(OdDbIdMapping&, OdDbObject*, bool) const)
{
  // The owner stays open for write over the whole batch, and safeOpenObject throws when an object
  // cannot be opened, so neither pointer needs a null test.
  OdDbObjectPtr pOwner = ownerId.safeOpenObject(OdDb::kForWrite);
  for (const OdDbObjectId& id : objectIds)
  {
    if (id.database() != pDb)
      throw OdError(eWrongDatabase);
    OdDbObjectPtr pSource = id.safeOpenObject();
    (pSource.get()->*clone)(idMap, pOwner, true);
  }
  // Placed after the whole batch, when the map holds the pairs of all the clones.
  placePrimaryClones(idMap, pOwner);
}
}

// Clones into an owner of this same database. With deferXlation the clones keep their source ids
// until the caller runs translateClonedIds with the same map. This lets several batches share one
// map, so that references between them find their clones.
void OdDbDatabase::deepCloneObjects(const OdDbObjectIdArray& objectIds, const OdDbObjectId& ownerId,
                                    OdDbIdMapping& idMap, bool deferXlation)
{
  if (ownerId.database() != this)
    throw OdError(eWrongDatabase);
  // Databases the caller has set in the map are kept, whereas wblockCloneObjects overwrites them.
  if (!idMap.origDb())
    idMap.setOrigDb(this);
  if (!idMap.destDb())
    idMap.setDestDb(this);
  cloneObjectsInto(this, objectIds, ownerId, idMap, &OdDbObject::deepClone);
  if (!deferXlation)
    translateClonedIds(idMap);
}

void OdDbDatabase::wblockCloneObjects(const OdDbObjectIdArray& objectIds, const OdDbObjectId& ownerId,
                                      OdDbIdMapping& idMap, OdDb::DuplicateRecordCloning drc, bool deferXlation)
{
  OdDbDatabase* pDest = ownerId.database();
  if (!pDest)
    throw OdError(eNullObjectId);
  // The map is set up in full before cloning, because the record and dictionary steps read the
  // destination and the duplicate rule from it.
  idMap.setOrigDb(this);
  idMap.setDestDb(pDest);
  idMap.setDuplicateRecordCloning(drc);
  idMap.setDeepCloneContext(OdDb::kDcWblkObjects);
  cloneObjectsInto(this, objectIds, ownerId, idMap, &OdDbObject::wblockClone);
  // Called on the destination, where the clones live.
  if (!deferXlation)
    pDest->translateClonedIds(idMap);
}

OdDbDatabasePtr OdDbDatabase::wblock(const OdDbObjectIdArray& outObjIds, const OdGePoint3d& basePoint)
{
  OdDbDatabasePtr pDest = OdDbDatabase::createObject();
  pDest->setAppServices(appServices());
  // The new drawing is set up before cloning, since its model space is the owner and its tables
  // and named objects dictionary receive what the entities refer to.
  pDest->initialize(getMEASUREMENT());
  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
  // kDrcIgnore makes a record that the new drawing already has serve for its namesake in the
  // source.
  wblockCloneObjects(outObjIds, pDest->getModelSpaceId(), *pMap, OdDb::kDrcIgnore);
  // The entities keep their coordinates; the base point is only recorded as the insertion base of
  // the new drawing.
  pDest->setINSBASE(basePoint);
  return pDest;
}
