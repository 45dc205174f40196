#include "kvnExporterCommands.h"

#include "kvnDatasmithSceneReceiver.h"

#include "OdEdUserIO.h"
#include "OdEdCommandContext.h"

#include <QCoreApplication>

// Takes the drawing of a drawing command context and ends.
void kvnExportIfcToPDF3D::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context(pCmdCtx);
  OdDbDatabasePtr database(context->database());
  database.release();
}

// Asks for the scene path and exports xBlocks in their navigation representation.
void kvnExportToDatasmithCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context(pCmdCtx);
  OdDbDatabasePtr database(context->database());
  OdDbUserIO* io = context->dbUserIO();
  const OdString prompt = OdString::fromQString(QCoreApplication::translate("kvnExporter", "Select a Datasmith file to export to"));
  const OdString path = io->getFilePath(prompt, OdEd::kGfpForSave, prompt, OdString(), OdString(),
                                        OD_T("Datasmith File Folder (*.*)"));
  exportDatasmithScene(database, database->activeViewportId(), path, 4);
  database.release();
}

