// The window and polygon selection commands: a box between two points, a
// window when opened to the right and a crossing box when opened to the
// left; a polygon drawn point by point or taken from a closed curve, with
// the method chosen in the polygon dialog.
#include "kvnPolygonSelection.h"
#include "kvnSelectByDialogs.h"
#include "kvnSelectionCommandFrame.h"

#include "kvnDraftToolsCommands.h"

#include <QDialogButtonBox>

namespace kvn {
namespace selection {

using namespace kvn::utils::db;

namespace {

const int kOkCancel = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;

void boxCommand(const CommandScope& scope, bool unselect)
{
  OdDbSelectionSetPtr working = scope.workingSet();
  if (unselect)
    requireSelection(tr("Unselect by fence"), working.get(), scope.db.get());
  OdGePoint3dArray corners;
  bool window = true;
  if (askBoxCorners(scope.io(), scope.db.get(), tr("Exit Done"), corners, window))
    applyBoxSelection(scope.db.get(), scope.console, working.get(), corners, window, unselect);
}

template <class Dialog>
bool askPolygon(const CommandScope& scope, Dialog& dialog, const char* title, OdGePoint3dArray& points)
{
  if (!dialog.show(tr(title), kOkCancel))
    return false;
  const bool drawn = dialog.data().selectByDrawingPolygon;
  return drawn ? askPolygonPoints(scope.io(), points) : askCurvePoints(scope.io(), points);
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
