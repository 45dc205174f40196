/*
 * Puts the editor's run-time classes into the class system and takes them out again. The macro
 * lines define the run-time members of each class with its parent, and kClasses lists the same
 * classes for odedInitialize and odedUninitialize to pass on. Both work from that one table, so
 * what is registered is also what is removed. The run time must be up before odedInitialize is
 * called.
 */
#include "OdEdInitialize.h"

#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdCommandStack.h"
#include "OdEdInputSource.h"
#include "OdEdPointTrackerWithSnapInfo.h"
#include "OdEdUserIO.h"
#include "OdRxClass.h"
#include "OdRxClassTable.h"
#include "OdRxSystemServices.h"


// A new class needs a line here, naming its direct parent, and an entry in kClasses after its
// parent's: OdEdPointDefTracker comes after OdEdPointTracker, which comes after OdEdInputTracker.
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
// Parents before children.
const OdRxClassEntry kClasses[] = {
  ODRX_CLASS_ENTRY(OdEdCommand),
  ODRX_CLASS_ENTRY(OdEdCommandStackReactor),
  ODRX_CLASS_ENTRY(OdEdCommandIterator),
  ODRX_CLASS_ENTRY(OdEdCommandStack),
  ODRX_CLASS_ENTRY(OdEdCommandContext),
  ODRX_CLASS_ENTRY(OdDbCommandContext),
  ODRX_CLASS_ENTRY(OdEdUserIO),
  ODRX_CLASS_ENTRY(OdDbUserIO),
  ODRX_CLASS_ENTRY(OdEdInputSource),
  ODRX_CLASS_ENTRY(OdEdInputTracker),
  ODRX_CLASS_ENTRY(OdEdPointTracker),
  ODRX_CLASS_ENTRY(OdEdPointDefTracker),
  ODRX_CLASS_ENTRY(OdEdPointTrackerWithSnapInfo),
  ODRX_CLASS_ENTRY(OdEdStringTracker),
  ODRX_CLASS_ENTRY(OdEdIntegerTracker),
  ODRX_CLASS_ENTRY(OdEdRealTracker),
  ODRX_CLASS_ENTRY(OdEdColorTracker),
  ODRX_CLASS_ENTRY(OdSSetTracker),
  ODRX_CLASS_ENTRY(OdDbSelectionSetIterator),
  ODRX_CLASS_ENTRY(OdDbSelectionSet),
};
#undef OD_ED_CLASS
} // namespace

void odedInitialize()
{
  // Without the run time the call throws before it registers anything.
  if (!odrxIsInitialized())
    throw OdError(eNotInitializedYet);
  odrxInitClasses(kClasses);
}

void odedUninitialize()
{
  // The stack is dropped first, while its own class is still registered.
  odedDropCommandStack();
  odrxUninitClasses(kClasses);
}
