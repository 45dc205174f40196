#include "OdEdInitialize.h"

#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdCommandStack.h"
#include "OdEdInputSource.h"
#include "OdEdPointTrackerWithSnapInfo.h"
#include "OdEdUserIO.h"
#include "OdRxClass.h"
#include "OdRxSystemServices.h"

#include <iterator>

ODRX_NO_CONS_DEFINE_MEMBERS(OdEdCommand, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdCommandStackReactor, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdCommandIterator, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdCommandStack, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdCommandContext, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbCommandContext, OdEdCommandContext)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdUserIO, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbUserIO, OdEdUserIO)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdInputSource, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdInputTracker, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdPointTracker, OdEdInputTracker)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdPointDefTracker, OdEdPointTracker)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdPointTrackerWithSnapInfo, OdEdPointTracker)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdStringTracker, OdEdInputTracker)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdIntegerTracker, OdEdInputTracker)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdRealTracker, OdEdInputTracker)
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdColorTracker, OdEdInputTracker)
ODRX_NO_CONS_DEFINE_MEMBERS(OdSSetTracker, OdEdInputTracker)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbSelectionSetIterator, OdRxObject)
ODRX_DEFINE_MEMBERS(OdDbSelectionSet, OdRxObject)

void odedDropCommandStack();

namespace
{
struct ClassEntry
{
  OdRxClass* (*desc)();
  void (*init)();
  void (*uninit)();
};

#define OD_ED_CLASS(C) {&C::desc, static_cast<void (*)()>(&C::rxInit), &C::rxUninit}

// Parents before children.
const ClassEntry kClasses[] = {
  OD_ED_CLASS(OdEdCommand),
  OD_ED_CLASS(OdEdCommandStackReactor),
  OD_ED_CLASS(OdEdCommandIterator),
  OD_ED_CLASS(OdEdCommandStack),
  OD_ED_CLASS(OdEdCommandContext),
  OD_ED_CLASS(OdDbCommandContext),
  OD_ED_CLASS(OdEdUserIO),
  OD_ED_CLASS(OdDbUserIO),
  OD_ED_CLASS(OdEdInputSource),
  OD_ED_CLASS(OdEdInputTracker),
  OD_ED_CLASS(OdEdPointTracker),
  OD_ED_CLASS(OdEdPointDefTracker),
  OD_ED_CLASS(OdEdPointTrackerWithSnapInfo),
  OD_ED_CLASS(OdEdStringTracker),
  OD_ED_CLASS(OdEdIntegerTracker),
  OD_ED_CLASS(OdEdRealTracker),
  OD_ED_CLASS(OdEdColorTracker),
  OD_ED_CLASS(OdSSetTracker),
  OD_ED_CLASS(OdDbSelectionSetIterator),
  OD_ED_CLASS(OdDbSelectionSet),
};
#undef OD_ED_CLASS
} // namespace

void odedInitialize()
{
  if (!odrxIsInitialized())
    throw OdError(eNotInitializedYet);
  for (const ClassEntry& c : kClasses)
    if (!c.desc())
      c.init();
}

void odedUninitialize()
{
  odedDropCommandStack();
  for (auto it = std::rbegin(kClasses); it != std::rend(kClasses); ++it)
    if (it->desc())
      it->uninit();
}
