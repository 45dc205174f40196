/*
 * Sets the heights of a cubic Bezier chain's handles from the anchors, keeping their plan
 * positions. Poles 1, 4, 7 are anchors, and each handle follows its own segment's chord.
 */
#include "kvnBezierHandles.h"

#include "TLine2d.h"
#include "kvnSweepHelpers.h"

#include <cmath>

// The third point lies sideways at a's height, so the plane slopes only along a-b: from (0,0,0) to
// (10,0,5), point (4,3) gets height 2.
bool kvnHeightLevelAcross(const gp_Pnt& a, const gp_Pnt& b, gp_Pnt& point)
{
  const double angle = kvnSweep::planarAngle(a, b) + M_PI / 2.0;
  const OdGePoint3d pa(a.X(), a.Y(), a.Z()), pb(b.X(), b.Y(), b.Z());
  const OdGePoint3d pt(a.X() + 10.0 * std::cos(angle), a.Y() + 10.0 * std::sin(angle), a.Z());
  TPlane plane;
  if (!plane.setThroughPoints(pa, pb, pt))
    return false;
  double z = 0.0;
  if (!plane.zAt(point.X(), point.Y(), z))
    return false;
  point.SetZ(z);
  return true;
}

void kvnLevelBezierHandles(Geom_BSplineCurve& curve)
{
  const int poles = curve.NbPoles();
  for (int i = 1; i <= poles; i += 3)
  {
    if (i > 1 && i - 3 >= 1)
    {
      gp_Pnt handle = curve.Pole(i - 1);
      if (kvnHeightLevelAcross(curve.Pole(i - 3), curve.Pole(i), handle))
        curve.SetPole(i - 1, handle);
    }
    if (i + 3 <= poles)
    {
      gp_Pnt handle = curve.Pole(i + 1);
      if (kvnHeightLevelAcross(curve.Pole(i), curve.Pole(i + 3), handle))
        curve.SetPole(i + 1, handle);
    }
  }
}
