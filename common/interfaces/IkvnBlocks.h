#ifndef IKVN_BLOCKS_H
#define IKVN_BLOCKS_H

// Blocks: multi-representation blocks (the 2D view of the active viewport, references
// and definitions, the delayed graphics refresh), external references repaired and
// reloaded, and the walks over every block's entities.
// The application is the provider (kvnFindService<IkvnBlocks>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "kvnBlockWalk.h"
#include "kvnServices.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdGeMatrix3d.h"

#include <QtPlugin>

#include <functional>

class OdDbBlockTableRecord;

#define KVN_BLOCKS_IID "kvn.IBlocks"

class IkvnBlocks
{
public:
  virtual ~IkvnBlocks() = default;

  static constexpr const char* serviceId() { return KVN_BLOCKS_IID; }

  // Redraws a drawing's multi-representation block graphics 200 ms later;
  // nothing happens for a drawing closed meanwhile.
  virtual void scheduleXBlockGraphicsRefresh(OdDbDatabase* pDb) { (void)pDb; }

  // The active viewport shows a 2D representation of multi-representation blocks.
  virtual bool activeViewportShows2D(OdDbDatabase* pDb)
  {
    (void)pDb;
    return false;
  }
  // A block reference or definition of a multi-representation block
  // ("kvnDbXBlock"); the block's entity into pXBlock when given.
  virtual bool isXBlockReference(const OdDbObjectId& referenceId, OdDbEntityPtr* pXBlock = nullptr)
  {
    (void)referenceId; (void)pXBlock;
    return false;
  }
  virtual bool isXBlockDefinition(const OdDbObjectId& recordId, OdDbEntityPtr* pXBlock = nullptr)
  {
    (void)recordId; (void)pXBlock;
    return false;
  }

  void scheduleBlockRefresh(OdDbDatabase* pDb) { scheduleXBlockGraphicsRefresh(pDb); }

  // Repairs and loads every external reference (unloading all first when
  // asked) and takes their materials' definitions into the drawing's own.
  // Makes an unresolved external reference load, looking for its file in the
  // project (the tail from "Models" or "Objects" on); true when it is loaded.
  virtual bool repairExternalReferencePath(OdDbBlockTableRecord* pRecord)
  {
    (void)pRecord;
    return false;
  }
  virtual void reloadExternalReferences(OdDbDatabasePtr pDb, bool unloadFirst)
  {
    (void)pDb; (void)unloadFirst;
  }

  // Every entity of every block (model space first), each block walked on its own.
  virtual void visitAllBlocks(OdDbDatabase* pDb, const std::function<void(OdDbEntity*, bool& stop)>& visitor)
  {
    kvnForEachEntity(pDb, visitor);
  }
  void forEachEntity(OdDbDatabase* pDb, const std::function<void(OdDbEntity*, bool& stop)>& visitor)
  {
    visitAllBlocks(pDb, visitor);
  }
  // One block's entities with their transform, into nested references when asked.
  virtual void walkBlockEntities(const OdDbObjectId& blockId,
                                 const std::function<void(OdDbEntity*, const OdGeMatrix3d&, bool& stop)>& visitor,
                                 bool nested)
  {
    kvnForEachEntityInBlock(blockId, visitor, nested);
  }
};

Q_DECLARE_INTERFACE(IkvnBlocks, KVN_BLOCKS_IID)

#endif
