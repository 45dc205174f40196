#include "kvnExchangeCommands.h"
#include "kvnObjectsLegend.h"

#include "kvnCommandUtilities.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"

void kvnVozizazoConvertCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnVozizazoExportCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnObjectsLegendCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr ctx = OdDbCommandContext::cast(pCmdCtx);
  OdDbDatabasePtr pDb = ctx.isNull() ? OdDbDatabasePtr() : OdDbDatabasePtr(ctx->database());
  if (pDb.isNull())
  {
    kvnReportCommandNotAvailable(pCmdCtx, globalName());
    return;
  }
  kvnObjectsLegendPtr legend = kvnObjectsLegend::createObject();
  legend->setDatabaseDefaults(pDb);
  legend->resetUnits(pDb);
  // In the drawing first, so that the build finds the drawing's objects; a
  // build that fails takes the legend out again.
  kvnCommandUtilities::addToDataBase(pDb, legend);
  try
  {
    legend->BuildLegend(OdGePoint3d::kOrigin, OD_T("Standard"), kvnObjectsLegend::kDefaultTextHeight);
  }
  catch (...)
  {
    legend->erase();
    throw;
  }
  const OdDbObjectId main = kvnObjectsLegend::getMainLegendId(pDb);
  if (main.isNull() || main.isErased())
    legend->setMainLegendId(pDb);
}
