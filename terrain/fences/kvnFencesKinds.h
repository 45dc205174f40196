#ifndef KVN_FENCES_KINDS_H
#define KVN_FENCES_KINDS_H

// The site-kind records of this folder's kinds: what the border, the bill of
// materials and the other kinds ask of them. The module registers them at load.
struct kvnSiteKind;

kvnSiteKind kvnFenceKind();

#endif
