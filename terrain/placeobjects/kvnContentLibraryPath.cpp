/*
 * Checks paths into the content library and brings library items into a drawing.
 * kvnRunContentCatalog yields a path, kvnContentLibraryPath turns it into a full one or a reason
 * for refusal, and kvnImportLibraryBlock imports what passed. An import leaves a temporary block
 * reference, which is read for its ids and name and then erased.
 */
#include "kvnContentLibraryPath.h"

#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "OdDbBlockReference.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "kvnDbXBlock.h"
#include "kvnLibraryItemPath.h"
#include "kvnOdDbXBlocksManager.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

bool kvnContentLibraryPath(const QString& relative, QString& full, QString& error)
{
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  const QString root = materials ? materials->libraryContentsPath() : QString();
  if (root.isEmpty())
  {
    error = QObject::tr("There is no content library.");
    return false;
  }
  const QString path = relative;
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
  // The drive test stands apart because "C:/x" counts as a relative path for QDir on systems
  // without drive letters.
  bool unsafe = path.isEmpty() || QDir::isAbsolutePath(path) || path.contains(QLatin1Char('\\')) ||
                drive.match(path).hasMatch();
  // No ".." and no empty segment (an absolute answer behind a prefix), but a closing slash.
  const QStringList segments = path.split(QLatin1Char('/'));
  // "a//b" splits into "a", "" and "b" and is refused; "a/b/" ends in an empty segment, which is
  // allowed.
  for (int i = 0; i < segments.size(); ++i)
    if (segments[i] == QLatin1String("..") || (segments[i].isEmpty() && i + 1 < segments.size()))
      unsafe = true;
  const QString cleanRoot = QDir::cleanPath(root);
  const QString candidate = QDir::cleanPath(cleanRoot + QLatin1Char('/') + path);
  if (!unsafe)
  {
    // Links may still lead out: the canonical forms must agree where they exist.
    const QString canonicalRoot = QFileInfo(cleanRoot).canonicalFilePath();
    const QString canonical = QFileInfo(candidate).canonicalFilePath();
    // The slash in the comparison keeps a sibling out: with the root "/lib", the path "/lib2/x"
    // does not match "/lib/". A missing file has an empty canonical form, and then the text checks
    // alone decide.
    if (!canonical.isEmpty() && !canonicalRoot.isEmpty() && canonical != canonicalRoot &&
        !canonical.startsWith(canonicalRoot + QLatin1Char('/')))
      unsafe = true;
  }
  if (unsafe)
  {
    error = QObject::tr("The path \"%1\" is not inside the content library.").arg(path);
    return false;
  }
  full = candidate;
  return true;
}


QString kvnRunContentCatalog(OdDbDatabase* db, const QString& command)
{
  IkvnConsole* console = getConsole();
  if (!console)
    return QString();
  // Cleared first, so that a result left by an earlier command is not taken for the answer of this
  // one.
  console->clearCommandResult();
  console->runCommandNow(command, false, db);
  // The catalog names the items it found by scanning a folder by their
  // absolute paths: one inside the library is answered relative to it, as
  // the other items are (one elsewhere stays as it is, to be refused).
  return kvnLibraryRelativeItem(console->commandResult());
}

bool kvnImportLibraryBlock(OdDbDatabase* db, const QString& relative, QString& full, kvnLibraryBlock& block,
                           QString& error)
{
  block = kvnLibraryBlock();
  error.clear();
  if (!kvnContentLibraryPath(relative, full, error))
    return false;
  if (!db)
    return false;
  // Cuts the last suffix only: "tree.v2.kvnObj" gives "tree.v2".
  const QString base = QFileInfo(full).completeBaseName();
  OdDbObjectId ref;
  try
  {
    ref = kvnDbXBlock::importFromProject(db, OdString::fromQString(base), OdGeMatrix3d::kIdentity);
    if (ref.isNull())
    {
      // The project has no such block, so the file itself must serve. Anything but a package stops
      // here with the reason, before importFromFile is tried.
      error = kvnNotAPackageReason(full);
      if (!error.isEmpty())
        return false;
    }
    if (ref.isNull())
      ref = kvnDbXBlock::importFromFile(db, OdString::fromQString(full), OdGeMatrix3d::kIdentity,
                                        OdSmartPtr<OdDbBlockReference>(), true);
  }
  catch (const OdError& e)
  {
    error = e.description().toQString();
    return false;
  }
  if (!ref.isValid())
    return false;
  OdDbObjectPtr temporary = ref.openObject(OdDb::kForWrite);
  OdDbBlockReferencePtr reference = OdDbBlockReference::cast(temporary.get());
  kvnDbXBlockPtr x = kvnOdDbXBlocksManager::getxBlockFromReference(ref);
  if (!reference.isNull() && !x.isNull())
  {
    // Record, id and name are copied out before the reference is erased below.
    block.blockRecord = reference->blockTableRecord();
    block.xBlockId = x->objectId();
    block.name = x->getName();
  }
  if (!temporary.isNull() && !temporary->isErased())
    temporary->erase(true);
  return block.blockRecord.isValid();
}

QString kvnNotAPackageReason(const QString& full)
{
  // The suffix is compared with case, so "a.KVNOBJ" gets the message too.
  if (full.endsWith(QLatin1String(".kvnObj")))
    return QString();
  return QObject::tr("%1 is no object package: open it, make its package (.kvnObj) with \"xblockstool\" and put "
                     "that into the content catalog.")
    .arg(QDir::toNativeSeparators(full));
}
