// "select_smart": the smart selection dialog in a loop with its interactive
// methods. The dialog is modal, so an interactive method closes it, runs in
// the drawing, and the command queues "select_smart true", which opens the
// dialog again with the choices and ticked rows the user left.
#include "kvnSelectSmartDialog.h"

#include "kvnDbCoreDrawing.h"
#include "kvnDraftToolsCommands.h"
#include "kvnSelectionCommandFrame.h"

#include "IkvnConsole.h"
#include "kvnCommandStrings.h"

#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QDialogButtonBox>

#include <memory>

using namespace kvn::selection;
using namespace kvn::selection::smart;

void _select_smart_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context = kvnDbCommandContextOf(pCmdCtx);
  try
  {
    IkvnConsole* console = getConsole();
    OdDbDatabasePtr pDb = context->database();
    if (!console || pDb.isNull())
      return;
    bool restore = false;
    if (console->hasTextInputForDatabase(pDb.get()))
      restore = !context->dbUserIO()->getString(tr("Loading dialog options")).iCompare(OD_T("true"));
    SelectSmartDialog dialog(context.get());
    dialog.refreshFilterData();
    dialog.loadSmartSelectSettings(restore);
    auto handler = std::make_shared<OnClickAlgo>(&dialog);
    dialog.show(tr("Smart select"), QDialogButtonBox::Apply | QDialogButtonBox::Close, handler);
    if (handler->applied() && dialog.data().method != kPropertiesOnly && dialog.applySelectionMethod())
      console->queueCommand(QString::fromLatin1(kvnCmdSelectSmartTrue), true, nullptr, 0);
  }
  catch (...)
  {
  }
}
