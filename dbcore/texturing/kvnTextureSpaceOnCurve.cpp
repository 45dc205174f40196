/*
 * Maps points to arc lengths along curves. The constructors do the costly work once: they copy or
 * rebuild curves, flatten them into a plane, measure them and build stations. After that
 * getUVTexture finds the nearest place on a curve, turns its parameter into a length and pairs it
 * with a height, a distance or a second length. On closed curves and sections, a node near the
 * seam could take either end, so the centre of its face decides. Kernel failures during mapping
 * become a false result, while those raised in a constructor reach the caller.
 */
#include "kvnTextureSpaceOnCurve.h"

#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnOCWireBuilding.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Standard_Failure.hxx>
#include <Standard_NullObject.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
  // Integrates from the curve's first parameter on each call, for the spaces that keep no
  // stations.
  double lengthTo(const opencascade::handle<Geom_Curve>& c, double t)
  {
    GeomAdaptor_Curve a(c, c->FirstParameter(), c->LastParameter());
    return GCPnts_AbscissaPoint::Length(a, c->FirstParameter(), t);
  }

  // Arc length from the start to the first knot beyond it, used to tell whether a face centre lies
  // at the beginning of a closed curve. Knots at or before the first parameter are skipped: with
  // knots 0, 2, 5 and a start at 0, the span runs from 0 to 2. A null curve gives 1.0.
  double firstSpan(const opencascade::handle<Geom_BSplineCurve>& c, double minimum)
  {
    if (c.IsNull() || c->NbKnots() < 2)
      return 1.0;
    double second = c->FirstParameter();
    for (int i = 1; i <= c->NbKnots() && !(second > c->FirstParameter()); ++i)
      second = c->Knot(i);
    GeomAdaptor_Curve a(c);
    return std::max(minimum, GCPnts_AbscissaPoint::Length(a, c->FirstParameter(), second));
  }

  opencascade::handle<Geom2d_Curve> inPlane(const opencascade::handle<Geom_Curve>& curve, const gp_Pln& plane)
  {
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(plane).Face();
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(curve).Edge();
    double f = 0.0, l = 0.0;
    opencascade::handle<Geom2d_Curve> c = BRep_Tool::CurveOnSurface(edge, face, f, l);
    // The constructors do not catch this, so a curve that cannot be expressed in the plane stops
    // the space from being built.
    if (c.IsNull())
      throw Standard_NullObject("the curve has no form in the plane");
    return c;
  }

  gp_Pnt2d flat(const gp_Pnt& p) { return gp_Pnt2d(p.X(), p.Y()); }
}

kvnTextureSpaceOnCurve::kvnTextureSpaceOnCurve(const opencascade::handle<Geom_BSplineCurve>& curve, double offset,
  bool heightAsV)
  : m_plane(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), m_heightAsV(heightAsV), m_offset(offset)
{
  // Extension below works on this copy, so the caller's curve keeps its shape. Closedness is noted
  // first, because only open curves are extended.
  m_curve = opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy());
  const bool closed = m_curve->IsClosed();
  if (!closed)
  {
    opencascade::handle<Geom_BoundedCurve> bounded = m_curve;
    // Lengths count from the extended start, so on a level curve without offset the original start
    // reads about 0.1, not 0.
    kvnOCTools::extendCurve(bounded, 0.1, 0.1);
    m_curve = opencascade::handle<Geom_BSplineCurve>::DownCast(bounded);
  }
  opencascade::handle<Geom_Curve> texture;
  if (heightAsV && std::fabs(offset) > 0.001)
  {
    opencascade::handle<Geom_BSplineCurve> level = opencascade::handle<Geom_BSplineCurve>::DownCast(m_curve->Copy());
    // Setting the poles to Z = 0 flattens the whole curve, since its points are weighted averages
    // of its poles. It is done on a second copy because m_curve must keep its heights.
    for (int i = 1; i <= level->NbPoles(); ++i)
    {
      gp_Pnt p = level->Pole(i);
      p.SetZ(0.0);
      level->SetPole(i, p);
    }
    TopoDS_Wire w = kvnOCTools::ocApproximateWireFromBSplineEx(level, 0.6);
    // The kernel's offset of a closed outline, made side by side where it
    // has every side and does not cross itself.
    TopoDS_Wire mitred;
    if (closed && kvnOCWireBuilding::mitredOffset(w, -offset, mitred))
      texture = kvnOCTools::CreateBSplineFromLinearWire(mitred, false, 1.0);
    else
    {
      BRepOffsetAPI_MakeOffset maker(w, GeomAbs_Intersection, !closed);
      // Closed outlines take the offset with the opposite sign to open ones, here and in the
      // mitred attempt above.
      maker.Perform(closed ? -offset : offset, 0.0);
      if (maker.IsDone())
      {
        // Only a single wire replaces w. For another kind of shape, w is still the flattened
        // outline and the texture follows that.
        if (maker.Shape().ShapeType() == TopAbs_WIRE)
        {
          TopoDS_Wire result = TopoDS::Wire(maker.Shape());
          w = kvnOCTools::ocForceWireSameDirection(w, result);
        }
        texture = kvnOCTools::CreateBSplineFromLinearWire(w, false, 1.0);
      }
    }
  }
  // Reached with no offset to apply or when the offset failed; lengths then follow the curve
  // itself.
  if (texture.IsNull())
    texture = m_curve;
  m_planCurve = inPlane(texture, m_plane);
  Geom2dAdaptor_Curve a(m_planCurve, m_planCurve->FirstParameter(), m_planCurve->LastParameter());
  m_planLength = GCPnts_AbscissaPoint::Length(a);
  m_planStations = kvnCurveStations<Geom2d_Curve>(m_planCurve);
  m_firstSpanLength = firstSpan(m_curve, 0.0);
  // Turns a distance of 0.03 along the curve into a parameter step. A range of 0 to 1 over a
  // length of 300 gives 0.0001. A curve of no length gets 0, and the strict comparisons in
  // getUVTexture then leave the seam step out.
  m_seamTolerance =
    m_planLength > 0.0 ? std::fabs(m_planCurve->LastParameter() - m_planCurve->FirstParameter()) * 0.03 / m_planLength
                       : 0.0;
}

bool kvnTextureSpaceOnCurve::getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const
{
  try
  {
    double first = m_planCurve->FirstParameter(), last = m_planCurve->LastParameter();
    // A range of 0 to 0 means none was given. An offset can make the plan curve a rebuilt one with
    // parameters of its own, so the record's range is used only without an offset.
    if ((std::fabs(record.rangeStart) > 1e-6 || std::fabs(record.rangeEnd) > 1e-6) && std::fabs(m_offset) < 1e-4)
    {
      first = record.rangeStart;
      last = record.rangeEnd;
    }
    double t = 0.0, dist = 0.0;
    if (!m_planStations.nearest(flat(point), first, last, t, dist))
      return false;
    const double f = m_planCurve->FirstParameter(), l = m_planCurve->LastParameter();
    // A record without a face has no centre to follow: its node keeps its own side.
    if (m_planCurve->IsClosed() && !record.face.IsNull()
      && (m_seamTolerance > std::fabs(t - f) || m_seamTolerance > std::fabs(t - l)))
    {
      gp_Pnt centre;
      kvnOCTextureManager::getCenterOfFace(record.face, centre);
      double tc = 0.0, dc = 0.0;
      if (!m_planStations.nearest(flat(centre), first, last, tc, dc))
        return false;
      const double s = m_planStations.lengthAt(tc);
      // With a length of 100 and a first span of 10, a centre at 4 puts the node at the start, u =
      // 0, and a centre at 96 puts it at the end, u = 100. Without this, one face could have nodes
      // at both ends and its texture would be squeezed across the whole length.
      t = m_firstSpanLength > std::fabs(s) ? f : l;
    }
    // Written only once the lookups have succeeded, so the early false returns leave uv as it came
    // in.
    uv.SetCoord(m_planStations.lengthAt(t), m_heightAsV ? point.Z() : dist);
    return true;
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
}

kvnTextureSpaceOnCurve3d::kvnTextureSpaceOnCurve3d(const opencascade::handle<Geom_BSplineCurve>& curve, bool alongU)
  : m_curve(opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy())), m_alongU(alongU)
{
}

bool kvnTextureSpaceOnCurve3d::getUVTexture(const kvnFaceObject&, const gp_Pnt& point, gp_Pnt2d& uv) const
{
  try
  {
    GeomAPI_ProjectPointOnCurve projection(point, m_curve);
    // The projection looks for perpendicular feet, so a point beyond the end of an open curve may
    // have none.
    if (projection.NbPoints() < 1)
      return false;
    const double a = lengthTo(m_curve, projection.LowerDistanceParameter());
    const gp_Pnt n = projection.NearestPoint();
    // Height is left out: a point 3 to the side of its nearest place and 5 above it gives 3.
    const double e = std::hypot(point.X() - n.X(), point.Y() - n.Y());
    uv = m_alongU ? gp_Pnt2d(a, e) : gp_Pnt2d(e, a);
    return true;
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
}

// The curves are shared with the caller, not copied, and their lengths are measured once. Changing
// a curve afterwards would make the reversed lengths wrong.
kvnTextureSpaceOnDoubleCurve3d::kvnTextureSpaceOnDoubleCurve3d(const opencascade::handle<Geom_BSplineCurve>& curveU,
  const opencascade::handle<Geom_BSplineCurve>& curveV, bool forwardU, bool forwardV)
  : m_curveU(curveU), m_curveV(curveV), m_forwardU(forwardU), m_forwardV(forwardV)
{
  GeomAdaptor_Curve u(m_curveU), v(m_curveV);
  m_lengthU = GCPnts_AbscissaPoint::Length(u);
  m_lengthV = GCPnts_AbscissaPoint::Length(v);
}

bool kvnTextureSpaceOnDoubleCurve3d::getUVTexture(const kvnFaceObject&, const gp_Pnt& point, gp_Pnt2d& uv) const
{
  try
  {
    GeomAPI_ProjectPointOnCurve pu(point, m_curveU), pv(point, m_curveV);
    // Both curves must offer a foot; one alone gives no result.
    if (pu.NbPoints() < 1 || pv.NbPoints() < 1)
      return false;
    double a = lengthTo(m_curveU, pu.LowerDistanceParameter());
    double b = lengthTo(m_curveV, pv.LowerDistanceParameter());
    // Counting from the far end: at 12 along a curve of length 50, the result is 38.
    if (!m_forwardU)
      a = m_lengthU - a;
    if (!m_forwardV)
      b = m_lengthV - b;
    uv.SetCoord(a, b);
    return true;
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
}

kvnTextureSpaceOnPartialCurve::kvnTextureSpaceOnPartialCurve(const opencascade::handle<Geom_BoundedCurve>& path)
  : m_path(opencascade::handle<Geom_BoundedCurve>::DownCast(path->Copy()))
{
  Init();
}

// The scale enlarges the section here and the query points in probe, so the two must use the same
// value. With a null section the scale goes unused and v is the plain distance. The last argument
// has no effect.
kvnTextureSpaceOnPartialCurve::kvnTextureSpaceOnPartialCurve(const opencascade::handle<Geom_BoundedCurve>& path,
  const TopoDS_Wire& section, bool)
  : m_path(opencascade::handle<Geom_BoundedCurve>::DownCast(path->Copy())), m_scale(10.0)
{
  if (!section.IsNull())
  {
    m_section = kvnOCTools::CreateBSplineFromLinearWire(section, false, m_scale);
    // Points from probe have X = 0 and therefore lie in this plane.
    m_sectionPlane = gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0));
    m_sectionCurve = inPlane(m_section, m_sectionPlane);
    Geom2dAdaptor_Curve a(m_sectionCurve, m_sectionCurve->FirstParameter(), m_sectionCurve->LastParameter());
    m_sectionLength = GCPnts_AbscissaPoint::Length(a);
    m_sectionStations = kvnCurveStations<Geom2d_Curve>(m_sectionCurve);
    m_sectionFirstSpan = firstSpan(m_section, 0.001);
    m_sectionSeamTolerance = m_sectionLength > 0.0
      ? std::fabs(m_sectionCurve->LastParameter() - m_sectionCurve->FirstParameter()) * 0.03 / m_sectionLength
      : 0.0;
  }
  Init();
}

// Needs m_path to be set, so the constructors call it last. It replaces the stations and must not
// run while points are being mapped.
void kvnTextureSpaceOnPartialCurve::Init()
{
  m_plane = gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  // The flattened curve is not kept; the call makes construction fail for a path with no form in
  // plan.
  inPlane(m_path, m_plane);
  m_pathStations = kvnCurveStations<Geom_Curve>(m_path);
}

// Tells the side of the line from a to b on which q lies: 1 to the left, -1 to the right, 0 on it
// or when a and b coincide. From (0, 0) to (10, 0), the point (3, 2) gives 1.
double kvnTextureSpaceOnPartialCurve::CalcPointPosition(const gp_Pnt2d& a, const gp_Pnt2d& b, const gp_Pnt2d& q) const
{
  const gp_Vec2d d(a, b);
  if (d.Magnitude() <= gp::Resolution())
    return 0.0;
  const gp_Vec2d n(-d.Y() / d.Magnitude(), d.X() / d.Magnitude());
  const double s = gp_Vec2d(q.XY()).Dot(n) - gp_Vec2d(a.XY()).Dot(n);
  return s > 0.0 ? 1.0 : (s < 0.0 ? -1.0 : 0.0);
}

// Moves a point into the section's frame: signed distance across the path as Y, height above it as
// Z, both scaled. At a scale of 10, a point 0.5 to the left and 0.2 above becomes (0, 5, 2).
gp_Pnt kvnTextureSpaceOnPartialCurve::probe(const gp_Pnt& point, const gp_Pnt& onPath, double t) const
{
  gp_Pnt p;
  gp_Vec d;
  m_path->D1(t, p, d);
  // Only the direction matters, so the step length is arbitrary. Where the path has no tangent or
  // runs vertically, the side is 0 and so is the distance across.
  const gp_Pnt ahead = d.Magnitude() > gp::Resolution() ? onPath.Translated(d.Normalized() * 10.0) : onPath;
  const double side = CalcPointPosition(flat(onPath), flat(ahead), flat(point));
  const double across = flat(point).Distance(flat(onPath));
  return gp_Pnt(0.0, across * m_scale * side, (point.Z() - onPath.Z()) * m_scale);
}

bool kvnTextureSpaceOnPartialCurve::getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const
{
  try
  {
    double t = 0.0, dist = 0.0;
    if (!m_pathStations.nearest(point, t, dist))
      return false;
    const gp_Pnt n = m_path->Value(t);
    uv.SetX(m_pathStations.lengthAt(t));
    if (m_section.IsNull())
    {
      uv.SetY(dist);
      return true;
    }
    double length = 0.0;
    // The lookup runs first and fills length before the division. A place 25 along a section of
    // 100 gives 0.25; if the lookup fails or the section has no length, the point's height is
    // used.
    uv.SetY(getSectionUTexture(record, probe(point, n, t), length) && m_sectionLength > 0.0 ? length / m_sectionLength
                                                                                           : point.Z());
    return true;
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
}

bool kvnTextureSpaceOnPartialCurve::getSectionUTexture(const kvnFaceObject& record, const gp_Pnt& sectionPoint,
  double& length) const
{
  try
  {
    const double f = m_sectionCurve->FirstParameter(), l = m_sectionCurve->LastParameter();
    auto onSection = [&](const gp_Pnt& s) {
      double u = 0.0, v = 0.0, t = 0.0, dist = 0.0;
      ElSLib::Parameters(m_sectionPlane, s, u, v);
      // The throw leaves through the enclosing try, so a miss for the node or for the face centre
      // ends as false.
      if (!m_sectionStations.nearest(gp_Pnt2d(u, v), t, dist))
        throw Standard_Failure("the point has no place on the section");
      return t;
    };
    double e = onSection(sectionPoint);
    if (m_sectionCurve->IsClosed() && !record.face.IsNull()
      && (m_sectionSeamTolerance > std::fabs(e - f) || m_sectionSeamTolerance > std::fabs(e - l)))
    {
      gp_Pnt centre;
      kvnOCTextureManager::getCenterOfFace(record.face, centre);
      double tc = 0.0, dc = 0.0;
      // The centre needs its own nearest place on the path, since its across and up directions
      // there can differ from the node's.
      if (!m_pathStations.nearest(centre, tc, dc))
        return false;
      const double s = m_sectionStations.lengthAt(onSection(probe(centre, m_path->Value(tc), tc)));
      e = m_sectionFirstSpan > std::fabs(s) ? f : l;
    }
    length = m_sectionStations.lengthAt(e);
    return true;
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
}
