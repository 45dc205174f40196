#include "MultiImporter.h"
#include "kvnSafeRemoval.h"

#include "ImportOptionsDialog.h"
#include "kvnImportSteps.h"

#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "kvnDrawingImport.h"

#include "OdEdUserIO.h"
#include "IkvnDrawingMaterials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

int MultiImporter::showOptionsDialog(LoadingOptions& options, bool offerSavedOptions, bool reimport)
{
  const int result = ImportOptionsDialog::run(options, offerSavedOptions, reimport);
  return result == Accepted || result == ChangeFile ? result : int(Cancelled);
}

OdDbDatabasePtr MultiImporter::import(const LoadingOptions& options)
{
  m_lastFailure.clear();
  const kvnImporterServices services = kvnImporterServices::find();
  IkvnConsole* console = getConsole();
  OdEdUserIO* io = console ? console->messageSink() : nullptr;
  IkvnDrawingMaterials* app = kvnFindService<IkvnDrawingMaterials>();

  if (options.importerHelperType == ImporterHelperType::Drawing ||
      options.importerHelperType == ImporterHelperType::DrawingTemplate)
  {
    const QString image = app ? app->missingTextureImagePath() : QString();
    if (image.isEmpty())
      return OdDbDatabasePtr();
    if (!QFileInfo(image).isFile())
    {
      if (io)
        io->putString(OD_T("Missing texture file not found"));
      return OdDbDatabasePtr();
    }
    if (!getProjectManager())
      return OdDbDatabasePtr();
    return importDrawingCopy(io, options.sourceFilename, options.destinationFilename, image, QString(), QString(),
                             nullptr);
  }

  const QString templatePath = importTemplateName(options.importTemplateFile);
  if (!QFileInfo(templatePath).isFile())
    return OdDbDatabasePtr();
  const QFileInfo destination(options.destinationFilename);
  if (options.destinationFilename.isEmpty() || !destination.absoluteDir().exists())
    return OdDbDatabasePtr();
  if (destination.exists() || !QFile::copy(templatePath, options.destinationFilename))
    return OdDbDatabasePtr();

  // From here the copy is ours: any failure takes it away again.
  OdDbDatabasePtr pDb;
  QString failure;
  try
  {
    pDb = readImportedDrawing(options.destinationFilename, options.targetUnits);
    OdDbObjectId referenceId, blockId;
    if (pDb.isNull())
      failure = QStringLiteral("The import template could not be read");
    else if (runImportReader(options, pDb.get(), services, referenceId, blockId, failure))
    {
      if (options.moveToOrigin > 0 && !referenceId.isNull())
        moveImportedToPivot(referenceId, options.moveToOrigin - 1);
      return pDb;  // read from the destination, so named by it
    }
  }
  catch (const OdError& error)
  {
    failure = error.description().toQString();
  }
  pDb.release();
  kvnRemoveFile(options.destinationFilename);
  m_lastFailure = failure;
  if (io && !failure.isEmpty())
    io->putString(OdString::fromQString(failure));
  return OdDbDatabasePtr();
}
