#ifndef OD_DB_LINE_H
#define OD_DB_LINE_H

// Straight curves: the line segment, the ray (from a base point) and the
// construction line (infinite both ways). Parameters are distances along the
// curve from the start (base) point.
#include "OdDbCurve.h"

#include <memory>

class OdDbLine;
class OdDbRay;
class OdDbXline;
typedef OdSmartPtr<OdDbLine> OdDbLinePtr;
typedef OdSmartPtr<OdDbRay> OdDbRayPtr;
typedef OdSmartPtr<OdDbXline> OdDbXlinePtr;

class OdDbLine : public OdDbCurve
{
public:
  ODDB_DECLARE_MEMBERS(OdDbLine);
  OdDbLine();
  OdDbLine(const OdGePoint3d& start, const OdGePoint3d& end);

  OdGePoint3d startPoint() const;
  void setStartPoint(const OdGePoint3d& point);
  OdGePoint3d endPoint() const;
  void setEndPoint(const OdGePoint3d& point);
  ODDB_THICKNESS_NORMAL_ACCESSORS;

  ODDB_PLANAR_OVERRIDES;

  bool isClosed() const override { return false; }
  ODDB_CURVE_PARAM_OVERRIDES
  OdResult getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const override;
  OdResult getSplitCurves(const OdGeDoubleArray& params, OdRxObjectPtrArray& curveSegments) const override;
  OdResult getArea(double& area) const override;
  OdResult reverseCurve() override;
  OdResult extend(double newParam) override;
  ODDB_CURVE_GE_OVERRIDES;
  using OdDbCurve::getSplitCurves;
  using OdDbCurve::extend;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;
  ODDB_ENTITY_MOVE_GRIP_OVERRIDES;
  ODDB_ENTITY_OSNAP_OVERRIDES;

private:
  // Thickness and normal, made only for a line with a thickness or another
  // normal than the Z axis (bit for bit): most lines have neither, and a
  // drawing holds many.
  struct Extrusion
  {
    double thickness;
    OdGeVector3d normal;
  };
  double thicknessValue() const { return m_pExtrusion ? m_pExtrusion->thickness : 0.0; }
  OdGeVector3d normalValue() const { return m_pExtrusion ? m_pExtrusion->normal : OdGeVector3d::kZAxis; }
  void setExtrusion(double thickness, const OdGeVector3d& normal);

  OdGePoint3d m_start;
  OdGePoint3d m_end;
  std::unique_ptr<Extrusion> m_pExtrusion;
};

// The common part of rays and construction lines.
class OdDbLinearInfinite : public OdDbCurve
{
public:
  OdGePoint3d basePoint() const;
  void setBasePoint(const OdGePoint3d& point);
  // A unit vector.
  OdGeVector3d unitDir() const;
  void setUnitDir(const OdGeVector3d& direction);
  OdGePoint3d secondPoint() const;
  void setSecondPoint(const OdGePoint3d& point);

  bool isClosed() const override { return false; }
  OdResult getStartParam(double& param) const override;
  OdResult getPointAtParam(double param, OdGePoint3d& point) const override;
  OdResult getParamAtPoint(const OdGePoint3d& point, double& param) const override;
  OdResult getFirstDeriv(double param, OdGeVector3d& deriv) const override;
  OdResult getSecondDeriv(double param, OdGeVector3d& deriv) const override;
  OdResult getClosestPointTo(const OdGePoint3d& given, OdGePoint3d& point, bool extend = false) const override;
  using OdDbCurve::getFirstDeriv;
  using OdDbCurve::getSecondDeriv;
  using OdDbCurve::getClosestPointTo;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbLinearInfinite() = default;
  // The kind's DXF subclass marker.
  virtual const OdChar* subclassMarker() const = 0;
  // Parameters below this one are off the curve (-inf for construction lines).
  virtual bool isBoundedBelow() const = 0;
  // The geometry curve of the base point and direction, and the base point
  // and direction taken from a geometry curve of that type (eNotApplicable
  // for another type).
  template <class GeLinear>
  OdResult toGeCurve(OdGeCurve3d*& pGeCurve) const;
  template <class GeLinear>
  OdResult fromGeCurve(const OdGeCurve3d& geCurve, OdGe::EntityId type);
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;

  OdGePoint3d m_base;
  OdGeVector3d m_dir = OdGeVector3d::kXAxis;
};

class OdDbRay : public OdDbLinearInfinite
{
public:
  ODDB_DECLARE_MEMBERS(OdDbRay);
  OdDbRay();

  OdResult getStartPoint(OdGePoint3d& point) const override;
  OdResult getDistAtParam(double param, double& dist) const override;
  OdResult getParamAtDist(double dist, double& param) const override;
  ODDB_CURVE_GE_OVERRIDES;
protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  bool isBoundedBelow() const override { return true; }
  const OdChar* subclassMarker() const override { return OD_T("AcDbRay"); }
};

class OdDbXline : public OdDbLinearInfinite
{
public:
  ODDB_DECLARE_MEMBERS(OdDbXline);
  OdDbXline();

  ODDB_CURVE_GE_OVERRIDES;
protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  bool isBoundedBelow() const override { return false; }
  const OdChar* subclassMarker() const override { return OD_T("AcDbXline"); }
};

#endif
