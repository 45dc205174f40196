#ifndef KVN_SWIM_POOL_LINKS_H
#define KVN_SWIM_POOL_LINKS_H

// The objects a pool is linked to by id: the patios laid round it as its
// decks and the stairs cut into its inner solid; how they are filed, copied
// and moved with the pool.
#include "IkvnConsole.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbFiler.h"
#include "OdDbObjectId.h"
#include "OdDbSelectionSet.h"
#include "OdGeMatrix3d.h"

class kvnSwimPoolLinks
{
public:
  // A patio is a deck once; false when it was one already or has no id.
  bool addDeck(const OdDbObjectId& id);
  bool removeDeck(const OdDbObjectId& id);
  const OdDbObjectIdArray& decks() const { return m_decks; }
  void addCutEntity(const OdDbObjectId& id);
  void removeCutEntity(const OdDbObjectId& id);
  const OdDbObjectIdArray& cutEntities() const { return m_cutEntities; }
  bool isEmpty() const { return m_decks.isEmpty() && m_cutEntities.isEmpty(); }
  void clear();

  // Asks the console to rebuild every stair that is still there, last first;
  // with drop, the ids that are not, and stairs now linked to another pool,
  // leave the list.
  void invalidateCutEntities(const OdDbObjectId& pool, OdDbDatabase* db, bool drop);
  // Asks the console to rebuild every deck that is still there.
  void invalidateDecks(OdDbDatabase* db) const;
  // Moves the stairs with the pool, last first, as invalidateCutEntities
  // walks them, dropping those gone; a stair the running command moves
  // itself is left to it.
  void transformCutEntities(const OdGeMatrix3d& xform, const OdDbObjectId& pool, const OdDbSelectionSet* selection);
  void transformDecks(const OdGeMatrix3d& xform, const OdDbSelectionSet* selection) const;

  void writeDecks(OdDbDwgFiler* filer) const;
  bool readDecks(OdDbDwgFiler* filer, int version);
  void writeCutEntities(OdDbDwgFiler* filer) const;
  bool readCutEntities(OdDbDwgFiler* filer, int version);
  // A copy inside its drawing is a new element and leaves the links with the
  // pool it was copied from; a copy into another drawing keeps those its
  // translation maps to objects copied along.
  void dropCopied(OdDb::FilerType type);

private:
  OdDbObjectIdArray m_decks;
  OdDbObjectIdArray m_cutEntities;
};

// Links to other objects are soft pointers, so a copy into another drawing
// maps them to what was copied along and drops the rest; an erased object is
// filed as none.
void kvnSwimPoolWriteIds(OdDbDwgFiler* filer, const OdDbObjectIdArray& ids);
// Records before version 9 hold plain handles, which become ids of the
// drawing being read; missing ones become null ids.
bool kvnSwimPoolReadIds(OdDbDwgFiler* filer, OdDbObjectIdArray& ids, int version);
// What kvnSwimPoolLinks::dropCopied does to one list of ids.
void kvnSwimPoolDropCopiedIds(OdDbObjectIdArray& ids, OdDb::FilerType type);

// The working selection of the pool's own drawing (not of the current one).
OdDbSelectionSetPtr kvnSwimPoolEditedSelection(OdDbDatabase* pDb);
// What the running edit moves itself: the command's own transform set, or the
// working selection.
bool kvnSwimPoolMovedByCommand(const OdDbObjectId& id, const OdDbSelectionSet* selection);

// The objects of class T behind the ids take the pool's transform, but for
// those gone and those the running edit moves itself.
template <class T>
void kvnSwimPoolTransformCarried(const OdDbObjectIdArray& ids, const OdGeMatrix3d& xform,
                                 const OdDbSelectionSet* selection)
{
  for (const OdDbObjectId& id : ids)
  {
    if (!id.isValid() || id.isErased() || kvnSwimPoolMovedByCommand(id, selection))
      continue;
    OdSmartPtr<T> object = T::cast(id.openObject(OdDb::kForWrite));
    if (!object.isNull())
      object->transformBy(xform);
  }
}

#endif
