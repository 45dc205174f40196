#ifndef KVN_FILLS_KINDS_H
#define KVN_FILLS_KINDS_H

// The entries of this folder's classes (their run-time classes, pages,
// site-kind records and rebuilds), added to the module's table at its load.
#include "kvnSiteKindEntry.h"

void kvnAddFillsKinds(kvnSiteKindTable& table);

#endif
