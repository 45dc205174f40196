/*
 * Draws the rubber band from the caller's list of corners and the cursor position kept here. Each
 * new value is stored and reported to the model as a modification of the drawable, and a draw
 * rebuilds the lines from both. The list is held by pointer, so it must outlive the tracker's use,
 * and corners appended to it show up at the next draw.
 */
#include "kvnPolygonSelectionTrackers.h"

#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"
#include "OdRxObjectImpl.h"

void PolylineSelectionTracker::setValue(const OdGePoint3d& point)
{
  m_current = point;
  if (!m_pModel.isNull())
    m_pModel->onModified(drawable(), static_cast<OdGiDrawable*>(nullptr));
}

OdGePoint3d PolylineSelectionTracker::basePoint() const
{
  return count() > 0 ? m_points->first() : OdGePoint3d::kOrigin;
}

OdUInt32 PolylineSelectionTracker::subSetAttributes(OdGiDrawableTraits*) const { return kDrawableIsAnEntity; }

bool PolylineSelectionTracker::subWorldDraw(OdGiWorldDraw* pWd) const
{
  const unsigned n = count();
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  const OdUInt32 flags = traits.drawFlags();
  if ((flags & 0x80) == 0)
    traits.setDrawFlags(flags | 0x80);
  if (n > 1)
    pWd->geometry().polyline(OdInt32(n), m_points->getPtr());
  if (n > 0)
  {
    const OdGePoint3d toCursor[2] = {m_points->last(), m_current};
    pWd->geometry().polyline(2, toCursor);
  }
  // With one corner this line would only retrace the one to the cursor. Corners A and B with the
  // cursor at C give A-B, B-C and C-A.
  if (n > 1 && closes())
  {
    const OdGePoint3d back[2] = {m_current, m_points->first()};
    pWd->geometry().polyline(2, back);
  }
  traits.setDrawFlags(flags);
  return true;
}

namespace kvn {
namespace utils {
namespace selection {
namespace tracker {

OdSmartPtr<CADPolygonSelectionTracker> CADPolygonSelectionTracker::create(const OdGePoint3dArray* points)
{
  OdSmartPtr<CADPolygonSelectionTracker> band = OdRxObjectImpl<CADPolygonSelectionTracker>::createObject();
  band->setPoints(points);
  return band;
}

} // namespace tracker
} // namespace selection
} // namespace utils
} // namespace kvn
