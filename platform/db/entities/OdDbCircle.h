#ifndef OD_DB_CIRCLE_H
#define OD_DB_CIRCLE_H

// Circle and circular arc: centre, radius, unit normal and thickness; the
// arc adds start and end angles, measured in its OCS counter-clockwise
// about the normal. Parameters are those angles (0..2pi for the circle).
// Non-uniform scaling is refused by transformBy; getTransformedCopy gives an
// ellipse then.
#include "OdDbCurve.h"

class OdDbCircle;
class OdDbArc;
typedef OdSmartPtr<OdDbCircle> OdDbCirclePtr;
typedef OdSmartPtr<OdDbArc> OdDbArcPtr;
class OdGeCircArc3d;

// The common fields of circles and arcs.
class OdDbCircularCurve : public OdDbCurve
{
public:
  OdGePoint3d center() const;
  void setCenter(const OdGePoint3d& center);
  double radius() const;
  // eInvalidInput (thrown) for a radius that is not positive.
  void setRadius(double radius);
  ODDB_THICKNESS_NORMAL_ACCESSORS;

  ODDB_PLANAR_OVERRIDES;

  ODDB_CURVE_PARAM_OVERRIDES
  OdResult getSplitCurves(const OdGeDoubleArray& params, OdRxObjectPtrArray& curveSegments) const override;
  OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const override;
  using OdDbCurve::getSplitCurves;

protected:
  OdDbCircularCurve() = default;
  // Angles of the curve in its OCS (0..2pi for circles).
  virtual double startAng() const = 0;
  virtual double endAng() const = 0;
  virtual void setAngles(double startAng, double endAng) = 0;
  void makeGe(OdGeCircArc3d& arc) const;
  // The curve as a geometry arc (read access is checked).
  OdGeCircArc3d geArc() const;
  // Gives pCopy this curve's properties, centre, normal and thickness and the
  // radius grown by offsetDist, and appends it to offsetCurves;
  // eDegenerateGeometry (pCopy unused) when that radius is not positive.
  OdResult appendOffsetCopy(OdDbCircularCurve* pCopy, double offsetDist, OdRxObjectPtrArray& offsetCurves) const;

  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  ODDB_ENTITY_OSNAP_OVERRIDES;

  void writeCircle(OdDbDwgFiler* pFiler) const;
  OdResult readCircle(OdDbDwgFiler* pFiler);
  void writeCircleDxf(OdDbDxfFiler* pFiler) const;
  OdResult readCircleDxf(OdDbDxfFiler* pFiler);

  OdGePoint3d m_center;
  double m_radius = 1.0;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_thickness = 0.0;
};

class OdDbCircle : public OdDbCircularCurve
{
public:
  ODDB_DECLARE_MEMBERS(OdDbCircle);
  OdDbCircle();
  OdDbCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal = OdGeVector3d::kZAxis);

  double circumference() const;
  double diameter() const;
  void setDiameter(double diameter);

  bool isClosed() const override { return true; }
  bool isPeriodic() const override { return true; }
  OdResult getArea(double& area) const override;
  OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const override;
  OdResult reverseCurve() override;
  OdResult setFromOdGeCurve(const OdGeCurve3d& geCurve, OdGeVector3d* normal = nullptr,
                            const OdGeTol& tol = OdGeContext::gTol) override;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  double startAng() const override { return 0.0; }
  double endAng() const override { return 6.28318530717958647692; }
  void setAngles(double, double) override {}
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;
  // The centre grip moves the circle, a quadrant grip sets the radius to the
  // moved point's distance in the circle's plane.
  ODDB_ENTITY_MOVE_GRIP_OVERRIDES;
  // The centre alone: a stretch moves a circle whose centre it takes.
  OdResult subGetStretchPoints(OdGePoint3dArray& stretchPoints) const override;
  OdResult subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
};

class OdDbArc : public OdDbCircularCurve
{
public:
  ODDB_DECLARE_MEMBERS(OdDbArc);
  OdDbArc();
  OdDbArc(const OdGePoint3d& center, double radius, double startAngle, double endAngle);
  OdDbArc(const OdGePoint3d& center, const OdGeVector3d& normal, double radius, double startAngle, double endAngle);

  double startAngle() const;
  void setStartAngle(double angle);
  double endAngle() const;
  void setEndAngle(double angle);
  // End minus start, in (0, 2pi].
  double totalAngle() const;
  double length() const;

  bool isClosed() const override { return false; }
  OdResult getArea(double& area) const override;
  OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const override;
  OdResult reverseCurve() override;
  OdResult extend(double newParam) override;
  using OdDbCurve::extend;
  OdResult setFromOdGeCurve(const OdGeCurve3d& geCurve, OdGeVector3d* normal = nullptr,
                            const OdGeTol& tol = OdGeContext::gTol) override;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  double startAng() const override { return m_startAngle; }
  double endAng() const override;
  void setAngles(double startAng, double endAng) override;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;
  // The centre grip moves the arc; the end and middle grips make it the arc
  // through the three, turning about the same normal.
  ODDB_ENTITY_MOVE_GRIP_OVERRIDES;

private:
  double m_startAngle = 0.0;
  double m_endAngle = 3.14159265358979323846;
};

#endif
