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
  ODDB_THICKNESS_NORMAL_ACCESSORS;
  double ecsRotation() const;
  void setEcsRotation(double rotation);

  ODDB_PLANAR_OVERRIDES;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;
  ODDB_ENTITY_OSNAP_OVERRIDES;

private:
  OdGePoint3d m_position;
  double m_thickness = 0.0;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_ecsRotation = 0.0;
};

#endif
