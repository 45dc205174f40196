#include "kvnViewPicks.h"

#include "OdDbCurve.h"
#include "OdDbEntity.h"
#include "OdGeExtents3d.h"
#include "OdGiPathNode.h"
#include "OdGsSelectionReactor.h"
#include "OdGeMatrix3d.h"

#include <algorithm>
#include <cmath>

namespace {

class TopIdCollector : public OdGsSelectionReactor
{
public:
  OdDbObjectIdArray ids;
  OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport&) override
  {
    const OdGiPathNode* p = &node;
    while (p->parent())
      p = p->parent();
    if (OdDbStub* id = p->persistentDrawableId())
      if (!ids.contains(OdDbObjectId(id)))
        ids.append(OdDbObjectId(id));
    return kSkipDrawable;
  }
};

// How far the entity lies from the point; infinite for what does not say.
double distanceTo(const OdDbObjectId& id, const OdGePoint3d& point)
{
  OdDbEntityPtr entity = OdDbEntity::cast(id.openObject());
  if (entity.isNull())
    return HUGE_VAL;
  if (const OdDbCurve* curve = OdDbCurve::cast(entity).get())
  {
    OdGePoint3d closest;
    if (curve->getClosestPointTo(point, closest) == eOk)
      return closest.distanceTo(point);
  }
  OdGeExtents3d box;
  if (entity->getGeomExtents(box) != eOk || !box.isValidExtents())
    return HUGE_VAL;
  const OdGePoint3d lo = box.minPoint(), hi = box.maxPoint();
  const OdGeVector3d out(std::max({lo.x - point.x, 0.0, point.x - hi.x}), std::max({lo.y - point.y, 0.0, point.y - hi.y}),
                         std::max({lo.z - point.z, 0.0, point.z - hi.z}));
  return out.length();
}

// Whether a crossing box of the device corners lies wholly inside the closed
// outline of the entity, clear of the outline itself: what the box crosses
// there is the area the outline encloses, and an outline is crossed at its edge.
bool boxInsideOutline(OdGsView* pView, const OdGsDCPoint& a, const OdGsDCPoint& b, const OdDbObjectId& id)
{
  OdDbCurvePtr curve = OdDbCurve::cast(id.openObject());
  if (curve.isNull() || !curve->isClosed())
    return false;
  const OdGeMatrix3d w2d = pView->worldToDeviceMatrix();
  OdGeMatrix3d d2w;
  if (!w2d.inverse(d2w, 1e-300))
    return false;
  const double depth = (w2d * pView->target()).z;
  const OdGePoint3d p = d2w * OdGePoint3d(a.x, a.y, depth), q = d2w * OdGePoint3d(b.x, b.y, depth);
  OdGePoint3d start, closest;
  OdGeExtents3d box;
  if (curve->getStartPoint(start) != eOk || curve->getGeomExtents(box) != eOk)
    return false;
  const OdGePoint3d centre((p.x + q.x) / 2.0, (p.y + q.y) / 2.0, start.z);
  const double reach = std::hypot(p.x - q.x, p.y - q.y) / 2.0;
  if (curve->getClosestPointTo(centre, closest) != eOk)
    return false;
  const bool inside = centre.x - reach > box.minPoint().x && centre.x + reach < box.maxPoint().x &&
                      centre.y - reach > box.minPoint().y && centre.y + reach < box.maxPoint().y;
  return inside && std::hypot(closest.x - centre.x, closest.y - centre.y) > reach;
}

} // namespace

OdDbObjectIdArray kvnTopIdsSelected(OdGsView* pView, const OdGsDCPoint* points, int count,
                                    OdGsView::SelectionMode mode)
{
  TopIdCollector collector;
  if (!pView || !points || count <= 0)
    return collector.ids;
  pView->select(points, count, &collector, mode);
  if (mode != OdGsView::kCrossing || count < 2)
    return collector.ids;
  OdDbObjectIdArray crossed;
  for (const OdDbObjectId& id : collector.ids)
    if (!boxInsideOutline(pView, points[0], points[1], id))
      crossed.append(id);
  return crossed;
}

OdDbObjectId kvnNearestPicked(const OdDbObjectIdArray& hits, const OdGePoint3d& point)
{
  if (hits.isEmpty())
    return OdDbObjectId();
  OdDbObjectId nearest = hits.first();
  if (hits.size() == 1)
    return nearest;
  double best = distanceTo(nearest, point);
  for (unsigned i = 1; i < hits.size(); ++i)
  {
    const double d = distanceTo(hits[i], point);
    if (d < best - 1e-12 * std::max(1.0, best))
    {
      best = d;
      nearest = hits[i];
    }
  }
  return nearest;
}
