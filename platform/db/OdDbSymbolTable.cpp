/*
 * Manages the named records of a drawing: checks and assigns names, finds records by name, adds
 * them to tables, and files tables and records to DWG and DXF. A table owns an ordered list of
 * record ids and, beside it, a hash index of their names that is built on demand and not filed. A
 * rename runs from the record through assignName back to its table, so the index follows the new
 * name. Plain name look-ups share the index lock, while code that builds or changes the index
 * holds it alone. That lock is not recursive: code holding it must not call findRecord.
 */
#include "OdDbSymbolTable.h"

#include "OdDbAccessors.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDwgFields.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"
#include "OdDbIdArrayIterator.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdDbRegAppTable.h"
#include "OdDbSymbolTableRecordDxf.h"
#include "OdDbTextStyleTable.h"
#include "OdDbUCSTable.h"
#include "OdDbViewTable.h"
#include "OdDbViewportTable.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

// One ODDB_DEFINE_SYMBOL_TABLE line ties a table class to its record class through recordClass(),
// which add() uses to refuse records of another kind. The two base classes are registered with
// EMPTY_CONSTR and without a DXF name.
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbSymbolTableIterator, OdRxObject)
ODRX_DEFINE_MEMBERS_EX(OdDbSymbolTableRecord, OdDbObject, EMPTY_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent,
                       0, OdString(), ODDB_STANDARD_APP_NAME)
ODRX_DEFINE_MEMBERS_EX(OdDbSymbolTable, OdDbObject, EMPTY_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OdString(), ODDB_STANDARD_APP_NAME)

#define ODDB_DEFINE_SYMBOL_TABLE(TableName, RecordName, DxfName)                                   \
  ODRX_DEFINE_MEMBERS_EX(TableName, OdDbSymbolTable, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,           \
                         OdDb::kMReleaseCurrent, 0, OD_T(DxfName), ODDB_STANDARD_APP_NAME)          \
  TableName::TableName() {}                                                                         \
  OdRxClass* TableName::recordClass() const { return RecordName::desc(); }

ODDB_DEFINE_SYMBOL_TABLE(OdDbBlockTable, OdDbBlockTableRecord, "BLOCK_RECORD")
ODDB_DEFINE_SYMBOL_TABLE(OdDbLayerTable, OdDbLayerTableRecord, "LAYER")
ODDB_DEFINE_SYMBOL_TABLE(OdDbLinetypeTable, OdDbLinetypeTableRecord, "LTYPE")
ODDB_DEFINE_SYMBOL_TABLE(OdDbTextStyleTable, OdDbTextStyleTableRecord, "STYLE")
ODDB_DEFINE_SYMBOL_TABLE(OdDbDimStyleTable, OdDbDimStyleTableRecord, "DIMSTYLE")
ODDB_DEFINE_SYMBOL_TABLE(OdDbRegAppTable, OdDbRegAppTableRecord, "APPID")
ODDB_DEFINE_SYMBOL_TABLE(OdDbUCSTable, OdDbUCSTableRecord, "UCS")
ODDB_DEFINE_SYMBOL_TABLE(OdDbViewTable, OdDbViewTableRecord, "VIEW")
ODDB_DEFINE_SYMBOL_TABLE(OdDbViewportTable, OdDbViewportTableRecord, "VPORT")

ODRX_DEFINE_MEMBERS_EX(OdDbRegAppTableRecord, OdDbSymbolTableRecord, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("APPID"), ODDB_STANDARD_APP_NAME)
ODRX_DEFINE_MEMBERS_EX(OdDbUCSTableRecord, OdDbSymbolTableRecord, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("UCS"), ODDB_STANDARD_APP_NAME)

// ---------------------------------------------------------------------------
// Records.
OdDbSymbolTableRecord::OdDbSymbolTableRecord() {}

ODDB_GET(OdDbSymbolTableRecord, OdString, getName, m_name)

OdResult OdDbSymbolTableRecord::validateName(const OdString& name, bool allowAnonymous)
{
  // The tests of the first and last character need at least one character, so the empty name is
  // refused first. A name of 255 characters passes, one of 256 does not.
  if (name.isEmpty() || name.getLength() > 255)
    return eInvalidSymbolTableName;
  if (name.getAt(0) == L' ' || name.getAt(name.getLength() - 1) == L' ')
    return eInvalidSymbolTableName;
  if (name.getAt(0) == L'*' && !allowAnonymous)
    return eInvalidSymbolTableName;
  // A permitted leading '*' is stepped over because the loop refuses '*' in any other place:
  // "*U12" is checked from 'U' on, while "*U*" fails at its last character.
  const int start = (allowAnonymous && name.getAt(0) == L'*') ? 1 : 0;
  for (int i = start; i < name.getLength(); ++i)
  {
    OdChar c = name.getAt(i);
    // The list contains '|', so a name like "xref|name" cannot come in through setName or add.
    // dwgInFields takes such a name through assignName, which makes no checks.
    if (c < 0x20 || wcschr(L"<>/\\\":;?*|,=`", c))
      return eInvalidSymbolTableName;
  }
  return eOk;
}

// The name must pass both the character check and the uniqueness check before anything is written,
// so a refused name leaves the record and its table as they were.
OdResult OdDbSymbolTableRecord::setName(const OdString& name)
{
  const bool anonymousAllowed = isKindOf(OdDbBlockTableRecord::desc()) || isKindOf(OdDbViewportTableRecord::desc());
  OdResult res = validateName(name, anonymousAllowed);
  if (res != eOk)
    return res;
  // This comparison is exact, so a change from "walls" to "Walls" goes on as a real rename.
  if (name == m_name)
    return eOk;
  OdDbSymbolTable* pTable = dynamic_cast<OdDbSymbolTable*>(odDbObjectOf(ownerId()));
  if (pTable)
  {
    // The record itself is left out of the search; otherwise a change of case alone would find
    // this same record and fail as a duplicate.
    OdDbObjectId other = pTable->findRecord(name, false, this);
    // Viewport records may share a name, because a configuration of several viewports is stored as
    // several records with the same name.
    if (!other.isNull() && !(isKindOf(OdDbViewportTableRecord::desc())))
      return eDuplicateKey;
  }
  assertWriteEnabled();
  if (pTable)
    touchOwnerTable();
  assignName(name);
  return eOk;
}

// Sets the name without checking it; callers that need a valid and unique name check it first. A
// record whose owner is not a symbol table just takes the name.
void OdDbSymbolTableRecord::assignName(const OdString& name)
{
  if (name == m_name)
    return;
  // The index holds the record under the hash of its old name, so the table needs that name to
  // take the entry out once m_name has changed.
  const OdString oldName = m_name;
  m_name = name;
  if (OdDbSymbolTable* pTable = dynamic_cast<OdDbSymbolTable*>(odDbObjectOf(ownerId())))
    pTable->recordRenamed(this, oldName);
}

// Dependence is read from the name alone: "plan|Walls" is dependent, "Walls" is not.
bool OdDbSymbolTableRecord::isDependent() const { return m_name.find(L'|') >= 0; }
// External references are always resolved here: a record is resolved exactly
// when it comes from one ("xref|name").
bool OdDbSymbolTableRecord::isResolved() const { return isDependent(); }
OdDbObjectId OdDbSymbolTableRecord::xrefBlockId() const { return OdDbObjectId(); }

OdResult OdDbSymbolTableRecord::subErase(bool erasing)
{
  if (erasing)
  {
    if (OdDbDatabaseImpl* p = OdDbDatabaseImpl::of(database()))
    {
      OdDbObjectId id = objectId();
      // These ids are kept by the database as its fixed records. They are refused before the base
      // class is asked, so nothing has to be undone. Bringing a record back (erasing false) skips
      // both tests.
      if (id == p->m_layerZero || id == p->m_ltByLayer || id == p->m_ltByBlock || id == p->m_ltContinuous ||
          id == p->m_modelSpace || id == p->m_paperSpace || id == p->m_regAppAcad || id == p->m_activeVport)
        return eCannotBeErased;
      // Current records stay.
      if (id == database()->getCLAYER() || id == database()->getCELTYPE() || id == database()->getTEXTSTYLE() ||
          id == database()->getDIMSTYLE())
        return eCannotBeErased;
    }
  }
  const OdResult res = OdDbObject::subErase(erasing);
  // The table is told once the base class has accepted the change; a refused erase leaves it
  // untouched.
  if (res == eOk)
    touchOwnerTable();
  return res;
}

void OdDbSymbolTableRecord::touchOwnerTable()
{
  // The table hears of the change (its reactors learn that it changed, and
  // undo brings its state back with a notification).
  if (!dynamic_cast<OdDbSymbolTable*>(odDbObjectOf(ownerId())))
    return;
  OdDbObjectPtr pOpen = ownerId().openObject(OdDb::kForWrite);
  if (!pOpen.isNull())
    pOpen->assertWriteEnabled();
}

void OdDbSymbolTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrString(m_name);
  pFiler->wrUInt16(m_recordFlags);
}

OdResult OdDbSymbolTableRecord::dwgInFields(OdDbDwgFiler* pFiler)
{
  // Both values are read before either is stored. The name goes through assignName so that a table
  // whose index already lists this record moves it to the new name.
  return oddbReadOwnDwgFields(OdDbObject::dwgInFields(pFiler), pFiler, [&] {
    OdString name = pFiler->rdString();
    OdUInt16 flags = pFiler->rdUInt16();
    assignName(name);
    m_recordFlags = flags;
  });
}

void OdDbSymbolTableRecord::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(L"AcDbSymbolTableRecord");
}

OdResult OdDbSymbolTableRecord::dxfInFields(OdDbDxfFiler* pFiler)
{
  return oddbStartDxfSection(OdDbObject::dxfInFields(pFiler), pFiler, L"AcDbSymbolTableRecord");
}

OdDb::DuplicateRecordCloning OdDbSymbolTableRecord::mergeStyle() const { return OdDb::kDrcIgnore; }

// ---------------------------------------------------------------------------
// Iterator over a snapshot of the record ids.
namespace
{
class SymbolTableIterator : public OdDbIdArrayWalk<OdDbSymbolTableIterator, OdDbSymbolTableRecord>
{
public:
  OdDbObjectId getRecordId() const override { return current(); }
  OdDbSymbolTableRecordPtr getRecord(OdDb::OpenMode openMode, bool openErasedRecord) const override
  {
    return OdDbSymbolTableRecord::cast(current().openObject(openMode, openErasedRecord));
  }
};
}

// ---------------------------------------------------------------------------
// Tables.

// The record stubs by the hash of their folded names, in table order within
// one hash; the next number tried for each kind of anonymous block ("*U": U).
struct OdDbSymbolTable::NameIndex
{
  // Shared by those that find records (readers on several threads), held alone by those that change the index.
  std::shared_mutex lock;
  // False until the first use and again after clear(). While it is false the name map must not be
  // relied on, so users call build() first.
  bool built = false;
  // Different names can share a hash, so a list may mix names; findRecord and anonymousName
  // compare the names themselves before they accept an entry.
  std::unordered_map<size_t, std::vector<OdDbStub*>> byName;
  std::unordered_map<OdChar, int> nextAnonymous;
  // Changed with every change of what the index finds (unique among all indexes).
  std::atomic<OdUInt64> generation{nextGeneration()};
  // One counter serves the indexes of all tables. An index created at the address of a destroyed
  // one therefore gets a new number and cannot be taken for it by findRecord's per-thread memory.
  static OdUInt64 nextGeneration()
  {
    static std::atomic<OdUInt64> s_last{0};
    return ++s_last;
  }
  void changed() { generation.store(nextGeneration(), std::memory_order_release); }

  void clear()
  {
    changed();
    built = false;
    byName.clear();
    nextAnonymous.clear();
  }
  // Fills the map from the table's list, in list order, and does nothing when it is already
  // filled. The caller holds the lock alone. The generation stays the same, since building does
  // not alter which records the table has.
  void build(const OdDbObjectIdArray& records)
  {
    if (built)
      return;
    for (const OdDbObjectId& id : records)
      byName[recordName(id).iHash()].push_back(id.stub());
    built = true;
  }
  // Expects a built index: an entry added before build() would be entered a second time if its id
  // is in the list too.
  void add(const OdString& name, OdDbStub* pStub)
  {
    changed();
    byName[name.iHash()].push_back(pStub);
  }
  const std::vector<OdDbStub*>* named(const OdString& name) const
  {
    const auto it = byName.find(name.iHash());
    return it == byName.end() ? nullptr : &it->second;
  }
  // Takes the hash from the caller because after a rename the record already bears its new name.
  // Returns false, with the generation unchanged, when the record is not listed under that hash.
  bool remove(OdDbStub* pStub, size_t hash)
  {
    const auto it = byName.find(hash);
    if (it == byName.end())
      return false;
    std::vector<OdDbStub*>& stubs = it->second;
    const auto at = std::find(stubs.begin(), stubs.end(), pStub);
    if (at == stubs.end())
      return false;
    changed();
    stubs.erase(at);
    // An emptied list is dropped, so named() answers null for a name that has no entries left.
    if (stubs.empty())
      byName.erase(it);
    return true;
  }
  // Looks under the hash of the record's present name, which works because recordRenamed moves the
  // entry with each rename.
  bool holds(const OdDbObjectId& id) const
  {
    const std::vector<OdDbStub*>* stubs = named(recordName(id));
    return stubs && std::find(stubs->begin(), stubs->end(), id.stub()) != stubs->end();
  }
};

OdDbSymbolTable::OdDbSymbolTable() : m_pIndex(new NameIndex) {}
// Defined here because the unique_ptr member can delete NameIndex only where that type is
// complete.
OdDbSymbolTable::~OdDbSymbolTable() = default;

OdRxClass* OdDbSymbolTable::recordClass() const { return OdDbSymbolTableRecord::desc(); }

OdString OdDbSymbolTable::recordName(const OdDbObjectId& id)
{
  OdDbSymbolTableRecord* pRecord = dynamic_cast<OdDbSymbolTableRecord*>(odDbObjectOf(id));
  return pRecord ? pRecord->m_name : OdString();
}

OdDbObjectId OdDbSymbolTable::findRecord(const OdString& name, bool getErased, const OdDbObject* pExcept) const
{
  // The record this thread found last, while the index finds the same (a
  // reader of many entities asks for one layer after another): the only one
  // of its name, still there.
  struct Found
  {
    const NameIndex* pIndex = nullptr;
    OdUInt64 generation = 0;
    OdString name;
    OdDbObjectId id;
  };
  static thread_local Found t_found;
  const OdUInt64 generation = m_pIndex->generation.load(std::memory_order_acquire);
  // The kept answer is used without taking the lock. It must come from this index at this
  // generation, and the record must still exist unerased. The name is compared exactly, so asking
  // for "WALLS" after "Walls" takes the longer way below.
  if (!pExcept && t_found.pIndex == m_pIndex.get() && t_found.generation == generation && !t_found.id.isErased() &&
      odDbObjectOf(t_found.id) && t_found.name == name)
    return t_found.id;
  std::shared_lock<std::shared_mutex> guard(m_pIndex->lock);
  // A shared lock cannot be turned into an exclusive one, so it is released for the build. Another
  // thread may clear the index before the shared lock is held again, hence a loop and not a single
  // test.
  while (!m_pIndex->built)
  {
    guard.unlock();
    {
      const std::lock_guard<std::shared_mutex> building(m_pIndex->lock);
      m_pIndex->build(m_records);
    }
    guard.lock();
  }
  const std::vector<OdDbStub*>* stubs = m_pIndex->named(name);
  if (!stubs)
    return OdDbObjectId();
  // With several entries under one hash, an earlier one that is erased now could come back and
  // become the right answer, and an erase need not change the generation. Such results are not
  // kept.
  const bool alone = stubs->size() == 1;
  OdDbObjectId erasedMatch;
  for (OdDbStub* pStub : *stubs)
  {
    const OdDbObjectId id(pStub);
    OdDbSymbolTableRecord* pRecord = dynamic_cast<OdDbSymbolTableRecord*>(odDbObjectOf(id));
    if (!pRecord || pRecord == pExcept || pRecord->m_name.iCompare(name) != 0)
      continue;
    // The first unerased match ends the search. An erased match is held back and returned only if
    // no unerased one follows and the caller asked for erased records.
    if (!id.isErased())
    {
      if (alone && !pExcept)
        t_found = Found{m_pIndex.get(), m_pIndex->generation.load(std::memory_order_acquire), name, id};
      return id;
    }
    if (getErased && erasedMatch.isNull())
      erasedMatch = id;
  }
  return erasedMatch;
}

void OdDbSymbolTable::recordRenamed(const OdDbSymbolTableRecord* pRecord, const OdString& oldName)
{
  std::lock_guard<std::shared_mutex> guard(m_pIndex->lock);
  OdDbStub* pStub = pRecord->objectId().stub();
  // An index not yet built needs no update, as build() reads the present names. The entry is added
  // again only if it was found under the old name, so a record the table does not list cannot slip
  // in.
  if (m_pIndex->built && pStub && m_pIndex->remove(pStub, oldName.iHash()))
    m_pIndex->add(pRecord->m_name, pStub);
}

OdString OdDbSymbolTable::anonymousName(const OdString& prefix)
{
  // Numbers are handed out upwards from the last one given: a drawing of
  // many anonymous blocks does not try every number in use for each.
  std::lock_guard<std::shared_mutex> guard(m_pIndex->lock);
  m_pIndex->build(m_records);
  // A new kind starts at 0. For the prefix "*U" the key is 'U' and the first candidate is "*U0".
  int& next = m_pIndex->nextAnonymous[prefix.getAt(1)];
  for (;; ++next)
  {
    const OdString candidate = prefix + OdString().format(L"%d", next);
    const std::vector<OdDbStub*>* stubs = m_pIndex->named(candidate);
    bool taken = false;
    if (stubs)
      for (OdDbStub* pStub : *stubs)
      {
        const OdDbObjectId id(pStub);
        // An erased record does not block its number, and an entry that merely shares the hash is
        // ruled out by comparing names. The counter is not raised on return: the same name is
        // offered again until a record bearing it is in the table.
        taken = taken || (!id.isErased() && recordName(id).iCompare(candidate) == 0);
      }
    if (!taken)
      return candidate;
  }
}

OdDbSymbolTableRecordPtr OdDbSymbolTable::getAt(const OdString& recordName, OdDb::OpenMode openMode,
                                                bool getErasedRecord) const
{
  assertReadEnabled();
  OdDbObjectId id = findRecord(recordName, getErasedRecord);
  return OdDbSymbolTableRecord::cast(id.openObject(openMode, getErasedRecord));
}

OdDbObjectId OdDbSymbolTable::getAt(const OdString& recordName, bool getErasedRecord) const
{
  assertReadEnabled();
  return findRecord(recordName, getErasedRecord);
}

bool OdDbSymbolTable::has(const OdString& recordName) const
{
  assertReadEnabled();
  return !findRecord(recordName, false).isNull();
}

bool OdDbSymbolTable::has(const OdDbObjectId& objectId) const
{
  assertReadEnabled();
  if (objectId.isNull() || objectId.isErased())
    return false;
  // Held alone, not shared, because build() may have to fill the index.
  std::lock_guard<std::shared_mutex> guard(m_pIndex->lock);
  m_pIndex->build(m_records);
  return m_pIndex->holds(objectId);
}

// Checks come first, and the record joins the database and the list last. The record may have no
// owner or have this table as owner already; another owner is refused.
OdDbObjectId OdDbSymbolTable::add(OdDbSymbolTableRecord* pRecord)
{
  if (!pRecord)
    throw OdError(eNullObjectPointer);
  OdRxClass* pClass = recordClass();
  if (pClass && !pRecord->isKindOf(pClass))
    throw OdError_NotThatKindOfClass(pRecord->isA(), pClass);
  OdDbDatabase* pDb = database();
  if (!pDb)
    throw OdError(eNotInDatabase);
  if (pRecord->database() && pRecord->database() != pDb)
    throw OdError(eWrongDatabase);
  if (!pRecord->ownerId().isNull() && pRecord->ownerId() != objectId())
    throw OdError(eAlreadyInDb);
  const bool isBlock = pRecord->isKindOf(OdDbBlockTableRecord::desc());
  const bool isVport = pRecord->isKindOf(OdDbViewportTableRecord::desc());
  OdString name = pRecord->m_name;
  // Exactly two characters with a leading '*' ask for a number: "*d" becomes the prefix "*D" and
  // then, say, "*D3". A longer name such as "*D3" is taken as it is.
  if (isBlock && name.getLength() == 2 && name.getAt(0) == L'*')
  {
    // "*U", "*D", ...: an anonymous block; it gets a unique number.
    OdString prefix = name.left(2);
    prefix.makeUpper();
    name = anonymousName(prefix);
    pRecord->assignName(name);
  }
  OdResult res = OdDbSymbolTableRecord::validateName(name, isBlock || isVport);
  if (res != eOk)
    throw OdError(res, L"Invalid symbol table record name: \"" + name + L"\"");
  if (!isVport && !findRecord(name, false).isNull())
    throw OdError(eDuplicateKey, L"A record named \"" + name + L"\" exists already");
  assertWriteEnabled();
  // The lock is taken after this call; findRecord and anonymousName above have already released
  // theirs.
  const OdDbObjectId id = odDbTakeObject(pDb, pRecord, objectId());
  std::lock_guard<std::shared_mutex> guard(m_pIndex->lock);
  // The index is built before the new id is appended. Built afterwards, it would already contain
  // the record, and the add below would enter it twice.
  m_pIndex->build(m_records);
  // A record that is already listed is not appended a second time.
  if (!m_pIndex->holds(id))
  {
    m_records.append(id);
    m_pIndex->add(name, id.stub());
  }
  return id;
}

OdDbSymbolTableIteratorPtr OdDbSymbolTable::newIterator(bool atBeginning, bool skipDeleted) const
{
  assertReadEnabled();
  OdSmartPtr<SymbolTableIterator> pIter = OdRxObjectImpl<SymbolTableIterator>::createObject();
  pIter->init(m_records, atBeginning, skipDeleted);
  return OdDbSymbolTableIteratorPtr(pIter.get());
}

OdUInt32 OdDbSymbolTable::numRecords(bool countErased) const
{
  OdUInt32 n = 0;
  for (const OdDbObjectId& id : m_records)
    if (countErased || !id.isErased())
      ++n;
  return n;
}

OdResult OdDbSymbolTable::subErase(bool erasing)
{
  // Tables belong to the database for good.
  if (erasing && database())
    return eCannotBeErased;
  return OdDbObject::subErase(erasing);
}

void OdDbSymbolTable::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  odDbWriteOwnedIds(pFiler, m_records);
}

OdResult OdDbSymbolTable::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdDbObjectIdArray records;
  if (!odDbReadOwnedIds(pFiler, records))
    return eInvalidDrawing;
  m_records = records;
  // The index still describes the previous list, so it is emptied here and filled again from the
  // new ids by the next look-up.
  std::lock_guard<std::shared_mutex> guard(m_pIndex->lock);
  m_pIndex->clear();
  return pFiler->filerStatus();
}

void OdDbSymbolTable::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(L"AcDbSymbolTable");
  pFiler->wrInt16(70, static_cast<OdInt16>(numRecords()));
}

OdResult OdDbSymbolTable::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = oddbStartDxfSection(OdDbObject::dxfInFields(pFiler), pFiler, L"AcDbSymbolTable");
  if (res != eOk)
    return res;
  // The count in group 70 is skipped, since the list of ids does not come from it. The first other
  // group is put back for whoever reads next.
  while (!pFiler->atEOF())
  {
    if (pFiler->nextItem() != 70)
    {
      pFiler->pushBackItem();
      break;
    }
  }
  return eOk;
}

// ---------------------------------------------------------------------------
// Registered applications and UCS records.
OdDbRegAppTableRecord::OdDbRegAppTableRecord() {}

void OdDbRegAppTableRecord::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbSymbolTableRecord::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(L"AcDbRegAppTableRecord");
  pFiler->wrName(2, getName());
  pFiler->wrInt16(70, 0);
}

OdResult OdDbRegAppTableRecord::dxfInFields(OdDbDxfFiler* pFiler)
{
  return oddbReadRecordDxf(this, pFiler, L"AcDbRegAppTableRecord", [&](int code) {
    if (code != 70)
      return eNotHandled;
    // The value is read and dropped; dxfOutFields writes 0 here.
    pFiler->rdInt16();
    return eOk;
  });
}

OdDbUCSTableRecord::OdDbUCSTableRecord() : m_xAxis(OdGeVector3d::kXAxis), m_yAxis(OdGeVector3d::kYAxis) {}

ODDB_GET_SET_REF(OdDbUCSTableRecord, OdGePoint3d, origin, setOrigin, m_origin)
ODDB_GET_SET_REF(OdDbUCSTableRecord, OdGeVector3d, xAxis, setXAxis, m_xAxis)
ODDB_GET_SET_REF(OdDbUCSTableRecord, OdGeVector3d, yAxis, setYAxis, m_yAxis)

void OdDbUCSTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbSymbolTableRecord::dwgOutFields(pFiler);
  OdDbDwgFieldsOut{pFiler}(m_origin, m_xAxis, m_yAxis);
}

OdResult OdDbUCSTableRecord::dwgInFields(OdDbDwgFiler* pFiler)
{
  return oddbReadOwnDwgFields(OdDbSymbolTableRecord::dwgInFields(pFiler), pFiler,
                              [&] { OdDbDwgFieldsIn{pFiler}(m_origin, m_xAxis, m_yAxis); });
}

void OdDbUCSTableRecord::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbSymbolTableRecord::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(L"AcDbUCSTableRecord");
  pFiler->wrName(2, m_name);
  pFiler->wrInt16(70, 0);
  pFiler->wrPoint3d(10, m_origin);
  pFiler->wrVector3d(11, m_xAxis);
  pFiler->wrVector3d(12, m_yAxis);
}

OdResult OdDbUCSTableRecord::dxfInFields(OdDbDxfFiler* pFiler)
{
  // Values are gathered in locals and stored once the whole section and the name have been
  // accepted, so a refused record keeps its origin and axes. A group that is absent leaves the
  // present value.
  OdGePoint3d origin = m_origin;
  OdGeVector3d x = m_xAxis, y = m_yAxis;
  OdResult res = oddbReadRecordDxf(this, pFiler, L"AcDbUCSTableRecord", [&](int code) {
    switch (code)
    {
    case 10:
      pFiler->rdPoint3d(origin);
      break;
    case 11:
      pFiler->rdVector3d(x);
      break;
    case 12:
      pFiler->rdVector3d(y);
      break;
    case 70:
      break;
    default:
      return eNotHandled;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  m_origin = origin;
  m_xAxis = x;
  m_yAxis = y;
  return eOk;
}
