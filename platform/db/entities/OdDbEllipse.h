#ifndef OD_DB_ELLIPSE_H
#define OD_DB_ELLIPSE_H

// Ellipse and elliptical arc: centre, unit normal, major axis (its length is
// the major radius), the ratio of minor to major radius, and the start and
// end parameters (t of center + major cos t + minor sin t, minor = normal x
// major * ratio). Angles (startAngle, endAngle) are the polar angles of the
// end points from the major axis; parameters are what the curve uses.
#include "OdDbCurve.h"

class OdDbEllipse;
typedef OdSmartPtr<OdDbEllipse> OdDbEllipsePtr;

class OdDbEllipse : public OdDbCurve
{
public:
  ODDB_DECLARE_MEMBERS(OdDbEllipse);
  OdDbEllipse();

  OdGePoint3d center() const;
  void setCenter(const OdGePoint3d& center);
  OdGeVector3d normal() const;
  OdGeVector3d majorAxis() const;
  OdGeVector3d minorAxis() const;
  double radiusRatio() const;
  void setRadiusRatio(double ratio);
  double majorRadius() const;
  double minorRadius() const;
  // Angles (see above); the setters keep the other end.
  double startAngle() const;
  void setStartAngle(double angle);
  double endAngle() const;
  void setEndAngle(double angle);
  double startParam() const;
  void setStartParam(double param);
  double endParam() const;
  void setEndParam(double param);
  double paramAtAngle(double angle) const;
  double angleAtParam(double param) const;
  void get(OdGePoint3d& center, OdGeVector3d& unitNormal, OdGeVector3d& majorAxis, double& radiusRatio,
           double& startAngle, double& endAngle) const;
  // eInvalidInput for a zero normal or axis, an axis not perpendicular to
  // the normal, or a ratio outside (0, 1].
  OdResult set(const OdGePoint3d& center, const OdGeVector3d& unitNormal, const OdGeVector3d& majorAxis,
               double radiusRatio, double startAngle = 0.0, double endAngle = 6.28318530717958647692);
  bool isNull() const;

  ODDB_PLANAR_OVERRIDES;

  bool isClosed() const override;
  bool isPeriodic() const override;
  ODDB_CURVE_PARAM_OVERRIDES
  OdResult getSplitCurves(const OdGeDoubleArray& params, OdRxObjectPtrArray& curveSegments) const override;
  OdResult getArea(double& area) const override;
  OdResult reverseCurve() override;
  ODDB_CURVE_GE_OVERRIDES;
  using OdDbCurve::getSplitCurves;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  // subTransformBy takes any affine map that keeps the plane from collapsing:
  // the image of an ellipse is an ellipse, so non-uniform scaling is taken too.
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;
  ODDB_ENTITY_OSNAP_OVERRIDES;

private:
  OdGeVector3d minorVector() const;
  void makeGe(class OdGeEllipArc3d& arc) const;
  // The ellipse as a geometry curve (read access is checked).
  OdGeEllipArc3d geArc() const;

  OdGePoint3d m_center;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  OdGeVector3d m_majorAxis = OdGeVector3d::kXAxis;
  double m_ratio = 1.0;
  double m_startParam = 0.0;
  double m_endParam = 6.28318530717958647692;
};

#endif
