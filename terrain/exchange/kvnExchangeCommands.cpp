#include "kvnExchangeCommands.h"
#include "kvnCommandStrings.h"

#include "kvnSiteCommandSet.h"
#include "kvnBomExport.h"
#include "kvnObjectsLegend.h"
#include "kvnDbBorder.h"
#include "kvnFieldEntityUnitTransform.h"

#include "kvnVozizazoExchange.h"

#include "IkvnAppSettings.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnMessages.h"
#include "kvnConversions.h"
#include "kvnRenderSessionsSuspended.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "IkvnProjectManager.h"
#include "kvnFileNames.h"
#include "kvnCommandUtilities.h"

#include "OdDbHostAppServices.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"

#include <QFileInfo>
#include <QObject>

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbObjectIterator.h"
#include "OdEdCommandContext.h"

namespace {

// The drawing the command runs in; without one the command says it cannot run yet, and null.
OdDbDatabasePtr commandDatabase(OdEdCommandContext* pCmdCtx, const OdString& commandName)
{
  OdDbCommandContextPtr ctx = OdDbCommandContext::cast(pCmdCtx);
  OdDbDatabasePtr pDb = ctx.isNull() ? OdDbDatabasePtr() : OdDbDatabasePtr(ctx->database());
  if (pDb.isNull())
    kvnReportCommandNotAvailable(pCmdCtx, commandName);
  return pDb;
}

// The target from the command line (scripts, FILEDIA off) or from the dialog.
QString exportTargetName(OdEdCommandContext* pCmdCtx, OdDbDatabase* pDb)
{
  IkvnConsole* console = getConsole();
  OdDbHostAppServices* services = pDb->appServices();
  OdEdUserIO* io = pCmdCtx->userIO();
  QString name;
  const bool commandLine = (services && !services->getFILEDIA()) || (console && console->isCommandLineInput(pCmdCtx));
  if (commandLine && io)
  {
    OdString answer;
    try
    {
      answer = io->getString(OdString::fromQString(QObject::tr("Insert Export File Name")),
                             OdEd::kGstAllowSpaces | OdEd::kGstNoEmpty);
    }
    catch (const OdEdKeyword& keyword)
    {
      answer = keyword.keyword();
    }
    name = kvnUnquotedWord(kvnToQString(answer));
    if (!kvnExchangeTargetWritable(name))
      return name;
  }
  if (name.isEmpty() && services)
  {
    const OdString chosen = services->fileDialog(
      OdEd::kGfpForSave, OdString::fromQString(QObject::tr("Save Drawing As")), OD_T("dwg"),
      pDb->getFilename(), OdString::fromQString(QObject::tr("Vozizazo Dwg Drawing (*.dwg)|*.dwg")));
    // A dialog closed without a name ends the command as a cancel.
    if (chosen.isEmpty())
      throw OdEdCancel();
    name = kvnToQString(chosen);
    const int bar = name.indexOf(QLatin1Char('|'));
    if (bar >= 0)
      name = name.left(bar);
  }
  return name;
}

} // namespace

void kvnVozizazoExportCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = commandDatabase(pCmdCtx, globalName());
  if (pDb.isNull())
    return;
  if (IkvnAppSettings* settings = kvnFindService<IkvnAppSettings>())
    settings->settings().setValue(QStringLiteral("dwg/path"), settings->documentsDisplayName());
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  const QString target = exportTargetName(pCmdCtx, pDb);
  if (!kvnExchangeTargetWritable(target))
  {
    const QString message = QObject::tr("File \"%1\" is not accessible to write").arg(target);
    if (OdDbHostAppServices* services = pDb->appServices())
      services->warning(nullptr, OdString::fromQString(message));
    if (pCmdCtx->userIO())
      pCmdCtx->userIO()->putString(OdString::fromQString(message));
    return;
  }
  if (app)
    app->showStatusMessage(QObject::tr("Exporting of file %1").arg(QFileInfo(target).fileName()), 0);
  try
  {
    kvnWriteExchangeDrawing(pDb, target);
  }
  catch (...)
  {
    if (app)
      app->showStatusMessage(QString(), 0);
    throw;
  }
  if (app)
    app->showStatusMessage(QString(), 0);
}

void kvnVozizazoConvertCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = commandDatabase(pCmdCtx, globalName());
  if (pDb.isNull())
    return;
  kvnPlainConversion run(pDb);
  {
    kvnRenderSessionsSuspended suspended;
    kvnExchangeForEachEntity(pDb, [&run](OdDbEntity* entity, bool& stop) { run.convertBorderEntity(entity, stop); });
    run.makeBorderFromExtents();
    run.prepareBorder();
    kvnExchangeForEachEntity(pDb, [&run](OdDbEntity* entity, bool& stop) { run.convertSiteEntity(entity, stop); });
    run.finishBorder();
  }
  if (IkvnMessages* messages = kvnFindService<IkvnMessages>())
    messages->showStatusMessage(QObject::tr("%1 Vozizazo objects converted.").arg(run.converted()), 0);
  OdEdUserIO* io = pCmdCtx->userIO();
  if (io && run.skipped() > 0)
    io->putString(OdString::fromQString(QObject::tr("%1 entities could not be converted.").arg(run.skipped())));
  // The border's reference answers the build's own question, so that a
  // script's next line stays for the script.
  IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>();
  if (IkvnConsole* console = getConsole())
    console->runCommandNow(QStringLiteral("BuildTerrain ") +
                             (identities && !run.border().isNull() ? identities->objectReference(run.border())
                                                                   : QString()),
                           false, pDb.get());
}

namespace {

// Where a new legend stands: at the lower left corner of the terrain
// border, else of what the drawing holds, else at the origin.
OdGePoint3d legendCorner(OdDbDatabase* pDb)
{
  OdGeExtents3d box;
  const OdDbObjectId border = kvnDbBorder::getMainBorderId(pDb);
  OdDbEntityPtr entity = border.isNull() ? OdDbEntityPtr() : OdDbEntity::cast(border.openObject());
  if (entity.isNull() || entity->getGeomExtents(box) != eOk || !box.isValidExtents())
  {
    box = OdGeExtents3d();
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject());
    for (OdDbObjectIteratorPtr it = space.isNull() ? OdDbObjectIteratorPtr() : space->newIterator();
         !it.isNull() && !it->done(); it->step())
    {
      OdGeExtents3d one;
      OdDbEntityPtr e = it->entity();
      if (!e.isNull() && e->getGeomExtents(one) == eOk && one.isValidExtents())
        box.addExt(one);
    }
  }
  return box.isValidExtents() ? OdGePoint3d(box.minPoint().x, box.minPoint().y, 0.0) : OdGePoint3d::kOrigin;
}

} // namespace

void kvnObjectsLegendCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = commandDatabase(pCmdCtx, globalName());
  if (pDb.isNull())
    return;
  // Placed before it joins the drawing, so that it is not its own corner.
  const OdGePoint3d corner = legendCorner(pDb);
  kvnObjectsLegendPtr legend = kvnObjectsLegend::createObject();
  legend->setDatabaseDefaults(pDb);
  legend->resetUnits(pDb);
  // In the drawing first, so that the build finds the drawing's objects; a
  // build that fails takes the legend out again.
  kvnCommandUtilities::addToDataBase(pDb, legend);
  try
  {
    // Its texts as high in every unit: the height is in metres.
    legend->BuildLegend(corner, OD_T("Standard"),
                        kvnFieldEntityUnitTransform::getDefaultDistance(pDb, kvnObjectsLegend::kDefaultTextHeight));
  }
  catch (...)
  {
    legend->erase();
    throw;
  }
  const OdDbObjectId main = kvnObjectsLegend::getMainLegendId(pDb);
  if (main.isNull() || main.isErased())
    legend->setMainLegendId(pDb);
  // What the table holds, and where it shows.
  OdEdUserIO* io = pCmdCtx->userIO();
  if (legend->legendData().categoryCount() == 0)
    io->putString(OdString::fromQString(QObject::tr("The legend lists no objects: nothing is placed in the drawing yet.")));
  else
    io->putString(OdString::fromQString(QObject::tr("The legend lists %1 kind(s) of objects.")
                                          .arg(legend->legendData().totalItemCount())));
  if (IkvnViewSystem* views = getViewSystem())
    if (IkvnView* view = views->viewOfDatabase(pDb.get()))
      if (view->is3D())
        io->putString(OdString::fromQString(QObject::tr("The legend shows in the 2D views.")));
}

// The bill of materials of the drawing, saved as CSV where the user says.
void kvnBillOfMaterialsCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* pDb = OdDbDatabase::cast(pCmdCtx->baseDatabase()).get();
  OdEdUserIO* io = pCmdCtx->userIO();
  const OdString prompt = OdString::fromQString(QObject::tr("Save BOM"));
  OdString path;
  while (path.isEmpty())
    path = io->getFilePath(prompt, OdEd::kGfpForSave, prompt, OD_T("csv"), OdString(), OD_T("CSV (*.csv)|*.csv"));
  const QString typed = kvnToQString(path);
  // A name without a folder goes where the other exports go, not into the program's working folder.
  const QString fileName = kvnPlacedFileName(typed, kvnOutputFolder(pDb), QStringLiteral(".csv"));
  QString error;
  if (!kvnWriteBomCsv(pDb, fileName, error))
    io->putString(OdString::fromQString(QObject::tr("The bill of materials cannot be written to \"%1\": %2")
                                          .arg(fileName, error)));
}

void kvnAddExchangeCommands(kvnSiteCommandSet& commands)
{
  commands.add<kvnVozizazoConvertCommand>();
  commands.add<kvnVozizazoExportCommand>();
  commands.add<kvnObjectsLegendCommand>();
  commands.add<kvnBillOfMaterialsCommand>();
}
