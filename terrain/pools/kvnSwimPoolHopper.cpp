// The pool's hopper.
#include "kvnSwimPoolHopper.h"

#include "TLine2d.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnSweepHelpers.h"

#include "OdGeMatrix3d.h"

#include <algorithm>
#include <cmath>

void kvnSwimPoolHopper::set(const kvnDbXSpline& spline, double newDepth)
{
  outline = kvnDbXSpline::cast(spline.clone());
  depth = newDepth;
  const int segments = std::max(0, outline->getNumBasicEditablePoints() - 1);
  depths.resize(unsigned(segments));
  for (double& d : depths)
    d = newDepth;
  flag = true;
}

void kvnSwimPoolHopper::removeOutline()
{
  outline = nullptr;
  depths.clear();
}

bool kvnSwimPoolHopper::interpolateHandleHeight(const gp_Pnt& a, const gp_Pnt& b, gp_Pnt& handle)
{
  const double angle = kvnSweep::planarAngle(a, b) + M_PI / 2.0;
  const OdGePoint3d pa(a.X(), a.Y(), a.Z()), pb(b.X(), b.Y(), b.Z());
  const OdGePoint3d pt(a.X() + 10.0 * std::cos(angle), a.Y() + 10.0 * std::sin(angle), a.Z());
  TPlane plane;
  if (!plane.setThroughPoints(pa, pb, pt))
    return false;
  double z = 0.0;
  if (!plane.zAt(handle.X(), handle.Y(), z))
    return false;
  handle.SetZ(z);
  return true;
}

void kvnSwimPoolHopper::elevate(const opencascade::handle<Geom_BSplineCurve>& curve, double topLevel) const
{
  OdGeDoubleArray levels = depths;
  if (curve.IsNull())
    return;
  if (levels.isEmpty())
    levels.append(depth);
  const int poles = curve->NbPoles();
  unsigned j = 0;
  for (int i = 1; i <= poles; i += 3)
  {
    gp_Pnt pole = curve->Pole(i);
    pole.SetZ(topLevel - std::fabs(levels[j]));
    curve->SetPole(i, pole);
    j = (j + 1) % levels.size();
  }
  for (int i = 1; i <= poles; i += 3)
  {
    if (i > 1 && i - 3 >= 1)
    {
      gp_Pnt handle = curve->Pole(i - 1);
      if (interpolateHandleHeight(curve->Pole(i - 3), curve->Pole(i), handle))
        curve->SetPole(i - 1, handle);
    }
    if (i < poles && i + 3 <= poles)
    {
      gp_Pnt handle = curve->Pole(i + 1);
      if (interpolateHandleHeight(curve->Pole(i), curve->Pole(i + 3), handle))
        curve->SetPole(i + 1, handle);
    }
  }
}

void kvnSwimPoolHopper::transformBy(const OdGeMatrix3d& xform)
{
  if (!outline.isNull())
    outline->transformBy(xform);
}

void kvnSwimPoolHopper::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  depth = units.convertDistance(depth);
  for (double& d : depths)
    d = units.convertDistance(d);
}
