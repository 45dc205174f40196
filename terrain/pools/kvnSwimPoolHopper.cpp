// The pool's hopper.
#include "kvnSwimPoolHopper.h"

#include "kvnBezierHandles.h"
#include "kvnFieldEntityUnitTransform.h"

#include "OdGeMatrix3d.h"

#include <algorithm>
#include <cmath>

// The spline is cloned, so later changes to the caller's curve do not reach the hopper.
void kvnSwimPoolHopper::set(const kvnDbXSpline& spline, double newDepth)
{
  outline = kvnDbXSpline::cast(spline.clone());
  depth = newDepth;
  // Five editable points give four segments and four depths. Without points the maximum keeps the
  // count at 0 instead of -1.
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

void kvnSwimPoolHopper::elevate(const opencascade::handle<Geom_BSplineCurve>& curve, double topLevel) const
{
  OdGeDoubleArray levels = depths;
  if (curve.IsNull())
    return;
  // With no depth per segment the single depth serves every vertex. This also keeps the modulo
  // below from dividing by zero.
  if (levels.isEmpty())
    levels.append(depth);
  const int poles = curve->NbPoles();
  unsigned j = 0;
  // Poles count from 1, so the vertices are poles 1, 4, 7 and so on. With 7 poles and depths 1.5
  // and 2.0 they take 1.5, 2.0 and again 1.5: the index wraps, and the end vertex of a closed
  // outline gets the depth of its start.
  for (int i = 1; i <= poles; i += 3)
  {
    gp_Pnt pole = curve->Pole(i);
    // The sign of a depth does not matter: at top level 10 both 1.5 and -1.5 give 8.5.
    pole.SetZ(topLevel - std::fabs(levels[j]));
    curve->SetPole(i, pole);
    j = (j + 1) % levels.size();
  }
  kvnLevelBezierHandles(*curve);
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
