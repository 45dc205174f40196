/*
 * Maps points on generated faces to texture coordinates by plain geometry: a plane, rescaled face
 * parameters, an unrolled cylinder, a sphere, or a line or arc with an optional section profile.
 * Constructors and setters prepare the data, such as line equations and the flattened profile, and
 * getUVTexture then only reads it. Because uv is both input and output, the cylinder and the
 * profile branch must look at the incoming uv.X before writing the result. The setters of the
 * linear space change fields that getUVTexture reads, so they must not run while other threads are
 * mapping points.
 */
#include "kvnTextureSpace.h"

#include "kvnOCTools.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>

namespace
{
  const double k2Pi = 6.28318530717958647692;
  const double kPi = 3.14159265358979323846;

  // Coordinates of the point in the plane's own frame, from its origin.
  gp_Pnt2d inPlane(const gp_Pln& plane, const gp_Pnt& p)
  {
    double u = 0.0, v = 0.0;
    ElSLib::Parameters(plane, p, u, v);
    return gp_Pnt2d(u, v);
  }
}

kvnTextureSpacePlanar::kvnTextureSpacePlanar() : m_identity(true)
{
}

kvnTextureSpacePlanar::kvnTextureSpacePlanar(const gp_Pnt& origin, const gp_Pnt& target)
  : m_origin(origin), m_target(target), m_axis(origin, target), m_plane(origin, gp_Dir(m_axis))
{
}

bool kvnTextureSpacePlanar::getUVTexture(const kvnFaceObject&, const gp_Pnt& point, gp_Pnt2d& uv) const
{
  uv = m_identity ? gp_Pnt2d(point.X(), point.Y()) : inPlane(m_plane, point);
  return true;
}

// A size within 1e-10 of zero leaves its scale at 1.0 instead of dividing by it. A size of 2 with
// a length of 500 gives a scale of 250.
kvnTextureSpaceNormalized::kvnTextureSpaceNormalized(double sizeU, double sizeV, double lengthU, double lengthV,
  double offsetU, double offsetV, bool swapUV)
  : m_scaleU(std::fabs(sizeU) > 1e-10 ? lengthU / sizeU : 1.0), m_scaleV(std::fabs(sizeV) > 1e-10 ? lengthV / sizeV : 1.0),
    m_offsetU(offsetU), m_offsetV(offsetV), m_swapUV(swapUV)
{
}

kvnTextureSpaceNormalized::kvnTextureSpaceNormalized(double offsetU, double offsetV, bool swapUV)
  : m_offsetU(offsetU), m_offsetV(offsetV), m_swapUV(swapUV)
{
}

kvnTextureSpaceNormalized::kvnTextureSpaceNormalized(bool swapUV) : m_swapUV(swapUV)
{
}

bool kvnTextureSpaceNormalized::getUVTexture(const kvnFaceObject&, const gp_Pnt&, gp_Pnt2d& uv) const
{
  const double u = m_scaleU * uv.X() + m_offsetU, v = m_scaleV * uv.Y() + m_offsetV;
  // Offsets are added before the swap, so m_offsetU stays with the incoming u even when that value
  // ends up as v. With scales of 1, an offset of (1, 0) and swapping on, (0.5, 0.25) becomes
  // (0.25, 1.5).
  uv = m_swapUV ? gp_Pnt2d(v, u) : gp_Pnt2d(u, v);
  return true;
}

kvnTextureSpaceFromCylinder::kvnTextureSpaceFromCylinder(const gp_Pnt& axisStart, const gp_Pnt& axisEnd,
  double radius)
  : m_axisStart(axisStart), m_axisEnd(axisEnd), m_radius(radius), m_axis(axisStart, axisEnd),
    m_plane(axisStart, gp_Dir(m_axis))
{
}

bool kvnTextureSpaceFromCylinder::getUVTexture(const kvnFaceObject&, const gp_Pnt& point, gp_Pnt2d& uv) const
{
  const gp_Pnt2d a = inPlane(m_plane, point);
  const double d = a.Distance(gp_Pnt2d(0.0, 0.0));
  double g = 0.0;
  // Within 0.001 of the axis the angle means nothing, so g stays 0 and the point is handled like
  // one on the seam.
  if (d > 0.001)
    g = kvnOCTools::NormalizzeAng0_2PI(kvnOCTools::calcAbsAngle(gp_Pnt2d(0.0, 0.0), a));
  const double r = std::fabs(m_radius) <= 1e-10 ? d : m_radius;
  // Nodes on the seam take the side their own surface parameter names.
  if (std::fabs(g) <= 1e-10 || std::fabs(g - k2Pi) < 1e-4)
    g = std::fabs(uv.X()) > 1e-10 ? k2Pi : 0.0;
  // The incoming uv.X has to be read before uv is overwritten below. With a radius of 2, a seam
  // node gets u = 0 when its own parameter is 0, and about 12.566 otherwise.
  const double v = std::fabs(gp_Vec(m_axisStart, point).Dot(gp_Vec(m_axis).Normalized()));
  uv = gp_Pnt2d(r * g, v);
  return true;
}

kvnTextureSpaceFromSphere::kvnTextureSpaceFromSphere(const gp_Pnt& center, double radius)
  : m_center(center), m_radius(radius)
{
}

bool kvnTextureSpaceFromSphere::getUVTexture(const kvnFaceObject&, const gp_Pnt& point, gp_Pnt2d& uv) const
{
  const gp_Vec d(m_center, point);
  // Points beyond the sphere's height range are held at its poles, so the
  // latitude is never NaN.
  double ratio = m_radius != 0.0 ? d.Y() / m_radius : 0.0;
  // A quotient that overflows or is NaN counts as the equator; the clamp alone would send it to a
  // pole.
  if (!std::isfinite(ratio))
    ratio = 0.0;
  ratio = std::min(1.0, std::max(-1.0, ratio));
  // From the centre, +Z gives u = 0.5 and +X gives 0.75, while the +Y pole gives v = 0 and the -Y
  // pole v = 1.
  uv = gp_Pnt2d(std::atan2(d.X(), d.Z()) / k2Pi + 0.5, 0.5 - std::asin(ratio) / kPi);
  return true;
}

kvnTextureSpaceLinear::kvnTextureSpaceLinear(const TopoDS_Wire& profile)
{
  createCurve(profile);
}

kvnTextureSpaceLinear::kvnTextureSpaceLinear(const gp_Pnt& lineStart, const gp_Pnt& lineEnd, double vStart,
  const TopoDS_Wire& profile)
{
  setLine(lineStart, lineEnd, vStart);
  createCurve(profile);
}

kvnTextureSpaceLinear::kvnTextureSpaceLinear(const gp_Pnt& lineStart, const gp_Pnt& lineEnd, double vStart,
  bool heightAsU)
  : m_heightAsU(heightAsU)
{
  setLine(lineStart, lineEnd, vStart);
}

// Stores the plan line as A*x + B*y + C with a unit normal, so the expression is the signed
// distance, positive to the left of the direction of travel. From (0, 0) to (10, 0) it gives A =
// 0, B = 1, C = 0, and the point (3, 2) yields 2. When both ends coincide in plan, the
// coefficients are zero and so is the distance.
void kvnTextureSpaceLinear::setLine(const gp_Pnt& lineStart, const gp_Pnt& lineEnd, double vStart)
{
  m_lineStart = lineStart;
  m_lineEnd = lineEnd;
  m_vStart = vStart;
  const double l = std::hypot(lineEnd.X() - lineStart.X(), lineEnd.Y() - lineStart.Y());
  if (l != 0.0)
  {
    m_lineA = (lineStart.Y() - lineEnd.Y()) / l;
    m_lineB = (lineEnd.X() - lineStart.X()) / l;
    m_lineC = -(m_lineA * lineStart.X() + m_lineB * lineStart.Y());
  }
  else
    m_lineA = m_lineB = m_lineC = 0.0;
}

// Arc mode still uses the line's start point for the reference radius and the start angle, so
// setLine matters here too. The mode stays on until resetArcCenter.
void kvnTextureSpaceLinear::setArcCenter(const gp_Pnt& center, double radius, bool clockwise)
{
  m_arcCenter = center;
  m_arcRadius = radius;
  m_clockwise = clockwise;
  m_arcMode = true;
}

void kvnTextureSpaceLinear::createCurve(const TopoDS_Wire& profile)
{
  const TopoDS_Wire w = kvnOCTools::ocApproximateWireFromWire(profile, 0.01, 1e-5);
  const opencascade::handle<Geom_BSplineCurve> c = kvnOCTools::CreateBSplineFromLinearWire(w, false, 1.0);
  if (c.IsNull())
    throw Standard_Failure("kvnTextureSpaceLinear: the profile has no edges");
  const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(c).Edge();
  // getUVTexture measures its query points in this same plane; a different frame there would break
  // the match with the flattened profile.
  m_profilePlane = gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0));
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(m_profilePlane).Face();
  double f = 0.0, l = 0.0;
  m_profile = BRep_Tool::CurveOnSurface(edge, face, f, l);
  if (m_profile.IsNull())
    throw Standard_Failure("kvnTextureSpaceLinear: the profile does not lie in its plane");
  Geom2dAdaptor_Curve adaptor(m_profile, m_profile->FirstParameter(), m_profile->LastParameter());
  m_profileLength = GCPnts_AbscissaPoint::Length(adaptor, m_profile->FirstParameter(), m_profile->LastParameter());
  m_profileStations = kvnCurveStations<Geom2d_Curve>(m_profile);
}

bool kvnTextureSpaceLinear::getUVTexture(const kvnFaceObject&, const gp_Pnt& point, gp_Pnt2d& uv) const
{
  const double x = point.X(), y = point.Y();
  // Foot of the perpendicular from the point to the infinite plan line.
  const double fx = m_lineB * (m_lineB * x - m_lineA * y) - m_lineA * m_lineC;
  const double fy = m_lineA * (m_lineA * y - m_lineB * x) - m_lineB * m_lineC;
  const double len = std::hypot(m_lineEnd.X() - m_lineStart.X(), m_lineEnd.Y() - m_lineStart.Y());
  const double s = std::hypot(fx - m_lineStart.X(), fy - m_lineStart.Y());
  // Height of the sloping line at the foot, so the profile is measured from the line and not from
  // zero. Rising from 0 to 2 over a length of 10, it is 1 at the middle.
  const double zref =
    std::fabs(len) > 0.001 ? m_lineStart.Z() + (m_lineEnd.Z() - m_lineStart.Z()) * s / len : m_lineStart.Z();
  const double signedOffset = m_lineA * x + m_lineB * y + m_lineC;
  double b = signedOffset;
  if (m_arcMode)
  {
    const double rp = std::hypot(x - m_arcCenter.X(), y - m_arcCenter.Y());
    const double r1 = std::hypot(m_lineStart.X() - m_arcCenter.X(), m_lineStart.Y() - m_arcCenter.Y());
    // Positive inside the start circle when counterclockwise and outside it when clockwise, which
    // is the left of travel, as for a straight line.
    b = m_clockwise ? rp - r1 : r1 - rp;
  }
  double u = 0.0;
  if (!m_profile.IsNull())
  {
    // The plain offset stands if the profile offers no nearest place or the kernel throws.
    u = b;
    try
    {
      const gp_Pnt2d q = inPlane(m_profilePlane, gp_Pnt(b, 0.0, point.Z() - zref));
      double t = 0.0, dist = 0.0;
      if (m_profileStations.nearest(q, t, dist))
      {
        u = m_profileStations.lengthAt(t);
        // Near either end of the profile the incoming uv.X picks the end: nonzero means the full
        // length, zero means 0.
        if (std::fabs(u) <= 0.001 || std::fabs(u - m_profileLength) < 0.001)
          u = std::fabs(uv.X()) > 1e-10 ? m_profileLength : 0.0;
      }
    }
    catch (const Standard_Failure&)
    {
      u = b;
    }
  }
  else
    u = m_heightAsU ? point.Z() : signedOffset;
  double v = 0.0;
  if (m_arcMode)
  {
    // At the start point the directions to and from the centre are opposite, so e is half a turn
    // and v equals m_vStart. A quarter turn from there at radius 4 shifts v by about 6.28.
    const double d = kvnOCTools::calcAbsAngle(m_lineStart, m_arcCenter);
    const double e = kvnOCTools::normalizzeDevAng0_2PI(kvnOCTools::calcAbsAngle(m_arcCenter, point) - d);
    v = m_vStart - (kPi - std::fabs(e)) * m_arcRadius;
  }
  else
  {
    double t = 0.0;
    // Signed distance of the foot from the start, negative before it. With m_vStart = 5 and a foot
    // 3 along, v is 8.
    if (len > 0.0)
      t = ((fx - m_lineStart.X()) * (m_lineEnd.X() - m_lineStart.X()) + (fy - m_lineStart.Y()) * (m_lineEnd.Y() - m_lineStart.Y())) / len;
    v = m_vStart + t;
  }
  uv = gp_Pnt2d(u, v);
  return true;
}
