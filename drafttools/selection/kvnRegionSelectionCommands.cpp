// The window and polygon selection commands: a box between two points, a
// window when opened to the right and a crossing box when opened to the
// left; a polygon drawn point by point or taken from a closed curve, with
// the method chosen in the polygon dialog.
#include "kvnPolygonSelection.h"
#include "kvnPolygonSelectionTrackers.h"
#include "kvnSelectByDialogs.h"
#include "kvnSelectionCommandFrame.h"

#include "kvnDraftToolsCommands.h"

#include "GraphTrackerBase.h"
#include "kvnOCTools.h"
#include "kvnSelectionHandOver.h"

#include "OdDbCurve.h"
#include "OdGeMatrix3d.h"

#include <QDialogButtonBox>

namespace kvn {
namespace selection {

using namespace kvn::utils::db;

namespace {

const int kOkCancel = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;

OdGsView* graphicsViewOf(OdDbDatabase* pDb)
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views ? views->viewOfDatabase(pDb, 0, 0, false) : nullptr;
  return view ? view->graphicsView() : nullptr;
}

// The box of two picked points as four world corners square to the screen;
// false (nothing to select) when the drawing's viewport has no view.
bool askBox(const CommandScope& scope, OdGePoint3dArray& corners, bool& window)
{
  OdDbUserIO* io = scope.io();
  OdGePoint3d first = io->getPoint(tr("First point: [Exit]"), OdEd::kInpDefault, nullptr, tr("Exit"));
  OdGePoint3d second;
  for (;;)
  {
    OdSmartPtr<kvn::utils::selection::tracker::CADFenceSelectionTracker> fence =
        kvn::utils::selection::tracker::createFenceTracker(first, graphicsViewOf(scope.db.get()), 3, 6, 0.25);
    second = io->getPoint(tr("Second point: [Exit]"), OdEd::kInpDefault, &first, tr("Exit Done"), fence);
    if (!second.isEqualTo(first))
      break;
  }
  OdGeMatrix3d toEye;
  if (!viewportEyeMatrix(scope.db.get(), toEye))
    return false;
  const OdGePoint3d a = toEye * first;
  const OdGePoint3d b = toEye * second;
  const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const double bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
  const OdGeMatrix3d toWorld = toEye.inverse();
  corners.resize(4);
  corners[0] = toWorld * OdGePoint3d(left, bottom, 0);
  corners[1] = toWorld * OdGePoint3d(right, bottom, 0);
  corners[2] = toWorld * OdGePoint3d(right, top, 0);
  corners[3] = toWorld * OdGePoint3d(left, top, 0);
  window = b.x > a.x;
  return true;
}

void boxCommand(const CommandScope& scope, bool unselect)
{
  OdDbSelectionSetPtr working = scope.workingSet();
  if (unselect)
    requireSelection(tr("Unselect by fence"), working.get(), scope.db.get());
  OdGePoint3dArray corners;
  bool window = true;
  if (!askBox(scope, corners, window))
    return;
  OdDbSelectionSetPtr found =
      polygonQuery(scope.db.get(), corners, window ? OdDbVisualSelection::kWPoly : OdDbVisualSelection::kCPoly);
  if (!unselect)
  {
    working->append(found.get());
    commitSelection(working.get(), scope.console, true, scope.db.get());
    return;
  }
  showSelectionChange(false);
  OdDbSelectionSetPtr kept = OdDbSelectionSet::createObject(scope.db.get());
  kept->append(working.get());
  kept->remove(found.get());
  scope.console->clearSelection(scope.db.get());
  commitSelection(kept.get(), scope.console, true, scope.db.get());
}

// The corners picked one by one with the rubber band, until Done or Enter;
// false when the user chose Exit.
bool askPolygonPoints(const CommandScope& scope, OdGePoint3dArray& points)
{
  const OdString exitKeyword = tr("Exit");
  const OdString doneKeyword = tr("Done");
  OdDbUserIO* io = scope.io();
  for (;;)
  {
    OdSmartPtr<kvn::utils::selection::tracker::CADPolygonSelectionTracker> band =
        kvn::utils::selection::tracker::CADPolygonSelectionTracker::create(points.isEmpty() ? nullptr : &points);
    try
    {
      points.append(io->getPoint(tr("Add point to selection polygon [Exit/Done]"), OdEd::kInpThrowEmpty,
                                 points.isEmpty() ? nullptr : &points.first(), exitKeyword + L' ' + doneKeyword,
                                 band));
    }
    catch (const OdEdKeyword& keyword)
    {
      if (keyword.keyword() == exitKeyword)
        return false;
      if (keyword.keyword() == doneKeyword)
        return true;
    }
    catch (const OdEdEmptyInput&)
    {
      return true;
    }
    catch (const OdEdOtherInput&)
    {
    }
  }
}

// The points of a closed curve picked in the drawing; false when the prompt
// was left with a keyword or empty input.
bool askCurvePoints(const CommandScope& scope, OdGePoint3dArray& points)
{
  OdDbCurvePtr curve;
  while (curve.isNull())
  {
    OdDbSelectionSetPtr picked;
    try
    {
      picked = scope.io()->select(tr("Select a closed curve: [Exit]"), OdEd::kSelSingleEntity, nullptr, tr("Exit"));
    }
    catch (const OdEdEmptyInput&)
    {
      return false;
    }
    catch (const OdEdOtherInput&)
    {
      return false;
    }
    curve = lastClosedCurve(picked.get());
  }
  OdSharedPtr<OdGeCurve3d> geCurve = kvnOCTools::odDbCurveToGeCurve(curve.get(), 1e-6);
  if (geCurve.isNull())
    return false;
  kvnOCTools::ocCurveToPolyline(kvnOCTools::convertToGeomCurve(geCurve.get()), points, 0.08726646259971647);
  return true;
}

template <class Dialog>
bool askPolygon(const CommandScope& scope, Dialog& dialog, const char* title, OdGePoint3dArray& points)
{
  if (!dialog.show(tr(title), kOkCancel))
    return false;
  const bool drawn = dialog.data().selectByDrawingPolygon;
  return drawn ? askPolygonPoints(scope, points) : askCurvePoints(scope, points);
}

} // namespace
} // namespace selection
} // namespace kvn

using namespace kvn::selection;

void _select_by_fence_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) { boxCommand(scope, false); });
}

void _unselect_by_fence_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) { boxCommand(scope, true); });
}

void _select_by_polygon_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    SelectByPolygonDialog dialog(scope.db.get());
    OdGePoint3dArray points;
    if (!askPolygon(scope, dialog, "Select by Polygon Options", points))
      return;
    OdDbSelectionSetPtr working = scope.workingSet();
    applyPolygonSelection({points, dialog.data(), scope.db.get(), working.get(), scope.console});
    dialog.close();
  });
}

void _unselect_by_polygon_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    OdDbSelectionSetPtr working = scope.workingSet();
    requireSelection(tr("Unselect by polygon"), working.get(), scope.db.get());
    UnselectByPolygonDialog dialog;
    OdGePoint3dArray points;
    if (!askPolygon(scope, dialog, "Unselect by Polygon Options", points))
      return;
    applyPolygonUnselection({points, dialog.data(), scope.db.get(), working.get(), scope.console});
    dialog.close();
  });
}
