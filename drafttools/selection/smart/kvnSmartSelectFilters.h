#ifndef KVN_SMART_SELECT_FILTERS_H
#define KVN_SMART_SELECT_FILTERS_H

// The property filters of the smart selection: for a grid filter the values
// of one property counted over the visible model-space entities (Add mode)
// or over the working selection (Remove mode), and, applied, the entities
// whose value is in a ticked row added to the working selection or taken out
// of it; the text filter matches the entities' texts.
//
//   data.layer.prepared = true;
//   collectFilterInfo(data, kFilterLayer);        // data.layer.info: layer -> count
//   data.ticked(kFilterLayer).insert(0);
//   applyPropertyFilter(data, kFilterLayer);      // the first layer's entities selected
#include "kvnSelectSmartData.h"

namespace kvn {
namespace selection {
namespace smart {

// visit(the grid filter, a key reader of its kind) for the filters 1 to 6;
// false, and nothing called, for the others.
template <class Data, class Visit>
bool visitGridFilter(Data& data, OdInt32 filter, Visit&& visit)
{
  using namespace kvn::utils::db;
  switch (filter)
  {
  case kFilterColor:
    visit(data.color, ColorKeyReader());
    return true;
  case kFilterHyperlink:
    visit(data.hyperlink, HyperlinkKeyReader());
    return true;
  case kFilterLayer:
    visit(data.layer, LayerKeyReader());
    return true;
  case kFilterLinetype:
    visit(data.linetype, LinetypeKeyReader());
    return true;
  case kFilterLineWeight:
    visit(data.lineWeight, LineWeightKeyReader());
    return true;
  case kFilterEntityType:
    visit(data.type, TypeKeyReader());
    return true;
  default:
    return false;
  }
}

// The grid filter's values counted anew; no values when the walk fails or,
// in Remove mode, without a working selection.
void collectFilterInfo(SelectSmartDialogData& data, OdInt32 filter);
// The number of rows of the grid filter's values (0 without values).
OdUInt32 filterRows(const SelectSmartDialogData& data, OdInt32 filter);
// A grid filter's keys taken from its ticked rows, or the text search, then
// one walk: Add mode over model space appending to the working selection,
// Remove mode over the working selection taking the matches out. True when
// the walk completed and the selection was handed back (also when nothing
// matched); false for a filter not prepared, without a working selection,
// or for the filter "None".
bool applyPropertyFilter(SelectSmartDialogData& data, OdInt32 filter);

} // namespace smart
} // namespace selection
} // namespace kvn

#endif
