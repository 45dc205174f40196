#ifndef PLACE_SWIM_POOL_EDGE_TRACKER_H
#define PLACE_SWIM_POOL_EDGE_TRACKER_H

// The point tracker of the edge command's "Pick range:" prompt: shows the
// range preview in the view, feeds it the cursor and says which end the
// next pick sets.
#include "SwimPoolEdgeDrawable.h"

#include "OdEdInputTracker.h"
#include "OdRxObjectImpl.h"

class PlaceSwimPoolEdgeTracker : public OdEdPointTracker
{
public:
  static OdSmartPtr<PlaceSwimPoolEdgeTracker> create()
  {
    return OdRxObjectImpl<PlaceSwimPoolEdgeTracker>::createObject();
  }

  // Into the view with the active view's graphics model; 0 and nothing added
  // without a view system or an active view.
  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;
  // Moves of 0.01 or less are ignored.
  void setValue(const OdGePoint3d& point) override;

  void clearDrawable() { m_drawable = nullptr; }
  // Picks set the start from now on.
  void setDrawable(SwimPoolEdgeDrawable* drawable)
  {
    m_drawable = drawable;
    m_pickStart = true;
  }
  SwimPoolEdgeDrawable* drawable() const { return m_drawable.get(); }
  bool hasPool() const { return !m_drawable.isNull() && m_drawable->hasPool(); }
  void setPickStart() { m_pickStart = true; }
  void setPickEnd() { m_pickStart = false; }
  bool picksStart() const { return m_pickStart; }
  void pick(const OdGePoint3d& point);

  void setStartLength(double length);
  void setEndLength(double length);
  void setStartDistance(double distance);
  void setEndDistance(double distance);
  double startLength() const { return m_drawable.isNull() ? 0.0 : m_drawable->startLength(); }
  double endLength() const { return m_drawable.isNull() ? 0.0 : m_drawable->endLength(); }
  double startDistance() const { return m_drawable.isNull() ? 0.0 : m_drawable->startDistance(); }
  double endDistance() const { return m_drawable.isNull() ? 0.0 : m_drawable->endDistance(); }
  void rebuild();

private:
  // The call made on the drawable when there is one.
  template <class... Args>
  void toDrawable(void (SwimPoolEdgeDrawable::*call)(Args...), Args... args)
  {
    if (!m_drawable.isNull())
      (m_drawable.get()->*call)(args...);
  }

  OdGePoint3d m_lastPoint;
  SwimPoolEdgeDrawablePtr m_drawable;
  bool m_pickStart = true;
};

#endif
