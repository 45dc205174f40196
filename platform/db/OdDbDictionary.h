#ifndef OD_DB_DICTIONARY_H
#define OD_DB_DICTIONARY_H

// Dictionaries: objects owned under text keys. Keys keep their spelling and
// compare without regard to case; an empty key or one with | * ? < > is
// refused (eInvalidKey). Entries keep the order they were added in.
//
//   OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
//   OdDbObjectId id = pNod->setAt(OD_T("MY_DATA"), pXrecord);
//   OdDbObjectId found = pNod->getAt(OD_T("my_data"));
#include "OdDbObject.h"
#include "OdRxDictionary.h"

class OdDbDictionaryIterator : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbDictionaryIterator);

  virtual OdString name() const = 0;
  virtual OdDbObjectId objectId() const = 0;
  virtual OdDbObjectPtr getObject(OdDb::OpenMode openMode = OdDb::kForRead) = 0;
  virtual bool done() const = 0;
  virtual bool next() = 0;
  virtual bool setPosition(OdDbObjectId objectId) = 0;

protected:
  OdDbDictionaryIterator() = default;
};
typedef OdSmartPtr<OdDbDictionaryIterator> OdDbDictionaryIteratorPtr;

class OdDbDictionary : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbDictionary);

  // The entry opened; null when the key is missing (or the entry erased).
  OdDbObjectPtr getAt(const OdString& key, OdDb::OpenMode openMode) const;
  // Its id; null when missing (pStatus: eOk, eKeyNotFound, eWasErased).
  OdDbObjectId getAt(const OdString& key, OdResult* pStatus = nullptr) const;
  OdString nameAt(const OdDbObjectId& objectId) const;
  bool has(const OdString& key) const;
  bool has(const OdDbObjectId& objectId) const;
  OdUInt32 numEntries() const;
  // Puts an object under the key and returns its id. An object in no
  // database is added to this one; the dictionary owns it. An object already
  // under the key is replaced (and erased). The dictionary must be open for
  // write; throws eInvalidKey for a bad key, eNullObjectPointer for null.
  OdDbObjectId setAt(const OdString& key, OdDbObject* pNewValue);
  // Removes the entry (the object stays, without owner); eKeyNotFound when missing.
  OdResult remove(const OdString& key);
  OdResult remove(const OdString& key, OdDbObjectId& returnId);
  OdResult remove(const OdDbObjectId& objectId);
  // Renames an entry; false when the old key is missing or the new one taken.
  bool setName(const OdString& oldName, const OdString& newName);
  OdDbDictionaryIteratorPtr newIterator(OdRx::DictIterType iterType = OdRx::kDictCollated) const;

  bool isTreatElementsAsHard() const;
  void setTreatElementsAsHard(bool doIt);
  OdDb::DuplicateRecordCloning mergeStyle() const override;
  void setMergeStyle(OdDb::DuplicateRecordCloning mergeStyle);

  // Not empty, at most 2048 characters, none of "|*?<>" or control
  // characters but a leading "*" (an anonymous entry's).
  static bool isValidKey(const OdString& key);

  ODDB_DECLARE_FILING_OVERRIDES;

  struct Entry
  {
    OdString key;
    OdDbObjectId id;
  };
  // Internal: the live entry of a key without opening anything (null when missing).
  OdDbObjectId findEntry(const OdString& key) const;
  // Internal: the entries in order (erased objects too).
  const OdArray<Entry>& entries() const { return m_entries; }

protected:
  OdDbDictionary();
  OdResult subErase(bool erasing) override;
  OdDbObjectPtr subDeepClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const override;
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const override;
  int find(const OdString& key) const;
  int find(const OdDbObjectId& id) const;

  OdArray<Entry> m_entries;
  OdUInt8 m_mergeStyle = OdDb::kDrcIgnore;
  bool m_hard = false;
};
typedef OdSmartPtr<OdDbDictionary> OdDbDictionaryPtr;

// A dictionary with a default entry (the plot style names: "Normal").
class OdDbDictionaryWithDefault : public OdDbDictionary
{
public:
  ODDB_DECLARE_MEMBERS(OdDbDictionaryWithDefault);

  OdDbObjectId defaultId() const;
  void setDefaultId(const OdDbObjectId& id);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbDictionaryWithDefault();

private:
  OdDbObjectId m_defaultId;
};
typedef OdSmartPtr<OdDbDictionaryWithDefault> OdDbDictionaryWithDefaultPtr;

#endif
