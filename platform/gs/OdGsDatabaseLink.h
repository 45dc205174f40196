#ifndef OD_GS_DATABASE_LINK_H
#define OD_GS_DATABASE_LINK_H

// What the graphics system asks of the database its persistent drawables
// live in: opening ids, block contents, owners, the block of a reference,
// the styles of layers and entities, and a watch on a database's changes.
// The graphics system sits below the database and reaches it only through
// this link; the database bridge (OdGs, platform/gs/db) installs it when it
// is loaded. Without one, persistent ids open nothing.
#include "OdCmEntityColor.h"
#include "OdDbTraitEnums.h"
#include "OdGiDrawable.h"

#include <memory>
#include <vector>

class OdGsModelImpl;

// A watch of one database for one model; destroying it stops the watch.
class OdGsDatabaseWatch
{
public:
  virtual ~OdGsDatabaseWatch() = default;
  // Stops passing changes on (the database is going; it may still be walking its reactors).
  virtual void detach() = 0;
};

// How a layer shows what is drawn on it.
struct OdGsLayerTraits
{
  OdCmEntityColor color;
  OdDb::LineWeight lineWeight = OdDb::kLnWt025;
  bool shown = true;  // on and thawed
};

// The colour, lineweight and layer an entity draws nested drawables with.
struct OdGsEntityTraits
{
  OdCmEntityColor color;
  OdDb::LineWeight lineWeight = OdDb::kLnWtByLayer;
  OdDbStub* layer = nullptr;
};

// No destructor runs: a link lives as long as the library that installs it.
class OdGsDatabaseLink
{
public:
  // The drawable of an id, opened for read; null for a null, unknown or
  // (unless openErased) erased id.
  virtual OdGiDrawablePtr open(OdDbStub* id, bool openErased = false) const = 0;
  virtual bool isErased(OdDbStub* id) const = 0;
  // The graphics cache the object of the id keeps (OdGiDrawable::gsNode),
  // read without opening it; null for none.
  virtual OdGsCache* cacheOf(OdDbStub* id) const = 0;
  // The database of an id (null for none).
  virtual OdDbBaseDatabase* database(OdDbStub* id) const = 0;
  virtual OdDbStub* owner(OdDbStub* id) const = 0;
  // A block table record: its entities are drawn one node each.
  virtual bool isBlock(const OdGiDrawable* pDrawable) const = 0;
  // The ids of the block's entities that are not erased, in the block's order.
  virtual void blockContents(const OdGiDrawable* pBlock, std::vector<OdDbStub*>& ids) const = 0;
  virtual bool isBlockReference(const OdGiDrawable* pDrawable) const = 0;
  // The block a reference shows (null for a drawable that is no reference).
  virtual OdDbStub* referencedBlock(const OdGiDrawable* pDrawable) const = 0;
  // A drawable that lives or lived in a database (one without an id has left it).
  virtual bool isDatabaseObject(const OdGiDrawable* pDrawable) const = 0;
  // False when the id is no layer.
  virtual bool layerTraits(OdDbStub* layerId, OdGsLayerTraits& traits) const = 0;
  // False when the id is no entity.
  virtual bool entityTraits(OdDbStub* id, OdGsEntityTraits& traits) const = 0;
  // Passes the database's appends, changes and erases to the model
  // (OdGsModel::onAdded, onModified, onErased) and its end to
  // OdGsModelImpl::databaseGone; null when the database cannot be watched.
  virtual std::unique_ptr<OdGsDatabaseWatch> watch(OdDbBaseDatabase* pDb, OdGsModelImpl* pModel) const = 0;
  // Reading on a worker while the GUI thread waits: from enter(true) to
  // enter(false) on the calling thread, ids open for read without touching
  // their objects' open state, and nothing opens for write.
  virtual void enterSharedReads(bool enter) const { (void)enter; }
  // The object of the id is open for write or new (not closed since it was
  // made): what it shows may still change untold, as a new object tells
  // none of its changes before its first close.
  virtual bool isOpenOrNew(OdDbStub* id) const { (void)id; return false; }

protected:
  ~OdGsDatabaseLink() = default;
};

// The installed link (one that knows no database until the bridge installs its own).
const OdGsDatabaseLink& odgsDatabaseLink();
void odgsSetDatabaseLink(const OdGsDatabaseLink* pLink);

#endif
