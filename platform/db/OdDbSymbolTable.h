#ifndef OD_DB_SYMBOL_TABLE_H
#define OD_DB_SYMBOL_TABLE_H

// Symbol tables: named records owned by their table. Names compare without
// regard to case; a table holds each name once.
//
//   OdDbLayerTablePtr pTable = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
//   OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
//   pLayer->setName(OD_T("Walls"));
//   OdDbObjectId id = pTable->add(pLayer);     // eDuplicateKey when the name exists
//   OdDbObjectId same = pTable->getAt(OD_T("WALLS"));
//
// Names: not empty, at most 255 characters, none of < > / \ " : ; ? * | , = `
// (eInvalidSymbolTableName), no leading or trailing space. Anonymous block
// names start with '*'.
#include "OdDbObject.h"

#include <memory>

class OdDbSymbolTableRecord;
class OdDbSymbolTableIterator;
typedef OdSmartPtr<OdDbSymbolTableRecord> OdDbSymbolTableRecordPtr;
typedef OdSmartPtr<OdDbSymbolTableIterator> OdDbSymbolTableIteratorPtr;

class OdDbSymbolTableRecord : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbSymbolTableRecord);

  OdString getName() const;
  void getName(OdString& name) const { name = getName(); }
  // Checks the name (eInvalidSymbolTableName) and, for a record in a table,
  // its uniqueness (eDuplicateKey); the table is told it changed.
  virtual OdResult setName(const OdString& name);

  // Records of external references: named "xref|name"; such a record is
  // always resolved, as references are bound when they are read.
  bool isDependent() const;
  bool isResolved() const;
  OdDbObjectId xrefBlockId() const;

  ODDB_DECLARE_FILING_OVERRIDES;
  OdDb::DuplicateRecordCloning mergeStyle() const override;

  // Whether a name is allowed for a record (anonymous '*' names for blocks).
  static OdResult validateName(const OdString& name, bool allowAnonymous = false);

protected:
  OdDbSymbolTableRecord();
  // The standard records of a drawing (layer "0", linetypes ByLayer, ByBlock
  // and Continuous, the layout blocks, ...) refuse with eCannotBeErased.
  OdResult subErase(bool erasing) override;
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const override;
  // Opens the owning table for write so that it hears of a change.
  void touchOwnerTable();
  // Takes the name, and tells the table that holds the record.
  void assignName(const OdString& name);

  friend class OdDbSymbolTable;
  OdString m_name;
  OdUInt16 m_recordFlags = 0;
};

class OdDbSymbolTableIterator : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSymbolTableIterator);

  virtual void start(bool atBeginning = true, bool skipDeleted = true) = 0;
  virtual bool done() const = 0;
  virtual OdDbObjectId getRecordId() const = 0;
  virtual OdDbSymbolTableRecordPtr getRecord(OdDb::OpenMode openMode = OdDb::kForRead,
                                             bool openErasedRecord = false) const = 0;
  virtual void step(bool forward = true, bool skipDeleted = true) = 0;
  virtual bool seek(OdDbObjectId id) = 0;
  virtual bool seek(const OdDbSymbolTableRecord* pRecord) = 0;

protected:
  OdDbSymbolTableIterator() = default;
};

class OdDbSymbolTable : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbSymbolTable);

  // The record of that name (erased ones only when asked); null when missing.
  virtual OdDbSymbolTableRecordPtr getAt(const OdString& recordName, OdDb::OpenMode openMode,
                                         bool getErasedRecord = false) const;
  // Its id; null when missing.
  virtual OdDbObjectId getAt(const OdString& recordName, bool getErasedRecord = false) const;
  virtual bool has(const OdString& recordName) const;
  virtual bool has(const OdDbObjectId& objectId) const;
  // Adds a record that is in no table (and makes it database-resident);
  // throws OdError eDuplicateKey for a name in use, eInvalidSymbolTableName
  // for a bad name, eWrongObjectType for a record of another table's class.
  virtual OdDbObjectId add(OdDbSymbolTableRecord* pRecord);
  virtual OdDbSymbolTableIteratorPtr newIterator(bool atBeginning = true, bool skipDeleted = true) const;
  OdUInt32 numRecords(bool countErased = false) const;
  // The class of the records this table holds.
  virtual OdRxClass* recordClass() const;

  ODDB_DECLARE_FILING_OVERRIDES;

  // Internal: the record ids in order (erased ones too).
  const OdDbObjectIdArray& recordIds() const { return m_records; }
  // Internal: the record of a name without opening anything.
  OdDbObjectId findRecord(const OdString& name, bool getErased, const OdDbObject* pExcept = nullptr) const;
  // Internal: the record's name (for the name checks).
  static OdString recordName(const OdDbObjectId& id);
  // Internal: a record of this table was known by oldName until now.
  void recordRenamed(const OdDbSymbolTableRecord* pRecord, const OdString& oldName);

protected:
  OdDbSymbolTable();
  ~OdDbSymbolTable() override;
  OdResult subErase(bool erasing) override;

  OdDbObjectIdArray m_records;

private:
  // The records by name, built on the first look-up; not filed.
  struct NameIndex;
  std::unique_ptr<NameIndex> m_pIndex;
  OdString anonymousName(const OdString& prefix);
};
typedef OdSmartPtr<OdDbSymbolTable> OdDbSymbolTablePtr;

// Declares a table class with its record class; both live in one header.
#define ODDB_DECLARE_SYMBOL_TABLE(TableName)                                                        \
  class TableName : public OdDbSymbolTable                                                          \
  {                                                                                                 \
  public:                                                                                           \
    ODDB_DECLARE_MEMBERS(TableName);                                                                \
    OdRxClass* recordClass() const override;                                                        \
                                                                                                    \
  protected:                                                                                        \
    TableName();                                                                                    \
  };                                                                                                \
  typedef OdSmartPtr<TableName> TableName##Ptr;

#endif
