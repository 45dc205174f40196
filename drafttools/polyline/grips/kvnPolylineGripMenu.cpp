/*
 * Builds the right-click menu of a polyline grip and carries out the chosen item. The handler and
 * the action share one static state: the handler empties it, checks its input, then stores the
 * grip's data and the polyline's id, and the action reads them once and empties the state however
 * it ends. So the handler has to run before each action. The action opens the polyline anew and
 * hands it to one of four helpers, which check the vertex index or count themselves before they
 * start a PolylineChange.
 */
#include "kvnPolylineGripMenu.h"

#include "OdDbPolylineGripPointsPE.h"
#include "kvnPolylineChange.h"
#include "kvnSafeObjectId.h"

#include "IkvnConsole.h"
#include "OdDbDatabase.h"
#include "OdDbGripMenu.h"
#include "OdDbPolyline.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

namespace PL {

namespace {

// The first argument is the translation context, so the translation files must list the texts
// under that name; a text without a translation comes back as it is.
OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnPolylineGripMenu", text));
}

// The right-clicked grip and its polyline, from the menu to its action.
struct MenuState
{
  // A counted reference, since the grips themselves may be released before an item is chosen.
  OdDbPolylineGripAppDataPtr grip;
  // Held across the menu: the drawing may be closed before an item is chosen.
  kvnSafeObjectId polyline;
};

// One state for the whole program: a second right click replaces what the first one stored.
MenuState& menuState()
{
  static MenuState state;
  return state;
}

// The user picks a point on the polyline; it becomes a vertex of the
// segment it lies on, the segment's arc kept as two arcs of its circle.
void addPoint(OdDbPolyline* polyline)
{
  IkvnConsole* console = getConsole();
  OdDbDatabase* db = polyline->database();
  if (!console || !db)
    return;
  OdEdCommandContext* context = console->commandContextOf(db);
  if (!context)
    context = console->commandContext();
  if (!context)
    return;
  // The command finds its curve in this entry, which is set to null again once the command
  // returns, so the raw pointer does not stay behind.
  context->setArbitraryData(OD_T("PointOnCurve"), polyline);
  OdVariant result;
  console->runCommand(result, QStringLiteral("pointoncurve"), false, db, true);
  context->setArbitraryData(OD_T("PointOnCurve"), nullptr);
  OdDbUserIO* io = dynamic_cast<OdDbUserIO*>(context->userIO());
  if (!io)
    return;
  const OdGePoint3d picked = io->getLastPoint();
  double t = 0.0;
  if (picked.isEqualTo(OdGePoint3d::kOrigin) || polyline->getParamAtPoint(picked, t) != eOk)
    return;
  // A parameter within 1e-9 of a whole number is an existing vertex; a new one there would make a
  // segment of no length.
  const double whole = std::floor(t + 0.5);
  if (std::fabs(t - whole) <= 1e-9)
    return;
  const unsigned i = unsigned(std::floor(t));
  if (i >= polyline->numVerts())
    return;
  // A bulge is the tangent of a quarter of the arc's angle, so the angle is split, not the bulge.
  // A half circle (bulge 1) picked at t = 0.5 gives theta = 45 degrees and two bulges of
  // tan(22.5°), about 0.414.
  const double f = t - i;
  const double theta = std::atan(polyline->getBulgeAt(i));
  double startWidth = 0.0, endWidth = 0.0;
  polyline->getWidthsAt(i, startWidth, endWidth);
  // addVertexAt takes coordinates in the polyline's own plane; z, the height along the normal, is
  // dropped.
  const OdGePoint3d inPlane = OdGeMatrix3d::worldToPlane(polyline->normal()) * picked;
  PolylineChange change(polyline);
  polyline->setBulgeAt(i, std::tan(f * theta));
  polyline->addVertexAt(i + 1, OdGePoint2d(inPlane.x, inPlane.y), std::tan((1.0 - f) * theta), startWidth, endWidth);
}

// The vertex goes; the segment that takes its place still passes through it
// when an arc was on either side of it.
void deletePoint(OdDbPolyline* polyline, unsigned v)
{
  const unsigned n = polyline->numVerts();
  if (v >= n || n <= 2)
    return;
  const bool closed = polyline->isClosed();
  // Neighbours wrap round: for v = 0 of 4 vertices p is 3 and w is 1. Bulge p belongs to the
  // segment into v, bulge v to the one out of it.
  const unsigned p = (v + n - 1) % n, w = (v + 1) % n;
  const bool arcBefore = polyline->getBulgeAt(p) != 0.0;
  const bool arcAfter = polyline->getBulgeAt(v) != 0.0;
  PolylineChange change(polyline);
  if ((closed || (v > 0 && v + 1 < n)) && (arcBefore || arcAfter))
  {
    OdGePoint2d a, m, b;
    polyline->getPointAt(p, a);
    polyline->getPointAt(v, m);
    polyline->getPointAt(w, b);
    // No arc goes through three points in a line, so the merged segment is then straight.
    double bulge = 0.0;
    if (!polylineBulgeThrough(a, m, b, bulge))
      bulge = 0.0;
    polyline->setBulgeAt(p, bulge);
  }
  else if (closed || v > 0)
    polyline->setBulgeAt(p, 0.0);
  // Removed last, because p, v and w are numbers from before the removal.
  polyline->removeVertexAt(v);
}

void toggleClosed(OdDbPolyline* polyline)
{
  const unsigned n = polyline->numVerts();
  const bool closing = !polyline->isClosed();
  PolylineChange change(polyline);
  polyline->setClosed(closing);
  // The closing segment takes the widths of the segment before it; with fewer than two vertices n
  // - 2 would wrap round.
  if (closing && n > 1)
  {
    double startWidth = 0.0, endWidth = 0.0;
    polyline->getWidthsAt(n - 2, startWidth, endWidth);
    polyline->setWidthsAt(n - 1, startWidth, endWidth);
  }
}

void convertSegment(OdDbPolyline* polyline, unsigned i)
{
  if (i >= polyline->numVerts())
    return;
  // On a chord of 4 a bulge of 0.1 rises 0.1 * 2 = 0.2 from the chord.
  const double bulge = polyline->getBulgeAt(i) == 0.0 ? 0.1 : 0.0;
  PolylineChange change(polyline);
  polyline->setBulgeAt(i, bulge);
}

} // namespace

const PolylineGripMenuTexts& polylineGripMenuTexts()
{
  static const PolylineGripMenuTexts texts{tr("Add Point"),   tr("Delete Point"),   tr("Close Curve"),
                                           tr("Open Curve"),  tr("Convert to arc"), tr("Convert to line")};
  return texts;
}

OdResult polylineGripMenu(OdDbGripDataArray& hotGrips, OdDbStubPtrArray& entities, OdString&, ODHMENU& menu,
                          ContextMenuItemIndexPtr& action)
{
  MenuState& state = menuState();
  // Emptied before any check, so that a call that returns early or throws leaves no older grip for
  // the action.
  state.grip.release();
  state.polyline = OdDbObjectId();
  if (hotGrips.isEmpty() || entities.isEmpty())
    return eOk;
  const OdDbObjectId id(entities.last());
  if (id.isNull())
    return eOk;
  OdDbObjectPtr object = id.openObject();
  if (object.isNull())
    return eOk;
  const OdDbPolyline* polyline = dynamic_cast<const OdDbPolyline*>(object.get());
  if (!polyline)
    throw OdError_NotThatKindOfClass(object->isA(), OdDbPolyline::desc());
  state.grip = appDataOf(&hotGrips.first());
  state.polyline = id;
  action = &polylineGripMenuAction;
  const PolylineGripMenuTexts& texts = polylineGripMenuTexts();
  const OdDbPolylineGripAppData* grip = state.grip.get();
  const unsigned n = polyline->numVerts();
  std::unique_ptr<OdDbGripMenu> items(new OdDbGripMenu);
  size_t position = 0;
  items->insertItem(position++, kAddPoint, texts.addPoint);
  if (grip && grip->m_isVertex && n > 2)
    items->insertItem(position++, kDeletePoint, texts.deletePoint);
  items->insertItem(position++, kOpenClose, polyline->isClosed() ? texts.openCurve : texts.closeCurve);
  if (grip && !grip->m_isVertex && grip->m_index >= 0 && unsigned(grip->m_index) < n)
  {
    items->appendSeparator();
    const bool straight = polyline->getBulgeAt(unsigned(grip->m_index)) == 0.0;
    // The separator counts as an item too, so the position comes from the list and not from the
    // counter.
    items->insertItem(items->items().size(), kConvertSegment, straight ? texts.convertToArc : texts.convertToLine);
  }
  menu = items.release()->handle();
  return eOk;
}

void polylineGripMenuAction(unsigned int itemId)
{
  MenuState& state = menuState();
  // A destructor, so that the state is emptied on the early returns and on a throw as well.
  struct Clear
  {
    MenuState& state;
    ~Clear()
    {
      state.grip.release();
      state.polyline = OdDbObjectId();
    }
  } clear{state};
  if (state.grip.isNull() || state.polyline.isNull() || !state.polyline.isValid() || state.polyline.isErased())
    return;
  OdDbObjectPtr object = state.polyline.openObject();
  if (object.isNull())
    return;
  OdDbPolyline* polyline = dynamic_cast<OdDbPolyline*>(object.get());
  if (!polyline)
    throw OdError_NotThatKindOfClass(object->isA(), OdDbPolyline::desc());
  const OdDbPolylineGripAppDataPtr grip = state.grip;
  // A negative index becomes the largest unsigned number, which the range checks of deletePoint
  // and convertSegment turn away.
  const unsigned index = grip->m_index < 0 ? ~0u : unsigned(grip->m_index);
  switch (itemId)
  {
  case kAddPoint: addPoint(polyline); break;
  case kDeletePoint:
    if (grip->m_isVertex)
      deletePoint(polyline, index);
    break;
  case kOpenClose: toggleClosed(polyline); break;
  case kConvertSegment:
    if (!grip->m_isVertex)
      convertSegment(polyline, index);
    break;
  default: break;
  }
}

} // namespace PL
