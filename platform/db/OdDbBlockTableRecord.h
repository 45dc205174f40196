#ifndef OD_DB_BLOCK_TABLE_RECORD_H
#define OD_DB_BLOCK_TABLE_RECORD_H

// A block: its entities (owned, in order), base point, and the flags of
// layouts, anonymous blocks and external references. "*Model_Space" and
// "*Paper_Space..." are the layout blocks.
#include "OdDbBlockTable.h"
#include "OdDbObjectIterator.h"
#include "OdGeExtents3d.h"
#include "OdGePoint3d.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

class OdDbEntity;
class OdDbBlockTableRecord;
typedef OdSmartPtr<OdDbBlockTableRecord> OdDbBlockTableRecordPtr;

class OdDbBlockTableRecord : public OdDbSymbolTableRecord
{
public:
  ODDB_DECLARE_MEMBERS(OdDbBlockTableRecord);

  enum BlockScaling
  {
    kAny = 0,
    kUniform = 1
  };

  // Appends an entity that is in no database (it becomes resident, owned by
  // this block) or one of this database without owner. The block must be
  // open for write (and in a database).
  OdDbObjectId appendOdDbEntity(OdDbEntity* pEntity);
  // Moves entities of this database from their owners (a block, or any other
  // object that holds them) to the end of this block; each keeps its id.
  // Null, erased, foreign or non-entity ids refuse the whole move and nothing
  // changes; an entity this block owns already stays where it is. The block
  // must be open for write.
  OdResult assumeOwnershipOf(const OdDbObjectIdArray& entityIds);
  OdDbObjectIteratorPtr newIterator(bool atBeginning = true, bool skipErased = true, bool sorted = false) const;
  // Entity ids in order (erased ones too).
  const OdDbObjectIdArray& entityIds() const { return m_entities; }
  // Whether the list of entities holds the id: through an index once the
  // list is long, so that appending clones one by one does not walk it.
  bool listsEntity(const OdDbObjectId& id) const;
  OdUInt32 numEntities(bool countErased = false) const;

  // The block references that insert this block (not erased, naming it).
  OdResult getBlockReferenceIds(OdDbObjectIdArray& ids, bool bDirectOnly = true, bool bForceValidity = false) const;
  // Kept by the block references themselves when they change their block.
  // The list is derived: drawings and clones do not carry it (a block read
  // from a drawing finds its references when first asked); undo and copies do.
  void addBlockReferenceId(const OdDbObjectId& refId);
  void removeBlockReferenceId(const OdDbObjectId& refId);
  // Internal (readers): records new references of this block that were
  // never closed, in their order, as each one's close records it: count
  // ids, each stride bytes after the one before.
  void addNewBlockReferences(const OdDbObjectId* pFirst, size_t count, size_t stride);

  bool isLayout() const;
  OdDbObjectId getLayoutId() const;
  void setLayoutId(const OdDbObjectId& layoutId);
  OdGePoint3d origin() const;
  void setOrigin(const OdGePoint3d& origin);
  bool isAnonymous() const;
  void setIsAnonymous(bool isAnonymous);
  bool isFromExternalReference() const;
  bool isFromOverlayReference() const;
  void setIsFromOverlayReference(bool isOverlay);
  bool isUnloaded() const;
  OdString pathName() const;
  // A non-empty path makes the block an external reference.
  void setPathName(const OdString& pathName);
  OdString comments() const;
  void setComments(const OdString& comments);
  bool hasAttributeDefinitions() const;
  void setHasAttributeDefinitions(bool has);
  bool explodable() const;
  void setExplodable(bool explodable);
  BlockScaling blockScaling() const;
  void setBlockScaling(BlockScaling blockScaling);
  OdDb::UnitsValue blockInsertUnits() const;
  void setBlockInsertUnits(OdDb::UnitsValue units);
  // Union of the entities' extents (eInvalidExtents when none has extents).
  OdResult getGeomExtents(OdGeExtents3d& extents) const;
  // The sort-entities table in the extension dictionary ("ACAD_SORTENTS"),
  // made by its class when asked and missing (null when the class is not loaded).
  OdDbObjectPtr getSortentsTable(bool createIfNotFound = false);
  // Preview icon bytes of the block (may be empty).
  void setPreviewIcon(const OdBinaryData& data);
  OdBinaryData getPreviewIcon() const;
  bool hasPreviewIcon() const;

  OdResult setName(const OdString& name) override;
  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbBlockTableRecord();
  OdResult subErase(bool erasing) override;
  OdDbObjectPtr subDeepClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const override;

private:
  // Fills the lists of the database's blocks that were read from a drawing.
  static void findReferencesOfReadBlocks(OdDbDatabase* pDb);
  // Whether the list of references holds the id: through an index of their
  // places once the list is long, so that adding or removing a reference does
  // not walk all the others. A reference removed through the index leaves an
  // empty entry in its place (the others keep their order), dropped once they
  // are half the list.
  bool listsReference(const OdDbObjectId& refId) const;
  void indexReferences() const;
  void dropEmptyReferences();
  void referencesReplaced() { m_referenceIndex.reset(); }
  // Keep the entity index, when there is one, in step with the list.
  void entityListed(const OdDbObjectId& id);
  void entitiesReplaced() { m_entityIndex.reset(); }

  friend class OdDbDatabaseImpl;
  friend class OdDbObjectOpener;
  friend class OdDbDatabase;
  OdDbObjectIdArray m_entities;
  OdDbObjectIdArray m_references;
  mutable std::unique_ptr<std::unordered_map<OdDbStub*, unsigned int>> m_referenceIndex;
  unsigned int m_emptyReferences = 0;
  mutable std::unique_ptr<std::unordered_set<OdDbStub*>> m_entityIndex;
  OdDbObjectId m_layoutId;
  OdGePoint3d m_origin;
  OdString m_pathName;
  OdString m_comments;
  OdBinaryData m_previewIcon;
  OdUInt16 m_blockFlags = 0;
  OdInt16 m_insertUnits = 0;
  bool m_referencesPending = false;  // read from a drawing, references not yet found
};

#endif
