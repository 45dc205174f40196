// Blocks found in drawings and projects, made in drawings, and the source
// record an imported block keeps.
#include "kvnOdDbXBlocksManager.h"
#include "IkvnDrawingUnits.h"
#include "kvnKeyValueXData.h"

#include "kvnCommandHelpers.h"

#include "IkvnDrawingIdentity.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbRegAppTable.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdResBuf.h"

#include <QDir>
#include <QHash>

#include <vector>
#include <QFileInfo>

namespace {

// Finds, creates and imports blocks by way of their containers: block records that each hold a
// block and whose name leads back to it. newBlockInContainer writes such a name with
// containerName, and blockOfName reads it again, so the two must agree on the format.
// getXBlocksInDb maps block names to container ids and keeps its answer per drawing, until the
// containers or the name generation change. The lookups by name, reference or record build on
// these. The last two methods read and write the source path in an object's extended data.
const char kContainerInfix[] = "_kvnDbXBlock_";

// The block a container name refers to: through the application's references
// when it knows them, else by the handle in the name within the drawing.
kvnDbXBlockPtr blockOfName(const QString& name, OdDbDatabase* pDb)
{
  OdDbObjectId id;
  if (IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>())
  {
    OdDbDatabasePtr referenced = app->databaseFromReference(name);
    if (!referenced.isNull())
      id = app->objectIdFromReference(name, referenced);
  }
  // Reached when the application is absent or does not know the name. Without a drawing there is
  // nothing to resolve a handle in, and the result is null.
  if (id.isNull() && pDb)
  {
    // Bound containers carry a prefix up to the last "|", "$" or "&".
    QString bare = name;
    // Example: Plan$0$ab_kvnDbXBlock_2F is cut after its last "$" to ab_kvnDbXBlock_2F, and the
    // hexadecimal 2F then gives handle 47. A name without separators yields -1 and is not cut.
    const int cut = qMax(bare.lastIndexOf(QLatin1Char('|')), qMax(bare.lastIndexOf(QLatin1Char('$')), bare.lastIndexOf(QLatin1Char('&'))));
    if (cut >= 0)
      bare = bare.mid(cut + 1);
    const int at = bare.lastIndexOf(QLatin1String(kContainerInfix));
    bool ok = false;
    // sizeof counts the closing zero of the infix, hence the -1. All the text after the infix must
    // be hexadecimal; otherwise ok is false and no id is looked up.
    const qulonglong handle = at >= 0 ? bare.mid(at + int(sizeof(kContainerInfix)) - 1).toULongLong(&ok, 16) : 0;
    if (ok && handle != 0)
      id = pDb->getOdDbObjectId(OdDbHandle(static_cast<OdUInt64>(handle)));
  }
  if (id.isNull())
    return kvnDbXBlockPtr();
  return kvnDbXBlock::cast(id.openObject());
}

} // namespace

QString kvnOdDbXBlocksManager::containerName(const OdDbObjectId& blockId)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  QString name = app ? app->objectReference(blockId) : QString();
  if (name.isEmpty())
  {
    // The fallback form carries the infix and the handle that blockOfName parses. The block must
    // already be in a database, or it has no handle to write.
    const QString identity = app ? app->getDbGuid(blockId.database(), false).toQString() : QString();
    name = identity + QLatin1String(kContainerInfix) + blockId.getHandle().ascii().toQString();
  }
  return name;
}

// Makes a block in a new container and gives it its name, its default file and units. A null
// drawing throws eNoDatabase; the ids of block and container come back through the last two
// parameters.
kvnDbXBlockPtr kvnOdDbXBlocksManager::createXBlock(OdDbDatabase* pDb, const OdString& path, const OdString& name,
                                                   bool uniqueName, OdDbObjectId& blockId, OdDbObjectId& containerId)
{
  if (!pDb)
    throw OdError(eNoDatabase);
  writeLogLine(QStringLiteral("Creating xBlock name ") + name.toQString());
  const QString folder = xBlocksFolder();
  const RepresentationType r = currentRepresentationType(pDb, 0);
  kvnDbXBlockPtr block = newBlockInContainer(pDb, blockId, containerId);
  QString blockName = name.toQString();
  if (uniqueName)
  {
    // The name is made unique against the project's blocks folder, not against the drawing: the
    // last part of the free path becomes the block's name.
    QDir().mkpath(folder);
    blockName = QFileInfo(uniqueFilePath(blockName, folder)).fileName();
  }
  block->setName(OdString::fromQString(blockName));
  writeLogLine(QStringLiteral("setSubObjectPath for default repr ") + path.toQString());
  // The path is set before the unit is asked for, because the unit check below is about this file.
  block->setSubObjectPath(r, path);
  // A file that gives no unit is in the unit of the drawing it is defined in.
  if (block->getUnitForRepr(r) == OdDb::kUnitsUndefined)
    block->setUnitForRepr(r, kvnDrawingUnit(pDb));
  // Every representation shows the default file until given its own: in its unit.
  for (int other = 0; other < kvnDbXBlock::kRepresentations; ++other)
    if (other != int(r))
      block->setUnitForRepr(RepresentationType(other), block->getUnitForRepr(r));
  return block;
}

kvnDbXBlockPtr kvnOdDbXBlocksManager::newBlockInContainer(OdDbDatabase* pDb, OdDbObjectId& blockId,
                                                          OdDbObjectId& containerId)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  block->setDatabaseDefaults(pDb);
  // The order matters: the container's name is built from the block's id, so the block joins the
  // database first and is appended to its container last.
  blockId = pDb->addOdDbObject(block);
  OdDbBlockTableRecordPtr container = OdDbBlockTableRecord::createObject();
  container->setName(OdString::fromQString(containerName(blockId)));
  {
    OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    containerId = table->add(container);
  }
  container->appendOdDbEntity(block);
  writeLogLine(QStringLiteral("Created xBlock container with block name ") + container->getName().toQString());
  return block;
}

namespace {

// The last answer per drawing, with the container records (id and name) it
// came from and the block-name generation it saw; reused while both match.
struct LookupCache
{
  // Ids and names are compared together and in table order, so a container added, removed or
  // renamed makes the stored answer stale.
  std::vector<std::pair<OdDbObjectId, QString>> containers;
  quint64 generation = 0;
  QMap<QString, OdDbObjectId> blocks;
  // One map for each replacement character asked for, built from blocks on first request and
  // cleared along with it.
  QHash<char, QMap<QString, OdDbObjectId>> replaced;
};

QHash<OdDbDatabase*, LookupCache>& lookupCaches()
{
  // The keys are plain pointers and keep no drawing alive; forgetDatabase removes the entry of a
  // drawing.
  static QHash<OdDbDatabase*, LookupCache> caches;
  return caches;
}

} // namespace

QMap<QString, OdDbObjectId> kvnOdDbXBlocksManager::getXBlocksInDb(OdDbDatabase* pDb, char blankReplacement)
{
  QMap<QString, OdDbObjectId> blocks;
  if (!pDb)
    return blocks;
  std::vector<std::pair<OdDbObjectId, QString>> containers;
  {
    OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    {
      OdDbSymbolTableRecordPtr record = it->getRecord();
      const QString name = record->getName().toQString();
      if (name.contains(QLatin1String(kContainerInfix)))
        containers.emplace_back(record->objectId(), name);
    }
  }
  LookupCache& cache = lookupCaches()[pDb];
  // The block table is walked on every call; what the cache saves is opening the blocks. A new
  // entry has generation 0 while the counter starts at 1, so the first call fills it.
  if (cache.generation != nameGeneration() || cache.containers != containers)
  {
    cache.blocks.clear();
    cache.replaced.clear();
    for (const auto& container : containers)
    {
      kvnDbXBlockPtr block = blockOfName(container.second, pDb);
      // If two blocks have the same name, the container later in the table replaces the earlier
      // one.
      if (!block.isNull())
        cache.blocks.insert(block->getName().toQString(), container.first);
    }
    cache.containers = std::move(containers);
    cache.generation = nameGeneration();
  }
  // A blank as the replacement means names as they are.
  if (blankReplacement == ' ')
    return cache.blocks;
  auto known = cache.replaced.constFind(blankReplacement);
  if (known != cache.replaced.constEnd())
    return known.value();
  // Names can fall together: with "_", both "A B" and "A_B" become "A_B". The map runs in key
  // order, so "A_B" comes second and its id stays.
  for (auto it = cache.blocks.constBegin(); it != cache.blocks.constEnd(); ++it)
    blocks.insert(QString(it.key()).replace(QLatin1Char(' '), QLatin1Char(blankReplacement)), it.value());
  cache.replaced.insert(blankReplacement, blocks);
  return blocks;
}

quint64& kvnOdDbXBlocksManager::nameGeneration()
{
  // Handed out by reference so that it can be raised from outside; any change of the number makes
  // getXBlocksInDb rebuild its answer for a drawing at the next call.
  static quint64 generation = 1;
  return generation;
}

void kvnOdDbXBlocksManager::forgetDatabase(OdDbDatabase* pDb) { lookupCaches().remove(pDb); }

QStringList kvnOdDbXBlocksManager::getXBlocksInProject(char blankReplacement)
{
  // The project's blocks are the subfolders of the blocks folder, named after them and in no set
  // order. After replacement the list may hold a name twice.
  QStringList names = QDir(xBlocksFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
  if (blankReplacement != ' ')
    for (QString& name : names)
      name.replace(QLatin1Char(' '), QLatin1Char(blankReplacement));
  return names;
}

kvnDbXBlockPtr kvnOdDbXBlocksManager::getXBlockByName(OdDbDatabase* pDb, const QString& name)
{
  const QMap<QString, OdDbObjectId> blocks = getXBlocksInDb(pDb, ' ');
  auto found = blocks.constFind(name);
  if (found == blocks.constEnd())
    return kvnDbXBlockPtr();
  // Only the first entity of the container is looked at. An empty container gives null, but a
  // first entity of another kind throws.
  OdDbBlockTableRecordPtr record = found.value().safeOpenObject();
  OdDbObjectIteratorPtr it = record->newIterator();
  if (it->done())
    return kvnDbXBlockPtr();
  OdDbEntityPtr first = it->entity();
  kvnDbXBlockPtr block = kvnDbXBlock::cast(first.get());
  if (block.isNull())
    throw OdError(eNotThatKindOfClass);
  return block;
}

kvnDbXBlockPtr kvnOdDbXBlocksManager::getXBlockByName(OdDbDatabase* pDb, const QString& name, bool importIfMissing)
{
  kvnDbXBlockPtr block = getXBlockByName(pDb, name);
  if (!block.isNull() || !importIfMissing || !pDb)
    return block;
  // The import yields a block reference and not the block, so the block is read through it before
  // the reference is erased. An invalid id means nothing was imported, and null is returned.
  const OdDbObjectId referenceId = kvnDbXBlock::importFromProject(pDb, OdString::fromQString(name), OdGeMatrix3d());
  if (!referenceId.isValid())
    return block;
  block = getxBlockFromReference(referenceId);
  // The reference only served the import: it goes, found block or not.
  OdDbObjectPtr reference = referenceId.openObject(OdDb::kForWrite);
  if (!reference.isNull())
    reference->erase();
  return block;
}

kvnDbXBlockPtr kvnOdDbXBlocksManager::getxBlockFromReference(const OdDbObjectId& referenceId)
{
  // An object that cannot be opened gives null, while one that opens but is no block reference
  // throws.
  OdDbObjectPtr object = referenceId.openObject();
  if (object.isNull())
    return kvnDbXBlockPtr();
  OdDbBlockReferencePtr reference = OdDbBlockReference::cast(object.get());
  if (reference.isNull())
    throw OdError(eNotThatKindOfClass);
  return getxBlockFromTableRecord(reference->blockTableRecord());
}

kvnDbXBlockPtr kvnOdDbXBlocksManager::getxBlockFromTableRecord(const OdDbObjectId& definitionId)
{
  OdDbBlockTableRecordPtr record = definitionId.safeOpenObject();
  const QString name = record->getName().toQString();
  // The name is the short way. If it leads to no block, the record's entities are searched and the
  // first block among them is taken.
  if (name.contains(QLatin1String("kvnDbXBlock")))
  {
    kvnDbXBlockPtr block = blockOfName(name, record->database());
    if (!block.isNull())
      return block;
  }
  for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
  {
    kvnDbXBlockPtr block = kvnDbXBlock::cast(it->entity().get());
    if (!block.isNull())
      return block;
  }
  return kvnDbXBlockPtr();
}

bool kvnOdDbXBlocksManager::subObjectPathFromXData(const OdDbObjectId& objectId, QString& path)
{
  if (!objectId.isValid())
    return false;
  // The caller's path is cleared only once the id has proved valid; with an invalid id it keeps
  // its old value.
  path.clear();
  OdDbObjectPtr object = objectId.openObject();
  if (object.isNull())
    return false;
  // Only the "KVN" section; a key without its value item still answers true.
  bool keyMet = false, previousWasKey = false;
  for (OdResBufPtr item = object->xData(OD_T("KVN")); !item.isNull(); item = item->next())
  {
    // Code 1001 opens an application's section and 1000 is a string. Items of other types are
    // passed over without ending a pair: SOB_PATH, a number, then a.dwg still gives a.dwg.
    if (item->restype() == 1001 && item->getString() != OD_T("KVN"))
      break;
    if (item->restype() != 1000)
      continue;
    if (previousWasKey)
    {
      path = item->getString().toQString();
      return true;
    }
    previousWasKey = item->getString() == OD_T("SOB_PATH");
    keyMet = keyMet || previousWasKey;
  }
  return keyMet;
}

bool kvnOdDbXBlocksManager::storeSourcePath(const OdDbObjectId& objectId, const QString& path)
{
  QString existing;
  // The path is written once: a key already there, even without a value, makes the method answer
  // false and keep what is stored.
  if (!objectId.isValid() || subObjectPathFromXData(objectId, existing))
    return false;
  // An object that cannot be opened (erased) or is in no drawing takes nothing.
  OdDbObjectPtr object = objectId.openObject(OdDb::kForWrite);
  if (object.isNull() || !object->database())
    return false;
  // The chain starts from what the object already holds under this name, because setXData replaces
  // the whole section of an application.
  OdResBufPtr chain = object->xData(OD_T("KVN"));
  appendKeyValueXData(object, QStringLiteral("SOB_PATH"), path, chain);
  if (chain.isNull())
    return false;
  object->setXData(chain);
  return true;
}
