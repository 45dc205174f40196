/*
 * Sorts selection mode numbers into the kind of hit they ask for, and gives the filter and method
 * classes their defaults and their registration.
 */
#include "OdDbSelectionFilter.h"
#include "OdDbClassInit.h"

#include "OdRxClass.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbSelectionFilter, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbSelectionMethod, OdRxObject)

OdDbVisualSelection::HitKind OdDbVisualSelection::hitKind(int mode)
{
  switch (mode)
  {
  case kPick:
  case kPoint:
    return kHitUnderPoint;
  case kWindow:
  case kWPoly:
    return kHitWhollyInside;
  case kCrossing:
  case kCPoly:
    return kHitInsideOrCrossing;
  case kFence:
    return kHitCrossedByFence;
  }
  // Numbers that are no mode, such as 1 or 7, end up here, which makes isKnownMode() false for
  // them.
  return kHitUnknown;
}

bool OdDbSelectionFilter::accept(const OdDbObjectId&) const { return true; }

OdDbVisualSelection::Mode OdDbSelectionMethod::mode() const { return OdDbVisualSelection::kPoint; }

void odDbInitSelectionClasses()
{
  odDbInitClass<OdDbSelectionFilter>();
  odDbInitClass<OdDbSelectionMethod>();
}

void odDbUninitSelectionClasses()
{
  // Removed in the reverse of the order of registration.
  odDbUninitClass<OdDbSelectionMethod>();
  odDbUninitClass<OdDbSelectionFilter>();
}
