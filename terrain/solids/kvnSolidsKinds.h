#ifndef KVN_SOLIDS_KINDS_H
#define KVN_SOLIDS_KINDS_H

// The module entries of this folder's classes (kvnSiteKindEntry): their
// run-time classes, pages, site-kind records and rebuilds.
#include "kvnSiteKindEntry.h"

kvnSiteKindEntry kvnPrismEntry();
kvnSiteKindEntry kvnConeEntry();
kvnSiteKindEntry kvnSphereEntry();
kvnSiteKindEntry kvnTorusEntry();
kvnSiteKindEntry kvnRampEntry();
kvnSiteKindEntry kvnBoxEntry();
kvnSiteKindEntry kvnCylinderEntry();

#endif
