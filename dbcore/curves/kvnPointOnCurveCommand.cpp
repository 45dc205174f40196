// The "pointoncurve" command: the user picks a point on a curve (the one
// handed in under "PointOnCurve", else the one under the cursor); the point
// and its parameter are printed and the point becomes the last input point.
#include "kvnDbCoreCommands.h"
#include "kvnPointOnCurveTracker.h"

#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdDbSpline.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"
#include "OdGsSelectionReactor.h"
#include "OdGsView.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"

#include <cmath>

void kvnPointOnCurveMarker::subViewportDraw(OdGiViewportDraw* draw) const
{
  if (point.isEqualTo(OdGePoint3d::kOrigin))
    return;
  OdGePoint2d density;
  draw->viewport().getNumPixelsInUnitSquare(point, density, true);
  if (!(density.x > 0.0))
    return;
  const double radius = sizeInPixels / density.x;
  draw->subEntityTraits().setColor(1);
  for (const OdGeVector3d& normal : {OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis})
    draw->geometry().circle(point, radius, normal);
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
  return curve && (curve->isKindOf(OdDbSpline::desc()) || curve->isKindOf(OdDbPolyline::desc()));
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

namespace {

// The first persistent drawable a pick reports.
class FirstHit : public OdGsSelectionReactor
{
public:
  OdUInt32 selected(const OdGiPathNode& path, const OdGiViewport&) override
  {
    const OdGiPathNode* top = &path;
    while (top->parent())
      top = top->parent();
    if (!top->persistentDrawableId())
      return kContinue;
    id = top->persistentDrawableId();
    return kBreak;
  }
  OdDbStub* id = nullptr;
};

} // namespace

OdDbCurve* kvnPointOnCurveTracker::curveUnderCursor(const OdGePoint3d& point) const
{
  if (!m_view)
    return nullptr;
  const OdGePoint3d device = m_view->worldToDeviceMatrix() * point;
  const long x = std::lround(device.x), y = std::lround(device.y);
  const int box = m_view->pickAperture() > 1 ? m_view->pickAperture() / 2 : 3;
  const OdGsDCPoint pts[2] = {OdGsDCPoint(x - box, y - box), OdGsDCPoint(x + box, y + box)};
  FirstHit hit;
  m_view->select(pts, 2, &hit, OdGsView::kCrossing);
  if (!hit.id)
    return nullptr;
  OdDbObjectPtr object = OdDbObjectId(hit.id).openObject();
  OdDbCurve* curve = dynamic_cast<OdDbCurve*>(object.get());
  return isSupported(curve) ? curve : nullptr;
}

void kvnPointOnCurveTracker::setValue(const OdGePoint3d& point)
{
  if (!m_fixed)
    if (OdDbCurve* under = curveUnderCursor(point))
      m_curve = under;
  OdGePoint3d onCurve;
  if (!m_curve.isNull() && m_curve->getClosestPointTo(point, onCurve) == eOk)
    m_marker->point = onCurve;
}

void _pointoncurve_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr ctx = OdDbCommandContext::cast(pCmdCtx);
  if (ctx.isNull())
    throw OdError_NotThatKindOfClass(pCmdCtx ? pCmdCtx->isA() : nullptr, OdDbCommandContext::desc());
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
    if (!tracker.curve() || tracker.markedPoint().isEqualTo(OdGePoint3d::kOrigin) ||
        tracker.curve()->getParamAtPoint(tracker.markedPoint(), param) != eOk)
      continue;
    const OdGePoint3d& p = tracker.markedPoint();
    io->putString(OdString().format(OD_T("%f,%f,%f"), p.x, p.y, p.z));
    io->putString(OdString().format(OD_T("%f"), param));
    io->setLastPoint(p);
    return;
  }
}
