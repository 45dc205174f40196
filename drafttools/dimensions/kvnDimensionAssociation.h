#ifndef KVN_DIMENSION_ASSOCIATION_H
#define KVN_DIMENSION_ASSOCIATION_H

// A placed linear dimension tied to the curves its two points were snapped
// to: an association object in the dimension's extension dictionary with one
// object-snap reference a point, a persistent reactor of both curves and of
// the dimension, so that the dimension follows the curves.
#include "kvnSnapSelectionPointTracker.h"

#include "OdDbDimension.h"

namespace kvn {
namespace drafttools {
namespace dimensions {

// False, and nothing made, unless both snaps name curves that have a
// parameter at their snap points.
bool associateDimension(OdDbDimension* pDim, const utils::tracker::SnapCandidate& first,
                        const utils::tracker::SnapCandidate& second);

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
