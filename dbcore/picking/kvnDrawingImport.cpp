/*
 * Runs the import as a chain of checks that touch the disk as late as possible: source file,
 * default image and services are tested first, then the source is copied, and from there on the
 * work is done on the copy. Failed checks go through reportImportError, which does not return, so
 * the code after each of them relies on what it tested. Once the copy exists, CopyGuard deletes it
 * unless the last save went through. The template styles are applied before that save so that they
 * reach the file. The external-reference rebase stands apart from the import: it changes an open
 * database and leaves saving to its caller.
 */
#include "kvnDrawingImport.h"
#include "kvnSafeRemoval.h"

#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "IkvnDrawingIdentity.h"
#include "kvnCommandHelpers.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDrawingCheck.h"
#include "OdDbDictionary.h"
#include "OdDbSymbolTable.h"
#include "OdDbVisualStyle.h"
#include "OdGeExtents3d.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

void reportImportError(OdEdUserIO* reporter, const QString& message, QDataStream* log)
{
  kvnResourceReporter sink;
  // The callback captures the raw reporter pointer and lives in this frame, so it is good only for
  // the duration of the call below. Without a reporter a null sink is passed and the message goes
  // to the log alone.
  if (reporter)
    sink = [reporter](const QString& text) { reporter->putString(OdString::fromQString(text)); };
  raiseResourceError(message, reporter ? &sink : nullptr, log);
}

namespace {

// Removes the copy this call made when a later step fails, so that a retry works.
class CopyGuard
{
public:
  explicit CopyGuard(const QString& path) : m_path(path) {}
  ~CopyGuard()
  {
    if (!m_kept)
      kvnRemoveFile(m_path);
  }
  // Called as the last step; until then any return or exception makes the destructor delete the
  // file.
  void keep() { m_kept = true; }

private:
  QString m_path;
  bool m_kept = false;
};

// Whether every entity lies within the range of single-precision numbers,
// which meshes and the model formats store: each block's own entities once,
// a reference by its insertion point.
bool withinFloatRange(OdDbDatabase* db)
{
  const double limit = double(std::numeric_limits<float>::max());
  // Written as "<= limit" so that a NaN coordinate, for which every comparison is false, counts as
  // out of range just as an infinite one does.
  const auto inRange = [limit](const OdGePoint3d& p) {
    return std::fabs(p.x) <= limit && std::fabs(p.y) <= limit && std::fabs(p.z) <= limit;
  };
  OdDbSymbolTablePtr blocks = OdDbSymbolTable::cast(db->getBlockTableId().openObject(OdDb::kForRead));
  if (blocks.isNull())
    return true;
  for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(it->getRecord().get());
    if (block.isNull())
      continue;
    for (const OdDbObjectId& id : block->entityIds())
    {
      OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForRead).get());
      if (entity.isNull())
        continue;
      // The contents of the referenced block are tested when the outer loop reaches that block's
      // own record. Taking the reference's extents here would walk the same entities again for
      // each insertion.
      if (const OdDbBlockReference* reference = OdDbBlockReference::cast(entity.get()).get())
      {
        if (!inRange(reference->position()))
          return false;
        continue;
      }
      OdGeExtents3d extents;
      // An entity that gives no valid extents has nothing to compare and does not refuse the
      // drawing.
      if (entity->getGeomExtents(extents) == eOk && extents.isValidExtents() &&
          (!inRange(extents.minPoint()) || !inRange(extents.maxPoint())))
        return false;
    }
  }
  return true;
}

} // namespace

OdDbDatabasePtr importDrawingCopy(OdEdUserIO* reporter, const QString& sourcePath, const QString& copyPath,
                                  const QString& defaultImage, const QString&, const QString&, QDataStream* log)
{
  if (!QFileInfo(sourcePath).isFile())
    reportImportError(reporter, QStringLiteral("The file to import doesn't exist[%1]!").arg(sourcePath), log);
  if (!QDir::isAbsolutePath(defaultImage) || !QFileInfo(defaultImage).isFile())
    reportImportError(reporter,
                      QStringLiteral("The path provided to the default image for missing image files is not absolute!"),
                      log);
  // Looked up before the copy is made, so a missing service leaves no file behind.
  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>();
  if (!documents || !identities || !documents->hostAppServices())
    reportImportError(reporter, QStringLiteral("Host application services not available!"), log);
  // A file that is no drawing is refused from its head, before it is copied,
  // with the reader's reason.
  QString refused;
  // The handler only records the outcome; the report, which itself throws, is made after the try
  // block.
  bool drawing = true;
  try
  {
    odDbCheckDrawingFile(OdString::fromQString(sourcePath));
  }
  catch (const OdError& e)
  {
    drawing = false;
    refused = e.description().toQString();
  }
  if (!drawing)
    reportImportError(reporter,
                      QStringLiteral("Impossible to read the file to import!") +
                        (refused.isEmpty() ? QString() : QLatin1Char(' ') + refused),
                      log);
  // An existing file at the copy path is refused and never overwritten. The guard does not exist
  // yet at this point, so that file is not deleted either.
  if (QFileInfo::exists(copyPath) || !QFile::copy(sourcePath, copyPath))
    reportImportError(reporter, QStringLiteral("Import failed!"), log);

  CopyGuard guard(copyPath);
  // Declared after the guard and therefore destroyed before it: when a later step throws, this
  // reference to the database is dropped first and the file is removed afterwards.
  OdDbDatabasePtr pDb;
  QString reason;
  try
  {
    pDb = documents->readDrawing(OdString::fromQString(copyPath), false, false, Oda::kShareDenyNo, OdPassword());
  }
  catch (const OdError& e)
  {
    pDb.release();
    // The reader's reason names the file the user gave, not the copy.
    reason = e.description().toQString().replace(copyPath, sourcePath);
  }
  if (pDb.isNull())
    reportImportError(reporter,
                      QStringLiteral("Impossible to read the file to import!") +
                        (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason),
                      log);
  // Past the float range a mesh or a model file holds no number: such a drawing is refused as one
  // whose values are no numbers at all.
  if (!withinFloatRange(pDb))
    reportImportError(reporter,
                      QStringLiteral("The file to import has a coordinate beyond %1, the range of the model "
                                     "formats; it is not imported!")
                        .arg(double(std::numeric_limits<float>::max()), 0, 'g', 6),
                      log);
  // Has to be read before the renewal, because the check below proves the change by comparing the
  // two values.
  const OdString previous = identities->getDbGuid(pDb, false);
  const OdString renewed = identities->renewDrawingIdentity(pDb, true);
  // An empty answer: the identity could not be renewed with its resources.
  if (renewed.isEmpty() || renewed == previous)
    reportImportError(reporter, QStringLiteral("New guid is not valid!"), log);
  applyDefaultTemplateVisualStyles(pDb);
  // Writes over the copy, so that the file on disk carries the same new identity and styles as the
  // database that is returned.
  saveDatabaseAs(pDb, OdString::fromQString(copyPath), OdDb::kDwg, OdDb::DwgVersion(33), false, 16);
  // Only a finished save keeps the file; an exception from the styles or the save still removes
  // it.
  guard.keep();
  return pDb;
}

void applyDefaultTemplateVisualStyles(OdDbDatabasePtr pDb)
{
  OdDbDatabasePtr db = pDb;
  pDb.release();
  IkvnAppSettings* settings = kvnFindService<IkvnAppSettings>();
  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  if (db.isNull() || !settings || !documents)
    return;
  // The template built into the program's Qt resources wins; the one in the documents folder is a
  // fallback. With neither, the drawing keeps its styles as they are.
  QString templatePath = QStringLiteral(":/default.dwt");
  if (!QFileInfo::exists(templatePath))
    templatePath = settings->documentsFolder() + QStringLiteral("/Templates/default.dwt");
  if (!QFileInfo::exists(templatePath))
    return;
  OdDbDatabasePtr pTemplate =
    documents->readDrawing(OdString::fromQString(templatePath), false, false, Oda::kShareDenyNo, OdPassword());
  if (pTemplate.isNull())
    return;
  const OdDbObjectId targetId = db->getVisualStyleDictionaryId(true);
  const OdDbObjectId sourceId = pTemplate->getVisualStyleDictionaryId(true);
  if (targetId.isNull() || sourceId.isNull())
    return;
  OdDbDictionaryPtr pTarget = targetId.safeOpenObject(OdDb::kForWrite);
  OdDbDictionaryPtr pSource = sourceId.safeOpenObject(OdDb::kForRead);
  // Goes by the template's entries, so styles that only the drawing has are left alone.
  for (OdDbDictionaryIteratorPtr it = pSource->newIterator(); !it->done(); it->next())
  {
    OdDbVisualStylePtr pFrom = OdDbVisualStyle::cast(it->objectId().openObject(OdDb::kForRead));
    if (pFrom.isNull())
      continue;
    OdDbVisualStylePtr pTo;
    const OdDbObjectId existing = pTarget->getAt(it->name());
    // A style of the same name is overwritten in place and keeps its object id, so what refers to
    // it stays linked. An entry that is missing or is no visual style gets a new object under that
    // name.
    if (!existing.isNull())
      pTo = OdDbVisualStyle::cast(existing.openObject(OdDb::kForWrite));
    if (pTo.isNull())
    {
      pTo = OdDbVisualStyle::createVisualStyle();
      pTarget->setAt(it->name(), pTo);
    }
    pTo->setType(pFrom->type());
    pTo->setInternalUseOnly(pFrom->isInternalUseOnly());
    pTo->setDescription(pFrom->description());
    pTo->setDisplayStyle(pFrom->displayStyle());
    pTo->setEdgeStyle(pFrom->edgeStyle());
    pTo->setFaceStyle(pFrom->faceStyle());
  }
}

void rebaseExternalReferencePaths(OdDbDatabasePtr pDb, const OdString& copiedFrom)
{
  OdDbDatabasePtr db = pDb;
  pDb.release();
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  if (db.isNull() || !app || !app->hostAppServices() || db->getBlockTableId().isNull() ||
      db->getMaterialDictionaryId(true).isNull())
    return;
  // Relative paths are resolved against the folder of the drawing: own is where it lies now,
  // origin where it was copied from.
  const QDir own(QFileInfo(db->getFilename().toQString()).absolutePath());
  const QDir origin(QFileInfo(copiedFrom.toQString()).absolutePath());
  if (own.absolutePath() == origin.absolutePath())
    return;
  OdDbSymbolTablePtr pBlocks = OdDbSymbolTable::cast(db->getBlockTableId().openObject(OdDb::kForRead));
  if (pBlocks.isNull())
    return;
  for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr pRecord = OdDbBlockTableRecord::cast(it->getRecord().get());
    if (pRecord.isNull() || !(pRecord->isFromExternalReference() || pRecord->isFromOverlayReference()))
      continue;
    QString path = pRecord->pathName().toQString();
    // QDir and QFileInfo work with forward slashes, while a stored path may hold backslashes.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString rebased;
    // Three cases. An absolute path to an existing file becomes relative to the new folder. A path
    // that already resolves from the new folder stays. One that resolves only from the old folder
    // is rewritten: for a drawing copied from /a to /b, "refs/x.dwg" found in /a/refs becomes
    // "../a/refs/x.dwg". A path found in neither place is left as stored.
    if (QFileInfo(path).isFile() && QDir::isAbsolutePath(path))
      rebased = own.relativeFilePath(path);
    else if (QFileInfo(own.filePath(path)).isFile())
      continue;
    else if (QFileInfo(origin.filePath(path)).isFile())
      rebased = own.relativeFilePath(origin.filePath(path));
    else
      continue;
    // Compared with the stored text, so that an unchanged record is not opened for writing.
    if (rebased == pRecord->pathName().toQString())
      continue;
    // The write access is needed by setPathName and is asked for only on records that really
    // change.
    pRecord->upgradeOpen();
    pRecord->setPathName(OdString::fromQString(rebased));
  }
}
