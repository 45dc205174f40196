#ifndef OD_DB_POINT_H
#define OD_DB_POINT_H

// A point: position, thickness, normal and the rotation of its OCS x axis
// (used by point styles).
#include "OdDbEntity.h"

class OdDbPoint;
typedef OdSmartPtr<OdDbPoint> OdDbPointPtr;

class OdDbPoint : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbPoint);
  OdDbPoint();
  explicit OdDbPoint(const OdGePoint3d& position);

  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& position);
  double thickness() const;
  void setThickness(double thickness);
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  double ecsRotation() const;
  void setEcsRotation(double rotation);

  bool isPlanar() const override { return true; }
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints) const override;
  using OdDbEntity::subGetGripPoints;
  using OdDbEntity::subGetOsnapPoints;

private:
  OdGePoint3d m_position;
  double m_thickness = 0.0;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_ecsRotation = 0.0;
};

#endif
