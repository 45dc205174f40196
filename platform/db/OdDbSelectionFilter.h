#ifndef OD_DB_SELECTION_FILTER_H
#define OD_DB_SELECTION_FILTER_H

// What selections are made of: the visual selection modes and what each
// takes, the filter consulted for every candidate, and the description of
// how an object was picked that selection trackers receive.
//
//   class NoBorders : public OdStaticRxObject<OdDbSelectionFilter>
//   { bool accept(const OdDbObjectId& id) const override { return id != m_borderId; } ... };
//   OdDbSelectionSet::select(vpId, 4, corners, OdDbVisualSelection::kCPoly,
//                            OdDbVisualSelection::kDisableSubents, &filter);
#include "OdDbObjectId.h"
#include "OdRxObject.h"

class OdDbVisualSelection
{
public:
  // Selection modes (the numbers callers pass).
  enum Mode
  {
    kPick = 0,      // the same as kPoint
    kWindow = 2,    // wholly inside the rectangle of two points
    kCrossing = 3,  // inside or crossing that rectangle
    kFence = 4,     // crossed by the chain of segments through the points in their order
    kWPoly = 5,     // wholly inside the polygon of the points
    kCPoly = 6,     // inside or crossing the polygon
    kPoint = 16     // under the pick box around one point (or in the box of two)
  };
  // What a hit must do to be taken, by mode.
  enum HitKind
  {
    kHitUnknown = 0,
    kHitUnderPoint = 1,
    kHitWhollyInside = 2,
    kHitInsideOrCrossing = 3,
    kHitCrossedByFence = 4
  };
  // Sub-entity selection: 0 takes whole entities only; any other mode also
  // keeps the sub-entity path of every hit that has a selection marker;
  // kSubentsOnly (bit 0) leaves out the hits that have none.
  enum SubentSelectionMode
  {
    kDisableSubents = 0,
    kSubentsOnly = 1,
    kEnableSubents = 2,
    kSubentsOnlyEnabled = 3
  };

  // kHitUnknown for a number that is no mode.
  static HitKind hitKind(int mode);
  static bool isKnownMode(int mode) { return hitKind(mode) != kHitUnknown; }
};

// Decides per candidate whether a selection may take it. Reference counting
// is the concrete class's (OdStaticRxObject or OdRxObjectImpl).
class OdDbSelectionFilter : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionFilter);
  // True: the object may be selected. The default takes everything.
  virtual bool accept(const OdDbObjectId& entityId) const;

protected:
  OdDbSelectionFilter() = default;
};
typedef OdSmartPtr<OdDbSelectionFilter> OdDbSelectionFilterPtr;

// How an object came into a selection (handed to selection trackers with
// each object; null where the source does not say).
class OdDbSelectionMethod : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionMethod);
  // The mode of the selection that took the object.
  virtual OdDbVisualSelection::Mode mode() const;

protected:
  OdDbSelectionMethod() = default;
};
typedef OdSmartPtr<OdDbSelectionMethod> OdDbSelectionMethodPtr;

// Registers the run-time classes of the filter and the method (with the
// protocol extensions) and removes them.
void odDbInitSelectionClasses();
void odDbUninitSelectionClasses();

#endif
