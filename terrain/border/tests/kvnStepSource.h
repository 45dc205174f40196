#ifndef KVN_STEP_SOURCE_H
#define KVN_STEP_SOURCE_H

// Scripted input for a command run outside the console: each prompt is
// answered by the next step, and the run ends on cancel.
#include "ExDbCommandContext.h"
#include "OdEdException.h"
#include "OdEdInputSource.h"

#include <functional>
#include <vector>

// Answers each prompt by running the next step, then with its event.
class kvnStepSource : public OdEdInputSource
{
public:
  std::vector<std::function<OdEdInputEvent()>> steps;
  size_t next = 0;
  OdEdInputEvent nextEvent(const OdEdPromptInfo&) override
  {
    if (next >= steps.size())
      return OdEdInputEvent::makeCancel();
    return steps[next++]();
  }
  void putString(const OdString&, bool) override {}
};

// Runs the command on pDb with the input of source until it ends or is cancelled.
inline void runCommandWith(OdEdCommand& command, OdEdInputSource& source, OdDbDatabase* pDb)
{
  ExDbCommandContextPtr context = ExDbCommandContext::createObject(&source, pDb);
  try
  {
    command.execute(context.get());
  }
  catch (const OdEdCancel&)
  {
  }
}

#endif
