#ifndef OD_DB_SELECTION_SET_H
#define OD_DB_SELECTION_SET_H

// A selection: object ids in the order they were selected, each once.
#include "OdDbObjectId.h"
#include "OdRxObject.h"

#include <unordered_set>

class OdDbSelectionSetIterator : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionSetIterator);

  virtual OdDbObjectId objectId() const = 0;
  virtual bool done() const = 0;
  virtual bool next() = 0;
};
typedef OdSmartPtr<OdDbSelectionSetIterator> OdDbSelectionSetIteratorPtr;

class OdDbSelectionSet : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionSet);

  // A new empty set of objects of pDb (may be null).
  static OdSmartPtr<OdDbSelectionSet> createObject(OdDbDatabase* pDb);

  OdDbDatabase* database() const { return m_pDb; }

  // False (and no change) when the id is null or already a member.
  bool append(const OdDbObjectId& id);
  void append(const OdDbSelectionSet* pSSet);
  // False when it is not a member.
  bool remove(const OdDbObjectId& id);
  bool isMember(const OdDbObjectId& id) const { return m_members.count(id) != 0; }
  OdUInt32 numEntities() const { return m_ids.size(); }
  void clear();
  const OdDbObjectIdArray& objectIdArray() const { return m_ids; }
  // Walks a snapshot of the ids.
  OdDbSelectionSetIteratorPtr newIterator() const;

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbSelectionSet() = default;

private:
  OdDbDatabase* m_pDb = nullptr;
  OdDbObjectIdArray m_ids;
  std::unordered_set<OdDbObjectId> m_members;
};
typedef OdSmartPtr<OdDbSelectionSet> OdDbSelectionSetPtr;

#endif
