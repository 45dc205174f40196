/*
 * Turns a picked arc, circle or polyline arc segment into one circular arc, previews a dimension
 * on it and files the finished dimension in a block. The picked marker counts polyline segments
 * from 1. The tracker owns a dimension that is not in the drawing yet and changes it only through
 * the setter it was given. Appending comes last, once the points are known.
 */
#include "kvnDimensionPickHelpers.h"

#include "kvnDrawingHelpers.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbPolyline.h"
#include "OdGsView.h"

namespace kvn {
namespace drafttools {
namespace dimensions {

bool isPolylineArcSegment(OdDbObjectId id, std::int64_t marker)
{
  // Marker 3 means segment 2, so the polyline needs at least three vertices; the bound is tested
  // before segType sees the index.
  if (marker <= 0)
    return false;
  OdDbPolylinePtr poly = OdDbPolyline::cast(id.openObject());
  return !poly.isNull() && std::int64_t(poly->numVerts()) >= marker &&
         poly->segType(unsigned(marker - 1)) == OdDbPolyline::kArc;
}

std::optional<PickedArc> pickedArc(const OdDbEntity* entity, std::int64_t marker)
{
  if (!entity)
    return std::nullopt;
  PickedArc picked;
  if (const OdDbArc* arc = OdDbArc::cast(entity).get())
  {
    OdGePoint3d start, end, mid;
    double s = 0, e = 0;
    arc->getStartPoint(start);
    arc->getEndPoint(end);
    arc->getStartParam(s);
    arc->getEndParam(e);
    // The middle parameter picks the side: start and end alone would fit two arcs.
    arc->getPointAtParam((s + e) / 2.0, mid);
    picked.arc.set(start, mid, end);
    return picked;
  }
  if (const OdDbCircle* circle = OdDbCircle::cast(entity).get())
  {
    picked.arc = OdGeCircArc3d(circle->center(), circle->normal(), circle->radius());
    picked.circle = true;
    return picked;
  }
  if (isPolylineArcSegment(entity->objectId(), marker))
  {
    OdDbPolylinePtr poly = OdDbPolyline::cast(entity);
    poly->getArcSegAt(unsigned(marker - 1), picked.arc);
    return picked;
  }
  return std::nullopt;
}

int DimensionLocationTracker::addDrawables(OdGsView* pView)
{
  if (!pView || m_dimension.isNull())
    return 0;
  pView->add(m_dimension, nullptr);
  return 1;
}

void DimensionLocationTracker::removeDrawables(OdGsView* pView)
{
  if (pView && !m_dimension.isNull())
    pView->erase(m_dimension);
}

void DimensionLocationTracker::setValue(const OdGePoint3d& point)
{
  if (m_set)
    m_set(point);
  // The setter must run first, since the block is rebuilt from the points it writes.
  if (!m_dimension.isNull())
    m_dimension->recomputeDimBlock(true);
}

OdDbObjectId appendToOwner(OdDbDatabase* pDb, const OdDbObjectId& owner, OdDbDimension* dim)
{
  OdDbBlockTableRecordPtr block;
  if (!owner.isNull())
    block = OdDbBlockTableRecord::cast(owner.openObject(OdDb::kForWrite));
  // A null owner and an owner that is not a block both end up in the current space.
  if (block.isNull())
    block = utils::currentSpaceId(pDb).safeOpenObject(OdDb::kForWrite);
  return block->appendOdDbEntity(dim);
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn
