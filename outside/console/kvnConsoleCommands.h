#ifndef KVN_CONSOLE_COMMANDS_H
#define KVN_CONSOLE_COMMANDS_H

// The commands the console itself provides on the command stack (group
// "kvnConsole"): qnew, open, qsave, saveas, close, quit, undo, redo, regen,
// regenall, zoom, view, viewkind, enginesettings, purge, audit, setprop, dropgeom,
// script, line, circle, erase and mview. They run like any other command and read their arguments through
// the user input, so the words of a command text answer them.
#include "OdEdCommand.h"

#include <vector>

class kvnConsoleService;
class OdDbDatabase;

// Removes every block definition, layer, text style, linetype, dimension style
// and material that nothing in the drawing points at (its defaults, current
// symbols, model and paper space aside), pass after pass; how many went.
int kvnPurgeUnusedSymbols(OdDbDatabase* pDb);

std::vector<OdEdCommandPtr> kvnCreateConsoleCommands(kvnConsoleService* console);

class OdEdCommandContext;
class QString;

// Whether a typed name is a system variable of the drawing.
bool kvnIsVariableName(OdDbDatabase* pDb, const QString& name);
// A system variable typed as a command ("tilemode 0", "ctab Layout1"): the
// new value is asked with the current one as default (an empty answer keeps
// it) and set; a value of the wrong kind is refused with a message.
void kvnRunVariableCommand(kvnConsoleService* console, OdEdCommandContext* ctx, OdDbDatabase* pDb,
                           const QString& name);

#endif
