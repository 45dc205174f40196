#ifndef KVN_VIEW_PICKS_H
#define KVN_VIEW_PICKS_H

// What a pick or a box in a view selects, as a click, a dragged box and an
// answer typed at a selection prompt all take it: the top-level entities the
// view's selection hits, each once, in hit order; of a point pick's hits the
// one nearest the picked point in the drawing.
#include "OdDbObjectId.h"
#include "OdGePoint3d.h"
#include "OdGsView.h"

// The top-level entities the view's selection of the device points hits; a
// crossing box takes a closed outline where it crosses its edge or holds it,
// not where the box lies wholly within it (a terrain border is crossed at
// its edge, as it is picked there), but for the innermost of two or more
// outlines that hold the box (a building on the lot).
OdDbObjectIdArray kvnTopIdsSelected(OdGsView* pView, const OdGsDCPoint* points, int count,
                                    OdGsView::SelectionMode mode);

// Of the hits of a pick at point, the entity nearest it in the drawing: the
// distance from a curve is from the curve itself (a border enclosing the
// point is picked at its edge), from anything else from its extents (0
// inside them). The first hit among as near; null for no hits.
OdDbObjectId kvnNearestPicked(const OdDbObjectIdArray& hits, const OdGePoint3d& point);

#endif
