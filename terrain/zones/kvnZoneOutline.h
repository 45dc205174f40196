#ifndef KVN_ZONE_OUTLINE_H
#define KVN_ZONE_OUTLINE_H

// The outline test the terrain zones share.
#include "OdString.h"

class kvnDbXSpline;

// The first failing test's message, in this order: fewer than 9 control
// points, open, crossing itself; true and the message empty otherwise.
bool kvnValidateZoneOutline(const kvnDbXSpline* outline, OdString& message);

#endif
