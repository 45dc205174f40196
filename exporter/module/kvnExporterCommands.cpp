#include "kvnExporterCommands.h"

#include "kvnDbCoreCommands.h"

#include "OdEdCommandContext.h"

// Takes the drawing of a drawing command context and ends.
void kvnExportIfcToPDF3D::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context(pCmdCtx);
  OdDbDatabasePtr database(context->database());
  database.release();
}

void kvnExportToDatasmithCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnCommandNotAvailableYet(pCmdCtx, globalName());
}

void kvnExportTestTable::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnCommandNotAvailableYet(pCmdCtx, globalName());
}

void kvnExportLayoutsToPdf::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnCommandNotAvailableYet(pCmdCtx, globalName());
}

void kvnExportToPDF::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnCommandNotAvailableYet(pCmdCtx, globalName());
}

void kvnExportToPDF3D::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnCommandNotAvailableYet(pCmdCtx, globalName());
}
