// The help-line classes the module registers, in their fixed order; the
// removal runs in reverse. A registration that fails half way takes back
// what it registered before it.
#include "kvnDraftToolsRegistrations.h"
#include "kvnHelpLineRegistration.h"

#include "kvnHLDrawables.h"
#include "kvnHLViewModel.h"

#include "OdRxClass.h"

namespace {

struct Item
{
  void (*init)();
  void (*uninit)();
  OdRxClass* (*desc)();
};

const Item kItems[] = {
    {&HL::kvnHLLinearPointTrackerBase::rxInit, &HL::kvnHLLinearPointTrackerBase::rxUninit,
     &HL::kvnHLLinearPointTrackerBase::desc},
    {&HL::kvnHLDrawableBase::rxInit, &HL::kvnHLDrawableBase::rxUninit, &HL::kvnHLDrawableBase::desc},
    {&HL::kvnHLLinearDrawableBase::rxInit, &HL::kvnHLLinearDrawableBase::rxUninit, &HL::kvnHLLinearDrawableBase::desc},
    {&HL::kvnHLLinearSetDrawableBase::rxInit, &HL::kvnHLLinearSetDrawableBase::rxUninit,
     &HL::kvnHLLinearSetDrawableBase::desc},
    {&kvnRectDrawableBase::rxInit, &kvnRectDrawableBase::rxUninit, &kvnRectDrawableBase::desc},
};

} // namespace

void rxInitHelpLines()
{
  for (const Item& item : kItems)
    item.init();
}

void rxUninitHelpLines()
{
  for (auto it = std::rbegin(kItems); it != std::rend(kItems); ++it)
    it->uninit();
}

void registerHelpLineClasses()
{
  std::size_t done = 0;
  try
  {
    for (; done < std::size(kItems); ++done)
      kItems[done].init();
  }
  catch (...)
  {
    while (done > 0)
      if (kItems[--done].desc())
        kItems[done].uninit();
    throw;
  }
}

void unregisterHelpLineClasses()
{
  HL::forgetLinetypeFailures();
  rxUninitHelpLines();
}
