#ifndef OD_DB_ID_MAPPING_H
#define OD_DB_ID_MAPPING_H

// The map from source ids to clone ids of a deep or wblock clone.
//
//   OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
//   pMap->setDestDb(pDestDb);
//   pSourceDb->wblockCloneObjects(ids, pDestDb->getModelSpaceId(), *pMap, OdDb::kDrcIgnore);
//   OdDbIdPair pair(sourceId);
//   if (pMap->compute(pair) && pair.isCloned()) ... pair.value() ...
#include "OdDb.h"
#include "OdDbObjectId.h"
#include "OdRxObject.h"

class OdDbDatabase;

class OdDbIdPair
{
public:
  OdDbIdPair() = default;
  OdDbIdPair(const OdDbObjectId& key) : m_key(key) {}
  OdDbIdPair(const OdDbObjectId& key, const OdDbObjectId& value, bool isCloned, bool isPrimary = false,
             bool isOwnerXlated = true)
    : m_key(key), m_value(value), m_isCloned(isCloned), m_isPrimary(isPrimary), m_isOwnerXlated(isOwnerXlated)
  {
  }

  OdDbObjectId key() const { return m_key; }
  OdDbObjectId value() const { return m_value; }
  bool isCloned() const { return m_isCloned; }
  bool isPrimary() const { return m_isPrimary; }
  bool isOwnerXlated() const { return m_isOwnerXlated; }
  OdDbIdPair& setKey(const OdDbObjectId& key) { m_key = key; return *this; }
  OdDbIdPair& setValue(const OdDbObjectId& value) { m_value = value; return *this; }
  OdDbIdPair& setIsCloned(bool isCloned) { m_isCloned = isCloned; return *this; }
  OdDbIdPair& setIsPrimary(bool isPrimary) { m_isPrimary = isPrimary; return *this; }
  OdDbIdPair& setIsOwnerXlated(bool isOwnerXlated) { m_isOwnerXlated = isOwnerXlated; return *this; }

private:
  OdDbObjectId m_key;
  OdDbObjectId m_value;
  bool m_isCloned = false;
  bool m_isPrimary = false;
  bool m_isOwnerXlated = true;
};

class OdDbIdMappingIter : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbIdMappingIter);
  virtual void start() = 0;
  virtual void getMap(OdDbIdPair& idPair) = 0;
  virtual void next() = 0;
  virtual bool done() = 0;
};
typedef OdSmartPtr<OdDbIdMappingIter> OdDbIdMappingIterPtr;

class OdDbIdMapping;
typedef OdSmartPtr<OdDbIdMapping> OdDbIdMappingPtr;

class OdDbIdMapping : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbIdMapping);

  // Adds or replaces the pair of idPair.key().
  virtual void assign(const OdDbIdPair& idPair) = 0;
  // Fills idPair from the pair of idPair.key(); false when there is none.
  virtual bool compute(OdDbIdPair& idPair) const = 0;
  virtual bool del(const OdDbObjectId& key) = 0;
  // Pairs in the order they were assigned.
  virtual OdDbIdMappingIterPtr newIterator() = 0;

  virtual OdDbDatabase* destDb() const = 0;
  virtual void setDestDb(OdDbDatabase* pDb) = 0;
  virtual OdDbDatabase* origDb() const = 0;
  virtual void setOrigDb(OdDbDatabase* pDb) = 0;
  virtual OdDb::DeepCloneType deepCloneContext() const = 0;
  virtual void setDeepCloneContext(OdDb::DeepCloneType context) = 0;
  virtual OdDb::DuplicateRecordCloning duplicateRecordCloning() const = 0;
  virtual void setDuplicateRecordCloning(OdDb::DuplicateRecordCloning drc) = 0;

protected:
  OdDbIdMapping() = default;
};

#endif
