#ifndef KVN_POLYLINE_GRIP_MENU_H
#define KVN_POLYLINE_GRIP_MENU_H

// The context menu of a polyline grip and the action of its items. The
// right-click handler sits on every polyline grip; it keeps the grip and
// its polyline for the action, which the caller runs with the chosen item:
//
//   ODHMENU menu = nullptr;  ContextMenuItemIndexPtr action = nullptr;  OdString name;
//   PL::polylineGripMenu(hotGrips, entities, name, menu, action);
//   std::unique_ptr<OdDbGripMenu> items = OdDbGripMenu::takeMenu(menu);
//   ...
//   action(PL::kConvertSegment);
//
// Each change of the polyline is one grouped change of its drawing.
#include "OdDbGripData.h"
#include "OdString.h"

namespace PL {

enum PolylineGripMenuItem
{
  kAddPoint = 1,
  kDeletePoint = 2,
  kOpenClose = 3,
  kConvertSegment = 4
};

// The item texts, translated once (when the module loads).
struct PolylineGripMenuTexts
{
  OdString addPoint, deletePoint, closeCurve, openCurve, convertToArc, convertToLine;
};
const PolylineGripMenuTexts& polylineGripMenuTexts();

// The right-click handler: no hot grip, no entity or a null id give no
// menu; an entity that is no polyline raises the platform's class error.
// The caller owns the menu handed out (OdDbGripMenu::takeMenu).
OdResult polylineGripMenu(OdDbGripDataArray& hotGrips, OdDbStubPtrArray& entities, OdString& menuName, ODHMENU& menu,
                          ContextMenuItemIndexPtr& action);
// The item action: "Add Point" lets the user pick a point on the polyline
// ("pointoncurve"), "Delete Point" removes the grip's vertex, "Close
// Curve"/"Open Curve" toggles the closing segment, "Convert to arc"/"Convert
// to line" bends or straightens the grip's segment. Nothing happens without
// a stored grip, or when the polyline no longer opens. The stored grip is
// forgotten afterwards.
void polylineGripMenuAction(unsigned int itemId);

} // namespace PL

#endif
