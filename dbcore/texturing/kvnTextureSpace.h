#ifndef KVN_TEXTURE_SPACE_H
#define KVN_TEXTURE_SPACE_H

// Texture spaces: each turns a point on a generated face into texture
// coordinates. On entry uv holds the point's own surface parameters (or 0, 0);
// the space reads it where said and overwrites it. getUVTexture writes no
// field, so one space serves several meshing threads at once.
#include "kvnCurveStations.h"
#include "kvnTexturedFaces.h"

#include <Geom2d_Curve.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>

class kvnTextureSpace
{
public:
  virtual bool getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const = 0;
  virtual TopoDS_Shape getShape() const { return m_shape; }

protected:
  kvnTextureSpace() = default;
  kvnTextureSpace(const kvnTextureSpace&) = default;
  kvnTextureSpace(kvnTextureSpace&&) = default;
  kvnTextureSpace& operator=(const kvnTextureSpace&) = default;
  kvnTextureSpace& operator=(kvnTextureSpace&&) = default;
  // Spaces are owned through std::shared_ptr of their own (final) class.
  ~kvnTextureSpace() = default;

  TopoDS_Shape m_shape;
};

// Projection onto the plane through origin normal to target - origin, or
// the point's plain x and y (the default space). Coinciding points raise
// Standard_ConstructionError.
class kvnTextureSpacePlanar final : public kvnTextureSpace
{
public:
  kvnTextureSpacePlanar();
  kvnTextureSpacePlanar(const gp_Pnt& origin, const gp_Pnt& target);
  bool getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const override;

private:
  gp_Pnt m_origin, m_target;
  gp_Vec m_axis;
  gp_Pln m_plane;
  bool m_identity = false;
};

// The face's own parameters scaled, shifted and optionally swapped.
class kvnTextureSpaceNormalized final : public kvnTextureSpace
{
public:
  kvnTextureSpaceNormalized(double sizeU, double sizeV, double lengthU, double lengthV, double offsetU,
    double offsetV, bool swapUV);
  kvnTextureSpaceNormalized(double offsetU, double offsetV, bool swapUV);
  explicit kvnTextureSpaceNormalized(bool swapUV);
  bool getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const override;

private:
  double m_scaleU = 1.0, m_scaleV = 1.0, m_offsetU = 0.0, m_offsetV = 0.0;
  bool m_swapUV = false;
};

// Unrolled cylinder: u the arc length around the axis (radius 0: each
// point's own distance), v the unsigned height above axisStart.
class kvnTextureSpaceFromCylinder final : public kvnTextureSpace
{
public:
  kvnTextureSpaceFromCylinder(const gp_Pnt& axisStart, const gp_Pnt& axisEnd, double radius);
  bool getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const override;

private:
  gp_Pnt m_axisStart, m_axisEnd;
  double m_radius = 0.0;
  gp_Vec m_axis;
  gp_Pln m_plane;
};

// Longitude about the Y axis and latitude, both from 0 to 1.
class kvnTextureSpaceFromSphere final : public kvnTextureSpace
{
public:
  kvnTextureSpaceFromSphere(const gp_Pnt& center, double radius);
  bool getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const override;

private:
  gp_Pnt m_center;
  double m_radius = 0.0;
};

// Along a straight segment or a circular arc in plan (v), across an
// optional section profile drawn in the XZ plane (u).
class kvnTextureSpaceLinear final : public kvnTextureSpace
{
public:
  explicit kvnTextureSpaceLinear(const TopoDS_Wire& profile);
  kvnTextureSpaceLinear(const gp_Pnt& lineStart, const gp_Pnt& lineEnd, double vStart, const TopoDS_Wire& profile);
  kvnTextureSpaceLinear(const gp_Pnt& lineStart, const gp_Pnt& lineEnd, double vStart, bool heightAsU);

  void setLine(const gp_Pnt& lineStart, const gp_Pnt& lineEnd, double vStart);
  void setArcCenter(const gp_Pnt& center, double radius, bool clockwise);
  void resetArcCenter() { m_arcMode = false; }
  bool getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const override;

private:
  void createCurve(const TopoDS_Wire& profile);

  gp_Pnt m_lineStart, m_lineEnd, m_arcCenter;
  bool m_arcMode = false;
  double m_vStart = 0.0;
  bool m_heightAsU = false;
  double m_lineA = 0.0, m_lineB = 0.0, m_lineC = 0.0;
  double m_profileLength = 0.0;
  double m_arcRadius = 0.0;
  bool m_clockwise = false;
  opencascade::handle<Geom2d_Curve> m_profile;
  kvnCurveStations<Geom2d_Curve> m_profileStations;
  gp_Pln m_profilePlane;
};

#endif
