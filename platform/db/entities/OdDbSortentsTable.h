#ifndef OD_DB_SORTENTS_TABLE_H
#define OD_DB_SORTENTS_TABLE_H

// The draw order of a block's entities, kept in the block's extension
// dictionary under "ACAD_SORTENTS" (OdDbBlockTableRecord::getSortentsTable).
// Entities the table has not placed are drawn in block order, the ones
// appended later on top. Moves take ids of entities of the block
// (eInvalidInput otherwise) and keep their relative order.
#include "OdDbObject.h"

class OdDbSortentsTable : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbSortentsTable);

  // The block whose entities are ordered (the owner of the owning
  // extension dictionary unless set).
  OdDbObjectId blockId() const;
  void setBlockId(const OdDbObjectId& blockId);

  OdResult moveToTop(const OdDbObjectIdArray& entityIds);
  OdResult moveToBottom(const OdDbObjectIdArray& entityIds);
  // Directly above / below the target, which must not be moved itself.
  OdResult moveAbove(const OdDbObjectIdArray& entityIds, const OdDbObjectId& targetId);
  OdResult moveBelow(const OdDbObjectIdArray& entityIds, const OdDbObjectId& targetId);
  OdResult swapOrder(const OdDbObjectId& id1, const OdDbObjectId& id2);
  // All (not erased) entities of the block, first drawn first.
  OdResult getFullDrawOrder(OdDbObjectIdArray& entityIds, OdUInt8 honorSortentsBitmask = 0xFF) const;
  // The given ids sorted by draw order.
  OdResult getRelativeDrawOrder(OdDbObjectIdArray& entityIds, OdUInt8 honorSortentsBitmask = 0xFF) const;
  // Sets the draw order of the given entities to their order in the array,
  // in the places they took together.
  OdResult setRelativeDrawOrder(const OdDbObjectIdArray& entityIds);
  OdResult firstEntityIsDrawnBeforeSecond(const OdDbObjectId& first, const OdDbObjectId& second, bool& result) const;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbSortentsTable();

private:
  // The current full order (the stored order completed from the block).
  OdDbObjectIdArray fullOrder() const;
  // The full order without the ids (rest) and the ids in draw order (taken);
  // eInvalidInput when an id is not one of the block's entities.
  OdResult splitOrder(const OdDbObjectIdArray& ids, OdDbObjectIdArray& rest, OdDbObjectIdArray& taken) const;
  // The ids moved next to the target: just after it (above), or just before
  // it; without a target, to the top (above) or the bottom.
  OdResult moveNextTo(const OdDbObjectIdArray& entityIds, const OdDbObjectId* pTarget, bool above);

  OdDbObjectId m_block;
  OdDbObjectIdArray m_order;
};
typedef OdSmartPtr<OdDbSortentsTable> OdDbSortentsTablePtr;

class OdDbBlockTableRecord;
// The block's entities that are not erased, first drawn first: in the order
// of its sort-entities table when it has one, else in block order.
OdDbObjectIdArray odDbBlockDrawOrder(const OdDbBlockTableRecord* pBlock);

#endif
