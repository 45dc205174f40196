#ifndef KVN_DROP_ON_SURFACE_H
#define KVN_DROP_ON_SURFACE_H

// Drops a block reference onto the first geometry beneath it along a plane's
// normal: the view looks down from far above the reference, picks at its
// foot point, and is set back as it was. The application's dynamic selection
// filter keeps the reference and its block out of the pick for the call.
#include "OdDbBlockReference.h"
#include "OdGePlanarEnt.h"
#include "OdGePlane.h"
#include "OdGsView.h"

#include <functional>

// The height above the reference from which the view looks: 10000 drawing
// units, or the height of the model space's extents when that is larger
// (10000 millimetres stand below many buildings). It walks the model space:
// a command asks once and passes it to every drop.
double dropLookHeight(OdDbDatabase* pDb);

// The graphics view of the drawing's document view and the plane of its
// current UCS (the world XY plane when it has none); a null view when the
// drawing is shown in none.
struct kvnDropView
{
  OdGsView* view = nullptr;
  OdGePlane ucs;
};
kvnDropView dropViewOf(OdDbDatabase* pDb);

// True when the reference was moved. The view and the filter are restored
// also when the pick throws.
bool dropBlockReferenceOnSurface(OdSmartPtr<OdDbBlockReference> reference, OdGsView* view,
                                 const OdGePlanarEnt& plane, double lookHeight = 10000.0);

// Drops the block references of the list, those the filter keeps (all
// without one), in one transaction of their drawing onto what the view shows
// under them along its UCS normal, each looking from the drawing's drop
// height.
void dropBlockReferencesOnSurface(OdDbDatabase* pDb, const OdDbObjectIdArray& ids, const kvnDropView& seen,
                                  const std::function<bool(const OdDbBlockReference&)>& keep = nullptr);

#endif
