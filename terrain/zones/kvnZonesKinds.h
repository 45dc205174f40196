#ifndef KVN_ZONES_KINDS_H
#define KVN_ZONES_KINDS_H

// The module entries of this folder's classes (kvnSiteKindEntry): their
// run-time classes, pages, site-kind records and rebuilds.
#include "kvnSiteKindEntry.h"

kvnSiteKindEntry kvnGridTerrainZoneEntry();
kvnSiteKindEntry kvnRadialTerrainZoneEntry();
kvnSiteKindEntry kvnOffsetTerrainZoneEntry();
kvnSiteKindEntry kvnXZoneEntry();
kvnSiteKindEntry kvnXZoneGripDataEntry();
kvnSiteKindEntry kvnPondEntry();

#endif
