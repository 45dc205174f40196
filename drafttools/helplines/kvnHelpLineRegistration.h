#ifndef KVN_HELP_LINE_REGISTRATION_H
#define KVN_HELP_LINE_REGISTRATION_H

#include "OdaCommon.h"

// The help lines' run-time classes: the help entities (kvnDbHelpCurve,
// kvnDbHelpLine, kvnDbHelpRay, kvnDbHelpSegment, kvnDbHelpCircle,
// kvnDbHelpEntity, kvnDbHelpPoint with its property source, kvnDbHelpArc,
// kvnDbHelpCompositeEntity, kvnDbHelpEntityDevider with its property
// source), then "kvnHLLinearPointTrackerBase",
// "kvnHLDrawableBase", "kvnHLLinearDrawableBase", "kvnHLLinearSetDrawableBase"
// and "kvnRectDrawableBase", registered in this order and removed in
// reverse. A second registration raises 314 at the first class, a removal
// of what is not registered 255 at the last one; both stop there.
void rxInitHelpLines();
void rxUninitHelpLines();

// The help entity classes alone, without their property sources, the
// trackers and the drawables: registered in the order above, removed in
// reverse.
void rxInitHelpEntityClasses();
void rxUninitHelpEntityClasses();

// Diagnostic counters 0..15: startCheck adds 1, endCheck takes 1 away; other
// indexes are ignored (and read as 0).
void startCheck(unsigned int index);
void endCheck(unsigned int index);
OdInt32 checkCount(unsigned int index);

#endif
