#ifndef OD_DB_GROUP_H
#define OD_DB_GROUP_H

// A named, ordered set of entities of one database, kept in the group
// dictionary (ACAD_GROUP). The entity ids are filed as hard pointers, so
// they survive save and open, undo, and clones (where they are translated
// to the cloned entities). Erased entities are left out of the answers.
#include "OdDbEntity.h"

class OdDbGroup : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbGroup);

  // The key in the group dictionary when the group is in it, else the name set.
  OdString name() const;
  // Renames the entry of the owning dictionary too (eDuplicateKey when taken).
  OdResult setName(const OdString& name);
  OdString description() const;
  void setDescription(const OdString& description);
  bool isAnonymous() const;
  void setAnonymous();
  void setAnonymous(bool anonymous);
  bool isSelectable() const;
  void setSelectable(bool selectable);
  bool isNotAccessible() const { return false; }

  // Entities: only of the group's database (eWrongDatabase: eInvalidInput),
  // each once (eDuplicateKey), not null (eNullObjectId).
  OdResult append(const OdDbObjectId& id);
  OdResult append(const OdDbObjectIdArray& ids);
  OdResult prepend(const OdDbObjectId& id);
  OdResult insertAt(OdUInt32 index, const OdDbObjectId& id);
  OdResult remove(const OdDbObjectId& id);
  OdResult remove(const OdDbObjectIdArray& ids);
  OdResult removeAt(OdUInt32 index);
  OdResult replace(const OdDbObjectId& oldId, const OdDbObjectId& newId);
  // Moves numItems entries from fromIndex to toIndex (indices of the list
  // before the move); eInvalidIndex when out of range.
  OdResult transfer(OdUInt32 fromIndex, OdUInt32 toIndex, OdUInt32 numItems);
  void clear();
  void reverse();
  bool has(const OdDbEntity* pEntity) const;
  bool has(const OdDbObjectId& id) const;
  OdUInt32 numEntities() const;
  OdUInt32 allEntityIds(OdDbObjectIdArray& ids) const;
  // Index of an entity in the list; eKeyNotFound when it is not there.
  OdResult getIndex(const OdDbObjectId& id, OdUInt32& index) const;

  // Properties of all entities of the group (each opened for write).
  OdResult setColorIndex(OdUInt16 colorIndex);
  OdResult setLayer(const OdString& layerName);
  OdResult setVisibility(OdDb::Visibility visibility);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbGroup();
  OdResult checkNewId(const OdDbObjectId& id) const;
  // Erasing the group takes it off its entities' reactors; unerasing puts it back.
  OdResult subErase(bool erasing) override;

private:
  OdDbObjectIdArray liveIds() const;
  // A group in a drawing is a persistent reactor of each of its entities.
  void link(const OdDbObjectId& id, bool member) const;

  OdString m_name;
  OdString m_description;
  OdDbObjectIdArray m_ids;
  bool m_anonymous = false;
  bool m_selectable = true;
};
typedef OdSmartPtr<OdDbGroup> OdDbGroupPtr;

#endif
