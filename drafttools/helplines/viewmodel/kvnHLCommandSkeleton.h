#ifndef KVN_HL_COMMAND_SKELETON_H
#define KVN_HL_COMMAND_SKELETON_H

// The flow every looping help-line command shares: the view model with its
// options, the tool panel, and the placement loop with its keywords ("Exit"
// and Esc end it, "DeleteAll" runs the delete-all body, anything else asks
// again; an empty answer takes the default "Exit") until one placement ends
// it in insert mode 0. A guarded pass that fails is told on the command line
// and starts again; failing again before any prompt was answered ends the
// command. The panel is removed and the options written back also when an
// error ends the command.
//
//   HL::HelpLineCommand c;
//   c.kind = HL::OptInsertMode | HL::OptLineType;
//   c.name = OD_T("hl2p");
//   c.place = [](HL::kvnHLViewModel& vm, OdDbCommandContext* ctx) { ...; return true; };
//   c.bindPanel = HL::bindHelpLinePanel;   // kvnHLPanel.h
//   HL::runHelpLineCommand(pCmdCtx, c);
#include "kvnHLViewModel.h"

#include "OdEdCommandContext.h"

#include <functional>

class ConfigurablePropBase;
class IkvnCommandContext;
class IkvnConsole;
class OdPropSource;

namespace HL {

struct HelpLineCommand
{
  OdUInt32 kind = 0;
  OdString name;
  // The axis mode, pickers and starting options, before the settings are read.
  std::function<void(kvnHLViewModel&)> setup;
  // One placement; false when it ended without a result that counts as done.
  std::function<bool(kvnHLViewModel&, OdDbCommandContext*)> place;
  // The delete-all body; its errors end the command.
  std::function<void(OdEdCommandContext*)> deleteAll;
  // Binds the tool panel to the empty panel source before it is shown.
  std::function<void(kvnHLViewModel&, ConfigurablePropBase&, IkvnCommandContext*, OdDbDatabase*)> bindPanel;
  // Typed text equal to "DeleteAll" also runs the delete-all body.
  bool otherInputDeleteAll = false;
  // Errors of a placement are told and the loop goes on (see above).
  bool guardErrors = false;
  // The last point is set to the origin before each placement.
  bool clearLastPoint = false;
};

void runHelpLineCommand(OdEdCommandContext* context, const HelpLineCommand& command);

// Shows a command's tool panel through the console for the scope's life and
// removes it on every way out; nothing without a console.
class ToolPanelScope
{
public:
  ToolPanelScope(OdDbDatabase* db, OdPropSource* source);
  ~ToolPanelScope();
  ToolPanelScope(const ToolPanelScope&) = delete;
  ToolPanelScope& operator=(const ToolPanelScope&) = delete;

private:
  IkvnConsole* m_console = nullptr;
  OdDbDatabase* m_db;
  OdPropSource* m_source;
};

} // namespace HL

#endif
