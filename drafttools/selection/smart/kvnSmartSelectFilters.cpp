/*
 * Counts the values of a property filter and applies the filter to the working selection. Counting
 * and applying a grid filter both go through visitGridFilter, so both read an entity's value with
 * the same key reader, and addToWorkingSet picks the walk: model space to add, the working
 * selection to remove. A count is kept in grid.info, and applying later turns ticked row numbers
 * into keys through it, so the count has to come first.
 */
#include "kvnSmartSelectFilters.h"

#include "kvnSelectionCommandFrame.h"

#include "IkvnConsole.h"
#include "kvnSelectionHandOver.h"
#include "kvnTraversals.h"

#include "OdDbSelectionSet.h"

namespace kvn {
namespace selection {
namespace smart {

using namespace kvn::utils::db;

namespace {

OdDbSelectionSetPtr workingSetOf(const SelectSmartDialogData& data)
{
  return data.console ? data.console->workingSelectionSet(data.db.get()) : OdDbSelectionSetPtr();
}

// One walk with the Add or the Remove algorithm made on the criterion, and
// the working selection handed back.
template <class Select, class Unselect, class... Criterion>
bool selectOrUnselect(const SelectSmartDialogData& data, const Criterion&... criterion)
{
  OdDbSelectionSetPtr set = workingSetOf(data);
  if (set.isNull())
    return false;
  if (data.addToWorkingSet)
  {
    Select select(set.get(), criterion...);
    // A walk that fails returns before commitSelection, so nothing is handed back to the console.
    if (!traverseModelSpace(data.db.get(), &select, OdDb::kForRead))
      return false;
  }
  else
  {
    // The matches are taken out once the walk is over.
    Unselect unselect(set.get(), criterion...);
    showSelectionChange(false);
    if (!traverseSelectedEntities(set.get(), &unselect, OdDb::kForRead))
      return false;
    unselect.apply();
  }
  commitSelection(set.get(), data.console, true, data.db.get());
  return true;
}

} // namespace

void collectFilterInfo(SelectSmartDialogData& data, OdInt32 filter)
{
  visitGridFilter(data, filter, [&data](auto& grid, auto reader) {
    CreateInfoForSelectionAlgo<decltype(reader)> info;
    bool walked = false;
    if (data.addToWorkingSet)
      walked = traverseModelSpace(data.db.get(), &info, OdDb::kForRead);
    else
    {
      OdDbSelectionSetPtr set = workingSetOf(data);
      walked = !set.isNull() && traverseSelectedEntities(set.get(), &info, OdDb::kForRead);
    }
    // A failed walk also drops the earlier values; filterRows reads the null as 0 rows.
    grid.info = walked ? info.result() : nullptr;
  });
}

OdUInt32 filterRows(const SelectSmartDialogData& data, OdInt32 filter)
{
  OdUInt32 rows = 0;
  visitGridFilter(data, filter, [&rows](const auto& grid, auto) { rows = grid.info ? OdUInt32(grid.info->size()) : 0; });
  return rows;
}

bool applyPropertyFilter(SelectSmartDialogData& data, OdInt32 filter)
{
  // The text filter has no grid and visitGridFilter would skip it, so it is handled first.
  if (filter == kFilterText)
    return data.text.prepared &&
           selectOrUnselect<SelectByTextAlgo, UnselectByTextAlgo>(data, data.text.search, data.text.options);
  bool applied = false;
  visitGridFilter(data, filter, [&](auto& grid, auto reader) {
    using Reader = decltype(reader);
    // Rebuilds the keys from the rows ticked now, so a second Apply follows the current ticks.
    collectTickedKeys(grid.info.get(), data.ticked(filter), grid);
    applied = grid.prepared &&
              selectOrUnselect<KeysAlgo<SelectionAlgoBase, Reader>, KeysAlgo<UnselectionAlgoBase, Reader>>(data,
                                                                                                          grid.keys);
  });
  return applied;
}

} // namespace smart
} // namespace selection
} // namespace kvn
