// The help-line classes the module registers, in their fixed order; the
// removal runs in reverse. A registration that fails half way takes back
// what it registered before it.
#include "kvnDraftToolsRegistrations.h"
#include "kvnHelpLineRegistration.h"

#include "kvnDbHelpArc.h"
#include "kvnDbHelpEntityDevider.h"
#include "kvnDbHelpLinear.h"
#include "kvnDbHelpPoint.h"
#include "kvnHLDrawables.h"
#include "kvnHLViewModel.h"

#include "OdRxClass.h"

namespace {

struct Item
{
  void (*init)();
  void (*uninit)();
  // Null for a registration that is no class: always taken back.
  OdRxClass* (*desc)();
  // A help entity class, registered alone by rxInitHelpEntityClasses.
  bool entity = false;
};

#define KVN_HL_CLASS(Class) {&Class::rxInit, &Class::rxUninit, &Class::desc, true}

const Item kItems[] = {
    KVN_HL_CLASS(kvnDbHelpCurve),
    KVN_HL_CLASS(kvnDbHelpLine),
    KVN_HL_CLASS(kvnDbHelpRay),
    KVN_HL_CLASS(kvnDbHelpSegment),
    KVN_HL_CLASS(kvnDbHelpCircle),
    KVN_HL_CLASS(kvnDbHelpEntity),
    KVN_HL_CLASS(kvnDbHelpPoint),
    {&kvnDbHelpPoint::registerPropertySources, &kvnDbHelpPoint::unregisterPropertySources, nullptr},
    KVN_HL_CLASS(kvnDbHelpArc),
    KVN_HL_CLASS(kvnDbHelpCompositeEntity),
    KVN_HL_CLASS(kvnDbHelpEntityDevider),
    {&kvnDbHelpEntityDevider::registerPropertySources, &kvnDbHelpEntityDevider::unregisterPropertySources, nullptr},
    {&HL::kvnHLLinearPointTrackerBase::rxInit, &HL::kvnHLLinearPointTrackerBase::rxUninit,
     &HL::kvnHLLinearPointTrackerBase::desc},
    {&HL::kvnHLDrawableBase::rxInit, &HL::kvnHLDrawableBase::rxUninit, &HL::kvnHLDrawableBase::desc},
    {&HL::kvnHLLinearDrawableBase::rxInit, &HL::kvnHLLinearDrawableBase::rxUninit, &HL::kvnHLLinearDrawableBase::desc},
    {&HL::kvnHLLinearSetDrawableBase::rxInit, &HL::kvnHLLinearSetDrawableBase::rxUninit,
     &HL::kvnHLLinearSetDrawableBase::desc},
    {&kvnRectDrawableBase::rxInit, &kvnRectDrawableBase::rxUninit, &kvnRectDrawableBase::desc},
};

#undef KVN_HL_CLASS

OdInt32 g_checks[16] = {};

} // namespace

void startCheck(unsigned int index)
{
  if (index < std::size(g_checks))
    ++g_checks[index];
}

void endCheck(unsigned int index)
{
  if (index < std::size(g_checks))
    --g_checks[index];
}

OdInt32 checkCount(unsigned int index) { return index < std::size(g_checks) ? g_checks[index] : 0; }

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

void rxInitHelpEntityClasses()
{
  for (const Item& item : kItems)
    if (item.entity)
      item.init();
}

void rxUninitHelpEntityClasses()
{
  for (auto it = std::rbegin(kItems); it != std::rend(kItems); ++it)
    if (it->entity)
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
      if (!kItems[--done].desc || kItems[done].desc())
        kItems[done].uninit();
    throw;
  }
}

void unregisterHelpLineClasses()
{
  HL::forgetLinetypeFailures();
  rxUninitHelpLines();
}
