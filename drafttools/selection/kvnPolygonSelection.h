#ifndef KVN_POLYGON_SELECTION_H
#define KVN_POLYGON_SELECTION_H

// The step after a polygon was given: the entities inside, outside or across
// it, by the method chosen in the polygon dialog, become the drawing's
// selection (select) or leave it (unselect). Polygons of two points or
// fewer, unknown methods and empty results change nothing.
//
//   PolygonStep<SelectByPolygonDialogData> step{points, dialog.data(), pDb, workingSet, console};
//   applyPolygonSelection(step);
#include "kvnSelectByDialogs.h"

#include "OdDbSelectionFilter.h"
#include "OdDbSelectionSet.h"
#include "OdGePoint3dArray.h"

class IkvnConsole;
class OdDbCurve;
class OdDbDatabase;
class OdDbUserIO;
class OdGeMatrix3d;
class OdRxClass;

namespace kvn {
namespace selection {

template <class Options>
struct PolygonStep
{
  const OdGePoint3dArray& polygon; // world points, not closed
  Options options;
  OdDbDatabase* db = nullptr;
  OdDbSelectionSet* workingSet = nullptr; // the selection before the step
  IkvnConsole* console = nullptr;
};

// What the view selects through the drawing's active viewport with the
// points in that mode; an empty set when the result is no selection set.
OdDbSelectionSetPtr polygonQuery(OdDbDatabase* pDb, const OdGePoint3dArray& points, OdDbVisualSelection::Mode mode);

// Inside (window polygon), outside (all but the crossing polygon's), inside
// and across (crossing polygon), outside and across (all but the window
// polygon's), across (fence, no closing side). The result replaces the
// selection; with appendToCurrentSelection, and always for the outside
// methods, the entities selected before stay in it.
void applyPolygonSelection(const PolygonStep<SelectByPolygonDialogData>& step);
// Inside, inside and across, across: those entities leave the selection.
void applyPolygonUnselection(const PolygonStep<UnselectByPolygonDialogData>& step);

// ---- Asking for regions and samples

// The corners picked one by one with the rubber band, until Done or Enter;
// false when the user chose Exit. Other typed words ask again.
bool askPolygonPoints(OdDbUserIO* io, OdGePoint3dArray& points);
// The points along a closed curve picked in the drawing (open curves and
// other entities are asked again); false when the prompt was left with
// empty input or typed words. A keyword leaves it with OdEdKeyword.
bool askCurvePoints(OdDbUserIO* io, OdGePoint3dArray& points);
// The box of two picked points as four world corners square to the screen,
// a window when the second point lies to the right of the first; false
// (nothing to select) when the drawing's viewport has no view. Keywords
// leave with OdEdKeyword; the second point is asked with secondKeywords.
bool askBoxCorners(OdDbUserIO* io, OdDbDatabase* pDb, const OdString& secondKeywords, OdGePoint3dArray& corners,
                   bool& window);
// The box's entities added to the working set and committed, or taken out
// of a copy of it that is committed.
void applyBoxSelection(OdDbDatabase* pDb, IkvnConsole* console, OdDbSelectionSet* workingSet,
                       const OdGePoint3dArray& corners, bool window, bool unselect);
// The class of the one entity picked at the prompt; null when none or more
// than one was picked.
OdRxClass* askSampleClass(OdDbUserIO* io, OdDbDatabase* pDb, const OdString& prompt,
                          const OdString& keywords = OdString::kEmpty);
// A new set of the members, in order, that are valid entities of another
// class than cls.
OdDbSelectionSetPtr membersNotOfClass(const OdDbSelectionSet* set, OdDbDatabase* pDb, const OdRxClass* cls);

// The last curve of the set when it is closed, else null.
OdSmartPtr<OdDbCurve> lastClosedCurve(const OdDbSelectionSet* set);
// The world-to-eye matrix of the drawing's active viewport: its view's, else
// made from the viewport's view; false without a viewport.
bool viewportEyeMatrix(OdDbDatabase* pDb, OdGeMatrix3d& toEye);

} // namespace selection
} // namespace kvn

#endif
