#ifndef KVN_TEST_SETOB_H
#define KVN_TEST_SETOB_H

#include "IkvnConsole.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "kvnOdEdCommand.h"
#include "kvnTypedFilePath.h"

#include <QString>

#include <functional>

// The content catalog as tests stand it in: "setob" records its argument and
// answers a preset path as the command result. With takesScriptLine it
// reads the item from a script's next line first, as the program's does
// (an empty line keeps the preset answer).
struct kvnTestSetob : kvnOdEdCommand
{
  OdString groupName() const override { return OD_T("test"); }
  OdString globalName() const override { return OD_T("setob"); }
  void executeCommand(OdEdCommandContext* ctx) override
  {
    ++runs;
    IkvnConsole* console = getConsole();
    argument.clear();
    if (console && console->hasTextInput(ctx) && console->hasMoreTextInput())
      argument = ctx->userIO()->getString(OD_T("Path:")).toQString();
    QString item;
    if (takesScriptLine && console && console->hasTextInput(ctx) && kvnScriptAnswersChooser())
      item = ctx->userIO()->getString(OD_T("Item path")).toQString();
    if (during)
      during();
    if (console)
      console->setCommandResult(OdString::fromQString(item.isEmpty() ? answer : item));
  }
  // Run while the catalog is "open", inside the command that asked for it.
  std::function<void()> during;
  QString answer;
  QString argument;
  bool takesScriptLine = false;
  int runs = 0;
};

#endif
