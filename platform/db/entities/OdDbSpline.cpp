/*
 * Holds a NURBS curve as degree, control points, knots and weights, with optional fit points from
 * which refit computes that data. Editing control data drops the fit points, while editing fit
 * points runs refit, which solves a linear system and replaces the control data. Evaluation goes
 * through a temporary Ge curve from makeGe; degree raising and splitting get new control points
 * from project. The knot count has to equal control points plus degree plus one, which
 * setNurbsData and dwgInFields check because other methods index by it. Flags and a normal read
 * from DXF are carried along for writing back.
 */
#include "OdDbSpline.h"

#include <memory>

#include "OdDbDwgFields.h"
#include "OdDbGeometricEntities.h"
#include "OdGeNurbCurve3d.h"
#include "OdGePlane.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace OdDbEntityFiling;

ODDB_DEFINE_STANDARD_CLASS(OdDbSpline, OdDbCurve, "SPLINE");

namespace
{
// 2: the flags a file gave.
const OdInt16 kSplineVersion = 3;
// The fit points a spline read from DXF without control points may have: fitting them solves a dense system.
const OdUInt32 kMaxFitPointsRead = 1000;

// A point of a list by index: eInvalidIndex outside it.
OdResult pointOfList(const OdGePoint3dArray& points, int index, OdGePoint3d& point)
{
  if (index < 0 || index >= int(points.size()))
    return eInvalidIndex;
  point = points[index];
  return eOk;
}

// All basis functions N_i,p(t), i = 0..numCtrl-1, for a knot vector
// (Cox-de Boor); t at the end of the range belongs to the last span.
std::vector<double> basisFunctions(const OdGeDoubleArray& knots, int p, int numCtrl, double t)
{
  // Expects numCtrl + p + 1 knots. For knots 0,0,0,1,2,2,2 with p = 2 and t = 0.5 the result is
  // 0.25, 0.625, 0.125, 0, which adds up to 1.
  const int m = int(knots.size());
  std::vector<double> n(m - 1, 0.0);
  const double last = knots[numCtrl];
  for (int i = 0; i < m - 1; ++i)
  {
    // The spans are half open, so t at the upper end would fall in none of them. The second test
    // gives it to the last span that is not empty, and the break below keeps that the only one
    // set.
    if (knots[i] < knots[i + 1] &&
        ((t >= knots[i] && t < knots[i + 1]) || (t >= last && knots[i + 1] == last && knots[i] < last)))
    {
      n[i] = 1.0;
      if (t >= last)
        break;
    }
  }
  // Each round raises the degree by one in place. Going upwards in i is what makes this work, as
  // n[i + 1] still holds the value of the lower degree when n[i] is replaced.
  for (int d = 1; d <= p; ++d)
    for (int i = 0; i < m - 1 - d; ++i)
    {
      double v = 0.0;
      // Repeated knots make these widths zero; the term then counts as zero instead of being
      // divided.
      const double a = knots[i + d] - knots[i], b = knots[i + d + 1] - knots[i + 1];
      if (a > 0.0)
        v += (t - knots[i]) / a * n[i];
      if (b > 0.0)
        v += (knots[i + d + 1] - t) / b * n[i + 1];
      n[i] = v;
    }
  n.resize(numCtrl);
  return n;
}

// Solves a * x = b for several right-hand sides (columns of b), in place.
bool solve(std::vector<std::vector<double>>& a, std::vector<std::vector<double>>& b)
{
  // Gauss-Jordan elimination with row pivoting. On success b holds the solution and a is reduced
  // to its diagonal; on failure both are left half reduced, so callers must not use them.
  const int n = int(a.size());
  for (int c = 0; c < n; ++c)
  {
    int pivot = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
        pivot = r;
    // An absolute limit: below it the system counts as singular, for example when two rows are
    // equal.
    if (std::fabs(a[pivot][c]) < 1e-14)
      return false;
    // Rows of a and b move together, otherwise the right-hand sides would belong to other
    // equations.
    std::swap(a[c], a[pivot]);
    std::swap(b[c], b[pivot]);
    for (int r = 0; r < n; ++r)
    {
      if (r == c || a[r][c] == 0.0)
        continue;
      const double f = a[r][c] / a[c][c];
      // Row c already holds zeros left of its pivot, so the subtraction can start at column c.
      for (int k = c; k < n; ++k)
        a[r][k] -= f * a[c][k];
      for (size_t k = 0; k < b[r].size(); ++k)
        b[r][k] -= f * b[c][k];
    }
  }
  for (int r = 0; r < n; ++r)
    for (double& v : b[r])
      v /= a[r][r];
  return true;
}

// The clamped uniform knots of a spline of so many control points, which
// readers make for a file's spline that leaves its knots out.
OdGeDoubleArray clampedUniformKnots(int controlPoints, int degree)
{
  // Needs more control points than the degree. Five points of degree 3 give 0,0,0,0,1,2,2,2,2,
  // which is the required 5 + 3 + 1 knots.
  OdGeDoubleArray knots;
  for (int i = 0; i <= degree; ++i)
    knots.append(0.0);
  for (int i = 1; i < controlPoints - degree; ++i)
    knots.append(double(i));
  for (int i = 0; i <= degree; ++i)
    knots.append(double(controlPoints - degree));
  return knots;
}

// Knots may repeat but not decrease, and the range must have a positive length. The number of
// repeats is not looked at.
bool validKnots(const OdGeDoubleArray& knots)
{
  for (unsigned int i = 1; i < knots.size(); ++i)
    if (knots[i] < knots[i - 1])
      return false;
  return knots.size() >= 2 && knots.last() > knots.first();
}
} // namespace

OdDbSpline::OdDbSpline() = default;

OdResult OdDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                  const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& knots,
                                  const OdGeDoubleArray& weights, double controlPtTol, double knotTol)
{
  // The checks all come before the first assignment, so refused data leaves the spline unchanged.
  if (degree < 1 || int(controlPoints.size()) < degree + 1 ||
      int(knots.size()) != int(controlPoints.size()) + degree + 1 || !validKnots(knots))
    return eInvalidInput;
  if (rational)
  {
    if (weights.size() != controlPoints.size())
      return eInvalidInput;
    // Written as a negated comparison so that a NaN weight is refused too.
    for (double w : weights)
      if (!(w > 0.0))
        return eInvalidInput;
  }
  assertWriteEnabled();
  m_degree = degree;
  m_rational = rational;
  m_closed = closed;
  m_periodic = periodic;
  m_controlPoints = controlPoints;
  m_knots = knots;
  m_weights = rational ? weights : OdGeDoubleArray();
  m_controlPtTol = controlPtTol;
  m_knotTol = knotTol;
  // The curve now comes from the given control data, so the old fit points and tangents go. A
  // caller that wants to keep fit data beside it, as dxfInFields does, has to set it after this
  // call.
  m_fitPoints.clear();
  m_startTangent = m_endTangent = OdGeVector3d();
  return eOk;
}

OdResult OdDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                  const OdGePoint3dArray& controlPoints, const OdGeKnotVector& knots,
                                  const OdGeDoubleArray& weights, double controlPtTol)
{
  return setNurbsData(degree, rational, closed, periodic, controlPoints, knots.getArray(), weights, controlPtTol,
                      knots.tolerance());
}

OdResult OdDbSpline::getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                  OdGePoint3dArray& controlPoints, OdGeDoubleArray& knots, OdGeDoubleArray& weights,
                                  double& controlPtTol, double& knotTol) const
{
  assertReadEnabled();
  degree = m_degree;
  rational = m_rational;
  // Reports the computed state, so a spline whose ends meet comes back as closed even when the
  // stored flag is not set.
  closed = isClosed();
  periodic = m_periodic;
  controlPoints = m_controlPoints;
  knots = m_knots;
  weights = m_weights;
  controlPtTol = m_controlPtTol;
  knotTol = m_knotTol;
  return eOk;
}

OdResult OdDbSpline::getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                  OdGePoint3dArray& controlPoints, OdGeKnotVector& knots, OdGeDoubleArray& weights,
                                  double& controlPtTol) const
{
  OdGeDoubleArray k;
  double knotTol = 0.0;
  getNurbsData(degree, rational, closed, periodic, controlPoints, k, weights, controlPtTol, knotTol);
  knots = OdGeKnotVector(k, knotTol);
  return eOk;
}

int OdDbSpline::degree() const { assertReadEnabled(); return m_degree; }
bool OdDbSpline::isRational() const { assertReadEnabled(); return m_rational; }
int OdDbSpline::numControlPoints() const { assertReadEnabled(); return int(m_controlPoints.size()); }
int OdDbSpline::numKnots() const { assertReadEnabled(); return int(m_knots.size()); }

OdResult OdDbSpline::getControlPointAt(int index, OdGePoint3d& point) const
{
  assertReadEnabled();
  return pointOfList(m_controlPoints, index, point);
}

OdResult OdDbSpline::setControlPointAt(int index, const OdGePoint3d& point)
{
  if (index < 0 || index >= numControlPoints())
    return eInvalidIndex;
  assertWriteEnabled();
  m_controlPoints[index] = point;
  // Once a control point has moved the curve need not pass through the fit points any longer, so
  // they are dropped.
  m_fitPoints.clear();
  return eOk;
}

OdResult OdDbSpline::insertControlPointAt(double knotParam, const OdGePoint3d& point, double weight)
{
  assertReadEnabled();
  // The new knot must lie strictly inside the knot range, which keeps the end knots and their
  // repeats as they are.
  if (m_knots.isEmpty() || knotParam <= m_knots.first() || knotParam >= m_knots.last() || !(weight > 0.0))
    return eInvalidInput;
  assertWriteEnabled();
  unsigned int k = 0;
  // Stops at the first larger knot, so the new one goes in after any equal ones.
  while (k < m_knots.size() && m_knots[k] <= knotParam)
    ++k;
  m_knots.insertAt(k, knotParam);
  // The new knot's span k-1 governs control points k-1-degree .. k-1.
  const int at = std::max(0, std::min(int(m_controlPoints.size()), int(k) - 1 - m_degree / 2));
  // One point is added for the one knot, which keeps the counts in step. With degree 3, knots
  // 0,0,0,0,1,2,2,2,2 and parameter 0.5, k is 4 and the point goes in at 4 - 1 - 1 = 2. The other
  // points stay put, so the shape of the curve changes.
  m_controlPoints.insertAt(at, point);
  if (m_rational || weight != 1.0)
  {
    if (!m_rational)
    {
      // The points already include the new one here, hence size - 1 weights of one, followed by
      // the insertion at the same index.
      m_weights.resize(m_controlPoints.size() - 1, 1.0);
      m_rational = true;
    }
    m_weights.insertAt(at, weight);
  }
  m_fitPoints.clear();
  return eOk;
}

OdResult OdDbSpline::removeControlPointAt(int index)
{
  if (index < 0 || index >= numControlPoints())
    return eInvalidIndex;
  // At least degree + 1 points must remain after the removal.
  if (numControlPoints() <= m_degree + 1)
    return eDegenerateGeometry;
  assertWriteEnabled();
  m_controlPoints.removeAt(index);
  if (m_rational)
    m_weights.removeAt(index);
  // Drop an interior knot near the removed point's span.
  const int k = std::max(m_degree + 1, std::min(int(m_knots.size()) - m_degree - 2, index + 1));
  // The index is held between degree + 1 and size - degree - 2, so the knots at both ends stay.
  // With degree 3 and nine knots both limits are 4, the one interior knot.
  m_knots.removeAt(k);
  m_fitPoints.clear();
  return eOk;
}

double OdDbSpline::weightAt(int index) const
{
  assertReadEnabled();
  // There is no result code to return here, so a bad index throws, unlike in the other accessors.
  if (index < 0 || index >= int(m_controlPoints.size()))
    throw OdError(eInvalidIndex);
  return m_rational ? m_weights[index] : 1.0;
}

OdResult OdDbSpline::setWeightAt(int index, double weight)
{
  if (index < 0 || index >= numControlPoints())
    return eInvalidIndex;
  if (!(weight > 0.0))
    return eInvalidInput;
  assertWriteEnabled();
  // Weights of one describe the same curve as no weights, so turning rational changes nothing
  // until the single weight is set below.
  if (!m_rational)
  {
    m_weights = OdGeDoubleArray();
    m_weights.resize(m_controlPoints.size(), 1.0);
    m_rational = true;
  }
  m_weights[index] = weight;
  m_fitPoints.clear();
  return eOk;
}

// ---- fit data -------------------------------------------------------------------

OdResult OdDbSpline::refit()
{
  // Works on a copy, so the point that closes the loop goes into the fit but not into m_fitPoints.
  // It is left out when the last point already meets the first.
  OdGePoint3dArray q = m_fitPoints;
  if (m_closed && q.size() > 2 && !q.first().isEqualTo(q.last()))
    q.append(q.first());
  const int n = int(q.size());
  if (n < 2)
    return eInvalidInput;
  // Both tangents are needed; a single one is ignored. Each adds an equation and therefore a
  // control point.
  const bool tangents = !m_startTangent.isZeroLength() && !m_endTangent.isZeroLength();
  const int numCtrl = n + (tangents ? 2 : 0);
  // The degree drops when there are too few points: two points without tangents give a straight
  // line of degree 1, whatever m_fitDegree asks for.
  const int p = std::max(1, std::min(m_fitDegree, numCtrl - 1));
  // Chord-length parameters on [0, 1].
  std::vector<double> t(n, 0.0);
  double total = 0.0;
  for (int i = 1; i < n; ++i)
    total += q[i].distanceTo(q[i - 1]);
  if (total <= 0.0)
    return eDegenerateGeometry;
  // Equal neighbouring points inside the list get the same parameter and so the same matrix row,
  // which solve then refuses.
  for (int i = 1; i < n; ++i)
    t[i] = t[i - 1] + q[i].distanceTo(q[i - 1]) / total;
  // Set exactly, because the summed fractions may miss 1 by rounding and the last point has to sit
  // at the end of the knot range.
  t[n - 1] = 1.0;
  std::vector<double> ext;
  // The end parameters are doubled to match the two derivative rows, so the knot averages below
  // are taken over as many values as there are control points.
  if (tangents)
    ext.push_back(0.0);
  ext.insert(ext.end(), t.begin(), t.end());
  if (tangents)
    ext.push_back(1.0);
  OdGeDoubleArray knots;
  for (int i = 0; i <= p; ++i)
    knots.append(0.0);
  // Each interior knot is the average of p neighbouring parameters, which keeps knots and points
  // spread alike. Five evenly spaced points with p = 3 give the single knot (0.25 + 0.5 + 0.75) /
  // 3 = 0.5.
  for (int j = 1; j <= numCtrl - p - 1; ++j)
  {
    double s = 0.0;
    for (int i = j; i < j + p; ++i)
      s += ext[std::min<size_t>(i, ext.size() - 1)];
    knots.append(s / p);
  }
  for (int i = 0; i <= p; ++i)
    knots.append(1.0);

  std::vector<std::vector<double>> a(numCtrl, std::vector<double>(numCtrl, 0.0));
  std::vector<std::vector<double>> b(numCtrl, std::vector<double>(3, 0.0));
  int row = 0;
  // Each point gives one row saying that the curve passes through it at t[k]. With the two tangent
  // rows this fills numCtrl rows exactly.
  for (int k = 0; k < n; ++k)
  {
    a[row] = basisFunctions(knots, p, numCtrl, t[k]);
    b[row] = {q[k].x, q[k].y, q[k].z};
    ++row;
    if (tangents && (k == 0 || k == n - 1))
    {
      // C'(0) = p / u(p+1) (P1 - P0); C'(1) = p / (1 - u(m-p-1)) (Pn - Pn-1), scaled by the chord length.
      std::vector<double> d(numCtrl, 0.0);
      // Only the direction of a tangent counts: its length is replaced by the chord length, which
      // suits parameters running from 0 to 1.
      const OdGeVector3d tan = (k == 0 ? m_startTangent : m_endTangent).normal() * total;
      if (k == 0)
      {
        const double f = p / knots[p + 1];
        d[0] = -f;
        d[1] = f;
      }
      else
      {
        // The last interior knot sits at numCtrl - 1. With seven control points, p = 3 and
        // interior knots 0.25, 0.5, 0.75 the factor is 3 / 0.25 = 12.
        const double f = p / (1.0 - knots[numCtrl - 1]);
        d[numCtrl - 2] = -f;
        d[numCtrl - 1] = f;
      }
      a[row] = d;
      b[row] = {tan.x, tan.y, tan.z};
      ++row;
    }
  }
  // The control data is replaced only after a successful solve, so up to here a failed fit leaves
  // the curve as it was.
  if (!solve(a, b))
    return eDegenerateGeometry;
  m_controlPoints.clear();
  for (int i = 0; i < numCtrl; ++i)
    m_controlPoints.append(OdGePoint3d(b[i][0], b[i][1], b[i][2]));
  m_knots = knots;
  // This is the degree really used; the one asked for stays in m_fitDegree and applies again at
  // the next fit.
  m_degree = p;
  m_rational = false;
  m_weights.clear();
  m_periodic = false;
  return eOk;
}

OdResult OdDbSpline::setFitData(const OdGePoint3dArray& fitPoints, int degree, double fitTolerance,
                                const OdGeVector3d& startTangent, const OdGeVector3d& endTangent)
{
  if (fitPoints.size() < 2 || degree < 1 || fitTolerance < 0.0)
    return eInvalidInput;
  assertWriteEnabled();
  const OdGePoint3dArray oldFit = m_fitPoints;
  m_fitPoints = fitPoints;
  m_fitDegree = degree;
  // Kept for reading back and filing; refit does not use it, since it passes through the points
  // exactly.
  m_fitTol = fitTolerance;
  m_startTangent = startTangent;
  m_endTangent = endTangent;
  const OdResult res = refit();
  if (res != eOk)
    m_fitPoints = oldFit;
  return res;
}

OdResult OdDbSpline::getFitData(OdGePoint3dArray& fitPoints, int& degree, double& fitTolerance, bool& tangentsExist,
                                OdGeVector3d& startTangent, OdGeVector3d& endTangent) const
{
  assertReadEnabled();
  if (m_fitPoints.isEmpty())
    return eNotApplicable;
  fitPoints = m_fitPoints;
  degree = m_fitDegree;
  fitTolerance = m_fitTol;
  // The same test as in refit, so true means that the tangents take part in the fit.
  tangentsExist = !m_startTangent.isZeroLength() && !m_endTangent.isZeroLength();
  startTangent = m_startTangent;
  endTangent = m_endTangent;
  return eOk;
}

bool OdDbSpline::hasFitData() const { assertReadEnabled(); return !m_fitPoints.isEmpty(); }

OdResult OdDbSpline::purgeFitData()
{
  assertWriteEnabled();
  // The control points, knots and weights stay, so the curve keeps its shape and becomes one
  // defined by control points.
  m_fitPoints.clear();
  m_startTangent = m_endTangent = OdGeVector3d();
  return eOk;
}

int OdDbSpline::numFitPoints() const { assertReadEnabled(); return int(m_fitPoints.size()); }

OdResult OdDbSpline::getFitPointAt(int index, OdGePoint3d& point) const
{
  assertReadEnabled();
  return pointOfList(m_fitPoints, index, point);
}

OdResult OdDbSpline::setFitPointAt(int index, const OdGePoint3d& point)
{
  if (index < 0 || index >= numFitPoints())
    return eInvalidIndex;
  assertWriteEnabled();
  m_fitPoints[index] = point;
  return refit();
}

OdResult OdDbSpline::insertFitPointAt(int index, const OdGePoint3d& point)
{
  // An index equal to the count appends.
  if (index < 0 || index > numFitPoints())
    return eInvalidIndex;
  assertWriteEnabled();
  m_fitPoints.insertAt(index, point);
  // One point alone is stored without a fit, because refit needs two.
  if (m_fitPoints.size() < 2)
    return eOk;
  return refit();
}

OdResult OdDbSpline::removeFitPointAt(int index)
{
  if (index < 0 || index >= numFitPoints())
    return eInvalidIndex;
  if (numFitPoints() <= 2)
    return eDegenerateGeometry;
  assertWriteEnabled();
  m_fitPoints.removeAt(index);
  return refit();
}

OdResult OdDbSpline::setFitTangents(const OdGeVector3d& startTangent, const OdGeVector3d& endTangent)
{
  assertWriteEnabled();
  m_startTangent = startTangent;
  m_endTangent = endTangent;
  // Without enough points the tangents are just stored and serve a later fit.
  return m_fitPoints.size() >= 2 ? refit() : eOk;
}

OdResult OdDbSpline::getFitTangents(OdGeVector3d& startTangent, OdGeVector3d& endTangent) const
{
  assertReadEnabled();
  if (m_fitPoints.isEmpty())
    return eNotApplicable;
  startTangent = m_startTangent;
  endTangent = m_endTangent;
  return eOk;
}

double OdDbSpline::fitTolerance() const { assertReadEnabled(); return m_fitTol; }

OdResult OdDbSpline::setFitTol(double tolerance)
{
  if (tolerance < 0.0)
    return eInvalidInput;
  assertWriteEnabled();
  m_fitTol = tolerance;
  return eOk;
}

// ---- degree, type, projection -------------------------------------------------------

bool OdDbSpline::project(int newDegree, const OdGeDoubleArray& newKnots, OdGePoint3dArray& ctrl,
                         OdGeDoubleArray& weights) const
{
  // Takes the wanted degree and knots and finds the control points that describe the present curve
  // with them. The caller has to pass knots whose space contains the curve, or the result merely
  // meets it at the sampled parameters.
  const int numNew = int(newKnots.size()) - newDegree - 1;
  const int numOld = int(m_controlPoints.size());
  if (numNew < newDegree + 1)
    return false;
  // Collocation at the Greville abscissae of the new knots, in homogeneous
  // coordinates: exact, since the new space contains the curve.
  std::vector<std::vector<double>> a(numNew), b(numNew);
  for (int i = 0; i < numNew; ++i)
  {
    // The average of newDegree consecutive knots. For degree 3 on 0,0,0,0,1,1,1,1 this gives 0,
    // 1/3, 2/3 and 1, one sample per new control point.
    double g = 0.0;
    for (int k = i + 1; k <= i + newDegree; ++k)
      g += newKnots[k];
    g /= newDegree;
    a[i] = basisFunctions(newKnots, newDegree, numNew, g);
    const std::vector<double> n = basisFunctions(m_knots, m_degree, numOld, g);
    double hx = 0.0, hy = 0.0, hz = 0.0, hw = 0.0;
    for (int j = 0; j < numOld; ++j)
    {
      // Multiplying by the weight makes numerator and denominator ordinary splines, so the linear
      // solve is exact for rational curves too.
      const double w = m_rational ? m_weights[j] : 1.0;
      hx += n[j] * w * m_controlPoints[j].x;
      hy += n[j] * w * m_controlPoints[j].y;
      hz += n[j] * w * m_controlPoints[j].z;
      hw += n[j] * w;
    }
    b[i] = {hx, hy, hz, hw};
  }
  if (!solve(a, b))
    return false;
  ctrl.clear();
  weights.clear();
  for (int i = 0; i < numNew; ++i)
  {
    const double w = b[i][3];
    // The coordinates are divided by the weight, so one that is not positive ends the attempt. The
    // output arrays may be partly filled by then.
    if (!(w > 0.0))
      return false;
    ctrl.append(OdGePoint3d(b[i][0] / w, b[i][1] / w, b[i][2] / w));
    weights.append(w);
  }
  return true;
}

OdResult OdDbSpline::elevateDegree(int newDegree)
{
  assertReadEnabled();
  if (newDegree < m_degree)
    return eInvalidInput;
  if (newDegree == m_degree)
    return eOk;
  OdGeDoubleArray distinct;
  OdGeIntArray mult;
  OdGeKnotVector(m_knots).getDistinctKnots(distinct, &mult);
  const int raise = newDegree - m_degree;
  OdGeDoubleArray knots;
  // Repeating each knot more often by the raise keeps the smoothness at the joints. From degree 2
  // to 3, knots 0,0,0,1,2,2,2 become 0,0,0,0,1,1,2,2,2,2, which makes six control points out of
  // four.
  for (unsigned int i = 0; i < distinct.size(); ++i)
    for (int k = 0; k < mult[i] + raise; ++k)
      knots.append(distinct[i]);
  OdGePoint3dArray ctrl;
  OdGeDoubleArray weights;
  if (!project(newDegree, knots, ctrl, weights))
    return eDegenerateGeometry;
  assertWriteEnabled();
  m_degree = newDegree;
  m_knots = knots;
  m_controlPoints = ctrl;
  // For a curve without weights project returns values of about one, which are dropped here.
  m_weights = m_rational ? weights : OdGeDoubleArray();
  m_fitPoints.clear();
  return eOk;
}

OdDbSpline::SplineType OdDbSpline::type() const
{
  assertReadEnabled();
  return m_fitPoints.isEmpty() ? kControlPoints : kFitPoints;
}

OdResult OdDbSpline::setType(SplineType type)
{
  assertReadEnabled();
  if (type == kControlPoints)
    return purgeFitData();
  // Fit points that exist already are left alone, so this switch does not compute them anew.
  if (!m_fitPoints.isEmpty())
    return eOk;
  if (m_controlPoints.isEmpty())
    return eDegenerateGeometry;
  OdGeNurbCurve3d curve;
  makeGe(curve);
  OdGeDoubleArray distinct;
  OdGeKnotVector(m_knots).getDistinctKnots(distinct);
  OdGePoint3dArray fit;
  // The points are taken at the distinct knots and a new curve is fitted through them, so between
  // them the shape may differ from the old one. Knots 0,0,0,0,1,2,2,2,2 give three fit points.
  for (double k : distinct)
    fit.append(curve.evalPoint(k));
  OdGeVector3dArray d0, d1;
  curve.evalPoint(curve.startParam(), 1, d0);
  curve.evalPoint(curve.endParam(), 1, d1);
  return setFitData(fit, m_degree, 0.0, d0.isEmpty() ? OdGeVector3d() : d0[0],
                    d1.isEmpty() ? OdGeVector3d() : d1[0]);
}

bool OdDbSpline::isNull() const { assertReadEnabled(); return m_controlPoints.isEmpty(); }

bool OdDbSpline::isPlanar() const
{
  OdGePlane plane;
  OdDb::Planarity planarity;
  // A straight spline counts as planar here; an empty one does not.
  return getPlane(plane, planarity) == eOk && planarity != OdDb::kNonPlanar;
}

OdResult OdDbSpline::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  // The control points decide, because a curve with positive weights stays inside their hull and
  // so lies in any plane that holds them all.
  const OdGePoint3dArray& pts = m_controlPoints;
  if (pts.isEmpty())
    return eDegenerateGeometry;
  OdGeVector3d normal;
  for (unsigned int i = 1; i + 1 < pts.size() && normal.isZeroLength(); ++i)
    for (unsigned int j = i + 1; j < pts.size() && normal.isZeroLength(); ++j)
    {
      const OdGeVector3d n = (pts[i] - pts[0]).crossProduct(pts[j] - pts[0]);
      // The limit grows with the lengths of the two vectors, so rounding on large coordinates is
      // not taken for a plane.
      if (n.length() > 1e-9 * (1.0 + (pts[i] - pts[0]).length() * (pts[j] - pts[0]).length()))
        normal = n.normal();
    }
  if (normal.isZeroLength())
  {
    // No three points span a plane, so one through the line is chosen; when first and last point
    // coincide the Z axis serves as normal.
    planarity = OdDb::kLinear;
    const OdGeVector3d dir = pts.size() > 1 ? pts.last() - pts.first() : OdGeVector3d::kXAxis;
    plane.set(pts[0], dir.isZeroLength() ? OdGeVector3d::kZAxis : dir.perpVector());
    return eOk;
  }
  plane.set(pts[0], normal);
  for (const OdGePoint3d& p : pts)
    if (std::fabs(plane.signedDistanceTo(p)) > 1e-9 * (1.0 + p.asVector().length()))
    {
      // Also returned as eOk, so callers have to look at planarity before they rely on the plane.
      planarity = OdDb::kNonPlanar;
      return eOk;
    }
  planarity = OdDb::kPlanar;
  return eOk;
}

// ---- curve ----------------------------------------------------------------------

void OdDbSpline::makeGe(OdGeNurbCurve3d& curve) const
{
  // The Ge curve is built afresh for each use, so the setters have no cached copy to keep up to
  // date.
  OdGeDoubleArray weights = m_weights;
  if (!m_rational)
    weights.clear();
  curve.set(m_degree, OdGeKnotVector(m_knots, m_knotTol), m_controlPoints, weights, m_periodic);
}

bool OdDbSpline::isClosed() const
{
  assertReadEnabled();
  if (m_closed || m_periodic)
    return true;
  if (m_controlPoints.size() < 2)
    return false;
  // Neither flag is set, so the end points decide. The size test above keeps an empty spline from
  // being evaluated.
  OdGeNurbCurve3d curve;
  makeGe(curve);
  return curve.startPoint().isEqualTo(curve.endPoint());
}

bool OdDbSpline::isPeriodic() const { assertReadEnabled(); return m_periodic; }

// Supplies the whole body of a query, including its return, and lets the call refer to the local
// named curve. A comma expression needs its own parentheses to pass as one macro argument.
#define ODDB_SPLINE_GE(Call)                                                                       \
  assertReadEnabled();                                                                             \
  if (m_controlPoints.isEmpty())                                                                   \
    return eDegenerateGeometry;                                                                    \
  OdGeNurbCurve3d curve;                                                                           \
  makeGe(curve);                                                                                   \
  return Call

OdResult OdDbSpline::getStartParam(double& param) const { ODDB_SPLINE_GE((param = curve.startParam(), eOk)); }
OdResult OdDbSpline::getEndParam(double& param) const { ODDB_SPLINE_GE((param = curve.endParam(), eOk)); }
OdResult OdDbSpline::getStartPoint(OdGePoint3d& p) const { ODDB_SPLINE_GE((p = curve.startPoint(), eOk)); }
OdResult OdDbSpline::getEndPoint(OdGePoint3d& p) const { ODDB_SPLINE_GE((p = curve.endPoint(), eOk)); }
OdResult OdDbSpline::getPointAtParam(double t, OdGePoint3d& p) const
{
  ODDB_SPLINE_GE(OdDbGeCurveOps::pointAtParam(curve, t, p));
}
OdResult OdDbSpline::getParamAtPoint(const OdGePoint3d& p, double& t) const
{
  ODDB_SPLINE_GE(OdDbGeCurveOps::paramAtPoint(curve, p, t));
}
OdResult OdDbSpline::getDistAtParam(double t, double& d) const { ODDB_SPLINE_GE(OdDbGeCurveOps::distAtParam(curve, t, d)); }
OdResult OdDbSpline::getParamAtDist(double d, double& t) const { ODDB_SPLINE_GE(OdDbGeCurveOps::paramAtDist(curve, d, t)); }
OdResult OdDbSpline::getFirstDeriv(double t, OdGeVector3d& v) const
{
  ODDB_SPLINE_GE(OdDbGeCurveOps::firstDeriv(curve, t, v));
}
OdResult OdDbSpline::getSecondDeriv(double t, OdGeVector3d& v) const
{
  ODDB_SPLINE_GE(OdDbGeCurveOps::secondDeriv(curve, t, v));
}
OdResult OdDbSpline::getClosestPointTo(const OdGePoint3d& g, OdGePoint3d& p, bool) const
{
  ODDB_SPLINE_GE(OdDbGeCurveOps::closestPoint(curve, g, p));
}
#undef ODDB_SPLINE_GE

OdResult OdDbSpline::getSplitCurves(const OdGeDoubleArray& params, OdRxObjectPtrArray& curveSegments) const
{
  assertReadEnabled();
  if (m_controlPoints.isEmpty())
    return eDegenerateGeometry;
  // These two knots bound the range on which the curve is defined; for clamped knots they equal
  // the first and the last one.
  const double a = m_knots[m_degree], b = m_knots[m_controlPoints.size()];
  OdGeDoubleArray cuts;
  cuts.append(a);
  OdGeDoubleArray sorted = params;
  std::sort(sorted.begin(), sorted.end());
  for (double t : sorted)
  {
    if (t < a - 1e-9 || t > b + 1e-9)
      return eInvalidInput;
    // Parameters at an end or equal to the cut before are skipped, so no empty piece arises. On a
    // range from 0 to 2 the values 1.5, 0.5, 0.5 give the cuts 0, 0.5, 1.5, 2 and three pieces.
    if (t > cuts.last() + 1e-9 && t < b - 1e-9)
      cuts.append(t);
  }
  cuts.append(b);
  for (unsigned int s = 0; s + 1 < cuts.size(); ++s)
  {
    const double lo = cuts[s], hi = cuts[s + 1];
    OdGeDoubleArray knots;
    // Repeating the end knots degree + 1 times makes the piece start and end on its outer control
    // points. For degree 3 and an interior knot at 1, the piece from 0.5 to 1.5 has nine knots and
    // five control points.
    for (int k = 0; k <= m_degree; ++k)
      knots.append(lo);
    for (double k : m_knots)
      if (k > lo + 1e-12 && k < hi - 1e-12)
        knots.append(k);
    for (int k = 0; k <= m_degree; ++k)
      knots.append(hi);
    OdGePoint3dArray ctrl;
    OdGeDoubleArray weights;
    if (!project(m_degree, knots, ctrl, weights))
      return eDegenerateGeometry;
    OdDbSplinePtr pPiece = OdDbSpline::createObject();
    pPiece->setPropertiesFrom(this);
    // The pieces keep the parameter values of the whole curve and are marked neither closed nor
    // periodic.
    const OdResult res =
      pPiece->setNurbsData(m_degree, m_rational, false, false, ctrl, knots, weights, m_controlPtTol, m_knotTol);
    if (res != eOk)
      return res;
    curveSegments.append(OdRxObjectPtr(pPiece.get()));
  }
  return eOk;
}

OdResult OdDbSpline::getArea(double& area) const
{
  assertReadEnabled();
  OdGePlane plane;
  OdDb::Planarity planarity;
  // Straight, non-planar and empty splines give area zero with eOk.
  if (m_controlPoints.isEmpty() || getPlane(plane, planarity) != eOk || planarity != OdDb::kPlanar)
  {
    area = 0.0;
    return eOk;
  }
  // The shoelace formula over a fine sampling, in the curve's plane.
  OdGeNurbCurve3d curve;
  makeGe(curve);
  // Turning the plane's normal to Z leaves x and y as flat coordinates; the constant height does
  // not matter for the sum.
  const OdGeMatrix3d toPlane = OdDbEntityGeom::worldToOcs(plane.normal());
  const int samples = 64 * std::max(1, int(m_controlPoints.size()));
  double sum = 0.0;
  const double s = curve.startParam(), e = curve.endParam();
  OdGePoint3d prev = toPlane * curve.evalPoint(s);
  const OdGePoint3d first = prev;
  for (int i = 1; i <= samples; ++i)
  {
    const OdGePoint3d p = toPlane * curve.evalPoint(s + (e - s) * i / samples);
    sum += prev.x * p.y - p.x * prev.y;
    prev = p;
  }
  // The step from the last sample to the first closes an open curve with a straight line. For
  // corners (0,0), (4,0), (0,3) the sum is 12 and the area 6.
  sum += prev.x * first.y - first.x * prev.y;
  area = std::fabs(0.5 * sum);
  return eOk;
}

OdResult OdDbSpline::reverseCurve()
{
  assertWriteEnabled();
  m_controlPoints.reverse();
  if (m_rational)
    m_weights.reverse();
  if (!m_knots.isEmpty())
  {
    // Mirroring each knot in the range keeps the ends and restores rising order: 0,0,0,0,1,3,3,3,3
    // becomes 0,0,0,0,2,3,3,3,3.
    const double sum = m_knots.first() + m_knots.last();
    OdGeDoubleArray knots;
    for (int i = int(m_knots.size()) - 1; i >= 0; --i)
      knots.append(sum - m_knots[i]);
    m_knots = knots;
  }
  m_fitPoints.reverse();
  // The end tangents change places and sign because the direction of travel turns round. The copy
  // is needed, as the start is overwritten before it is used.
  const OdGeVector3d start = m_startTangent;
  m_startTangent = -m_endTangent;
  m_endTangent = -start;
  return eOk;
}

OdResult OdDbSpline::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  assertReadEnabled();
  if (m_controlPoints.isEmpty())
    return eDegenerateGeometry;
  std::unique_ptr<OdGeNurbCurve3d> pCurve(new OdGeNurbCurve3d());
  makeGe(*pCurve);
  // Ownership passes to the caller with the raw pointer.
  pGeCurve = pCurve.release();
  return eOk;
}

OdResult OdDbSpline::setFromOdGeCurve(const OdGeCurve3d& geCurve, OdGeVector3d*, const OdGeTol&)
{
  // The cast below relies on this type test.
  if (geCurve.type() != OdGe::kNurbCurve3d)
    return eNotApplicable;
  const OdGeNurbCurve3d& nurbs = static_cast<const OdGeNurbCurve3d&>(geCurve);
  int degree = 0;
  bool rational = false, periodic = false;
  OdGeKnotVector knots;
  OdGePoint3dArray ctrl;
  OdGeDoubleArray weights;
  nurbs.getDefinitionData(degree, rational, periodic, knots, ctrl, weights);
  // Closed is passed as false, yet isClosed still reports true when the ends meet. Fit data is
  // dropped by the call.
  return setNurbsData(degree, rational, false, periodic, ctrl, knots.getArray(), weights, m_controlPtTol,
                      knots.tolerance());
}

OdResult OdDbSpline::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // Moving the control points moves the curve with them, so knots and weights stay and no new fit
  // is run.
  for (OdGePoint3d& p : m_controlPoints)
    p.transformBy(xform);
  for (OdGePoint3d& p : m_fitPoints)
    p.transformBy(xform);
  m_startTangent.transformBy(xform);
  m_endTangent.transformBy(xform);
  if (!m_fileNormal.isZeroLength())
  {
    m_fileNormal.transformBy(xform);
    // The matrix may change the length, so the normal is made a unit vector again, or cleared when
    // it collapses to zero, which means there is none.
    m_fileNormal = m_fileNormal.isZeroLength() ? OdGeVector3d() : m_fileNormal.normal();
  }
  return eOk;
}

OdResult OdDbSpline::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d();
  if (m_controlPoints.isEmpty())
    return eInvalidExtents;
  OdGeNurbCurve3d curve;
  makeGe(curve);
  const double s = curve.startParam(), e = curve.endParam();
  const int samples = 32 * std::max(1, int(m_controlPoints.size()));
  // The box is taken from 32 samples for each control point, so it follows the curve and not the
  // hull of its control points.
  for (int i = 0; i <= samples; ++i)
    extents.addPoint(curve.evalPoint(s + (e - s) * i / samples));
  return eOk;
}

OdResult OdDbSpline::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  gripPoints.append(m_fitPoints.isEmpty() ? m_controlPoints : m_fitPoints);
  return eOk;
}

template <class Self, class Io>
void OdDbSpline::fileFields(Self& self, const Io& io)
{
  // One list serves reading and writing, so both sides keep the same order. Changing it changes
  // the record.
  io(self.m_degree, self.m_rational, self.m_closed, self.m_periodic, self.m_controlPtTol, self.m_knotTol);
}

void OdDbSpline::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbCurve::dwgOutFields(pFiler);
  // A spline without a file's flags or normal keeps the record it had before them.
  const bool normal = !m_fileNormal.isZeroLength();
  // The lowest version that can hold the data is written: 3 with a normal, 2 with flags alone, 1
  // with neither.
  pFiler->wrInt16(normal ? kSplineVersion : m_fileFlags >= 0 ? OdInt16(2) : OdInt16(1));
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
  wrPoint3dArray(pFiler, m_controlPoints);
  wrDoubleArray(pFiler, m_knots);
  wrDoubleArray(pFiler, m_weights);
  wrPoint3dArray(pFiler, m_fitPoints);
  pFiler->wrInt32(m_fitDegree);
  pFiler->wrDouble(m_fitTol);
  pFiler->wrVector3d(m_startTangent);
  pFiler->wrVector3d(m_endTangent);
  // Version 3 includes the flags field even when it holds -1, because the reader expects it from
  // version 2 on.
  if (m_fileFlags >= 0 || normal)
    pFiler->wrInt16(m_fileFlags);
  if (normal)
    pFiler->wrVector3d(m_fileNormal);
}

OdResult OdDbSpline::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbCurve::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 version = 0;
  if (!rdVersion(pFiler, kSplineVersion, OD_T("OdDbSpline"), version))
    return status(pFiler);
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  if (!rdPoint3dArray(pFiler, m_controlPoints) || !rdDoubleArray(pFiler, m_knots) ||
      !rdDoubleArray(pFiler, m_weights) || !rdPoint3dArray(pFiler, m_fitPoints))
    return status(pFiler);
  m_fitDegree = pFiler->rdInt32();
  m_fitTol = pFiler->rdDouble();
  m_startTangent = pFiler->rdVector3d();
  m_endTangent = pFiler->rdVector3d();
  m_fileFlags = version >= 2 ? pFiler->rdInt16() : OdInt16(-1);
  m_fileNormal = version >= 3 ? pFiler->rdVector3d() : OdGeVector3d();
  // A zero or non-finite normal counts as none; others are made unit vectors.
  if (!std::isfinite(m_fileNormal.x) || !std::isfinite(m_fileNormal.y) || !std::isfinite(m_fileNormal.z) ||
      m_fileNormal.isZeroLength())
    m_fileNormal = OdGeVector3d();
  else
    m_fileNormal.normalize();
  if (status(pFiler) != eOk)
    return status(pFiler);
  // The evaluation code indexes knots and weights without checks, so arrays that do not fit
  // together are refused here. A spline without control points may pass.
  if (!m_controlPoints.isEmpty() &&
      (m_degree < 1 || m_knots.size() != m_controlPoints.size() + m_degree + 1 ||
       (m_rational && m_weights.size() != m_controlPoints.size())))
  {
    pFiler->setError(eInvalidDrawing, OD_T("Inconsistent NURBS data in a spline record"));
    return eInvalidDrawing;
  }
  return eOk;
}

void OdDbSpline::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbCurve::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbSpline"));
  OdInt16 flags = 0;
  // A file's spline says closed as the file did; one made here when its ends meet.
  if (m_fileFlags >= 0 ? (m_closed || m_periodic) : isClosed())
    flags |= 1;
  if (m_periodic)
    flags |= 2;
  if (m_rational)
    flags |= 4;
  // A file's planar flag stays while the spline is planar; one made here says it when it is.
  const bool planar = isPlanar();
  if (m_fileFlags >= 0)
    flags |= OdInt16(m_fileFlags & ~kNormalOffPlane & ~(planar ? 0 : 8));
  else if (planar)
    flags |= 8;
  OdGePlane plane;
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  // The normal is written unless it has stopped matching: for a planar spline it must be parallel
  // to the plane's normal, or have been off it when read. For a straight or non-planar one it is
  // written as it is.
  if (!m_fileNormal.isZeroLength() && getPlane(plane, planarity) == eOk &&
      (planarity != OdDb::kPlanar || plane.normal().isParallelTo(m_fileNormal) ||
       (m_fileFlags >= 0 && (m_fileFlags & kNormalOffPlane))))
    pFiler->wrVector3d(210, m_fileNormal);
  pFiler->wrInt16(70, flags);
  pFiler->wrInt16(71, OdInt16(m_degree));
  pFiler->wrInt32(72, OdInt32(m_knots.size()));
  pFiler->wrInt32(73, OdInt32(m_controlPoints.size()));
  pFiler->wrInt32(74, OdInt32(m_fitPoints.size()));
  pFiler->wrDouble(42, m_knotTol);
  pFiler->wrDouble(43, m_controlPtTol);
  pFiler->wrDouble(44, m_fitTol);
  if (!m_fitPoints.isEmpty() || !m_startTangent.isZeroLength() || !m_endTangent.isZeroLength())
  {
    pFiler->wrVector3d(12, m_startTangent);
    pFiler->wrVector3d(13, m_endTangent);
  }
  for (double k : m_knots)
    pFiler->wrDouble(40, k);
  if (m_rational)
    for (double w : m_weights)
      pFiler->wrDouble(41, w);
  for (const OdGePoint3d& p : m_controlPoints)
    pFiler->wrPoint3d(10, p);
  for (const OdGePoint3d& p : m_fitPoints)
    pFiler->wrPoint3d(11, p);
}

OdResult OdDbSpline::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbCurve::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 flags = 0, degree = OdInt16(m_degree);
  double knotTol = m_knotTol, ctrlTol = m_controlPtTol, fitTol = m_fitTol;
  OdGeVector3d startTan, endTan, normal;
  OdGeDoubleArray knots, weights;
  OdGePoint3dArray ctrl, fit;
  // The values are collected in locals and applied after the section has been read. The counts in
  // 72, 73 and 74 are skipped, since the lists give their own lengths.
  res = rdDxfSection(pFiler, OD_T("AcDbSpline"), [&](int code) {
    switch (code)
    {
    case 70: flags = pFiler->rdInt16(); break;
    case 71: degree = pFiler->rdInt16(); break;
    case 42: knotTol = pFiler->rdDouble(); break;
    case 43: ctrlTol = pFiler->rdDouble(); break;
    case 44: fitTol = pFiler->rdDouble(); break;
    case 210: pFiler->rdVector3d(normal); break;
    case 12: pFiler->rdVector3d(startTan); break;
    case 13: pFiler->rdVector3d(endTan); break;
    case 40: knots.append(pFiler->rdDouble()); break;
    case 41: weights.append(pFiler->rdDouble()); break;
    case 10: ctrl.append(pFiler->rdPoint3d()); break;
    case 11: fit.append(pFiler->rdPoint3d()); break;
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  const bool rational = (flags & 4) != 0;
  // The lowest three bits have members of their own. Clearing the sign bit keeps the value at zero
  // or more, so a negative m_fileFlags still means that no file gave any. Flags of 11 leave 8.
  const OdInt16 fileFlags = OdInt16(flags & ~7 & 0x7FFF);
  // A spline given by its fit points alone (other writers leave the control
  // points out): its curve is fitted through them (a dense system of their
  // number, so that number is bounded).
  if (ctrl.isEmpty() && knots.isEmpty() && fit.size() >= 2)
  {
    // The limit applies to files alone, as the matrix grows with the square of the number of
    // points and the work with its cube.
    if (fit.size() > kMaxFitPointsRead)
      return eInvalidInput;
    res = setFitData(fit, degree, fitTol < 0.0 ? 0.0 : fitTol, startTan, endTan);
    if (res == eOk)
      keepFileFields(fileFlags, normal);
    return res;
  }
  if (knots.isEmpty() && degree >= 1 && int(ctrl.size()) > degree)
    knots = clampedUniformKnots(int(ctrl.size()), degree);
  res = setNurbsData(degree, rational, (flags & 1) != 0, (flags & 2) != 0, ctrl, knots, weights, ctrlTol, knotTol);
  if (res != eOk)
    return res;
  // The fit tolerance and tangents stay even without fit points, as the file gave them.
  if (!fit.isEmpty())
  {
    // Set after setNurbsData, which clears the fit data, and without a new fit: the file's control
    // points define the curve.
    m_fitPoints = fit;
    m_fitDegree = degree;
  }
  m_fitTol = fitTol < 0.0 ? 0.0 : fitTol;
  m_startTangent = startTan;
  m_endTangent = endTan;
  keepFileFields(fileFlags, normal);
  return eOk;
}

void OdDbSpline::keepFileFields(OdInt16 flags, const OdGeVector3d& normal)
{
  // Has to run after the control points are set, because the plane compared below is computed from
  // them.
  m_fileFlags = OdInt16(flags & ~kNormalOffPlane);
  m_fileNormal = normal.isZeroLength() ? OdGeVector3d() : normal.normal();
  OdGePlane plane;
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  if (!m_fileNormal.isZeroLength() && getPlane(plane, planarity) == eOk && planarity == OdDb::kPlanar &&
      !plane.normal().isParallelTo(m_fileNormal))
    m_fileFlags = OdInt16(m_fileFlags | kNormalOffPlane);
}

OdResult OdDbSpline::getSpline(OdDbSplinePtr* spline) const
{
  if (!spline)
    return eNullObjectPointer;
  assertReadEnabled();
  *spline = OdDbSpline::cast(clone());
  // The caller receives a separate object, so changing it does not touch this spline.
  return spline->isNull() ? eNotApplicable : eOk;
}
