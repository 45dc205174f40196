/*
 * Bounds the linear base to parameters 0 to 1. The inherited vector holds the whole step from
 * start to end, not a unit direction, so a parameter is a fraction of the segment and not a
 * distance. From (1, 1) to (4, 5) the vector is (3, 4) and the midpoint is (2.5, 3).
 */
#ifndef OD_GE_LINE_SEG_2D_H
#define OD_GE_LINE_SEG_2D_H

#include "OdGeLinearEnt2d.h"

// 2D segment from startPoint() (parameter 0) to endPoint() (parameter 1).
class OdGeLineSeg2d : public OdGeLinearEnt2d
{
public:
  OdGeLineSeg2d() {}
  OdGeLineSeg2d(const OdGePoint2d& startPoint, const OdGePoint2d& endPoint) { set(startPoint, endPoint); }
  OdGeLineSeg2d(const OdGePoint2d& point, const OdGeVector2d& vect) { set(point, vect); }

  OdGeLineSeg2d& set(const OdGePoint2d& startPoint, const OdGePoint2d& endPoint);
  OdGeLineSeg2d& set(const OdGePoint2d& point, const OdGeVector2d& vect);

  OdGePoint2d startPoint() const { return m_point; }
  OdGePoint2d endPoint() const { return m_point + m_vector; }
  OdGePoint2d midPoint() const { return m_point + m_vector * 0.5; }
  OdGeVector2d vector() const { return m_vector; }

  OdGe::EntityId type() const override { return OdGe::kLineSeg2d; }
  OdGeEntity2d* copy() const override { return new OdGeLineSeg2d(*this); }
  OdGeInterval interval() const override { return OdGeInterval(0.0, 1.0); }
  bool hasStartPoint(OdGePoint2d& point) const override { point = startPoint(); return true; }
  bool hasEndPoint(OdGePoint2d& point) const override { point = endPoint(); return true; }
  // Negating the vector alone would swing the segment to the other side of its start, so the start
  // point has to move too.
  OdGeCurve2d& reverseParam() override;
};

#endif
