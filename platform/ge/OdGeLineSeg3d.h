#ifndef OD_GE_LINE_SEG_3D_H
#define OD_GE_LINE_SEG_3D_H

#include "OdGeLinearEnt3d.h"

// Segment from startPoint() (parameter 0) to endPoint() (parameter 1).
class OdGeLineSeg3d : public OdGeLinearEnt3d
{
public:
  OdGeLineSeg3d() {}
  OdGeLineSeg3d(const OdGePoint3d& startPoint, const OdGePoint3d& endPoint) { set(startPoint, endPoint); }
  // The segment from point to point + vect.
  OdGeLineSeg3d(const OdGePoint3d& point, const OdGeVector3d& vect) { set(point, vect); }

  OdGeLineSeg3d& set(const OdGePoint3d& startPoint, const OdGePoint3d& endPoint);
  OdGeLineSeg3d& set(const OdGePoint3d& point, const OdGeVector3d& vect);

  OdGePoint3d startPoint() const { return m_point; }
  OdGePoint3d endPoint() const { return m_point + m_vector; }
  OdGePoint3d midPoint() const { return m_point + m_vector * 0.5; }
  // endPoint() - startPoint().
  OdGeVector3d vector() const { return m_vector; }
  // The plane through the middle of the segment, perpendicular to it.
  void getBisector(OdGePlane& plane) const;

  OdGe::EntityId type() const override { return OdGe::kLineSeg3d; }
  OdGeEntity3d* copy() const override { return new OdGeLineSeg3d(*this); }
  OdGeInterval interval() const override { return OdGeInterval(0.0, 1.0); }
  bool hasStartPoint(OdGePoint3d& point) const override { point = startPoint(); return true; }
  bool hasEndPoint(OdGePoint3d& point) const override { point = endPoint(); return true; }
  OdGeCurve3d& reverseParam() override;
};

#endif
