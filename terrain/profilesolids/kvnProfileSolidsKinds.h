#ifndef KVN_PROFILE_SOLIDS_KINDS_H
#define KVN_PROFILE_SOLIDS_KINDS_H

// The module entries of this folder's classes (kvnSiteKindEntry): their
// run-time classes, pages, site-kind records and rebuilds.
#include "kvnSiteKindEntry.h"

kvnSiteKindEntry kvnExtrudeEntry();
kvnSiteKindEntry kvnRevolveEntry();
kvnSiteKindEntry kvnSweepEntry();
kvnSiteKindEntry kvnCuttingShapeEntry();

#endif
