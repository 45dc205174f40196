#ifndef KVN_DIM_OPTIONS_COMMAND_RUN_H
#define KVN_DIM_OPTIONS_COMMAND_RUN_H

// The run of a dimension command with the shared options: the start of the
// options, the command's panel shown over the remembered choices, the
// selection cleared; then the command's passes, started again with fresh
// input each time the type is changed on the panel. Esc or any failure ends
// the command; what was placed stays.
#include "kvnDimensionApplyPanel.h"

#include "IkvnConsole.h"

#include "OdEdCommandContext.h"
#include "OdError.h"

namespace kvn {
namespace drafttools {
namespace dimensions {

// Panel(pDb, state) with show() and the exception DimTypeOptChangedEx;
// Command(pDb, io, panel); passes(command) returns when the command ends.
template <class Panel, class Command, class Passes>
void runDimOptionsCommand(OdEdCommandContext* pCmdCtx, Passes passes)
{
  OdDbCommandContextPtr ctx = OdDbCommandContext::cast(pCmdCtx);
  if (ctx.isNull())
    throw OdError(eNotThatKindOfClass);
  try
  {
    OdDbDatabasePtr pDb = ctx->database();
    OdDbUserIO* io = ctx->dbUserIO();
    if (pDb.isNull() || !io)
      throw OdError(eNullPtr);
    beginDimOptionsRun(pDb, io);
    RememberedDimOptions& state = rememberedDimOptions();
    Panel panel(pDb, state);
    reconcileRememberedChoices(state);
    panel.show();
    IkvnConsole* console = getConsole();
    if (console)
      console->clearSelection(pDb);
    Command command(pDb, io, panel);
    for (;;)
    {
      try
      {
        passes(command);
        return;
      }
      catch (const typename Panel::DimTypeOptChangedEx&)
      {
        if (console)
          console->resetInputState(pDb);
      }
    }
  }
  catch (...)
  {
  }
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
