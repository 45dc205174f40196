#ifndef KVN_ZONE_PAGE_SUPPORT_H
#define KVN_ZONE_PAGE_SUPPORT_H

// What the terrain zones' pages and command panels share: values read as
// lengths by a drawing's units formatter, counts that must be at least one,
// and the most rings a zone is given from a panel or a page.
#include "OdString.h"

class OdDbDatabase;

// The most rings the zone commands and pages make.
constexpr int kvnZoneMaxRings = 100;

// False, value kept, for text the drawing's formatter cannot read or a value that is not finite.
bool kvnZoneReadLength(OdDbDatabase* pDb, const OdString& text, double& value);
// A count: the whole part of the length read; false below 1 or above limit.
bool kvnZoneReadCount(OdDbDatabase* pDb, const OdString& text, int limit, int& count);

#endif
