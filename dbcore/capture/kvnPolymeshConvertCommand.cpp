/*
 * Converts the selected entities to polymeshes, working from the console's selection or, when that
 * is empty, from a prompt. The selection is narrowed to its editable members and refused if it
 * holds subentities, and only then handed to the conversion. A census, empty at the start, travels
 * with the run and feeds the options panel, which the conversion opens through a callback. The
 * options live in a static object, so they outlast a single command.
 */
#include "kvnPolymeshConvertCommand.h"

#include "kvnCaptureCommandSet.h"
#include "kvnSelectionHandOver.h"

#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "IkvnPicking.h"
#include "IkvnConsole.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMainWindow>

// The reference leads to one object for the whole process, so a change made through it is seen by
// the next caller.
kvnPolymeshConvertOptions& kvnPolymeshConvertCurrentOptions()
{
  static kvnPolymeshConvertOptions options;
  return options;
}

std::function<void(gui::MagicPanel&)>& kvnPolymeshConvertOptionsAnswer()
{
  static std::function<void(gui::MagicPanel&)> answer;
  return answer;
}

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnCmdPolymeshConvert", text); }

} // namespace

void kvnCmdPolymeshConvert::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* context = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (!context)
    throw OdError_NotThatKindOfClass(pCmdCtx ? pCmdCtx->isA() : nullptr, OdDbCommandContext::desc());
  OdDbDatabase* database = context->database();
  OdDbUserIO* io = context->dbUserIO();
  if (!database || !io)
    return;
  // A keyword, a cancel or an empty input at the prompt ends the command quietly; other exceptions
  // pass on to the caller.
  try
  {
    IkvnConsole* console = getConsole();
    OdDbSelectionSetPtr selection = console ? console->workingSelectionSet(database) : OdDbSelectionSetPtr();
    if (selection.isNull() || selection->numEntities() == 0)
      selection = io->select(OdString::fromQString(tr("Select any entity:")), 20);
    selection = kvn::utils::db::editableMembers(io, selection);
    if (selection->numEntities() == 0)
      return;
    IkvnPicking* picking = kvnFindService<IkvnPicking>();
    if (picking && picking->selectionHasSubentities())
    {
      if (console)
        console->clearSelection(database);
      io->putString(OdString::fromQString(tr("Current selection includes subents!")));
      return;
    }
    kvnConvertCensus census;
    kvnPolymeshConvert::Run run{kvnPolymeshConvertCurrentOptions(), census, {}};
    // Captures locals by reference, so it may be called only while this command runs. The panel
    // takes its grid rows from the census when constructed, so the census has to be filled before
    // the call.
    run.showOptions = [&]() {
      gui::MagicPanel panel(run.options, census, database);
      if (kvnPolymeshConvertOptionsAnswer())
        kvnPolymeshConvertOptionsAnswer()(panel);
      else if (IkvnMainWindow* window = kvnFindService<IkvnMainWindow>())
        panel.exec(OdString::fromQString(tr("Options")), QDialogButtonBox::Ok, {}, window->mainWindow());
      else
        panel.exec(OdString::fromQString(tr("Options")), QDialogButtonBox::Ok, {}, nullptr);
    };
    kvnPolymeshConvert::convertSelection(selection->objectIdArray(), database, run);
    if (IkvnMessages* messages = kvnFindService<IkvnMessages>())
      messages->messageBox(tr("Command result"), tr("Conversion done!"), QString(), QString(), QMessageBox::Information,
                           QMessageBox::Ok, 0);
    io->putString(OdString::fromQString(tr("Conversion done!")));
  }
  catch (const OdEdKeyword&)
  {
  }
  catch (const OdEdCancel&)
  {
  }
  catch (const OdEdEmptyInput&)
  {
  }
}
