#include "kvnXBlockReplace.h"

#include "kvnOdDbXBlocksManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbObjectIterator.h"

#include <QDebug>

#include <vector>

namespace {

bool replaceInBlock(const OdDbObjectId& blockId, kvnDbXBlock::RepresentationType representation, bool& replaced)
{
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject(OdDb::kForWrite).get());
  if (block.isNull())
    return false;
  std::vector<OdDbObjectId> xBlocks;
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    if (it->objectId().openObject().get() && it->objectId().openObject()->isKindOf(kvnDbXBlock::desc()))
      xBlocks.push_back(it->objectId());
  for (const OdDbObjectId& id : xBlocks)
  {
    kvnDbXBlockPtr xBlock = kvnDbXBlock::cast(id.openObject(OdDb::kForWrite).get());
    if (xBlock.isNull() || xBlock->explodeRepresentationToBlock(representation, block.get(), nullptr) != eOk ||
        xBlock->erase() != eOk)
      return false;
    replaced = true;
  }
  return true;
}

} // namespace

bool replaceXBlocksByRepresentation(OdDbDatabase* pDb, kvnDbXBlock::RepresentationType representation)
{
  if (!pDb)
    return false;
  pDb->startTransaction();
  bool done = false;
  try
  {
    bool replaced = false;
    done = true;
    const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(pDb, ' ');
    for (auto it = blocks.cbegin(); done && it != blocks.cend(); ++it)
      done = replaceInBlock(it.value(), representation, replaced);
    // The drawing keeps its identity: a new one would copy its resources
    // into the project under that identity, and name the bound blocks by it,
    // at every copy made.
    if (done && replaced)
      kvnOdDbXBlocksManager::bindAndInsertDbXRefs(pDb, false);
  }
  catch (const OdError& e)
  {
    qDebug().noquote() << QStringLiteral("Replacing xBlocks failed: %1").arg(e.description().toQString());
    done = false;
  }
  if (done)
    pDb->endTransaction();
  else
    pDb->abortTransaction();
  return done;
}
