// The "pointoncurve" command: the user picks a point on a curve (the one
// handed in under "PointOnCurve", else the one under the cursor); the point
// and its parameter are printed and the point becomes the last input point.
#include "kvnCurveCommandSet.h"
#include "kvnDbCoreDrawing.h"
#include "kvnPointOnCurveTracker.h"
#include "kvnCommandTrackers.h"
#include "kvnPOCEntity.h"
#include "kvnReadableText.h"

#include "IkvnGraphics.h"
#include "IkvnConsole.h"

#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdDbSpline.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdUnitsFormatter.h"
#include "OdGeMatrix3d.h"
#include "OdGiTextStyle.h"
#include "OdGiWorldDraw.h"
#include "OdGsSelectionReactor.h"
#include "OdGsView.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"

#include <cmath>

double kvnPointOnCurveMarker::pixelsToWorld(OdGiViewportDraw* draw, const OdGePoint3d& at, double pixels)
{
  OdGePoint2d density;
  draw->viewport().getNumPixelsInUnitSquare(at, density, true);
  if (!(density.x > 0.0))
    return 0.0;
  OdGeVector3d v(pixels / density.x, 0.0, 0.0);
  v.transformBy(draw->viewport().getEyeToWorldTransform());
  return v.length();
}

void kvnPointOnCurveMarker::subViewportDraw(OdGiViewportDraw* draw) const
{
  if (point.isEqualTo(OdGePoint3d::kOrigin))
    return;
  const double radius = pixelsToWorld(draw, point, sizeInPixels);
  if (!(radius > 0.0))
    return;
  draw->subEntityTraits().setColor(1);
  draw->subEntityTraits().setFillType(kOdGiFillNever);
  for (const OdGeVector3d& normal : {OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis})
    draw->geometry().circle(point, radius, normal);
  double x = 0.0, before = 0.0, after = 0.0;
  if (support && support->segmentRange(point, x, before, after))
  {
    OdDbCurvePtr curve = support->curve();
    if (!curve.isNull())
      drawDistanceLabels(draw, curve.get(), x, before, after);
  }
}

void kvnPointOnCurveMarker::drawDistanceLabels(OdGiViewportDraw* draw, const OdDbCurve* curve, double x,
                                               double before, double after) const
{
  draw->subEntityTraits().setColor(7);
  draw->subEntityTraits().setFillType(kOdGiFillAlways);
  int unitMode = 0;
  if (IkvnConsole* console = getConsole())
    if (OdDbDatabase* db = dynamic_cast<OdDbDatabase*>(console->currentDatabase()))
      unitMode = db->getUNITMODE();
  OdGePoint3d atX, atBefore, atAfter;
  if (curve->getPointAtDist(x, atX) != eOk)
    return;
  const double h = pixelsToWorld(draw, atX, 10.0);
  const OdGiTextStyle* style = nullptr;
  if (IkvnGraphics* app = kvnFindService<IkvnGraphics>())
    style = app->textStyleFor(OD_T("Arial"), h, true, false, 32, 0, 2);
  // Without the application's cache the labels still get their height.
  OdGiTextStyle own;
  if (!style)
  {
    own.setFont(OD_T("Arial"), true, false, 0, 32 | 2);
    own.setTextSize(h);
    style = &own;
  }
  auto label = [&](double from, const OdGePoint3d& end, bool towardsEnd) {
    OdGePoint3d middle;
    if (std::fabs(x - from) <= 1e-10 || curve->getPointAtDist((x + from) / 2.0, middle) != eOk)
      return;
    OdGeVector3d d = towardsEnd ? end - atX : atX - end;
    if (d.isZeroLength())
      return;
    d.normalize();
    OdGeVector3d side = OdGeVector3d::kZAxis.crossProduct(d);
    if (!side.isZeroLength())
      side.normalize();
    const OdString text = OdUnitsFormatter::formatL(std::fabs(from - x), 2, 2, 0, unitMode, nullptr, nullptr, true);
    drawReadableText(draw, middle - d * (2.0 * h) - side * h, OdGeVector3d::kZAxis, d, text, -1, false, style,
                     readableText);
  };
  if (curve->getPointAtDist(before, atBefore) == eOk)
    label(before, atBefore, false);
  if (curve->getPointAtDist(after, atAfter) == eOk)
    label(after, atAfter, true);
}

kvnPointOnCurveTracker::kvnPointOnCurveTracker(OdDbCurve* curve)
  : m_marker(OdRxObjectImpl<kvnPointOnCurveMarker>::createObject())
{
  if (curve && isSupported(curve))
  {
    m_curve = curve;
    m_fixed = true;
  }
}

kvnPointOnCurveTracker::~kvnPointOnCurveTracker() = default;

bool kvnPointOnCurveTracker::isSupported(const OdDbCurve* curve)
{
  return curve && (curve->isKindOf(OdDbSpline::desc()) || POC::adapterFor(OdDbEntityPtr(curve)));
}

int kvnPointOnCurveTracker::addDrawables(OdGsView* view)
{
  m_view = view;
  if (view)
    view->add(m_marker.get(), nullptr);
  return 1;
}

void kvnPointOnCurveTracker::removeDrawables(OdGsView* view)
{
  if (view)
    view->erase(m_marker.get());
  m_view = nullptr;
}

OdDbCurvePtr kvnPointOnCurveTracker::curveUnderCursor(const OdGePoint3d& point) const
{
  if (!m_view)
    return OdDbCurvePtr();
  const OdDbObjectId picked = kvnHoverPick(nullptr, m_view, point);
  if (picked.isNull())
    return OdDbCurvePtr();
  OdDbCurvePtr curve = OdDbCurve::cast(picked.openObject());
  return isSupported(curve.get()) ? curve : OdDbCurvePtr();
}

void kvnPointOnCurveTracker::setValue(const OdGePoint3d& point)
{
  if (!m_fixed)
    if (OdDbCurvePtr under = curveUnderCursor(point))
      m_curve = under;
  if (m_curve.isNull())
    return;
  // The first adapter of the curve places the point and gives the labels;
  // curves without one are marked from their own closest point.
  const OdDbEntityPtr entity(m_curve.get());
  OdGePoint3d onCurve;
  if (POC::IPOCEntity* adapter = POC::adapterFor(entity))
  {
    if (adapter->closestPoint(entity, point, onCurve))
    {
      m_marker->support = adapter->attach(entity);
      m_marker->point = onCurve;
    }
  }
  else if (m_curve->getClosestPointTo(point, onCurve) == eOk)
  {
    m_marker->support = nullptr;
    m_marker->point = onCurve;
  }
}

void _pointoncurve_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr ctx = kvnDbCommandContextOf(pCmdCtx);
  OdDbUserIO* io = ctx->dbUserIO();
  if (!io)
    throw OdEdCancel();
  io->setLastPoint(OdGePoint3d::kOrigin);
  const OdRxObjectPtr handed = pCmdCtx->arbitraryData(OD_T("PointOnCurve"));
  pCmdCtx->setArbitraryData(OD_T("PointOnCurve"), nullptr);
  OdStaticRxObject<kvnPointOnCurveTracker> tracker(dynamic_cast<OdDbCurve*>(handed.get()));
  for (;;)
  {
    OdGePoint3d picked;
    try
    {
      picked = io->getPoint(OD_T("Pick a point on a curve"), 0, nullptr, OdString(), &tracker);
    }
    catch (const OdEdCancel&)
    {
      return;
    }
    // A typed point is taken like a click at the same place.
    tracker.setValue(picked);
    double param = 0.0;
    if (!tracker.curve() || tracker.curve()->getParamAtPoint(tracker.markedPoint(), param) != eOk)
      continue;
    const OdGePoint3d& p = tracker.markedPoint();
    io->putString(OdString().format(OD_T("%f,%f,%f"), p.x, p.y, p.z));
    io->putString(OdString().format(OD_T("%f"), param));
    io->setLastPoint(p);
    return;
  }
}
