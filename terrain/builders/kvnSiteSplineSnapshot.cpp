/*
 * Holds a spline's curve data in three arrays, filled and compared together through the same
 * static helper class.
 */
#include "kvnSiteSplineSnapshot.h"

#include "OdGeMatrix3d.h"
#include "kvnOdDbSplineStaticEx.h"

void kvnSiteSplineSnapshot::take(const OdDbSpline* spline)
{
  kvnOdDbSplineStaticEx::nurbsOf(spline, m_points, m_knots, m_weights);
}

OdResult kvnSiteSplineSnapshot::takeRead(const OdDbSpline* spline)
{
  return kvnOdDbSplineStaticEx::readNurbsOf(spline, m_points, m_knots, m_weights);
}

bool kvnSiteSplineSnapshot::differs(const OdDbSpline* spline) const
{
  return kvnOdDbSplineStaticEx::splineDiffers(spline, m_points, m_knots, m_weights);
}

void kvnSiteSplineSnapshot::transformBy(const OdGeMatrix3d& xform)
{
  // Knots and weights stay as they are: an affine transform of a NURBS curve changes only its
  // control points.
  for (OdGePoint3d& p : m_points)
    p.transformBy(xform);
}
