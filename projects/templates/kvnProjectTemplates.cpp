/*
 * Moves the template files from the module's resources to the user's folder and on into a project,
 * and compares or reconciles drawings with a template. prepareTemplates walks the names from
 * fileNames twice, first to complete the user folder and then to import from it, so a user's own
 * file reaches the project in place of the built-in one. applyTemplate and drawingMatchesTemplate
 * load both drawings through readWithFields and stop at the first that cannot be read. Matching is
 * a dry run of alignSymbolTable over five symbol tables, while applying hands both databases to
 * the remapping dialog.
 */
#include "kvnProjectTemplates.h"

#include "ProjectFilesManager.h"
#include "SymbolRemappingTable.h"
#include "kvnDwgRemappingDialog.h"
#include "kvnProjectFolders.h"

#include "IkvnDocuments.h"

#include "OdDbField.h"
#include "OdDbHostAppServices.h"
#include "OdDbSymbolTable.h"
#include "OdError.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kvnProjectTemplates
{
QStringList fileNames()
{
  return {QStringLiteral("default.dwt"), QStringLiteral("import.dwt"), QStringLiteral("empty.dwt"),
          QStringLiteral("uvChecker.png"), QStringLiteral("acadiso.lin")};
}

QString userTemplatesFolder()
{
  return kvnProjectFolders::templatesFolder();
}

void prepareTemplates(ProjectFilesManager* files)
{
  const QString folder = userTemplatesFolder();
  // With an empty or unmakeable user folder the project gets nothing either, because its files are
  // imported from this folder and not from the resources.
  if (folder.isEmpty() || !QDir().mkpath(folder))
    return;
  for (const QString& name : fileNames())
  {
    const QString copy = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(copy))
      continue;
    // Copied files keep the resource's read-only mode.
    if (QFile::copy(QStringLiteral(":/templates/") + name, copy))
      QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
  // A null manager is allowed: the user folder is complete by now and the project step is skipped.
  if (!files)
    return;
  const QString projectFolder = files->rootPath() + QStringLiteral("/Templates");
  for (const QString& name : fileNames())
  {
    const QString source = folder + QLatin1Char('/') + name;
    // A resource that could not be copied above fails isFile and is passed over, and the remaining
    // names still go on.
    if (!QFileInfo(source).isFile() || QFileInfo::exists(projectFolder + QLatin1Char('/') + name))
      continue;
    QString error;
    if (!files->importFile(source, QStringLiteral("/Templates/") + name, &error))
      qDebug().noquote() << error;
  }
}

OdDbDatabasePtr readWithFields(const QString& path, QString* error)
{
  auto refuse = [&](const QString& reason) {
    if (error)
      *error = QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), reason);
    return OdDbDatabasePtr();
  };
  // Tested ahead of isFile, which is false for a folder too and would report it as missing.
  if (QFileInfo(path).isDir())
    return refuse(QStringLiteral("it is a folder, not a file"));
  if (!QFileInfo(path).isFile())
    return refuse(QStringLiteral("there is no such file"));
  OdDbDatabasePtr pDb;
  try
  {
    IkvnDocuments* app = kvnFindService<IkvnDocuments>();
    OdDbHostAppServices* services = app ? app->hostAppServices() : nullptr;
    const OdString file = OdString::fromQString(path);
    // Without a document service, or with one that has no host services, odDbReadDrawing reads the
    // file. A null database from either call becomes a reason below.
    pDb = services ? services->readFile(file, false, false, Oda::kShareDenyNo, OdPassword())
                   : odDbReadDrawing(file, nullptr);
  }
  catch (const OdError& e)
  {
    return refuse(e.description().toQString());
  }
  if (pDb.isNull())
    return refuse(QStringLiteral("the drawing services are not available"));
  oddbSetFieldEngineValueFormatByError(OD_T("%ls"));
  oddbEvaluateFields(pDb, 1, nullptr, nullptr, OdString(), 1);
  return pDb;
}

namespace
{
// The template, then the drawing, read with their fields; false, with the
// first one's reason, where either cannot be read.
bool readTemplateAndDrawing(const QString& templatePath, const QString& drawingPath, OdDbDatabasePtr& pTemplate,
                            OdDbDatabasePtr& pDrawing, QString* error)
{
  pTemplate = readWithFields(templatePath, error);
  if (pTemplate.isNull())
    return false;
  pDrawing = readWithFields(drawingPath, error);
  return !pDrawing.isNull();
}
} // namespace

bool applyTemplate(const QString& templatePath, const QString& drawingPath, bool tryToAutoMatch, QString* error)
{
  OdDbDatabasePtr pTemplate, pDrawing;
  if (!readTemplateAndDrawing(templatePath, drawingPath, pTemplate, pDrawing, error))
    return false;
  kvnDwgRemappingDialog::executeDialog(pTemplate, pDrawing, tryToAutoMatch);
  return true;
}

int alignSymbolTable(const OdDbObjectId& reference, const OdDbObjectId& target, int kind, bool dryRun)
{
  OdDbSymbolTablePtr pReference = OdDbSymbolTable::cast(reference.safeOpenObject());
  OdDbSymbolTablePtr pTarget = OdDbSymbolTable::cast(target.safeOpenObject());
  // A cast to the wrong class gives null. Returning 0 here would read as a match, so it throws.
  if (pReference.isNull() || pTarget.isNull())
    throw OdError(eNotThatKindOfClass, OD_T("a symbol table was expected"));
  // Both lists are complete before a record changes, so a dry run and a real run count alike.
  // Reference {0, Site, Water} against target {0, Site, Fence} gives one extra and one missing,
  // hence 2.
  OdDbObjectIdArray extra;
  for (OdDbSymbolTableIteratorPtr it = pTarget->newIterator(); !it->done(); it->step())
    if (!pReference->has(OdDbSymbolTable::recordName(it->getRecordId())))
      extra.append(it->getRecordId());
  OdDbObjectIdArray missing;
  for (OdDbSymbolTableIteratorPtr it = pReference->newIterator(); !it->done(); it->step())
    if (!pTarget->has(OdDbSymbolTable::recordName(it->getRecordId())))
      missing.append(it->getRecordId());
  const int changes = static_cast<int>(extra.size() + missing.size());
  if (dryRun || changes == 0)
    return changes;
  // The copier works on the same two tables, and one still held open for reading could refuse to
  // open for writing.
  pReference.release();
  pTarget.release();
  for (const OdDbObjectId& id : extra)
    id.safeOpenObject(OdDb::kForWrite)->erase();
  // The records come over as the remapping copies them.
  SymbolRemappingTable copier(reference, target, QString(), kind);
  for (const OdDbObjectId& id : missing)
    copier.createRecordCopy(id.safeOpenObject(), target, QString());
  return changes;
}

bool drawingMatchesTemplate(const QString& templatePath, const QString& drawingPath, QString* error)
{
  OdDbDatabasePtr pTemplate, pDrawing;
  if (!readTemplateAndDrawing(templatePath, drawingPath, pTemplate, pDrawing, error))
    return false;
  struct Pair
  {
    OdDbObjectId reference, target;
    int kind;
  } tables[] = {{pTemplate->getLayerTableId(), pDrawing->getLayerTableId(), kvnLayers},
                {pTemplate->getTextStyleTableId(), pDrawing->getTextStyleTableId(), kvnTextStyles},
                {pTemplate->getLinetypeTableId(), pDrawing->getLinetypeTableId(), kvnLinetypes},
                {pTemplate->getUCSTableId(), pDrawing->getUCSTableId(), kvnUcss},
                {pTemplate->getDimStyleTableId(), pDrawing->getDimStyleTableId(), kvnDimStyles}};
  // One differing name is enough, and later tables are then not compared. A difference leaves
  // error untouched, which tells it apart from a failed read.
  for (const Pair& p : tables)
    if (alignSymbolTable(p.reference, p.target, p.kind, true) > 0)
      return false;
  return true;
}
} // namespace kvnProjectTemplates
