#include "PlaceSwimPoolEdgeTracker.h"

#include "IkvnViewSystem.h"

#include "OdGsView.h"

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
  if (!m_drawable.isNull())
    m_drawable->setStartLength(length);
}

void PlaceSwimPoolEdgeTracker::setEndLength(double length)
{
  if (!m_drawable.isNull())
    m_drawable->setEndLength(length);
}

void PlaceSwimPoolEdgeTracker::setStartDistance(double distance)
{
  if (!m_drawable.isNull())
    m_drawable->setStartDistance(distance);
}

void PlaceSwimPoolEdgeTracker::setEndDistance(double distance)
{
  if (!m_drawable.isNull())
    m_drawable->setEndDistance(distance);
}

void PlaceSwimPoolEdgeTracker::rebuild()
{
  if (!m_drawable.isNull())
    m_drawable->rebuild();
}
