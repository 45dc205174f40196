#ifndef KVN_PROFILE_SOLID_PAGES_H
#define KVN_PROFILE_SOLID_PAGES_H

// Where the profile solids' pages depart from the frame's, one kind each;
// each OdDbXmlProp<Name>.h names its pages after it.
#include "kvnSolidPropPage.h"

namespace kvnProfileSolidPages {
extern const kvnSolidPageKind extrude, revolve, sweep;
} // namespace kvnProfileSolidPages

#endif
