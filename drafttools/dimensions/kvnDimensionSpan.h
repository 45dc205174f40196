#ifndef KVN_DIMENSION_SPAN_H
#define KVN_DIMENSION_SPAN_H

// What "dimension_sumup" and "dimension_join" share: the selection of linear
// dimensions, the span of several along the first one's measuring line, its
// copy with the span's ends as its points in the first one's block, and the
// erasing of what a pass replaced.
//
//   std::optional<DimensionSpan> span = spanOfDimensions(pDb, set->objectIdArray());
//   if (span) { OdDbDimensionPtr copy = copyWithSpan(pDb, *span); ... }
#include "kvnSelectionHandOver.h"

#include "OdDbDatabase.h"
#include "OdDbDimension.h"
#include "OdDbSelectionSet.h"
#include "OdEdUserIO.h"
#include "OdGeLine3d.h"

#include <optional>

namespace kvn {
namespace drafttools {
namespace dimensions {

// The direction of a dimension's extension lines: for an aligned one the
// UCS normal crossed with the line's direction, for a rotated one the UCS Y
// axis turned by its rotation about the normal; nothing for other objects.
// OdEdCancel when the drawing gives no Y axis.
std::optional<OdGeVector3d> dimensionExtensionDirection(const OdDbDimension* pDim, OdDbDatabase* pDb,
                                                        const OdGeLine3d& line);

// When the candidate lies beyond the start (or else beyond the end) of the
// segment, that end becomes the replacement and the answer is true; a
// candidate on an end or between them changes nothing.
bool extendSegmentToPoint(OdGePoint3d& start, OdGePoint3d& end, const OdGePoint3d& candidate,
                          const OdGePoint3d& replacement);

struct DimensionSpan
{
  OdGePoint3d start;
  OdGePoint3d end;
  OdGeVector3d extensionDir;
  // The aligned and rotated dimensions spanned, the first one first; the
  // other objects of the selection are passed over.
  OdDbObjectIdArray ids;
};

// Nothing with fewer than two aligned or rotated dimensions among the ids.
// The span starts as the first one's points; each further dimension's
// points, carried along the extension direction onto the span's line, move
// an end they lie beyond: to that foot for an aligned first dimension, to
// the point itself for a rotated one. OdEdCancel as above.
std::optional<DimensionSpan> spanOfDimensions(OdDbDatabase* pDb, const OdDbObjectIdArray& ids);

// A deep copy of the span's first dimension in its block, with the
// drawing's defaults, the span's ends as its extension-line points and its
// block made again; open for write. The references of the points it moves
// are dropped from its association.
OdDbDimensionPtr copyWithSpan(OdDbDatabase* pDb, const DimensionSpan& span);

// A deep copy of the dimension appended to the dimension's own block, open
// for write, given the drawing's defaults; its association (when it has
// one) is its own and follows the curves of its references.
OdDbDimensionPtr cloneDimensionInItsBlock(OdDbDatabase* pDb, const OdDbDimension* pDim);

// The aligned and rotated dimensions selected at the prompt; false at an
// empty input with nothing selected, which ends the commands that ask.
bool selectLinearDimensions(OdDbUserIO* io, const OdString& prompt, OdDbSelectionSetPtr& set);
// Erases the live objects among the ids, then clears them.
void eraseDimensions(OdDbObjectIdArray& ids);

// The passes of a command over picked linear dimensions: before() first,
// then the dimensions picked at the prompt (an empty answer ends the
// repeats, as Esc does) and, where they give a span, an undo step of its own
// started and pass(span) run in it.
template <class Before, class Pass>
void runSpanPasses(OdDbDatabase* pDb, OdDbUserIO* io, const OdString& prompt, Before before, Pass pass)
{
  for (;;)
  {
    before();
    OdDbSelectionSetPtr set;
    if (!selectLinearDimensions(io, prompt, set))
      return;
    set = utils::db::editableMembers(io, set);
    const std::optional<DimensionSpan> span = spanOfDimensions(pDb, set->objectIdArray());
    if (!span)
      continue;
    pDb->startUndoRecord();
    pass(*span);
  }
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
