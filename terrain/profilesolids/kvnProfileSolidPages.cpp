#include "kvnProfileSolidPages.h"

#include "kvnDbExtrude.h"
#include "kvnDbRevolve.h"
#include "kvnDbSweep.h"

namespace kvnProfileSolidPages {

// The extrusion's Elevation row is the placement origin's height; the
// revolution's and the sweep's is their first number.
const kvnSolidPageKind extrude{&kvnDbExtrude::desc, QT_TRANSLATE_NOOP("QObject", "Extrude"),
                               kvnSolidPropPage::PlacementZ};
const kvnSolidPageKind revolve{&kvnDbRevolve::desc, QT_TRANSLATE_NOOP("QObject", "Revolve"),
                               kvnSolidPropPage::FirstParameter};
const kvnSolidPageKind sweep{&kvnDbSweep::desc, QT_TRANSLATE_NOOP("QObject", "Sweep"),
                             kvnSolidPropPage::FirstParameter};

} // namespace kvnProfileSolidPages
