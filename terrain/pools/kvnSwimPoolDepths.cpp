// The pool's depths along its outline and hopper, and its top level.
#include "kvnDbSwimPool.h"
#include "kvnDbSwimPoolFiled.h"
#include "kvnNurbsData.h"

#include "kvnOCTools.h"

#include "OdError.h"
#include "OdGeMatrix3d.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

void kvnDbSwimPool::AssignLinearElevation(opencascade::handle<Geom_BSplineCurve> curve, OdGeDoubleArray& depths,
                                          double level)
{
  assertWriteEnabled();
  if (m_filed->outlineCache.isNull() || curve.IsNull())
    return;
  OdGePoint3dArray passing;
  kvnOCTools::getSplinePassingPoints(m_filed->outlineCache.get(), passing, true);
  // The closing point of a closed outline is its first vertex: one depth
  // each, else the closing entry would override the first vertex's depth.
  if (passing.size() > 1 && passing.first().distanceTo(passing.last()) < 1e-4)
    passing.removeLast();
  const unsigned n = passing.size();
  if (depths.size() != n)
  {
    const unsigned old = depths.size();
    depths.resize(n);
    for (unsigned k = old; k < n; ++k)
      depths[k] = m_filed->params.Depth;
  }
  const int poles = curve->NbPoles();
  std::vector<bool> assigned(size_t(poles + 1), false);
  // A pole takes the depth of the last passing point within 0.1 mm of it;
  // the points by x, so that each pole looks only at those near its x.
  std::vector<std::pair<double, unsigned>> byX(n);
  for (unsigned k = 0; k < n; ++k)
    byX[k] = {passing[k].x, k};
  std::sort(byX.begin(), byX.end());
  for (int i = 1; i <= poles; ++i)
  {
    gp_Pnt pole = curve->Pole(i);
    bool found = false;
    unsigned last = 0;
    for (auto it = std::lower_bound(byX.begin(), byX.end(), std::make_pair(pole.X() - 2e-4, 0u));
         it != byX.end() && it->first <= pole.X() + 2e-4; ++it)
    {
      const OdGePoint3d& p = passing[it->second];
      if (std::hypot(pole.X() - p.x, pole.Y() - p.y) < 1e-4 && (!found || it->second > last))
      {
        found = true;
        last = it->second;
      }
    }
    if (found)
    {
      pole.SetZ(level - std::fabs(depths[last]));
      curve->SetPole(i, pole);
      assigned[size_t(i)] = true;
    }
  }
  // Unassigned poles take the height on the line between their nearest
  // assigned neighbours, by pole index, searching at most one turn; with a
  // single assigned pole all take its height, with none Depth below the top.
  const double fallback = level - std::fabs(m_filed->params.Depth);
  std::vector<double> z(size_t(poles + 1), 0.0);
  for (int i = 1; i <= poles; ++i)
    z[size_t(i)] = curve->Pole(i).Z();
  for (int i = 1; i <= poles; ++i)
  {
    if (assigned[size_t(i)])
      continue;
    int b = i, c = i, stepsB = 0, stepsC = 0;
    do
    {
      b = b > 1 ? b - 1 : poles;
      ++stepsB;
    } while (!assigned[size_t(b)] && stepsB < poles);
    do
    {
      c = c < poles ? c + 1 : 1;
      ++stepsC;
    } while (!assigned[size_t(c)] && stepsC < poles);
    gp_Pnt pole = curve->Pole(i);
    if (!assigned[size_t(b)] || !assigned[size_t(c)])
      pole.SetZ(fallback);
    else if (b == c)
      pole.SetZ(z[size_t(b)]);
    else
    {
      // Along the pole sequence, wrapping over its ends.
      const double t = double(stepsB) / double(stepsB + stepsC);
      pole.SetZ(z[size_t(b)] + (z[size_t(c)] - z[size_t(b)]) * t);
    }
    curve->SetPole(i, pole);
  }
}

double kvnDbSwimPool::getMaxDepth() const
{
  assertReadEnabled();
  if (m_filed->depths.isEmpty())
    return m_filed->params.Depth;
  double most = 0.0;
  for (double d : m_filed->depths)
    most = std::max(most, d);
  return most;
}

void kvnDbSwimPool::assignHopperElevation(opencascade::handle<Geom_BSplineCurve> curve)
{
  m_filed->hopper.elevate(curve, m_topLevel);
}

double kvnDbSwimPool::applyTopLevel()
{
  assertWriteEnabled();
  m_topLevel = m_filed->params.topLevel();
  Filed& f = *m_filed;
  if (f.outlineCache.isNull())
    return m_topLevel;
  kvnNurbsData outline(f.outlineCache.get());
  if (outline.points.isEmpty())
    return m_topLevel;
  subTransformBy(OdGeMatrix3d::kIdentity);
  for (OdGePoint3d& p : outline.points)
    p.z = m_topLevel;
  try
  {
    outline.writeTo(kvnSwimPoolWritable(f.outlineCache));
  }
  catch (const OdError&)
  {
  }
  refreshSplineCacheArrays();
  return m_topLevel;
}
