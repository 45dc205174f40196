#ifndef KVN_TEST_SETOB_H
#define KVN_TEST_SETOB_H

#include "IkvnConsole.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "kvnOdEdCommand.h"

// The content catalog as tests stand it in: "setob" records its argument and
// answers a preset path as the command result.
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
    if (console)
      console->setCommandResult(OdString::fromQString(answer));
  }
  QString answer;
  QString argument;
  int runs = 0;
};

#endif
