// The pool's decks and cut stairs, and the filing of its links by id.
#include "kvnSwimPoolLinks.h"
#include "kvnSiteConsolePost.h"

#include "TFilerBounds.h"
#include "kvnDbPatio.h"
#include "kvnDbStair.h"

#include "IkvnDrawingIdentity.h"

namespace {

// The bytes reckoned for one filed id when a count is tested against what the filer still holds.
constexpr OdUInt64 kFiledHandleBytes = 9;

// True when the listed entity is there but no longer cut into this pool.
bool linkedElsewhere(const OdDbObjectId& id, const OdDbObjectId& pool)
{
  OdDbObjectPtr object = id.openObject(OdDb::kForRead);
  kvnDbStair* stair = object.isNull() ? nullptr : kvnDbStair::cast(object.get()).get();
  // An object that cannot be opened, or is no stair, gives false here: the link is dropped just
  // for a stair that names another pool.
  return stair && stair->getCutEntityObjectId() != pool;
}

// The cheap tests come first, so an id that is null or erased is never opened.
bool goneOrElsewhere(const OdDbObjectId& id, const OdDbObjectId& pool)
{
  return !id.isValid() || id.isErased() || linkedElsewhere(id, pool);
}

// Takes the id out of the list; false when it was not in it.
bool removeFrom(OdDbObjectIdArray& ids, const OdDbObjectId& id)
{
  unsigned index = 0;
  if (!ids.find(id, index))
    return false;
  ids.removeAt(index);
  return true;
}

void queueInvalidate(const OdDbObjectId& id, OdDbDatabase* db) { kvnQueueRebuildOf(id, db); }

} // namespace

bool kvnSwimPoolLinks::addDeck(const OdDbObjectId& id)
{
  if (!id.isValid() || m_decks.contains(id))
    return false;
  m_decks.append(id);
  return true;
}

// False when the patio was not among the decks.
bool kvnSwimPoolLinks::removeDeck(const OdDbObjectId& id) { return removeFrom(m_decks, id); }

void kvnSwimPoolLinks::addCutEntity(const OdDbObjectId& id)
{
  if (id.isValid() && !m_cutEntities.contains(id))
    m_cutEntities.append(id);
}

void kvnSwimPoolLinks::removeCutEntity(const OdDbObjectId& id) { removeFrom(m_cutEntities, id); }

void kvnSwimPoolLinks::clear()
{
  m_decks.clear();
  m_cutEntities.clear();
}

void kvnSwimPoolLinks::invalidateCutEntities(const OdDbObjectId& pool, OdDbDatabase* db, bool drop)
{
  // Walking from the end keeps the indexes still to come valid when an entry is removed.
  for (int i = int(m_cutEntities.size()) - 1; i >= 0; --i)
  {
    const OdDbObjectId id = m_cutEntities[unsigned(i)];
    if (goneOrElsewhere(id, pool))
    {
      // Without drop a dead link is passed over but stays in the list.
      if (drop)
        m_cutEntities.removeAt(unsigned(i));
      continue;
    }
    queueInvalidate(id, db);
  }
}

void kvnSwimPoolLinks::invalidateDecks(OdDbDatabase* db) const
{
  for (const OdDbObjectId& id : m_decks)
    if (id.isValid() && !id.isErased())
      queueInvalidate(id, db);
}

void kvnSwimPoolLinks::transformCutEntities(const OdGeMatrix3d& xform, const OdDbObjectId& pool,
                                            const OdDbSelectionSet* selection)
{
  for (int i = int(m_cutEntities.size()) - 1; i >= 0; --i)
  {
    const OdDbObjectId id = m_cutEntities[unsigned(i)];
    // Unlike invalidateCutEntities, the move has no drop flag: dead links leave the list here in
    // any case.
    if (goneOrElsewhere(id, pool))
    {
      m_cutEntities.removeAt(unsigned(i));
      continue;
    }
    // A stair that the command moves itself would otherwise take the transform twice. It stays
    // linked.
    if (kvnSwimPoolMovedByCommand(id, selection))
      continue;
    OdSmartPtr<kvnDbStair> stair = kvnDbStair::cast(id.openObject(OdDb::kForWrite));
    if (!stair.isNull())
      stair->transformBy(xform);
  }
}

void kvnSwimPoolLinks::transformDecks(const OdGeMatrix3d& xform, const OdDbSelectionSet* selection) const
{
  // The list is const here, so decks that are gone are skipped but not removed.
  kvnSwimPoolTransformCarried<kvnDbPatio>(m_decks, xform, selection);
}

// Decks and stairs have separate calls because they lie at different places in the pool's record.
void kvnSwimPoolLinks::writeDecks(OdDbDwgFiler* filer) const { kvnSwimPoolWriteIds(filer, m_decks); }
bool kvnSwimPoolLinks::readDecks(OdDbDwgFiler* filer, int version)
{
  return kvnSwimPoolReadIds(filer, m_decks, version);
}
void kvnSwimPoolLinks::writeCutEntities(OdDbDwgFiler* filer) const { kvnSwimPoolWriteIds(filer, m_cutEntities); }

bool kvnSwimPoolLinks::readCutEntities(OdDbDwgFiler* filer, int version)
{
  return kvnSwimPoolReadIds(filer, m_cutEntities, version);
}

void kvnSwimPoolLinks::dropCopied(OdDb::FilerType type)
{
  kvnSwimPoolDropCopiedIds(m_decks, type);
  kvnSwimPoolDropCopiedIds(m_cutEntities, type);
}

void kvnSwimPoolWriteIds(OdDbDwgFiler* filer, const OdDbObjectIdArray& ids)
{
  // The count includes erased objects, which are filed as null ids below, so the count and the
  // entries after it agree.
  filer->wrInt32(OdInt32(ids.size()));
  for (const OdDbObjectId& id : ids)
    filer->wrSoftPointerId(id.isErased() ? OdDbObjectId() : id);
}

bool kvnSwimPoolReadIds(OdDbDwgFiler* filer, OdDbObjectIdArray& ids, int version)
{
  const OdInt32 count = filer->rdInt32();
  // The count is tested before the list is cleared and reserved, so a refused one leaves the ids
  // as they were.
  if (!filerHoldsCount(filer, count, kFiledHandleBytes))
    return false;
  OdDbDatabase* db = filer->database();
  ids.clear();
  ids.reserve(unsigned(count));
  for (OdInt32 i = 0; i < count; ++i)
  {
    // The branch has to follow the record's version, not the filer, since both kinds of entry lie
    // behind the same 32-bit count.
    if (version >= 9)
      ids.append(filer->rdSoftPointerId());
    else
    {
      const OdDbHandle handle = filer->rdDbHandle();
      // The false asks for no new id when the handle is unknown. Without a database each handle
      // becomes a null id, and the list keeps its filed length.
      ids.append(db ? db->getOdDbObjectId(handle, false) : OdDbObjectId());
    }
  }
  return true;
}

// Other filer types, such as those for files and undo, leave the list alone. After a translation
// the entries A, null, B become A, B in the same order.
void kvnSwimPoolDropCopiedIds(OdDbObjectIdArray& ids, OdDb::FilerType type)
{
  if (type == OdDb::kDeepCloneFiler)
    ids.clear();
  if (type == OdDb::kIdXlateFiler)
    for (int i = int(ids.size()) - 1; i >= 0; --i)
      if (ids[unsigned(i)].isNull())
        ids.removeAt(unsigned(i));
}

// Gives a null pointer without a console or a database. kvnSwimPoolMovedByCommand accepts that as
// no selection.
OdDbSelectionSetPtr kvnSwimPoolEditedSelection(OdDbDatabase* pDb)
{
  IkvnConsole* console = getConsole();
  return console && pDb ? console->workingSelectionSet(pDb) : OdDbSelectionSetPtr();
}

// Membership in the selection is enough by itself. The console is asked just when the selection
// does not settle it.
bool kvnSwimPoolMovedByCommand(const OdDbObjectId& id, const OdDbSelectionSet* selection)
{
  if (selection && selection->isMember(id))
    return true;
  IkvnConsole* console = getConsole();
  return console && console->commandTransformsObject(id);
}
