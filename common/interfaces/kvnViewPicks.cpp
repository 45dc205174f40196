#include "kvnViewPicks.h"

#include "IkvnTerrainModellerModule.h"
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

// Whether a crossing box of the device corners lies inside the closed outline
// of the entity (within its extents), clear of the outline itself: what the
// box crosses there is the area the outline encloses, and an outline is
// crossed at its edge.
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
  const double x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x), y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
  if (!(x0 > box.minPoint().x && x1 < box.maxPoint().x && y0 > box.minPoint().y && y1 < box.maxPoint().y))
    return false;
  // The outline's points nearest the box's centre, corners and edge middles
  // all outside the box: the outline does not enter it.
  for (int i = 0; i < 9; ++i)
  {
    const OdGePoint3d from(x0 + (x1 - x0) * (i % 3) / 2.0, y0 + (y1 - y0) * (i / 3) / 2.0, start.z);
    if (curve->getClosestPointTo(from, closest) != eOk)
      return false;
    if (closest.x >= x0 && closest.x <= x1 && closest.y >= y0 && closest.y <= y1)
      return false;
  }
  return true;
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
  // Of the closed outlines that hold the box, the innermost is crossed in
  // what it draws there (a building's roof, a pond's water on the terrain);
  // one holding the box alone (the terrain border about it) is not.
  OdDbObjectIdArray crossed;
  OdDbObjectId innermost;
  double least = HUGE_VAL;
  int holding = 0;
  for (const OdDbObjectId& id : collector.ids)
  {
    if (!boxInsideOutline(pView, points[0], points[1], id))
    {
      crossed.append(id);
      continue;
    }
    ++holding;
    OdGeExtents3d box;
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject());
    const double area = !entity.isNull() && entity->getGeomExtents(box) == eOk && box.isValidExtents()
                          ? (box.maxPoint().x - box.minPoint().x) * (box.maxPoint().y - box.minPoint().y)
                          : HUGE_VAL;
    if (area < least)
    {
      least = area;
      innermost = id;
    }
  }
  // The terrain draws nothing under what cuts it (a pond): its border holds
  // the box all the same.
  if (holding == 1 && !innermost.isNull())
    if (IkvnTerrainModellerModule* terrain = getTerrainModeller())
    {
      const OdDbObjectId border = terrain->getMainBorderId(innermost.database());
      if (border.isValid() && border != innermost && !collector.ids.contains(border) &&
          boxInsideOutline(pView, points[0], points[1], border))
        ++holding;
    }
  if (holding >= 2 && !innermost.isNull())
    crossed.append(innermost);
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
