/*
 * Keeps an ordered list of key/id pairs and files it to DWG and DXF, along with a variant that
 * carries one extra id as its default. Lookups scan m_entries through the two find() overloads,
 * which getters, insertion, removal and renaming build on. Erasing an object leaves its entry in
 * the list, so code that wants live entries tests isErased() itself, and an unerased object shows
 * up again under its old key. Both readers gather into local variables and assign the members
 * after their loop. The variant files the base part first and its own id after it, in both
 * directions.
 */
#include "OdDbDictionary.h"

#include "OdDbAccessors.h"
#include "OdDbDatabase.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <algorithm>
#include <vector>

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbDictionaryIterator, OdRxObject)
ODRX_DEFINE_MEMBERS_EX(OdDbDictionary, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("DICTIONARY"), ODDB_STANDARD_APP_NAME)
ODRX_DEFINE_MEMBERS_EX(OdDbDictionaryWithDefault, OdDbDictionary, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("ACDBDICTIONARYWDFLT"), ODDB_STANDARD_APP_NAME)

namespace
{
// Walks a private copy of the live entries, so later changes to the dictionary neither move nor
// invalidate the iterator. It also won't see them: an object erased after init() is still listed.
class DictionaryIterator : public OdDbDictionaryIterator
{
public:
  void init(const OdArray<OdDbDictionary::Entry>& entries, OdRx::DictIterType type)
  {
    for (const OdDbDictionary::Entry& e : entries)
      if (!e.id.isErased())
        m_entries.push_back(e);
    // Any type other than sorted or reversed keeps the dictionary's own order. The sort ignores
    // case just as key lookup does, and being stable it leaves keys that compare equal in entry
    // order.
    if (type == OdRx::kDictSorted)
      std::stable_sort(m_entries.begin(), m_entries.end(),
                       [](const OdDbDictionary::Entry& a, const OdDbDictionary::Entry& b) {
                         return a.key.iCompare(b.key) < 0;
                       });
    else if (type == OdRx::kDictReversed)
      std::reverse(m_entries.begin(), m_entries.end());
  }
  // Past the end this gives an empty name, and objectId() a null id, instead of indexing out of
  // range.
  OdString name() const override { return done() ? OdString() : m_entries[m_pos].key; }
  OdDbObjectId objectId() const override { return done() ? OdDbObjectId() : m_entries[m_pos].id; }
  OdDbObjectPtr getObject(OdDb::OpenMode openMode) override { return objectId().openObject(openMode); }
  bool done() const override { return m_pos >= m_entries.size(); }
  // Returns whether there is a current entry after the step, so calling it again at the end stays
  // false and doesn't advance m_pos further.
  bool next() override
  {
    if (!done())
      ++m_pos;
    return !done();
  }
  // When the id isn't in the copied list the current position is left as it was.
  bool setPosition(OdDbObjectId objectId) override
  {
    for (size_t i = 0; i < m_entries.size(); ++i)
      if (m_entries[i].id == objectId)
      {
        m_pos = i;
        return true;
      }
    return false;
  }

private:
  std::vector<OdDbDictionary::Entry> m_entries;
  size_t m_pos = 0;
};
}

OdDbDictionary::OdDbDictionary() {}

bool OdDbDictionary::isValidKey(const OdString& key)
{
  if (key.isEmpty() || key.getLength() > 2048)
    return false;
  // A leading "*" marks an anonymous entry ("*A1", as setAt("*") names one).
  const int from = key.getAt(0) == L'*' && key.getLength() > 1 ? 1 : 0;
  for (int i = from; i < key.getLength(); ++i)
  {
    OdChar c = key.getAt(i);
    // The control character test has to come first: wcschr() given a zero character would match
    // the terminator of the list.
    if (c < 0x20 || wcschr(L"|*?<>", c))
      return false;
  }
  return true;
}

// With an erased "Abc" at 0 and a live "ABC" at 3 the result is 3; with only the erased one it is
// 0. Callers that need a live entry must therefore test isErased() on the result as well as for
// -1.
int OdDbDictionary::find(const OdString& key) const
{
  // An erased entry counts only when no live one has the key.
  int erased = -1;
  for (unsigned int i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].key.iCompare(key) == 0)
    {
      if (!m_entries[i].id.isErased())
        return static_cast<int>(i);
      if (erased < 0)
        erased = static_cast<int>(i);
    }
  return erased;
}

// Unlike the search by key this doesn't look at the erased state, so an erased object's entry is
// found too.
int OdDbDictionary::find(const OdDbObjectId& id) const
{
  for (unsigned int i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].id == id)
      return static_cast<int>(i);
  return -1;
}

// Same answer as getAt() by key, but without asserting that the dictionary is open for read and
// without telling a missing key from an erased object.
OdDbObjectId OdDbDictionary::findEntry(const OdString& key) const
{
  int i = find(key);
  if (i < 0 || m_entries[static_cast<unsigned int>(i)].id.isErased())
    return OdDbObjectId();
  return m_entries[static_cast<unsigned int>(i)].id;
}

OdDbObjectPtr OdDbDictionary::getAt(const OdString& key, OdDb::OpenMode openMode) const
{
  OdDbObjectId id = getAt(key);
  return id.isNull() ? OdDbObjectPtr() : id.openObject(openMode);
}

// Tells eWasErased from eKeyNotFound, which works because find() still reports an erased entry
// when no live one has the key.
OdDbObjectId OdDbDictionary::getAt(const OdString& key, OdResult* pStatus) const
{
  assertReadEnabled();
  int i = find(key);
  if (i < 0)
  {
    if (pStatus)
      *pStatus = eKeyNotFound;
    return OdDbObjectId();
  }
  const OdDbObjectId& id = m_entries[static_cast<unsigned int>(i)].id;
  if (id.isErased())
  {
    if (pStatus)
      *pStatus = eWasErased;
    return OdDbObjectId();
  }
  if (pStatus)
    *pStatus = eOk;
  return id;
}

OdString OdDbDictionary::nameAt(const OdDbObjectId& objectId) const
{
  int i = find(objectId);
  return i < 0 ? OdString() : m_entries[static_cast<unsigned int>(i)].key;
}

bool OdDbDictionary::has(const OdString& key) const { return !getAt(key).isNull(); }

bool OdDbDictionary::has(const OdDbObjectId& objectId) const
{
  assertReadEnabled();
  // The erased test is needed because find() by id also matches entries whose object is erased.
  return !objectId.isErased() && find(objectId) >= 0;
}

// Can be smaller than entries().size(), which counts erased objects too.
OdUInt32 OdDbDictionary::numEntries() const
{
  assertReadEnabled();
  OdUInt32 n = 0;
  for (const Entry& e : m_entries)
    if (!e.id.isErased())
      ++n;
  return n;
}

// All checks run before the object is taken into the database, so a refused call leaves the list
// as it was. A new key goes to the end of the list, while a known key keeps its position.
OdDbObjectId OdDbDictionary::setAt(const OdString& requestedKey, OdDbObject* pNewValue)
{
  if (!pNewValue)
    throw OdError(eNullObjectPointer);
  // "*" asks for an anonymous entry: the first free key "*A1", "*A2", ...
  OdString key = requestedKey;
  if (key == OD_T("*"))
  {
    for (int n = 1;; ++n)
    {
      key.format(OD_T("*A%d"), n);
      // find() also reports erased entries, so the name of an erased anonymous entry isn't handed
      // out again: with "*A1" erased and "*A2" live the next key is "*A3".
      if (find(key) < 0)
        break;
    }
  }
  else if (!isValidKey(key))
    throw OdError(eInvalidKey, L"Invalid dictionary key: \"" + key + L"\"");
  OdDbDatabase* pDb = database();
  if (!pDb)
    throw OdError(eNotInDatabase);
  if (pNewValue->database() && pNewValue->database() != pDb)
    throw OdError(eWrongDatabase);
  assertWriteEnabled();
  int i = find(key);
  // Setting the same object under its own key must stop here, or the replacement below would erase
  // the very object being set. The entry keeps its old spelling in that case.
  if (i >= 0 && m_entries[static_cast<unsigned int>(i)].id == pNewValue->objectId() && !pNewValue->objectId().isNull())
    return pNewValue->objectId();
  const OdDbObjectId id = odDbTakeObject(pDb, pNewValue, objectId());
  if (i >= 0)
  {
    Entry& e = m_entries[static_cast<unsigned int>(i)];
    OdDbObjectPtr pOld = e.id.openObject(OdDb::kForWrite);
    if (!pOld.isNull())
      pOld->erase();
    // The slot is reused even if its old object was already erased. The key is stored again
    // because the new spelling may differ in case.
    e.id = id;
    e.key = key;
  }
  else
  {
    // An object already listed under another key is moved, not listed twice: setting the object of
    // "X" under the new key "Y" drops "X" and appends "Y" at the end.
    int existing = find(id);
    if (existing >= 0)
      m_entries.removeAt(static_cast<unsigned int>(existing));
    m_entries.append(Entry{key, id});
  }
  return id;
}

OdResult OdDbDictionary::remove(const OdString& key)
{
  OdDbObjectId id;
  return remove(key, id);
}

// An entry whose object is erased counts as missing here, whereas removal by id takes it out.
// returnId is written only when a live entry was found.
OdResult OdDbDictionary::remove(const OdString& key, OdDbObjectId& returnId)
{
  assertReadEnabled();
  int i = find(key);
  if (i < 0 || m_entries[static_cast<unsigned int>(i)].id.isErased())
    return eKeyNotFound;
  returnId = m_entries[static_cast<unsigned int>(i)].id;
  return remove(returnId);
}

OdResult OdDbDictionary::remove(const OdDbObjectId& objectId)
{
  int i = find(objectId);
  if (i < 0)
    return eKeyNotFound;
  assertWriteEnabled();
  m_entries.removeAt(static_cast<unsigned int>(i));
  // Opened even if erased, so that its owner is cleared as well. The owner is compared first
  // because an entry may merely point at an object that belongs elsewhere, and that ownership must
  // survive.
  OdDbObjectPtr pObj = objectId.openObject(OdDb::kForWrite, true);
  if (!pObj.isNull() && pObj->ownerId() == this->objectId())
    pObj->setOwnerId(OdDbObjectId());
  return eOk;
}

bool OdDbDictionary::setName(const OdString& oldName, const OdString& newName)
{
  if (!isValidKey(newName))
    return false;
  int i = find(oldName);
  if (i < 0 || m_entries[static_cast<unsigned int>(i)].id.isErased())
    return false;
  int other = find(newName);
  // The test against i allows a change of case alone, such as "abc" to "ABC", where both searches
  // find the same entry. An erased entry holding the new name doesn't block it, since find()
  // prefers the live one.
  if (other >= 0 && other != i && !m_entries[static_cast<unsigned int>(other)].id.isErased())
    return false;
  assertWriteEnabled();
  m_entries[static_cast<unsigned int>(i)].key = newName;
  return true;
}

OdDbDictionaryIteratorPtr OdDbDictionary::newIterator(OdRx::DictIterType iterType) const
{
  assertReadEnabled();
  OdSmartPtr<DictionaryIterator> pIter = OdRxObjectImpl<DictionaryIterator>::createObject();
  pIter->init(m_entries, iterType);
  return OdDbDictionaryIteratorPtr(pIter.get());
}

ODDB_GET(OdDbDictionary, bool, isTreatElementsAsHard, m_hard)

ODDB_SET(OdDbDictionary, bool, setTreatElementsAsHard, m_hard)

OdDb::DuplicateRecordCloning OdDbDictionary::mergeStyle() const
{
  return static_cast<OdDb::DuplicateRecordCloning>(m_mergeStyle);
}

void OdDbDictionary::setMergeStyle(OdDb::DuplicateRecordCloning mergeStyle)
{
  assertWriteEnabled();
  m_mergeStyle = static_cast<OdUInt8>(mergeStyle);
}

OdResult OdDbDictionary::subErase(bool erasing)
{
  OdResult res = OdDbObject::subErase(erasing);
  if (res != eOk)
    return res;
  if (erasing && database() && objectId() == database()->getNamedObjectsDictionaryId())
    return eCannotBeErased;
  // Erasing and unerasing both pass down to the children, which is possible because their entries
  // stay in the list. Objects must be opened even when erased for unerasing to reach them. Those
  // owned elsewhere, or already in the wanted state, are left alone.
  for (const Entry& e : m_entries)
  {
    OdDbObjectPtr pObj = e.id.openObject(OdDb::kForWrite, true);
    if (!pObj.isNull() && pObj->ownerId() == objectId() && pObj->isErased() != erasing)
      pObj->erase(erasing);
  }
  return eOk;
}

void OdDbDictionary::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrUInt8(m_mergeStyle);
  pFiler->wrBool(m_hard);
  // Only a file drops erased entries; other filers get them all, so what they restore still knows
  // entries that may be unerased. Of three entries with one erased, a file gets a count of 2 and
  // any other filer 3.
  const bool skipErased = pFiler->filerType() == OdDb::kFileFiler;
  OdInt32 n = 0;
  // This condition must match the one in the writing loop, because the reader takes exactly n
  // entries.
  for (const Entry& e : m_entries)
    if (!skipErased || !e.id.isErased())
      ++n;
  pFiler->wrInt32(n);
  for (const Entry& e : m_entries)
  {
    if (skipErased && e.id.isErased())
      continue;
    pFiler->wrString(e.key);
    OdDbObject* pObj = odDbObjectOf(e.id);
    // Entries owned elsewhere are only pointed at.
    if (pObj && pObj->ownerId() != objectId())
    {
      // The byte tells the reader which kind of id follows: 0 soft pointer, 1 hard ownership, 2
      // soft ownership. dwgInFields() must know each value written here.
      pFiler->wrUInt8(0);
      pFiler->wrSoftPointerId(e.id);
    }
    else if (m_hard)
    {
      pFiler->wrUInt8(1);
      pFiler->wrHardOwnershipId(e.id);
    }
    else
    {
      pFiler->wrUInt8(2);
      pFiler->wrSoftOwnershipId(e.id);
    }
  }
}

OdResult OdDbDictionary::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  const OdUInt8 merge = odDbCheckedMergeStyle(pFiler->rdUInt8());
  bool hard = pFiler->rdBool();
  OdInt32 n = pFiler->rdInt32();
  if (n < 0)
    return eInvalidDrawing;
  // Collected apart from m_entries, so a bad kind byte halfway through returns with the old list,
  // merge style and hard flag intact.
  OdArray<Entry> entries;
  entries.reserve(odDbReserveForCount(n));
  for (OdInt32 i = 0; i < n; ++i)
  {
    Entry e;
    e.key = pFiler->rdString();
    OdUInt8 kind = pFiler->rdUInt8();
    if (kind == 0)
      e.id = pFiler->rdSoftPointerId();
    else if (kind == 1)
      e.id = pFiler->rdHardOwnershipId();
    else if (kind == 2)
      e.id = pFiler->rdSoftOwnershipId();
    else
      return eInvalidDrawing;
    // A null id is dropped only after its key, kind and id have been read, which keeps the filer
    // in step for the next entry.
    if (!e.id.isNull())
      entries.append(e);
  }
  m_mergeStyle = merge;
  m_hard = hard;
  m_entries = entries;
  return pFiler->filerStatus();
}

void OdDbDictionary::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(L"AcDbDictionary");
  pFiler->wrBool(280, m_hard);
  pFiler->wrInt16(281, m_mergeStyle);
  for (const Entry& e : m_entries)
  {
    if (e.id.isErased())
      continue;
    pFiler->wrString(3, e.key);
    // One code serves the whole dictionary, depending on m_hard; unlike DWG, nothing here marks an
    // entry as owned elsewhere.
    pFiler->wrObjectId(m_hard ? 360 : 350, e.id);
  }
}

OdResult OdDbDictionary::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = oddbStartDxfSection(OdDbObject::dxfInFields(pFiler), pFiler, L"AcDbDictionary");
  if (res != eOk)
    return res;
  // Starting from the current values means that a missing 280 or 281 group leaves that setting
  // unchanged.
  bool hard = m_hard;
  OdUInt8 merge = m_mergeStyle;
  OdArray<Entry> entries;
  bool sawEntries = false, done = false;
  OdString key;
  bool keyed = false;
  while (!done && !pFiler->atEOF())
  {
    switch (pFiler->nextItem())
    {
    case 280:
      hard = pFiler->rdBool();
      break;
    case 281:
      merge = odDbCheckedMergeStyle(pFiler->rdInt16());
      break;
    case 3:
      key = pFiler->rdString();
      if (!isValidKey(key))
        return eInvalidKey;
      keyed = true;
      break;
    case 350:
    case 360:
    {
      // An entry is its key and the id after it; an id without a key of its
      // own names nothing that could be written back, and is passed over.
      OdDbObjectId id = pFiler->rdObjectId();
      if (!id.isNull() && keyed)
        entries.append(Entry{key, id});
      // A key serves one id only: the groups 3 "A", 350 x, 350 y give the single entry "A" with x.
      keyed = false;
      sawEntries = true;
      break;
    }
    default:
      // The first unknown group ends this section and is put back, so that a derived class can go
      // on reading from it.
      pFiler->pushBackItem();
      done = true;
      break;
    }
  }
  m_hard = hard;
  m_mergeStyle = merge;
  // Without any id group the present list is kept instead of being emptied.
  if (sawEntries)
    m_entries = entries;
  return eOk;
}

// ---------------------------------------------------------------------------
OdDbDictionaryWithDefault::OdDbDictionaryWithDefault() {}

ODDB_GET(OdDbDictionaryWithDefault, OdDbObjectId, defaultId, m_defaultId)

ODDB_SET(OdDbDictionaryWithDefault, const OdDbObjectId&, setDefaultId, m_defaultId)

void OdDbDictionaryWithDefault::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbDictionary::dwgOutFields(pFiler);
  pFiler->wrHardPointerId(m_defaultId);
}

OdResult OdDbDictionaryWithDefault::dwgInFields(OdDbDwgFiler* pFiler)
{
  // The id has to be read straight after the base fields, where dwgOutFields() put it.
  return oddbReadOwnDwgFields(OdDbDictionary::dwgInFields(pFiler), pFiler, [&] {
    m_defaultId = pFiler->rdHardPointerId();
  });
}

void OdDbDictionaryWithDefault::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbDictionary::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(L"AcDbDictionaryWithDefault");
  pFiler->wrObjectId(340, m_defaultId);
}

OdResult OdDbDictionaryWithDefault::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbDictionary::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // Data without this subclass section is accepted, and m_defaultId then keeps its value.
  if (!pFiler->atSubclassData(L"AcDbDictionaryWithDefault"))
    return eOk;
  if (!pFiler->atEOF() && pFiler->nextItem() == 340)
    m_defaultId = pFiler->rdObjectId();
  else
    pFiler->pushBackItem();
  return eOk;
}
