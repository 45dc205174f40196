#ifndef KVN_SOLIDS_KINDS_H
#define KVN_SOLIDS_KINDS_H

// The entries of this folder's classes (their run-time classes, pages,
// site-kind records and rebuilds), added to the module's table at its load.
#include "kvnSiteKindEntry.h"

void kvnAddSolidsKinds(kvnSiteKindTable& table);

#endif
