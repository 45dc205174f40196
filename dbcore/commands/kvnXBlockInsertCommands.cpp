// The xBlock insertion commands: from a package file, the content catalog,
// the drawing's own xBlocks and the project's xBlock folders.
#include "kvnXBlockInsertCommands.h"
#include "kvnSafeRemoval.h"
#include "kvnReadableFile.h"

#include "kvnBlockInsertion.h"
#include "kvnInsertCommandSet.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnXDragTracker.h"

#include "IkvnConsole.h"
#include "kvnLibraryItemPath.h"
#include "IkvnProjectManager.h"
#include "kvnCommandStrings.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

// Callers match a chosen keyword back to its name purely by index, so this must yield exactly one
// keyword per name, in sorted order. Dropping or reordering an entry here would insert a different
// xBlock from the one the user picked.
QStringList xBlockKeywords(QStringList names)
{
  names.sort();
  QStringList keywords;
  QSet<QString> taken;
  for (const QString& name : names)
  {
    QString keyword = name;
    // These characters have a meaning in the prompt text: brackets enclose the options, "/"
    // separates them, and the keyword list itself is split at blanks. A name holding one of them
    // would break into several keywords.
    for (QChar& c : keyword)
      if (c == QLatin1Char('/') || c == QLatin1Char('[') || c == QLatin1Char(']') || c.isSpace())
        c = QLatin1Char('_');
    // An empty keyword would leave nothing between two separators and upset the index match.
    if (keyword.isEmpty())
      keyword = QStringLiteral("_");
    // Suffixes are always added to the unsuffixed text. The names "a b", "a/b" and "a_b" all
    // become "a_b" and end as "a_b", "a_b_2" and "a_b_3", not "a_b_2_3".
    const QString base = keyword;
    for (int n = 2; taken.contains(keyword); ++n)
      keyword = base + QLatin1Char('_') + QString::number(n);
    taken.insert(keyword);
    keywords << keyword;
  }
  return keywords;
}

// Places further instances of an xBlock the drawing already defines. Nothing is imported, so
// unlike the file commands it has nothing to roll back on Esc.
void _insertxblockinstance_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = OdDbDatabase::cast(pCmdCtx->baseDatabase()).get();
  OdEdUserIO* io = pCmdCtx->userIO();
  if (!db || !io)
    return;
  const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(db, '_');
  if (blocks.isEmpty())
    throw OdError(OD_T("No xBlocks Records in Database"));
  const QStringList keywords = xBlockKeywords(blocks.keys());
  // The map's keys are sorted as the keywords are.
  const QStringList names = blocks.keys();
  const OdString prompt =
    OdString::fromQString(QStringLiteral("Select an xBlock Object[") + keywords.join(QLatin1Char('/')) + QLatin1Char(']'));
  int chosen = -1;
  try
  {
    chosen = io->getKeyword(prompt, OdString::fromQString(keywords.join(QLatin1Char(' '))), -1, 0);
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  // The default of -1 comes back when no keyword was chosen, so this test also guards the index
  // into names.
  if (chosen < 0 || chosen >= names.size())
    return;
  // The point starts at the origin, so without a database user IO the transform is the identity.
  OdGePoint3d last;
  if (OdDbUserIO* dbIo = OdDbUserIO::cast(io).get())
    last = dbIo->getLastPoint();
  OdGeMatrix3d transform = OdGeMatrix3d::translation(last.asVector());
  insertBlockInstances(pCmdCtx, blocks.value(names[chosen]), transform, QStringLiteral("insertxblockinstance"), true);
}

// Takes a snapshot of paths. One taken before an import and another taken at rollback are compared
// to find what the import copied, so both have to be built by the same rules.
QSet<QString> kvnProjectResourceEntries()
{
  QSet<QString> entries;
  const QString root = kvnOdDbXBlocksManager::projectRoot();
  if (root.isEmpty())
    return entries;
  const QDir rootDir(root);
  for (const QString& folder : kvnDbXBlock::resourceFolders())
  {
    const QString top = rootDir.filePath(folder);
    // A resource folder that does not exist yet is left out. If an import creates it, it appears
    // only in the later snapshot and so counts as added.
    if (!QFileInfo(top).isDir())
      continue;
    entries.insert(folder);
    // Hidden entries are included because one left behind would keep its new folder from being
    // empty. Links found below the folder are not recorded, so the removal leaves them alone.
    QDirIterator it(top, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
      entries.insert(rootDir.relativeFilePath(it.next()));
  }
  return entries;
}

// Without a project the second snapshot is empty, so the loop has nothing to remove and the root
// path is never used.
void kvnRemoveProjectResourcesAddedSince(const QSet<QString>& before)
{
  const QDir rootDir(kvnOdDbXBlocksManager::projectRoot());
  QStringList added;
  for (const QString& entry : kvnProjectResourceEntries())
    if (!before.contains(entry))
      added << entry;
  // Deepest first, so that a new folder is empty when its turn comes.
  std::sort(added.begin(), added.end(), [](const QString& a, const QString& b) {
    // The number of slashes is the depth: "res/a/b.png" (2) goes before "res/a" (1), and that
    // before "res" (0).
    return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/'));
  });
  for (const QString& entry : added)
  {
    const QString path = rootDir.filePath(entry);
    const QFileInfo info(path);
    // isDir() follows links, so a link to a folder needs the second test. It is then removed as a
    // file, and its target is not treated as a folder of the project.
    if (info.isDir() && !info.isSymLink())
      kvnRemoveEmptyFolder(path);
    else
      kvnRemoveFile(path);
  }
}

namespace {

OdGeMatrix3d toLastPoint(OdEdUserIO* io)
{
  OdGePoint3d last;
  if (OdDbUserIO* dbIo = OdDbUserIO::cast(io).get())
    last = dbIo->getLastPoint();
  return OdGeMatrix3d::translation(last.asVector());
}

QStringList subFolders(const QString& folder)
{
  // QDir takes an empty path as the current working directory. Its folders would then enter the
  // lists that decide what a rollback deletes.
  if (folder.isEmpty())
    return QStringList();
  return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Tolerates ids that are null or already erased, so the rollback can call it for an xBlock and its
// record without tracking what the first erase did.
void eraseIfLive(const OdDbObjectId& id)
{
  if (id.isNull() || id.isErased())
    return;
  OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
  if (!object.isNull())
    object->erase();
}

// Takes back what one import added: the xBlocks whose records were not there
// before, and (for a package) the content folders it unpacked and the
// resource files it copied. Existing definitions are told apart by their
// record ids, never by their names.
void rollBackImport(OdDbDatabase* db, const QList<OdDbObjectId>& recordsBefore, const QString& xBlocksFolder,
                    const QStringList& foldersBefore, bool removeFolders, const QSet<QString>& resourcesBefore)
{
  // The map is a copy taken before anything is erased, so erasing records does not disturb the
  // loop.
  const QMap<QString, OdDbObjectId> records = kvnOdDbXBlocksManager::getXBlocksInDb(db, ' ');
  for (const OdDbObjectId& record : records)
  {
    if (recordsBefore.contains(record))
      continue;
    // The xBlock object is reached through its record, so it has to be looked up and erased before
    // the record is.
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(record);
    if (!block.isNull())
    {
      const OdDbObjectId blockId = block->objectId();
      // The smart pointer would keep the object open while eraseIfLive opens it again for write,
      // so only the id is kept.
      block.release();
      eraseIfLive(blockId);
    }
    eraseIfLive(record);
  }
  // An import from a project folder stops here: that folder existed before the command and must
  // survive a cancelled placement.
  if (!removeFolders)
    return;
  for (const QString& name : subFolders(xBlocksFolder))
    if (!foldersBefore.contains(name))
      kvnRemoveFolderTree(QDir(xBlocksFolder).filePath(name));
  kvnRemoveProjectResourcesAddedSince(resourcesBefore);
}

// The first instance of an imported xBlock, then the placement loop. Esc or
// an empty input at the first placement takes back everything the import
// made; only the empty input restarts the command.
void placeImportedXBlock(OdEdCommandContext* context, OdDbDatabase* db, const QString& source,
                         const QString& restartCommand, bool package)
{
  OdEdUserIO* io = context->userIO();
  IkvnProjectManager* projects = getProjectManager();
  const QString xBlocksFolder = projects ? projects->xBlocksFolder(true) : QString();
  // All three snapshots must be taken before the import; taken later, they would list its
  // additions as old and the rollback would keep them.
  const QList<OdDbObjectId> recordsBefore = kvnOdDbXBlocksManager::getXBlocksInDb(db, ' ').values();
  const QStringList foldersBefore = subFolders(xBlocksFolder);
  // The empty set for a non-package is never compared, because rollBackImport returns first.
  // Passed along with removeFolders set, it would make every project resource look new and be
  // deleted.
  const QSet<QString> resourcesBefore = package ? kvnProjectResourceEntries() : QSet<QString>();

  QString error;
  const OdDbObjectId referenceId = kvnDbXBlock::importFromFile(db, OdString::fromQString(source), toLastPoint(io),
                                                               OdSmartPtr<OdDbBlockReference>(), true, &error);
  if (referenceId.isNull())
  {
    // A failed import may already have added records or files, so it is rolled back just like a
    // cancelled one.
    rollBackImport(db, recordsBefore, xBlocksFolder, foldersBefore, package, resourcesBefore);
    io->putError(OdString::fromQString(QStringLiteral("cannot import ") + source));
    return;
  }
  OdDbObjectId recordId;
  {
    // The inner scope closes the reference before dragging starts; only the record id is needed
    // later.
    OdDbBlockReferencePtr reference = referenceId.safeOpenObject();
    recordId = reference->blockTableRecord();
  }
  OdDbObjectIdArray created;
  created.append(referenceId);
  bool emptyInput = false;
  if (!dragToInsertionPoint(context, referenceId, created, emptyInput))
  {
    rollBackImport(db, recordsBefore, xBlocksFolder, foldersBefore, package, resourcesBefore);
    // The restart comes after the rollback, so the new run takes its snapshots from the restored
    // state.
    if (emptyInput && !restartCommand.isEmpty())
      if (IkvnConsole* console = getConsole())
        console->runMacro(restartCommand, false, db, false);
    return;
  }
  OdGeMatrix3d transform;
  {
    OdDbBlockReferencePtr placed = referenceId.safeOpenObject();
    // Read after the drag, so the following instances start from the transform the user gave the
    // first one.
    transform = placed->blockTransform();
  }
  insertBlockInstances(context, recordId, transform, restartCommand, true);
}

OdDbDatabase* commandDatabase(OdEdCommandContext* context)
{
  return context ? OdDbDatabase::cast(context->baseDatabase()).get() : nullptr;
}

// The keyword chosen at the prompt, or -1 (also after Esc).
int chooseKeyword(OdEdUserIO* io, const QString& prompt, const QStringList& keywords)
{
  // The prompt must end with "[", as the closing bracket is added here. With keywords A and B,
  // "Select an xBlock Archive[" becomes "Select an xBlock Archive[A/B]" and the keyword list is "A
  // B".
  try
  {
    return io->getKeyword(OdString::fromQString(prompt + keywords.join(QLatin1Char('/')) + QLatin1Char(']')),
                          OdString::fromQString(keywords.join(QLatin1Char(' '))), -1, 0);
  }
  catch (const OdEdCancel&)
  {
    return -1;
  }
}

void insertPackageFile(OdEdCommandContext* context)
{
  OdDbDatabase* db = commandDatabase(context);
  OdEdUserIO* io = context ? context->userIO() : nullptr;
  if (!db || !io)
    return;
  QString path;
  try
  {
    path = io->getFilePath(OD_T("Select a MultiBlock Object file to insert"), 0x8000, OdString::kEmpty,
                           OD_T("kvnObj"), OdString::kEmpty, OD_T("*.kvnObj"))
             .toQString();
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  // Checked before the import, so an unreadable file raises its error while drawing and project
  // are still untouched.
  if (!kvnIsReadableFile(path))
    throw OdError_CantOpenFile(OdString::fromQString(path));
  placeImportedXBlock(context, db, path, QStringLiteral("insertmultiblock"), true);
}

} // namespace

void _insertmultiblock_func(OdEdCommandContext* pCmdCtx) { insertPackageFile(pCmdCtx); }

// An empty input at the first placement restarts insertmultiblock here too, since both commands
// share the same body.
void _insertxblockfile_func(OdEdCommandContext* pCmdCtx) { insertPackageFile(pCmdCtx); }

QString xBlockCatalogCategory(const QString& subcategory)
{
  // "Doors" becomes "Objects/Doors", while "Objects/Doors" stays as it is. The comparison is
  // case-sensitive and includes the slash, so "Objects" alone becomes "Objects/Objects".
  return subcategory.startsWith(QLatin1String("Objects/")) ? subcategory : QStringLiteral("Objects/") + subcategory;
}

// Runs the catalog command, takes the picked item from the console's last result, resolves it to a
// file and imports that as a package.
void _insertxblockcatalog_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = commandDatabase(pCmdCtx);
  OdEdUserIO* io = pCmdCtx ? pCmdCtx->userIO() : nullptr;
  IkvnConsole* console = getConsole();
  if (!db || !io || !console)
    return;
  QString restart = QStringLiteral("insertxblockcatalog");
  QString catalog = QStringLiteral("setob");
  // Only a script is asked for a subcategory; otherwise the catalog command runs without an
  // argument.
  if (console->inputFromScript(pCmdCtx))
  {
    QString subcategory;
    try
    {
      subcategory = io->getString(OD_T("Insert subcategory")).toQString();
    }
    catch (const OdEdCancel&)
    {
      return;
    }
    // A line break would end the command text early and run the rest as commands.
    if (subcategory.contains(QLatin1Char('\n')) || subcategory.contains(QLatin1Char('\r')))
      throw OdError(OD_T("A subcategory cannot hold a line break."));
    if (!subcategory.isEmpty())
    {
      catalog = kvnCommandWithPath(catalog, xBlockCatalogCategory(subcategory));
      // The restart carries the text as typed, without the prefix, because xBlockCatalogCategory
      // adds it when the command reads the text again.
      restart = kvnCommandWithPath(restart, subcategory);
    }
  }
  OdVariant result;
  console->runMacro(result, catalog, true, nullptr, false);
  const QString item = console->lastCommandResult();
  // No item, or one that resolves to no path, ends the command quietly; a path without a file
  // behind it is an error.
  if (item.isEmpty())
    return;
  const QString path = kvnLibraryItemPath(item);
  if (path.isEmpty())
    return;
  if (!QFileInfo(path).isFile())
    throw OdError_CantOpenFile(OdString::fromQString(path));
  placeImportedXBlock(pCmdCtx, db, path, restart, true);
}

void _insertxblockprj_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = commandDatabase(pCmdCtx);
  OdEdUserIO* io = pCmdCtx ? pCmdCtx->userIO() : nullptr;
  IkvnProjectManager* projects = getProjectManager();
  if (!db || !io || !projects)
    return;
  const QString folder = projects->xBlocksFolder(true);
  // Sorted as the keywords are, so that a keyword's index names its folder.
  QStringList sorted = subFolders(folder);
  if (sorted.isEmpty())
    throw OdError(OD_T("No xBlocks in Project"));
  sorted.sort();
  const int chosen = chooseKeyword(io, QStringLiteral("Select an xBlock Archive["), xBlockKeywords(sorted));
  if (chosen < 0 || chosen >= sorted.size())
    return;
  const QString path = QDir(folder).filePath(sorted[chosen]);
  if (!QFileInfo::exists(path))
    throw OdError_CantOpenFile(OdString::fromQString(path));
  const QString restart = QStringLiteral("insertxblockprj");
  // The drawing's xBlock of that folder, by the name the import gives it.
  const QMap<QString, OdDbObjectId> defined = kvnOdDbXBlocksManager::getXBlocksInDb(db, ' ');
  const QString name = kvnDbXBlock::blockNameFromPath(path, false);
  // An xBlock the drawing already defines is placed from its existing record, without importing
  // the folder again. Cancelling then leaves the definition in place.
  if (defined.contains(name))
  {
    OdGeMatrix3d transform = toLastPoint(io);
    insertBlockInstances(pCmdCtx, defined.value(name), transform, restart, true);
    return;
  }
  placeImportedXBlock(pCmdCtx, db, path, restart, false);
}
