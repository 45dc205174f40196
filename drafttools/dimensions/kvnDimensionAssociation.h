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

// The association of the dimension (open for write) forgets the curves of
// its first and of its second extension-line point, as asked, so that a
// point placed by a command is not pulled back onto its curve.
void dropPointReferences(OdDbDimension* pDim, bool first, bool second);

// A copied dimension's association, copied with it, is tied to the copy and
// follows the curves its references still name.
void followCurvesOfCopy(OdDbDimension* pCopy);

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
