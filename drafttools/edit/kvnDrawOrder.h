#ifndef KVN_DRAW_ORDER_H
#define KVN_DRAW_ORDER_H

// The work of the draw order commands: the selection grouped by owning block
// in one walk (erased members, members that do not open or lie on a locked
// layer passed over), each group moved in its block's sort-entities
// table (made when missing). The caller holds the transaction.
#include "OdDbSelectionSet.h"

namespace kvn {
namespace drafttools {

enum class DrawOrderPlacement
{
  kTop,
  kBottom,
  kAbove,
  kBelow
};

// True when groups of another block than the reference were left as they are.
// OdError for a reference that does not open, a block or table that does not
// open, or a move the table refuses.
bool applyDrawOrder(const OdDbSelectionSet* set, DrawOrderPlacement placement,
                    const OdDbObjectId& reference = OdDbObjectId());

} // namespace drafttools
} // namespace kvn

#endif
