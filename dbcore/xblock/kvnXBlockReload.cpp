// Bringing a changed descriptor back into the open drawings, and removing
// the drawings of a content folder that its descriptor no longer names.
#include "kvnDbXBlock.h"
#include "kvnSafeRemoval.h"
#include "kvnOdDbXBlocksManager.h"

#include "IkvnDocuments.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbXRefMan.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

// Brings changed xBlock descriptors and their drawings into the open databases, and clears unused
// drawings out of a content folder. A reload finds the block by name in each open database, reads
// its descriptor again and then, if asked, reloads the external references, which by then follow
// the new paths. Purging works on files alone: it compares the folder with the descriptor, reads
// the identity of each unused drawing before deleting any, and uses those identities to pick the
// resource folders that go too.
int kvnDbXBlock::reloadXRef(RepresentationType type) const
{
  assertReadEnabled();
  kvnOdDbXBlocksManager::writeLogLine(QStringLiteral("reloadXRef xBlockName: ") + m_name.toQString() +
                                      QStringLiteral(" - reprType:") + QString::number(int(type)));
  OdArray<OdString> paths;
  // Representations may share a drawing; collecting distinct paths keeps one reference from being
  // unloaded and loaded twice.
  if (int(type) == kAllRepresentations)
  {
    for (const OdString& path : m_subObjectPaths)
      if (!path.isEmpty() && !paths.contains(path))
        paths.append(path);
  }
  else
  {
    // Has to precede the array access below, as the type comes from the caller.
    checkIndex(type);
    if (!m_subObjectPaths[int(type)].isEmpty())
      paths.append(m_subObjectPaths[int(type)]);
  }
  OdDbDatabasePtr host = database();
  if (host.isNull())
    return 0;
  const QString content = localArchivePath().toQString();
  int reloaded = 0;
  for (const OdString& stored : paths)
  {
    const QString text = stored.toQString();
    // A "Pak:" path is passed on as it stands; a relative one is resolved against the content
    // folder, and an absolute one stays unchanged.
    const QString path = text.startsWith(QLatin1String("Pak:")) ? text : QDir(content).absoluteFilePath(text);
    const OdDbObjectId recordId = kvnOdDbXBlocksManager::attachRepresentationXRef(host, OdString::fromQString(path));
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(recordId.openObject(OdDb::kForWrite).get());
    // References that are not resolved are skipped and not counted.
    if (record.isNull() || !record->isFromExternalReference() || !OdDbXRefMan::isResolved(record))
      continue;
    // Unloading first makes the load read the file again, so changes on disk show up.
    OdDbXRefMan::unload(record);
    OdDbXRefMan::load(record);
    ++reloaded;
  }
  // One regeneration after the loop covers all reloaded references; with none reloaded the drawing
  // is left as it is.
  if (reloaded > 0)
    if (IkvnConsole* console = getConsole())
      console->executeCommand(QStringLiteral("regenall"), false, host.get(), false);
  return reloaded;
}

// Returns the number of open drawings whose block took the descriptor. References are refreshed on
// request even where the descriptor did not load, and those are not part of the count.
int kvnOdDbXBlocksManager::reloadxBlock(const OdString& name, bool refreshLoadedXRefs)
{
  writeLogLine(QStringLiteral("reloadxBlock xBlockName: ") + name.toQString() + QStringLiteral(" - refreshLoadedXRefs:") +
               (refreshLoadedXRefs ? QStringLiteral("1") : QStringLiteral("0")));
  IkvnConsole* console = getConsole();
  if (!console)
    return 0;
  int count = 0;
  for (OdDbDatabase* pDb : console->openDatabases())
  {
    if (!pDb)
      continue;
    const QMap<QString, OdDbObjectId> blocks = getXBlocksInDb(pDb, ' ');
    const auto found = blocks.find(name.toQString());
    if (found == blocks.end())
      continue;
    kvnDbXBlockPtr block = getxBlockFromTableRecord(found.value());
    if (block.isNull())
      continue;
    // Opened again for writing, since loading the descriptor changes the block.
    block = kvnDbXBlock::cast(block->objectId().openObject(OdDb::kForWrite).get());
    if (block.isNull())
      continue;
    const OdString info = OdString::fromQString(block->localArchivePath().toQString() + QStringLiteral("/xBlockInfo.dat"));
    // Comes before the references are refreshed, because reloadXRef works from the paths held in
    // the block.
    if (block->loadInfoFile(info, OdString()))
      ++count;
    if (refreshLoadedXRefs)
      block->reloadXRef(kvnDbXBlock::RepresentationType(kvnDbXBlock::kAllRepresentations));
  }
  return count;
}

// Prefers the application's services and falls back to those of the current drawing. The result is
// null when there is neither, so callers have to test it.
OdDbHostAppServices* kvnOdDbXBlocksManager::readingServices()
{
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  if (app && app->hostAppServices())
    return app->hostAppServices();
  IkvnConsole* console = getConsole();
  OdDbDatabase* current = console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
  return current ? current->appServices() : nullptr;
}

QStringList kvnOdDbXBlocksManager::purgeXBlock(const OdString& name)
{
  writeLogLine(QStringLiteral("purgeXBlock xBlockName: ") + name.toQString());
  // Only the last part of the name is used: "a/Door" addresses the folder "Door", so the purge
  // stays inside the xBlocks folder.
  const QString folder = xBlocksFolder() + QLatin1Char('/') + QFileInfo(name.toQString()).fileName();
  const QString descriptor = folder + QStringLiteral("/xBlockInfo.dat");
  if (!QFileInfo(descriptor).isFile())
    return QStringList();
  kvnXBlockInfo info = sizedXBlockInfo();
  // Without a readable descriptor, used and unused drawings cannot be told apart, so nothing is
  // deleted.
  if (!loadXBlockInfo(OdString::fromQString(descriptor), info))
    return QStringList();
  QSet<QString> used;
  // Paths are reduced to file names to match the folder listing: "sub\Door2d.dwg" protects
  // "Door2d.dwg".
  for (const OdString& path : info.subObjectPaths)
    used.insert(QFileInfo(path.toQString().replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName());
  const QFileInfoList drawings =
    QDir(folder).entryInfoList(QStringList() << QStringLiteral("*.dwg"), QDir::Files | QDir::NoSymLinks);
  if (drawings.isEmpty())
    return QStringList();
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  OdDbHostAppServices* services = readingServices();
  // Thrown before any deletion, since identities could not be read without these services.
  if (!app || !services)
    throw OdError(OD_T("getBaseHostAppServices didn't return any object"));
  // Every unused drawing is read first: one that cannot be read stops the
  // purge with nothing deleted.
  QMap<QString, QString> unused;
  for (const QFileInfo& drawing : drawings)
  {
    if (drawing.suffix().compare(QLatin1String("dwg"), Qt::CaseInsensitive) != 0 || used.contains(drawing.fileName()))
      continue;
    OdDbDatabasePtr pDb = services->readFile(OdString::fromQString(drawing.absoluteFilePath()), false,
                                                           false, Oda::kShareDenyNo);
    if (pDb.isNull())
      throw OdError(eCantOpenFile, OdString::fromQString(drawing.absoluteFilePath()));
    // The identity has to be taken now, as it cannot be read once the file is gone.
    unused.insert(drawing.absoluteFilePath(), app->getDbGuid(pDb, false).toQString());
  }
  QStringList deleted;
  QSet<QString> identities;
  for (auto it = unused.cbegin(); it != unused.cend(); ++it)
  {
    // Only files that were really removed are reported. The identity is kept in either case, and
    // the orphan listing below decides about its folders.
    if (kvnRemoveFile(it.key()))
      deleted << it.key();
    if (!it.value().isEmpty())
      identities.insert(it.value());
  }
  IkvnProjectManager* projects = getProjectManager();
  if (identities.isEmpty() || !projects)
    return deleted;
  // A folder goes only when no drawing left in the project owns it; the
  // check keeps every folder when one drawing of the project cannot be read.
  QSet<QString> bare;
  for (QString identity : identities)
    bare.insert(identity.remove(QLatin1Char('-')).toLower());
  static const QStringList kKinds = {QStringLiteral("Textures"), QStringLiteral("IES"), QStringLiteral("Materials"),
                                     QStringLiteral("MDL"), QStringLiteral("Images")};
  for (const QString& orphan : projects->orphanResourceFolders())
  {
    const QFileInfo folderInfo(orphan);
    QString identity = folderInfo.fileName();
    // A folder has to be orphaned, lie directly in a resource folder and carry the identity of a
    // purged drawing. Orphans of other drawings are left alone.
    if (kKinds.contains(folderInfo.dir().dirName()) && bare.contains(identity.remove(QLatin1Char('-')).toLower()))
      kvnRemoveFolderTree(orphan);
  }
  return deleted;
}
