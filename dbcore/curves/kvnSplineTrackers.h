#ifndef KVN_SPLINE_TRACKERS_H
#define KVN_SPLINE_TRACKERS_H
// The tracker of the interactive spline creation: the trailing span from the
// last fixed point follows the cursor; positions at which the curve would
// cross itself are refused unless allowed.
#include "OdEdInputTracker.h"

class kvnDbXSpline;
class IkvnSplineVertexInterface;

class kvnSplineCreationTracker : public OdEdPointDefTracker
{
public:
  kvnSplineCreationTracker(kvnDbXSpline* spline, bool allowSelfIntersection,
                           IkvnSplineVertexInterface* vertexInterface);

  void setBase(const OdGePoint3d& base) { m_base = base; }
  OdGePoint3d basePoint() const override { return m_base; }
  int addDrawables(OdGsView*) override { return 0; }
  void removeDrawables(OdGsView*) override {}

  void setValue(const OdGePoint3d& point) override { m_accepted = moveTrailingEnd(point); }
  bool accepted() const { return m_accepted; }
  // A straight trailing span to the point, every handle automatic; false
  // (and the span as it was) when the curve would cross itself.
  bool moveTrailingEnd(const OdGePoint3d& point);

private:
  kvnDbXSpline* m_spline;
  bool m_allowSelfIntersection;
  IkvnSplineVertexInterface* m_vertexInterface;
  OdGePoint3d m_base;
  bool m_accepted = true;
};

#endif
