#ifndef KVN_DIMENSION_REPLACEMENT_H
#define KVN_DIMENSION_REPLACEMENT_H

// A dimension replaced by one of another kind under its identity: the new
// dimension takes the old one's id, handle and place in its block, the old
// one is erased (one undo brings it back), and the drawing's selection is
// handed over to the new dimension.
//
//   OdDbDimensionPtr pNew = OdDbAlignedDimension::createObject();
//   replaceDimension(pOld, pNew, kCopyStyle | kCopyXData | kCopyPoints | kCopyColorAndLayer);
#include "OdDbDimension.h"

#include <functional>

class OdDbDatabase;

namespace kvn {
namespace utils {
namespace dim {

// What the new dimension takes over from the old one.
enum DimensionReplacementCopy : unsigned
{
  kCopyStyle = 1,                // its dimension style
  kCopyXData = 2,                // all its extended data, the variable overrides included
  kCopyPoints = 4,               // the extension-line points and the dimension-line point
  kCopyColorAndLayer = 8,
  kMoveExtensionDictionary = 16  // its extension dictionary (else erased with it)
};

// Anything else the caller copies (variables, a rotation), after the above
// and before the new dimension's block is made.
using DimensionCopier = std::function<void(const OdDbDimension& from, OdDbDimension& to)>;

// pOld is in a drawing, not erased, and open for write (or upgraded);
// pNew is in no drawing yet. pNew takes the drawing's defaults and the
// normal of its current UCS, is added to pOld's drawing, takes what `copy`
// names and what `more` writes, then exchanges identities with pOld, which
// is erased. The ids of the drawing's working selection are selected again
// once the event loop runs; the selection is emptied right away. False,
// nothing changed, for a missing or erased dimension, a pNew already in a
// drawing, or (with kCopyStyle) a style that is not valid or erased.
bool replaceDimension(OdDbDimension* pOld, OdDbDimension* pNew, unsigned copy, const DimensionCopier& more = {});

// The selection hand-over alone: the console's working selection of the
// drawing emptied and announced now, its ids selected and announced again
// when the event loop next runs, if the drawing is still open then. Nothing
// without a console, a drawing or a working selection.
void handOverSelectionAfterReplacement(OdDbDatabase* pDb);

} // namespace dim
} // namespace utils
} // namespace kvn

#endif
