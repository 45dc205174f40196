#ifndef KVN_TEXTURE_SPACE_ON_CURVE_H
#define KVN_TEXTURE_SPACE_ON_CURVE_H

// Texture spaces that run along curves: u an arc length along a curve, v a
// distance from it, a height, or an arc length along a second curve or a
// section. Their curves' stations are built with the space and only read
// after, so meshing threads share a space and every node gets the
// single-thread result.
#include "kvnCurveStations.h"
#include "kvnTextureSpace.h"

#include <Geom2d_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BoundedCurve.hxx>

#include <vector>

// The curve in plan (extended by 0.1 at both ends when open), optionally
// offset sideways when v is the height. Nodes near the seam of a closed
// curve follow the face's centre, so a face never straddles it.
class kvnTextureSpaceOnCurve final : public kvnTextureSpace
{
public:
  kvnTextureSpaceOnCurve(const opencascade::handle<Geom_BSplineCurve>& curve, double offset, bool heightAsV);
  bool getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const override;
  TopoDS_Shape getShape() const override { return m_ownShape; }

  double planLength() const { return m_planLength; }

private:
  TopoDS_Shape m_ownShape;
  opencascade::handle<Geom_BSplineCurve> m_curve;
  opencascade::handle<Geom2d_Curve> m_planCurve;
  gp_Pln m_plane;
  bool m_heightAsV = false;
  double m_planLength = 0.0;
  double m_offset = 0.0;
  double m_firstSpanLength = 1.0;
  double m_seamTolerance = 0.0;
  kvnCurveStations<Geom2d_Curve> m_planStations;
};

// (plan distance, arc length), or (arc length, plan distance) along U.
class kvnTextureSpaceOnCurve3d final : public kvnTextureSpace
{
public:
  kvnTextureSpaceOnCurve3d(const opencascade::handle<Geom_BSplineCurve>& curve, bool alongU);
  bool getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const override;

private:
  opencascade::handle<Geom_Curve> m_curve;
  bool m_alongU = false;
};

// Arc lengths along two curves, each from its start or from its end.
class kvnTextureSpaceOnDoubleCurve3d final : public kvnTextureSpace
{
public:
  kvnTextureSpaceOnDoubleCurve3d(const opencascade::handle<Geom_BSplineCurve>& curveU,
    const opencascade::handle<Geom_BSplineCurve>& curveV, bool forwardU, bool forwardV);
  bool getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const override;

private:
  opencascade::handle<Geom_Curve> m_curveU, m_curveV;
  double m_lengthV = 0.0, m_lengthU = 0.0;
  bool m_forwardU = true, m_forwardV = true;
};

// u the arc length along a path; v the 3D distance from it, or with a
// section (drawn in the YZ plane, scaled by 10) the fraction of the
// section's length at the point's place across and above the path.
class kvnTextureSpaceOnPartialCurve final : public kvnTextureSpace
{
public:
  explicit kvnTextureSpaceOnPartialCurve(const opencascade::handle<Geom_BoundedCurve>& path);
  kvnTextureSpaceOnPartialCurve(const opencascade::handle<Geom_BoundedCurve>& path, const TopoDS_Wire& section, bool);
  void Init();
  bool getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const override;

private:
  bool getSectionUTexture(const kvnFaceObject& record, const gp_Pnt& sectionPoint, double& length) const;
  double CalcPointPosition(const gp_Pnt2d& a, const gp_Pnt2d& b, const gp_Pnt2d& q) const;
  gp_Pnt probe(const gp_Pnt& point, const gp_Pnt& onPath, double t) const;

  opencascade::handle<Geom_BoundedCurve> m_path;
  gp_Pln m_plane;
  opencascade::handle<Geom_BSplineCurve> m_section;
  opencascade::handle<Geom2d_Curve> m_sectionCurve;
  gp_Pln m_sectionPlane;
  double m_scale = 1.0;
  double m_sectionLength = 0.0;
  double m_sectionFirstSpan = 1.0;
  double m_sectionSeamTolerance = 0.0;
  kvnCurveStations<Geom_Curve> m_pathStations;
  kvnCurveStations<Geom2d_Curve> m_sectionStations;
};

#endif
