#ifndef KVN_ROADS_KINDS_H
#define KVN_ROADS_KINDS_H

// The module entries of this folder's classes (kvnSiteKindEntry): their
// run-time classes, pages, site-kind records and rebuilds.
#include "kvnSiteKindEntry.h"

kvnSiteKindEntry kvnRoadEntry();
kvnSiteKindEntry kvnRoadJunctionEntry();

#endif
