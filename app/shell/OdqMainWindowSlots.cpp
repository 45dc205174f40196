// The main window's small slots: ortho mode, "undo" to the command line and
// the console object's angle-and-distance input.
#include "OdqMainWindow.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"

void OdqMainWindow::toggleOrtho()
{
  IkvnConsole* console = getConsole();
  OdDbDatabasePtr pDb = console ? OdDbDatabase::cast(console->currentDatabase()) : OdDbDatabasePtr();
  if (pDb.isNull())
    return;
  pDb->setORTHOMODE(!pDb->getORTHOMODE());
  if (IkvnApplication* app = IkvnApplication::instance())
    app->broadcastRefresh(QStringLiteral("<event-refresh:appvar_changed>"), QStringLiteral("orthomode"), 1);
}

void OdqMainWindow::sendUndoToCommandLine()
{
  IkvnConsole* console = getConsole();
  IkvnCommandContext* context = console ? IkvnCommandContext::from(console->commandContext()) : nullptr;
  if (IkvnCommandInput* input = context ? context->commandInput() : nullptr)
    input->deliverInput(QStringLiteral("undo"));
}

void OdqMainWindow::inputAngleAndDistance()
{
  IkvnConsole* console = getConsole();
  OdRxObject* db = console ? console->currentDatabase() : nullptr;
  if (QObject* object = db ? console->databaseObject(db, false) : nullptr)
    QMetaObject::invokeMethod(object, "inputAngleAndDistance");
}
