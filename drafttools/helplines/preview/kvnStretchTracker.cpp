/*
 * Adds the source's drawables to a view and forwards cursor points; a null view or source still
 * returns 1, and removal with a null view still empties the shown list.
 */
#include "kvnStretchTracker.h"

#include "OdGsView.h"

int kvnStretchTracker::addDrawables(OdGsView* pView)
{
  if (!pView || !m_source)
    return 1;
  m_shown = m_source->drawables();
  for (const OdSmartPtr<OdGiDrawable>& drawable : m_shown)
    pView->add(drawable.get(), nullptr);
  return 1;
}

void kvnStretchTracker::removeDrawables(OdGsView* pView)
{
  if (pView)
    for (const OdSmartPtr<OdGiDrawable>& drawable : m_shown)
      pView->erase(drawable.get());
  m_shown.clear();
}

void kvnStretchTracker::setValue(const OdGePoint3d& point)
{
  if (m_source)
    m_source->setPoint(point);
}
