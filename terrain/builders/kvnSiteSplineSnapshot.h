#ifndef KVN_SITE_SPLINE_SNAPSHOT_H
#define KVN_SITE_SPLINE_SNAPSHOT_H

// A spline's curve data (control points, knots, weights) as an object last
// built from it: a difference means the spline was edited since.
#include "OdGeDoubleArray.h"
#include "OdGePoint3dArray.h"
#include "OdResult.h"

class OdDbSpline;
class OdGeMatrix3d;

class kvnSiteSplineSnapshot
{
public:
  void take(const OdDbSpline* spline);
  // take for a spline just read: a spline that makes no curve gives its error
  // and leaves the snapshot as it was.
  OdResult takeRead(const OdDbSpline* spline);
  bool differs(const OdDbSpline* spline) const;
  // The kept points moved as the spline moves, so the move is no edit.
  void transformBy(const OdGeMatrix3d& xform);

  const OdGePoint3dArray& points() const { return m_points; }

private:
  OdGePoint3dArray m_points;
  OdGeDoubleArray m_knots;
  OdGeDoubleArray m_weights;
};

// The spline Entity as its last build saw it, taken again by
// refreshSplinePrevParams.
template <class Entity>
class kvnSitePrevSplineOf
{
public:
  void refreshSplinePrevParams() { m_prevSpline.take(static_cast<const Entity*>(this)); }

protected:
  kvnSiteSplineSnapshot m_prevSpline;
};

#endif
