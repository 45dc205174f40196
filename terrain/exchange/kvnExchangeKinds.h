#ifndef KVN_EXCHANGE_KINDS_H
#define KVN_EXCHANGE_KINDS_H

// The module entries of this folder's classes (kvnSiteKindEntry): their
// run-time classes, pages, site-kind records and rebuilds.
#include "kvnSiteKindEntry.h"

// The objects legend (its class is the bill of materials folder's, its page this folder's).
kvnSiteKindEntry kvnObjectsLegendEntry();

#endif
