#ifndef KVN_SOLID_PAGES_H
#define KVN_SOLID_PAGES_H

// Where the primitive solids' pages depart from the frame's, one kind each;
// each OdDbXmlProp<Name>.h names its pages after it.
#include "kvnSolidPropPage.h"

namespace kvnSolidPages {
extern const kvnSolidPageKind box, cone, cylinder, prism, ramp, sphere, torus;
} // namespace kvnSolidPages

#endif
