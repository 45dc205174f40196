/*
 * Passes cursor moves, picks and typed sizes on to one drawable that previews a pool edge, and
 * adds it to or erases it from a view.
 */
#include "PlaceSwimPoolEdgeTracker.h"

#include "IkvnViewSystem.h"

#include "OdGsView.h"

// Returns the number of drawables added: 1, or 0 when the view, the active view or the drawable is
// missing.
int PlaceSwimPoolEdgeTracker::addDrawables(OdGsView* pView)
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* active = views ? views->activeView() : nullptr;
  if (!active || !pView || m_drawable.isNull())
    return 0;
  pView->add(m_drawable.get(), active->graphicsModel(true));
  return 1;
}

void PlaceSwimPoolEdgeTracker::removeDrawables(OdGsView* pView)
{
  if (pView && !m_drawable.isNull())
    pView->erase(m_drawable.get());
}

void PlaceSwimPoolEdgeTracker::setValue(const OdGePoint3d& point)
{
  // The squared distance is compared, so 0.0001 means 0.01 drawing units. The last point moves
  // only on an accepted step, so slow small moves add up until they count.
  if (m_drawable.isNull() || (point - m_lastPoint).lengthSqrd() <= 0.0001)
    return;
  m_drawable->updateCursor(point, m_pickStart);
  m_lastPoint = point;
}

void PlaceSwimPoolEdgeTracker::pick(const OdGePoint3d& point)
{
  if (m_drawable.isNull())
    return;
  if (m_pickStart)
    m_drawable->setStartFromPoint(point);
  else
    m_drawable->setEndFromPoint(point);
}

void PlaceSwimPoolEdgeTracker::setStartLength(double length)
{
  toDrawable(&SwimPoolEdgeDrawable::setStartLength, length);
}

void PlaceSwimPoolEdgeTracker::setEndLength(double length) { toDrawable(&SwimPoolEdgeDrawable::setEndLength, length); }

void PlaceSwimPoolEdgeTracker::setStartDistance(double distance)
{
  toDrawable(&SwimPoolEdgeDrawable::setStartDistance, distance);
}

void PlaceSwimPoolEdgeTracker::setEndDistance(double distance)
{
  toDrawable(&SwimPoolEdgeDrawable::setEndDistance, distance);
}

void PlaceSwimPoolEdgeTracker::rebuild() { toDrawable(&SwimPoolEdgeDrawable::rebuild); }
