#ifndef KVN_ACTING_INPUT_SOURCE_H
#define KVN_ACTING_INPUT_SOURCE_H
// Scripted input that runs an action (a click on a panel) before the n-th
// event is read, and then ends the prompt with what the panel left pending,
// as the console would.
#include "OdEdInputSource.h"

#include <exception>
#include <functional>
#include <map>

class kvnActingInputSource : public OdEdScriptedInputSource
{
public:
  std::exception_ptr* pending = nullptr;  // the console's ended prompt, if any
  std::map<int, std::function<void()>> actions;
  int reads = 0;
  OdEdInputEvent nextEvent(const OdEdPromptInfo& prompt) override
  {
    auto action = actions.find(++reads);
    if (action != actions.end())
      action->second();
    if (pending && *pending)
    {
      std::exception_ptr error = *pending;
      *pending = nullptr;
      std::rethrow_exception(error);
    }
    return OdEdScriptedInputSource::nextEvent(prompt);
  }
};

#endif
