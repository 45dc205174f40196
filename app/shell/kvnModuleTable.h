#ifndef KVN_MODULE_TABLE_H
#define KVN_MODULE_TABLE_H

// The program's modules, loaded by name through the dynamic linker in one
// fixed order: each module's initApp loads its prerequisites and registers
// what the next ones may need.
#include "OdRxModule.h"
#include "OdString.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

struct kvnModuleRow
{
  const char* name;   // as passed to the linker
  bool projectOnly;   // loaded only with a start-up project
  bool silent;        // a missing module gives nothing, without a message
  bool ignored;       // every error of the load is swallowed
};

// The start-up table, rows 1 to 39 in order.
const std::vector<kvnModuleRow>& kvnStartupModuleTable();

struct kvnModuleLoadResult
{
  enum Outcome { Loaded, NotLoaded, Failed, Skipped };
  QString name;
  Outcome outcome = NotLoaded;
  QString error;  // the platform's description for Failed
};

using kvnModuleLoader = std::function<OdRxModulePtr(const OdString& name, bool silent)>;

struct kvnModuleLoadOptions
{
  bool withProject = false;
  // The load of one row; empty: odrxDynamicLinker()->loadModule.
  kvnModuleLoader loader;
  // The loader shows "Module Load Error" itself (the program's host
  // services do); otherwise the table shows it for a failed row.
  bool loaderShowsBoxes = false;
};

// Loads the table. A row that fails is reported (box unless the loader showed
// one, and the log), skipped, and loading goes on: nothing leaves this call.
// Then the registered-commands menu is released from its hold and rebuilt once.
QList<kvnModuleLoadResult> kvnLoadModules(const kvnModuleLoadOptions& options);

// The commands of a module of the table that a run may leave unloaded; the
// terrain modeller's are named in the build from the commands its folders
// make (app/shell/generator).
struct kvnModuleCommands
{
  const char* module;  // base name, as the linker knows it
  std::vector<const char*> commands;
};
const std::vector<kvnModuleCommands>& kvnModuleCommandTable();

// For a command (any case, with or without the "_" and "." prefixes) of a
// module the start-up did not load: which module offers it and how it is
// loaded. Empty when no such module offers it.
QString kvnCommandOfModuleNotLoaded(const QString& command, const QList<kvnModuleLoadResult>& results);

// The console step of the main window's construction: "kvnConsole.dll"
// silently, then the program's command module. Without the console the
// "Fatal error" box says so and the program has no commands of its own.
// True when the console loaded.
bool kvnLoadConsoleModule(const kvnModuleLoader& loader = kvnModuleLoader());

// The module teardown of the application object's end: the command module,
// the console, then every module nobody references.
void kvnUnloadModulesAtExit();

#endif
