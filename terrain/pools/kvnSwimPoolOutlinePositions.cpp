// Positions along the pool's outline.
#include "kvnSwimPoolOutlinePositions.h"

#include "kvnOCTools.h"
#include "kvnSiteCurveLength.h"
#include "kvnSiteTerrainEdge.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>

namespace {

// The curve length from the first parameter to u; false when it cannot be measured.
bool lengthTo(const opencascade::handle<Geom_BSplineCurve>& curve, double u, double& length)
{
  // The result is assigned after the measurement returns, so a throw leaves length as it was.
  // toLengths passes the same variable as input and output and so keeps a position that cannot be
  // measured.
  try
  {
    GeomAdaptor_Curve adaptor(curve);
    length = GCPnts_AbscissaPoint::Length(adaptor, curve->FirstParameter(), u);
    return true;
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
}

// The inverse of lengthTo: the parameter that lies at a given length from the outline's start.
bool paramAt(const opencascade::handle<Geom_BSplineCurve>& curve, double length, double& u)
{
  // A null curve makes no adaptor.
  try
  {
    return kvnParameterAtLength(GeomAdaptor_Curve(curve), length, u);
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
}

// Evaluates the curve at u, hands the point back through the reference, and measures the angle
// from it towards a second point 10 units along the tangent. A derivative of (3, 4, 0) becomes
// (0.6, 0.8, 0), so the second point lies (6, 8, 0) away.
double tangentAngle(const opencascade::handle<Geom_BSplineCurve>& curve, double u, gp_Pnt& point)
{
  gp_Vec tangent;
  curve->D1(u, point, tangent);
  // Normalizing a zero vector throws, so a vanishing derivative is used as it is.
  if (tangent.Magnitude() > 1e-12)
    tangent.Normalize();
  return kvnOCTools::calcAbsAngle(point, point.Translated(tangent * 10.0));
}


// Each position of the edges, with whether it is relative to the outline's
// first parameter u0.
template <class F>
void forEachPosition(const opencascade::handle<Geom_BSplineCurve>& curve, OdArray<SSwimPoolEdge>& edges, F f)
{
  // FirstParameter below dereferences the handle outside any try block, so the null case has to
  // leave here, with the edges unchanged.
  if (curve.IsNull())
    return;
  const double u0 = curve->FirstParameter();
  // The value arrives by reference, so whatever f assigns goes straight into the edge record.
  for (SSwimPoolEdge& e : edges)
    kvnForEdgeCurveValues(e, [&](double& v, bool relative) { f(v, relative, u0); });
}

} // namespace

// Both kinds of position end up as lengths from the outline's start. With u0 = 2, a relative 3 and
// an absolute 5 both measure up to parameter 5.
void kvnSwimPoolOutlinePositions::toLengths(OdArray<SSwimPoolEdge>& edges) const
{
  const opencascade::handle<Geom_BSplineCurve>& curve = m_outline;
  forEachPosition(curve, edges,
                  [&](double& v, bool relative, double u0) { lengthTo(curve, relative ? u0 + v : v, v); });
}

// Mirrors toLengths: the parameter found is absolute, so u0 is taken off again for relative
// positions. With u0 = 2, a found parameter of 5 is stored as 3 if relative, else as 5.
void kvnSwimPoolOutlinePositions::fromLengths(OdArray<SSwimPoolEdge>& edges) const
{
  const opencascade::handle<Geom_BSplineCurve>& curve = m_outline;
  forEachPosition(curve, edges, [&](double& v, bool relative, double u0) {
    double u = 0.0;
    if (paramAt(curve, v, u))
      v = relative ? u - u0 : u;
  });
}

bool kvnSwimPoolOutlinePositions::pointAtLength(double length, OdGePoint3d& point, double& angle, double& param) const
{
  angle = param = 0.0;
  const opencascade::handle<Geom_BSplineCurve>& curve = m_outline;
  double total = 0.0;
  if (curve.IsNull() || !lengthTo(curve, curve->LastParameter(), total))
    return false;
  double u = 0.0;
  // On an outline 12 long, a length of -3 gives the start and 15 gives the end.
  if (!paramAt(curve, std::min(std::max(length, 0.0), total), u))
    return false;
  gp_Pnt p;
  angle = tangentAngle(curve, u, p);
  param = u;
  point = kvnOCTools::ocPtConv(p);
  return true;
}

// The point is both the query and the result; it is overwritten last, so a false return leaves the
// caller's point alone.
bool kvnSwimPoolOutlinePositions::closestPoint(OdGePoint3d& point, double& angle, double& length, double& param) const
{
  angle = length = param = 0.0;
  const opencascade::handle<Geom_BSplineCurve>& curve = m_outline;
  if (curve.IsNull())
    return false;
  try
  {
    GeomAPI_ProjectPointOnCurve projection(kvnOCTools::ocPtConv(point), curve, curve->FirstParameter(),
                                           curve->LastParameter());
    // The search can end without a solution, and the nearest-solution queries below need at least
    // one.
    if (projection.NbPoints() < 1)
      return false;
    const double u = projection.LowerDistanceParameter();
    double l = 0.0;
    // Measured into a local before the other outputs are set, so a failure here returns them all
    // as zero.
    if (!lengthTo(curve, u, l))
      return false;
    gp_Pnt p;
    angle = tangentAngle(curve, u, p);
    param = u;
    length = l;
    point = kvnOCTools::ocPtConv(projection.NearestPoint());
    return true;
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
}
