#ifndef KVN_DIM_OPTIONS_COMMAND_RUN_H
#define KVN_DIM_OPTIONS_COMMAND_RUN_H

// The run of a dimension command with the shared options: the start of the
// options, the command's panel shown over the remembered choices, the
// selection cleared; then the command's passes, started again with fresh
// input each time the type is changed on the panel. Esc or any failure ends
// the command; what was placed stays.
#include "kvnDimensionApplyPanel.h"

#include "kvnDbCoreDrawing.h"

#include "IkvnConsole.h"

#include "OdDbDimension.h"
#include "OdEdCommandContext.h"
#include "OdError.h"

namespace kvn {
namespace drafttools {
namespace dimensions {

// The part every such command shares: its drawing, input, panel and the
// remembered choices; a new dimension takes the drawing's defaults, then the
// remembered choices.
template <class Panel>
class DimOptionsCommand
{
public:
  DimOptionsCommand(OdDbDatabase* pDb, OdDbUserIO* io, Panel& panel)
    : m_pDb(pDb), m_io(io), m_panel(panel), m_state(rememberedDimOptions())
  {
  }

protected:
  void prepare(OdDbDimension* dim)
  {
    dim->setDatabaseDefaults(m_pDb);
    applyRememberedChoices(m_pDb, dim, m_state, m_panel.overridesEntry());
  }

  OdDbDatabase* m_pDb;
  OdDbUserIO* m_io;
  Panel& m_panel;
  RememberedDimOptions& m_state;
};

// Panel(pDb, state) with show() and the exception DimTypeOptChangedEx;
// Command(pDb, io, panel); passes(command) returns when the command ends.
template <class Panel, class Command, class Passes>
void runDimOptionsCommand(OdEdCommandContext* pCmdCtx, Passes passes)
{
  OdDbCommandContextPtr ctx = kvnDbCommandContextOf(pCmdCtx);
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
