#ifndef OD_GE_RAY_3D_H
#define OD_GE_RAY_3D_H

#include "OdGeLinearEnt3d.h"

// Half-line from its base point along a unit direction; the parameter is
// the distance from the base point.
class OdGeRay3d : public OdGeLinearEnt3d
{
public:
  OdGeRay3d() {}
  OdGeRay3d(const OdGePoint3d& point, const OdGeVector3d& vect) { set(point, vect); }
  OdGeRay3d(const OdGePoint3d& point1, const OdGePoint3d& point2) { set(point1, point2); }

  OdGeRay3d& set(const OdGePoint3d& point, const OdGeVector3d& vect);
  OdGeRay3d& set(const OdGePoint3d& point1, const OdGePoint3d& point2);

  OdGe::EntityId type() const override { return OdGe::kRay3d; }
  OdGeEntity3d* copy() const override { return new OdGeRay3d(*this); }
  OdGeInterval interval() const override { return OdGeInterval(true, 0.0); }
  bool hasStartPoint(OdGePoint3d& startPoint) const override { startPoint = m_point; return true; }
  // A ray cannot run backwards from its base point.
  OdGeCurve3d& reverseParam() override;
};

#endif
