#ifndef KVN_SMART_SELECT_METHODS_H
#define KVN_SMART_SELECT_METHODS_H

// The interactive methods of the smart selection, run on the command line
// once the dialog has closed: a polygon drawn point by point, a picked closed
// curve, a two-corner box, or the class of a sample entity. Each changes the
// drawing's working selection in the record's Add or Remove mode and answers
// whether the dialog should open again.
//
//   if (runPolygonMethod(data))
//     console->queueCommand("select_smart true", ...);
#include "kvnSelectSmartData.h"

#include "OdGePoint3dArray.h"

class OdDbSelectionSet;

namespace kvn {
namespace selection {
namespace smart {

// The polygon's entities by the record's sub-method added to the working set
// (every sub-method), or taken out of it (inside, inside and intersection,
// intersection only). Fewer than three points or an empty result change
// nothing; the hand-over is always a new set.
void addPolygonSelection(const SelectSmartDialogData& data, const OdGePoint3dArray& points,
                         OdDbSelectionSet* workingSet);
void removePolygonSelection(const SelectSmartDialogData& data, const OdGePoint3dArray& points,
                            OdDbSelectionSet* workingSet);

// "Exit", "Done" and Enter answer true (Exit selects nothing); Escape leaves
// with OdEdCancel. False without a working set.
bool runPolygonMethod(const SelectSmartDialogData& data);
// True once a closed curve's polygon was applied; false without a working
// set or when the curve gives two points or fewer. "Exit" and Escape leave
// with their exceptions.
bool runCurveMethod(const SelectSmartDialogData& data);
// A window to the right, a crossing box to the left; Add mode keeps what was
// selected before. True when applied or left with "Exit"; false for other
// keywords, Escape and errors.
bool runFenceMethod(const SelectSmartDialogData& data);
// Every visible model-space entity of exactly the sample's class added, or
// the selected ones of that class taken out. Picking no entity or several
// changes nothing. True but for other keywords than "Exit", Escape and errors.
bool runSampleMethod(const SelectSmartDialogData& data);

} // namespace smart
} // namespace selection
} // namespace kvn

#endif
