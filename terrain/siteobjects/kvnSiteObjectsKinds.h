#ifndef KVN_SITE_OBJECTS_KINDS_H
#define KVN_SITE_OBJECTS_KINDS_H

// The module entries of this folder's classes (kvnSiteKindEntry): their
// run-time classes, pages, site-kind records and rebuilds.
#include "kvnSiteKindEntry.h"

kvnSiteKindEntry kvnCurbEntry();
kvnSiteKindEntry kvnHedgeEntry();
kvnSiteKindEntry kvnWaterFallEntry();

#endif
