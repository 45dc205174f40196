/*
 * Runs the interactive selection methods on the command line and changes the working selection
 * with what the user draws or picks. Each run method first gets the working set, then prompts,
 * then adds or removes by addToWorkingSet; the polygon and curve methods share applyPolygon for
 * that last step. The result tells whether the dialog opens again. The fence and sample methods
 * turn exceptions into that answer, while the polygon and curve methods let them pass to the
 * caller.
 */
#include "kvnSmartSelectMethods.h"

#include "kvnPolygonSelection.h"
#include "kvnSelectionCommandFrame.h"

#include "IkvnConsole.h"
#include "kvnSelectionAlgos.h"
#include "kvnSelectionHandOver.h"
#include "kvnTraversals.h"

#include "OdDbSelectionSet.h"
#include "OdEdException.h"

namespace kvn {
namespace selection {
namespace smart {

using namespace kvn::utils::db;

namespace {

// The polygon methods' positions for the sub-methods, Add mode: inside,
// inside and across, outside, outside and across, across.
const OdInt32 kAddPositions[] = {0, 2, 1, 3, 4};

OdDbSelectionSetPtr workingSetOf(const SelectSmartDialogData& data)
{
  // Without a console the set is null, so a caller that has checked the set may use data.console.
  return data.console ? data.console->workingSelectionSet(data.db.get()) : OdDbSelectionSetPtr();
}

// iCompare gives 0 for equal names and ignores letter case.
bool isExit(const OdEdKeyword& keyword) { return !keyword.keyword().iCompare(tr("Exit")); }

void applyPolygon(const SelectSmartDialogData& data, const OdGePoint3dArray& points, OdDbSelectionSet* workingSet)
{
  if (data.addToWorkingSet)
    addPolygonSelection(data, points, workingSet);
  else
    removePolygonSelection(data, points, workingSet);
}

} // namespace

void addPolygonSelection(const SelectSmartDialogData& data, const OdGePoint3dArray& points,
                         OdDbSelectionSet* workingSet)
{
  // Keeps the index within the five entries of kAddPositions.
  if (data.subMethod < kInside || data.subMethod > kIntersectionOnly)
    return;
  SelectByPolygonDialogData options;
  // The middle entries change places: index 1 gives position 2, and index 2 gives position 1.
  options.selectionType = kAddPositions[data.subMethod];
  options.appendToCurrentSelection = true;
  applyPolygonSelection({points, options, data.db.get(), workingSet, data.console});
}

void removePolygonSelection(const SelectSmartDialogData& data, const OdGePoint3dArray& points,
                            OdDbSelectionSet* workingSet)
{
  // Removal numbers its types apart from Add mode, 0 to 2, and has none for the two outside
  // sub-methods, which return with the selection unchanged.
  UnselectByPolygonDialogData options;
  if (data.subMethod == kInside)
    options.selectionType = 0;
  else if (data.subMethod == kInsideAndIntersection)
    options.selectionType = 1;
  else if (data.subMethod == kIntersectionOnly)
    options.selectionType = 2;
  else
    return;
  applyPolygonUnselection({points, options, data.db.get(), workingSet, data.console});
}

bool runPolygonMethod(const SelectSmartDialogData& data)
{
  OdDbSelectionSetPtr working = workingSetOf(data);
  if (working.isNull() || !data.io)
    return false;
  OdGePoint3dArray points;
  // When no points are given the selection stays as it is, but the answer is still true, so the
  // dialog returns.
  if (askPolygonPoints(data.io, points))
    applyPolygon(data, points, working.get());
  return true;
}

bool runCurveMethod(const SelectSmartDialogData& data)
{
  OdDbSelectionSetPtr working = workingSetOf(data);
  if (working.isNull() || !data.io)
    return false;
  OdGePoint3dArray points;
  // Unlike the drawn polygon, too few points answer false here and the dialog stays closed.
  if (!askCurvePoints(data.io, points) || points.size() <= 2)
    return false;
  applyPolygon(data, points, working.get());
  return true;
}

bool runFenceMethod(const SelectSmartDialogData& data)
{
  try
  {
    OdDbSelectionSetPtr working = workingSetOf(data);
    OdGePoint3dArray corners;
    bool window = true;
    if (working.isNull() || !data.io || !askBoxCorners(data.io, data.db.get(), tr("Exit"), corners, window))
      return false;
    showSelectionChange(false);
    // The last argument asks for removal, hence the negated Add flag.
    applyBoxSelection(data.db.get(), data.console, working.get(), corners, window, !data.addToWorkingSet);
    return true;
  }
  catch (const OdEdKeyword& keyword)
  {
    return isExit(keyword);
  }
  catch (...)
  {
    return false;
  }
}

bool runSampleMethod(const SelectSmartDialogData& data)
{
  try
  {
    OdDbSelectionSetPtr working = workingSetOf(data);
    if (working.isNull() || !data.io)
      return false;
    // The prompt of Remove mode is not translated.
    const OdString prompt = data.addToWorkingSet ? tr("Select a sample [Exit]:") : OdString(OD_T("Select a sample:"));
    OdRxClass* sampleClass = askSampleClass(data.io, data.db.get(), prompt, tr("Exit"));
    if (!sampleClass)
      return true;
    if (data.addToWorkingSet)
    {
      SelectBySampleTypeAlgo select(working.get(), sampleClass);
      // A failed walk commits nothing, yet the method still answers true.
      if (traverseModelSpace(data.db.get(), &select, OdDb::kForRead))
        commitSelection(working.get(), data.console, true, data.db.get());
      return true;
    }
    // The members to keep are gathered before clearSelection, because they are read from the
    // working set that it empties.
    OdDbSelectionSetPtr kept = membersNotOfClass(working.get(), data.db.get(), sampleClass);
    showSelectionChange(false);
    data.console->clearSelection(data.db.get());
    commitSelection(kept.get(), data.console, true, data.db.get());
    return true;
  }
  catch (const OdEdKeyword& keyword)
  {
    return isExit(keyword);
  }
  catch (...)
  {
    return false;
  }
}

} // namespace smart
} // namespace selection
} // namespace kvn
