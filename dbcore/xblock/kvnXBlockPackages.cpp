// Object packages: a block's content folder with a fresh descriptor and the
// resources of its representation drawings, zipped; unpacked again through
// the safe extractor into another project.
#include "kvnDbXBlock.h"
#include "kvnSafeRemoval.h"
#include "kvnFileNames.h"
#include "kvnOdDbXBlocksManager.h"

#include "kvnArchiveWriter.h"
#include "kvnCommandHelpers.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnResourceCopy.h"
#include "kvnSafeArchive.h"

#include "IkvnDocuments.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Moves xBlock content between projects, content libraries, packages and drawings written
// elsewhere. Export and import both work through a temporary folder under the project root: export
// gathers files there and archives them, import extracts there, checks the result and only then
// copies files into the project. When a drawing is written outside its working folder, the content
// folders of its blocks are copied beside it; the restoring method looks there first, then in a
// surrounding project, then in libraries. The copying helper leaves existing files as they are,
// and several steps depend on that order. This list also decides which subfolders of an unpacked
// package are accepted.
const char* const kResourceFolders[] = {"Textures", "IES", "Materials", "MDL", "Images"};
// Project kinds of the resource folders, in the order the export packs them.
const int kResourceKinds[] = {4, 5, 7, 8, 3};

// Free functions have no class to translate through, so the context is named here; a different
// string would miss the translations filed under kvnDbXBlock.
QString tr(const char* text) { return QCoreApplication::translate("kvnDbXBlock", text); }

// The log gets the text even when there is no console to print it, so a message from a run without
// one can still be found.
void say(const QString& text)
{
  kvnOdDbXBlocksManager::writeLogLine(text);
  if (IkvnConsole* console = getConsole())
    console->printMessage(text);
}

// A folder of one call's work, removed with everything in it at the end.
class WorkFolder
{
public:
  // The random name keeps two calls working under the same parent from sharing a folder and
  // deleting each other's files.
  explicit WorkFolder(const QString& parent)
    : m_path(parent + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces))
  {
    QDir().mkpath(m_path);
  }
  // Runs on every way out of the owning scope, early returns and exceptions included, so callers
  // need no cleanup of their own. Paths taken from path() must not be used after that.
  ~WorkFolder() { kvnRemoveFolderTree(m_path); }
  const QString& path() const { return m_path; }

private:
  QString m_path;
};

// The plain files directly in from, copied into to; files there stay.
void copyPlainFiles(const QString& from, const QString& to)
{
  // The target is created even when there turns out to be nothing to copy.
  QDir().mkpath(to);
  for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
  {
    // QDir::Files also lists links that point to files, and isFile() follows them, so the link
    // test has to stand by itself; otherwise a link would bring in a file from outside the folder.
    if (info.isSymLink() || !info.isFile())
      continue;
    const QString target = to + QLatin1Char('/') + info.fileName();
    // A file already in the target wins. Export relies on this to keep its fresh descriptor, and
    // restoring relies on it to fill gaps without touching content that is there.
    if (!QFileInfo::exists(target))
      QFile::copy(info.absoluteFilePath(), target);
  }
}

// Both identities of a descriptor are known and they differ from the other's.
bool differentBlock(const kvnXBlockInfo& a, const kvnXBlockInfo& b)
{
  // With one of the four ids null nothing can be proved, so the answer is false and the caller
  // treats both descriptors as the same block.
  const bool known = !a.creatorID.isNull() && !a.collectionID.isNull() && !b.creatorID.isNull() &&
                     !b.collectionID.isNull();
  // One differing id is enough: the same creator with collections 1 and 2 makes two different
  // blocks.
  return known && (a.creatorID != b.creatorID || a.collectionID != b.collectionID);
}

// The descriptor file read into info; false, info unchanged, when it is
// missing, not a plain file or damaged.
bool readDescriptor(const QString& path, kvnXBlockInfo& info)
{
  QFile file(path);
  // The plain file tests come before open(), so a link or a folder is turned away without being
  // opened.
  if (QFileInfo(path).isSymLink() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    return false;
  QDataStream stream(&file);
  return kvnOdDbXBlocksManager::loadXBlockInfo(stream, info);
}

// An unpacked package: its plain files into the block's content folder, its
// resource folders into the project's below root.
void placeUnpacked(const QString& unpacked, const QString& content, const QString& root)
{
  // Files at the top level of a package belong to the block itself; those in subfolders are sorted
  // by the loop below.
  copyPlainFiles(unpacked, content);
  for (const QFileInfo& sub : QDir(unpacked).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
  {
    bool resource = false;
    // The comparison is case-sensitive: "Textures" is accepted, while "textures" is logged and
    // skipped.
    for (const char* folder : kResourceFolders)
      resource = resource || sub.fileName() == QLatin1String(folder);
    if (!resource)
    {
      kvnOdDbXBlocksManager::writeLogLine(QStringLiteral("importFromFile skipped: ") + sub.fileName());
      continue;
    }
    // Exactly one folder level is expected below a resource folder. "Textures/ab12/wood.png" lands
    // in "Textures/ab12" below root; a file lying directly in "Textures", or deeper than "ab12",
    // is not copied.
    for (const QFileInfo& identity : QDir(sub.absoluteFilePath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
      copyPlainFiles(identity.absoluteFilePath(),
                     root + QLatin1Char('/') + sub.fileName() + QLatin1Char('/') + identity.fileName());
  }
}

// A name that is one folder below another: no separator, no "." nor "..".
bool isFolderName(const QString& name)
{
  // Block and file names read from a drawing are joined to folder paths, so a name with more than
  // one level must not get through.
  return kvnIsSafeArchiveMemberName(name) && !name.contains(QLatin1Char('/'));
}

// The content folder of the block named name in a project around folder:
// "Objects/xBlocks/<name>" of it or of a folder above, holding file.
QString contentAround(const QString& folder, const QString& name, const QString& file)
{
  QDir up(folder);
  // Tries the folder itself and at most seven above it. For "/p/Drawings/a" and the name "Door"
  // the candidates are "/p/Drawings/a/Objects/xBlocks/Door", "/p/Drawings/Objects/xBlocks/Door"
  // and then "/p/Objects/xBlocks/Door".
  for (int depth = 0; depth < 8; ++depth)
  {
    const QString candidate = up.absoluteFilePath(QStringLiteral("Objects/xBlocks/") + name);
    // Asking for the file, not just the folder, lets the search go on past a nearer content folder
    // that lacks the drawing.
    if (QFileInfo(candidate + QLatin1Char('/') + file).isFile())
      return candidate;
    if (!up.cdUp())
      break;
  }
  return QString();
}

// The packages of content libraries by block name, each library listed once
// (when a block first looks in it): the first package of a name, in the
// listing's order, as names are matched without regard to case.
class LibraryPackages
{
public:
  // The pointer is borrowed and used without a test, so the caller has to make sure that a project
  // manager exists and outlives this object.
  explicit LibraryPackages(IkvnProjectManager* projects) : m_projects(projects) {}

  QString named(const QString& library, const QString& name)
  {
    // A library without packages is cached as an empty table too, so it is not listed again for
    // the next block.
    auto it = m_libraries.find(library);
    if (it == m_libraries.end())
    {
      QHash<QString, QString> byName;
      for (const QString& path : m_projects->listProjectFiles(library, QStringLiteral("*.kvnObj"), true))
      {
        const QString file = QFileInfo(path).fileName();
        // ".kvnObj" has 7 characters: "Door.kvnObj" has 11, the first 4 are kept, and the key
        // becomes "door".
        const QString key = file.left(file.size() - int(std::strlen(".kvnObj"))).toCaseFolded();
        if (!byName.contains(key))
          byName.insert(key, path);
      }
      it = m_libraries.insert(library, byName);
    }
    // An unknown name gives an empty string, which callers read as no package.
    return it->value(name.toCaseFolded());
  }

private:
  IkvnProjectManager* m_projects;
  // The outer key is the library path exactly as passed in, the inner one the case-folded block
  // name.
  QHash<QString, QHash<QString, QString>> m_libraries;
};

} // namespace

namespace {
// Appended directly to the drawing's file name: "plan.dwg" and the block "Door" give
// "plan.dwg_Resources/xBlocks/Door". carryContentForFile builds the same path from its own
// literals, so the two have to change together.
const char* const kCarriedXBlocks = "_Resources/xBlocks/";
} // namespace

// Copies the content folder of each xBlock in the drawing beside the target file and records in
// renames what it created, so that the caller knows which files and folders are new. Blocks
// without a content folder are passed over.
void kvnDbXBlock::carryContentForFile(OdDbDatabase* pDb, const QString& target, const QString& workingFolder,
                                      kvnPictureRenames& renames)
{
  // A target inside the working folder needs no carried copy. A relative target is turned down
  // because the resource folder is derived from its absolute place.
  if (!pDb || target.isEmpty() || !QDir::isAbsolutePath(target) || workingFolder.isEmpty() ||
      kvnPathIsBelow(workingFolder, target))
    return;
  QString xBlocks;
  try
  {
    xBlocks = kvnOdDbXBlocksManager::xBlocksFolder();
  }
  catch (const OdError&)
  {
    // Without an xBlocks folder there is nothing to carry, and the error must not stop the writing
    // of the drawing.
    return;
  }
  const QFileInfo output(target);
  const QString resources = output.absolutePath() + QLatin1Char('/') + output.fileName() + QStringLiteral("_Resources");
  const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(pDb, ' ');
  for (auto it = blocks.constBegin(); it != blocks.constEnd(); ++it)
  {
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(it.value());
    const QString name = block.isNull() ? QString() : block->getName().toQString();
    const QString content = xBlocks + QLatin1Char('/') + name;
    if (!isFolderName(name) || !QFileInfo(content).isDir())
      continue;
    // Folders are noted before mkpath() runs, since afterwards the new ones could not be told from
    // those that already existed.
    const QString carried = resources + QStringLiteral("/xBlocks/") + name;
    // The folders this write makes, the innermost first.
    for (const QString& folder : {carried, resources + QStringLiteral("/xBlocks"), resources})
      if (!QFileInfo::exists(folder) && !renames.folders.contains(folder) && folder != renames.folder)
        renames.folders.prepend(folder);
    // The loop above prepends, which leaves the outermost folder in front. A folder's path is
    // longer than its parent's, so sorting by falling length puts ".../xBlocks/Door" before
    // ".../xBlocks", across several blocks as well; removal in list order then meets children
    // first.
    std::sort(renames.folders.begin(), renames.folders.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    if (!QDir().mkpath(carried))
      continue;
    for (const QFileInfo& info : QDir(content).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
    {
      const QString copy = carried + QLatin1Char('/') + info.fileName();
      // A file that is already there is neither overwritten nor recorded, so copies names only
      // what this call wrote.
      if (info.isSymLink() || !info.isFile() || QFileInfo::exists(copy))
        continue;
      if (QFile::copy(info.absoluteFilePath(), copy))
        renames.copies << copy;
    }
  }
}

// Looks for blocks that lack a representation drawing and fills their content folders from the
// first source that has it: the folder carried beside the drawing, a project around it, then the
// libraries. The result counts blocks, not files.
int kvnDbXBlock::restoreMissingContent(OdDbDatabase* pDb, const QString& drawingFolder, const QStringList& libraries,
                                       const QString& drawingFile)
{
  IkvnProjectManager* projects = getProjectManager();
  if (!pDb || !projects)
    return 0;
  QString xBlocks, root;
  try
  {
    xBlocks = kvnOdDbXBlocksManager::xBlocksFolder();
    root = kvnOdDbXBlocksManager::projectRoot();
  }
  catch (const OdError&)
  {
    return 0;
  }
  int restored = 0;
  LibraryPackages packages(projects);
  const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(pDb, ' ');
  for (auto it = blocks.constBegin(); it != blocks.constEnd(); ++it)
  {
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(it.value());
    const QString name = block.isNull() ? QString() : block->getName().toQString();
    if (!isFolderName(name))
      continue;
    // Content folders are addressed by block name alone, which is why the name was checked first.
    const QString content = xBlocks + QLatin1Char('/') + name;
    // The first representation drawing that is neither where it is named nor in the content folder.
    QString missing;
    // One missing drawing is enough to start a restore, because each source supplies the whole
    // content folder; the loop therefore stops at the first.
    for (int r = 0; r < kRepresentations && missing.isEmpty(); ++r)
    {
      const QString path = block->subObjectPath(RepresentationType(r)).toQString();
      // Nothing is looked for when the representation is unset, starts with "Pak:" or is an
      // absolute path to an existing file.
      if (path.isEmpty() || path.startsWith(QLatin1String("Pak:")) || (QDir::isAbsolutePath(path) && QFileInfo(path).isFile()))
        continue;
      // Just the file name counts, as content folders are searched flat: "/old/Door/door3d.dwg" is
      // looked for as "door3d.dwg" in this project's folder.
      const QString file = QFileInfo(path).fileName();
      if (isFolderName(file) && !QFileInfo(content + QLatin1Char('/') + file).isFile())
        missing = file;
    }
    if (missing.isEmpty())
      continue;
    // The drawing carries it, written outside its project.
    if (!drawingFile.isEmpty())
    {
      const QFileInfo drawing(drawingFile);
      const QString carried =
        drawing.absolutePath() + QLatin1Char('/') + drawing.fileName() + QLatin1String(kCarriedXBlocks) + name;
      // A carried folder without the missing drawing is passed over, so the later sources still
      // get their turn.
      if (QFileInfo(carried + QLatin1Char('/') + missing).isFile())
      {
        copyPlainFiles(carried, content);
        ++restored;
        continue;
      }
    }
    // The project the drawing lies in keeps the block's content folder.
    const QString around = drawingFolder.isEmpty() ? QString() : contentAround(drawingFolder, name, missing);
    if (!around.isEmpty())
    {
      copyPlainFiles(around, content);
      ++restored;
      continue;
    }
    // Else its package in a content library: the one it was placed from, or the first of its name.
    QString source, package;
    // importFromFile stores this path, relative to the library for a package that lay in one, so
    // it can be joined to each library here.
    kvnOdDbXBlocksManager::subObjectPathFromXData(block->objectId(), source);
    for (const QString& library : libraries)
    {
      if (library.isEmpty() || !QFileInfo(library).isDir())
        continue;
      // Resolving ".." first makes the containment test see the real place: "../x.kvnObj" in
      // "/lib" becomes "/x.kvnObj", which is not below the library.
      const QString placedFrom = QDir::cleanPath(library + QLatin1Char('/') + source);
      if (source.endsWith(QLatin1String(".kvnObj")) && !QDir::isAbsolutePath(source) &&
          kvnPathIsBelow(library, placedFrom) && QFileInfo(placedFrom).isFile())
        package = placedFrom;
      else
        package = packages.named(library, name);
      // The first library that offers a package decides. If that package is refused below, the
      // block stays unrestored and no further library is tried.
      if (!package.isEmpty())
        break;
    }
    if (package.isEmpty())
      continue;
    // Lives for one pass of the loop, so each block's files are gone before the next package is
    // unpacked.
    WorkFolder extracted(root);
    QStringList written, refused;
    QString reason;
    // All three conditions are settled before anything reaches the project: the archive reads, no
    // entry was refused, and the missing drawing is among the files.
    if (!kvnExtractArchive(package, extracted.path(), &written, &refused, &reason) || !refused.isEmpty() ||
        !QFileInfo(extracted.path() + QLatin1Char('/') + missing).isFile())
    {
      // The reason shown is the first refused entry if there is one, else the extractor's own
      // text, else that the drawing is not in the package.
      say(tr("The package %1 of the xBlock %2 is refused: %3")
            .arg(QDir::toNativeSeparators(package), name,
                 refused.isEmpty() ? (reason.isEmpty() ? tr("it holds no %1").arg(missing) : reason)
                                   : tr("the entry \"%1\" is not allowed").arg(kvnEscapedControls(refused.first()))));
      continue;
    }
    placeUnpacked(extracted.path(), content, root);
    ++restored;
  }
  return restored;
}

// Turns a path or plain name into a block name. "Door.v2.kvnObj" gives "Door.v2", and with package
// set "Door", provided validSymbolName leaves the text as it is. The result can be empty, for
// instance for ".kvnObj", so callers have to test it.
QString kvnDbXBlock::blockNameFromPath(const QString& path, bool package)
{
  // Backslashes count as separators only on Windows; without the replacement a stored Windows path
  // would come out elsewhere as one long file name.
  QString name = QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0)
    name = name.left(dot);
  name = kvnFbx::validSymbolName(name);
  if (package)
  {
    const int second = name.lastIndexOf(QLatin1Char('.'));
    if (second >= 0)
      name = name.left(second);
  }
  // Windows drops trailing dots and spaces from folder names, so keeping them would let the block
  // name and its content folder differ.
  while (!name.isEmpty() && (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))))
    name.chop(1);
  if (name == QLatin1String(".") || name == QLatin1String(".."))
    name.clear();
  return name;
}

// Gathers the package in a staging folder and archives it at the end. It throws when the
// descriptor or the archive cannot be written; the staging folder is removed in that case too.
void kvnDbXBlock::exportToFile(const OdString& path) const
{
  assertReadEnabled();
  const QString target = path.toQString();
  QDir().mkpath(QFileInfo(target).absolutePath());
  const WorkFolder staging(kvnOdDbXBlocksManager::projectRoot());
  // Created up front so that the staging folder has the same layout whether or not a drawing
  // brings resources.
  for (const char* folder : kResourceFolders)
    QDir().mkpath(staging.path() + QLatin1Char('/') + QLatin1String(folder));
  // Must come before the content folder is copied: the copy skips existing names, so this fresh
  // descriptor stays and an older xBlockInfo.dat in the content folder is left out.
  if (!exportInfoFile(OdString::fromQString(staging.path() + QStringLiteral("/xBlockInfo.dat"))))
    throw OdError(eCreateFailed, OdString::fromQString(tr("The package %1 cannot be written.").arg(target)));
  copyPlainFiles(localArchivePath().toQString(), staging.path());

  // The resources of each distinct representation drawing, by its identity.
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  IkvnProjectManager* projects = getProjectManager();
  QStringList done;
  const QString content = localArchivePath().toQString();
  // Without the application, its host services or a project manager the loop does not run, and the
  // package is written with the block's own files alone.
  for (int i = 0; app && projects && app->hostAppServices() && i < kRepresentations; ++i)
  {
    const QString stored = m_subObjectPaths[i].toQString();
    if (stored.isEmpty() || stored.startsWith(QLatin1String("Pak:")))
      continue;
    // A relative path is taken from the content folder; an absolute one passes through unchanged.
    const QString drawing = QDir(content).absoluteFilePath(stored);
    // Representations that share a drawing resolve to the same path, so it is read and its
    // resources are copied once.
    if (done.contains(drawing) || !QFileInfo(drawing).isFile())
      continue;
    done.append(drawing);
    OdDbDatabasePtr pDb;
    try
    {
      pDb = app->readDrawing(OdString::fromQString(drawing), false, false, Oda::kShareDenyNo, OdPassword());
    }
    catch (const OdError&)
    {
      // A drawing that cannot be read costs the package its resources but does not stop the
      // export.
      continue;
    }
    if (pDb.isNull())
      continue;
    for (int kind : kResourceKinds)
    {
      // The relative form gives the place in the package and the absolute form the source, so
      // resources keep their project layout.
      const QString relative = projects->projectPathForDrawing(kind, pDb, false);
      copyPlainFiles(projects->projectPathForDrawing(kind, pDb, true), staging.path() + QLatin1Char('/') + relative);
    }
  }

  QString error;
  if (!kvnWriteArchive(target, staging.path(), kvnArchiveFilesBelow(staging.path(), true), &error))
    throw OdError(eCreateFailed, OdString::fromQString(tr("The package %1 cannot be written: %2").arg(target, error)));
}

// Places a reference to an xBlock taken from the drawing, the project or a package, creating the
// definition if needed, and returns the reference's id. Refusals give a null id with the text in
// error; calls made on the way may still throw OdError.
OdDbObjectId kvnDbXBlock::importFromFile(OdDbDatabase* pDb, const OdString& path, const OdGeMatrix3d& transform,
                                         OdSmartPtr<OdDbBlockReference> reference, bool reuse, QString* error)
{
  // Each refusal goes through here, so the log, the console and the caller's error text carry the
  // same message.
  const auto refuse = [error](const QString& text) {
    say(text);
    if (error)
      *error = text;
    return OdDbObjectId();
  };
  if (!pDb)
    return refuse(tr("No drawing to import the xBlock into."));
  QString source = path.toQString();
  const bool package = source.endsWith(QLatin1String("kvnObj"));
  // The name is first tried with just the extension removed. "Door.v2.kvnObj" looks for "Door.v2"
  // in the drawing, and only if that is not found does the package branch shorten it to "Door".
  QString name = blockNameFromPath(source, false);
  OdDbObjectId blockId, containerId;
  // With reuse, a definition already in the drawing is referenced directly, and neither the
  // package nor the content folder is read.
  if (reuse && !name.isEmpty())
  {
    const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(pDb, ' ');
    if (blocks.contains(name))
    {
      containerId = blocks.value(name);
      kvnDbXBlockPtr found = kvnOdDbXBlocksManager::getxBlockFromTableRecord(containerId);
      if (!found.isNull())
        blockId = found->objectId();
    }
  }

  if (blockId.isNull())
  {
    if (package)
      name = blockNameFromPath(source, true);
    if (name.isEmpty())
      return refuse(tr("%1 names no xBlock.").arg(QDir::toNativeSeparators(source)));
    const QString xBlocks = kvnOdDbXBlocksManager::xBlocksFolder();
    const QString root = kvnOdDbXBlocksManager::projectRoot();
    bool unpack = package;
    // Held by pointer because the folder must outlast the package branch and yet be removable
    // before the function ends.
    std::unique_ptr<WorkFolder> extracted;
    if (package)
    {
      // Unpacked first and whole: one refused or damaged entry refuses the package.
      extracted.reset(new WorkFolder(root));
      QStringList written, refused;
      QString reason;
      const bool read = kvnExtractArchive(source, extracted->path(), &written, &refused, &reason);
      if (!read || !refused.isEmpty())
        return refuse(tr("The package %1 is refused: %2")
                        .arg(QDir::toNativeSeparators(source),
                             refused.isEmpty() ? reason
                                               : tr("the entry \"%1\" is not allowed").arg(kvnEscapedControls(refused.first()))));
      // The block is made from the package's own descriptor: one that is
      // missing or does not read refuses the package.
      kvnXBlockInfo theirs = kvnOdDbXBlocksManager::sizedXBlockInfo();
      if (!readDescriptor(extracted->path() + QStringLiteral("/xBlockInfo.dat"), theirs))
        return refuse(tr("The package %1 is refused: it holds no readable xBlockInfo.dat.")
                        .arg(QDir::toNativeSeparators(source)));
      const QString folder = xBlocks + QLatin1Char('/') + name;
      if (reuse && QFileInfo(folder).isDir())
      {
        // The name is reused, unless both descriptors prove another block.
        kvnXBlockInfo ours = kvnOdDbXBlocksManager::sizedXBlockInfo();
        // If the project's own descriptor cannot be read, known is false and the existing content
        // folder is used; the package's files are then not placed.
        const bool known = kvnOdDbXBlocksManager::loadXBlockInfo(OdString::fromQString(folder + QStringLiteral("/xBlockInfo.dat")), ours);
        if (known && differentBlock(ours, theirs))
        {
          const QString free = QFileInfo(uniqueFilePath(name, xBlocks)).fileName();
          say(tr("The project holds another xBlock named %1; the package is imported as %2.").arg(name, free));
          // unpack stays true here, so the package goes into a folder of its own and the other
          // block's content is left alone.
          name = free;
        }
        else
          unpack = false;
      }
    }
    else if (!QFileInfo(xBlocks + QLatin1Char('/') + name).isDir())
      return refuse(tr("The project holds no xBlock %1.").arg(name));

    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::newBlockInContainer(pDb, blockId, containerId);
    // Gives the new block its name alone; the descriptor is loaded further down, once the content
    // folder asked for next holds its files.
    block->loadInfoFile(OdString(), OdString::fromQString(name));
    const QString content = block->localArchivePath().toQString();
    QDir().mkpath(content);
    if (unpack)
      placeUnpacked(extracted->path(), content, root);
    extracted.reset();

    const QString marker = content + QStringLiteral("/xBlockFix.info");
    // The marker only leads to messages; the import goes on either way. Text that is not a number
    // converts to 0 and so is reported as an old version.
    if (!QFileInfo::exists(marker))
      say(tr("XBlock %1 has never been fixed with xblockfix command.").arg(name));
    else
    {
      QFile file(marker);
      if (file.open(QIODevice::ReadOnly) && file.readAll().trimmed().toInt() < 1)
        say(tr("XBlock %1 has been fixed with an old tool version.").arg(name));
    }
    block->loadInfoFile(OdString::fromQString(content + QStringLiteral("/xBlockInfo.dat")), OdString());
    // A descriptor may carry another name, for instance after the package was renamed or a free
    // name was chosen. The name has to match the content folder, so it is put back.
    if (block->getName().toQString() != name)
      block->setName(OdString::fromQString(name));
  }

  if (!blockId.isValid() || !containerId.isValid())
    return OdDbObjectId();
  if (IkvnProjectManager* projects = getProjectManager())
  {
    // A path relative to the project or library still fits after that folder has moved;
    // restoreMissingContent depends on the library form. A source outside both is stored as it was
    // given.
    if (projects->isInProject(source))
      source = QDir(projects->projectPathForKind(2, QString(), true)).relativeFilePath(source);
    else if (projects->isInContentLibrary(source))
      source = QDir(projects->contentLibraryPathForKind(2)).relativeFilePath(source);
    source.replace(QLatin1Char('\\'), QLatin1Char('/'));
  }
  kvnOdDbXBlocksManager::storeSourcePath(blockId, source);
  if (reference.isNull())
    reference = OdDbBlockReference::createObject();
  reference->setDatabaseDefaults(pDb);
  reference->setBlockTableRecord(containerId);
  reference->setBlockTransform(transform);
  // A reference passed in by the caller may already have an owner and then stays where it is; only
  // one without an owner is added to the insertion space.
  if (reference->ownerId().isNull())
  {
    OdDbBlockTableRecordPtr space = insertionSpaceId(pDb).safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(reference);
  }
  return reference->objectId();
}

QStringList kvnDbXBlock::resourceFolders()
{
  QStringList folders;
  for (const char* folder : kResourceFolders)
    folders << QString::fromLatin1(folder);
  return folders;
}

// A missing content folder gives a null id without a message, even if the drawing already defines
// the block. Otherwise the name goes in as the path with reuse on, so an existing definition is
// taken first.
OdDbObjectId kvnDbXBlock::importFromProject(OdDbDatabase* pDb, const OdString& name, const OdGeMatrix3d& transform)
{
  if (!QFileInfo(kvnOdDbXBlocksManager::xBlocksFolder() + QLatin1Char('/') + name.toQString()).isDir())
    return OdDbObjectId();
  return importFromFile(pDb, name, transform, OdSmartPtr<OdDbBlockReference>(), true);
}

// Copies an entity's fields onto the object with the same handle in a drawing file and replaces
// the file. Every failure is thrown, and the drawing is not touched before the final rename.
void kvnOdDbXBlocksManager::updateEntityInFile(const OdString& path, OdDbEntity* entity)
{
  if (!entity)
    throw OdError(eNullEntityPointer);
  const QString file = path.toQString();
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  OdDbHostAppServices* services = app ? app->hostAppServices() : nullptr;
  // Without the application's services, those of the entity's own drawing are used.
  if (!services && entity->database())
    services = entity->database()->appServices();
  if (!services)
    throw OdError(eNotApplicable, OD_T("No host services to read the drawing with."));
  OdDbDatabasePtr pDb = services->readFile(path, false, false, Oda::kShareDenyNo, OdPassword());
  if (pDb.isNull())
    throw OdError(eCreateFailed, OdString::fromQString(tr("The drawing %1 cannot be read.").arg(file)));
  // The second argument false asks for an existing object only, so an unknown handle gives a null
  // id and not a new entry.
  const OdDbObjectId id = pDb->getOdDbObjectId(entity->objectId().getHandle(), false);
  if (id.isNull())
    throw OdError(eKeyNotFound, OdString::fromQString(tr("The drawing %1 holds no object with the handle %2.")
                                                        .arg(file, entity->objectId().getHandle().ascii().toQString())));
  OdDbEntityPtr target = OdDbEntity::cast(id.openObject(OdDb::kForWrite).get());
  if (target.isNull())
    throw OdError(eNotThatKindOfClass);
  OdDbIdMappingPtr mapping = OdDbIdMapping::createObject();
  OdSmartPtr<OdDbWblockCloneFiler> filer = OdDbWblockCloneFiler::createObject(mapping);
  entity->dwgOutFields(filer);
  // Writing leaves the filer at its end; reading has to start again from the beginning.
  filer->rewind();
  const OdResult read = target->dwgInFields(filer);
  // Releasing the pointer closes the object before the database is written, and also before a read
  // error is thrown.
  target = nullptr;
  if (read != eOk)
    throw OdError(read);
  // The drawing is replaced only by a complete copy.
  const QString temporary = file + QStringLiteral(".kvnsave");
  try
  {
    pDb->writeFile(OdString::fromQString(temporary), OdDb::kDwg, OdDb::kDHL_1032, false);
  }
  catch (const OdError&)
  {
    kvnRemoveFile(temporary);
    throw;
  }
  // QFile::rename does not overwrite an existing file, while rename on POSIX systems replaces it
  // in one step. The temporary file lies beside the drawing because a rename cannot cross file
  // systems.
  if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()) != 0)
  {
    kvnRemoveFile(temporary);
    throw OdError(eCreateFailed, OdString::fromQString(tr("The drawing %1 cannot be replaced.").arg(file)));
  }
}
