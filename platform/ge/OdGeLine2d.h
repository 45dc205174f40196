/*
 * Gives the linear base an unbounded parameter range, making it a full line. The inherited point
 * is parameter 0 and the inherited vector sets the direction in which parameters grow.
 */
#ifndef OD_GE_LINE_2D_H
#define OD_GE_LINE_2D_H

#include "OdGeLinearEnt2d.h"

// Infinite 2D line; the parameter is the signed distance from pointOnLine().
class OdGeLine2d : public OdGeLinearEnt2d
{
public:
  OdGeLine2d() {}
  OdGeLine2d(const OdGePoint2d& point, const OdGeVector2d& vect) { set(point, vect); }
  OdGeLine2d(const OdGePoint2d& point1, const OdGePoint2d& point2) { set(point1, point2); }

  static const OdGeLine2d kXAxis;
  static const OdGeLine2d kYAxis;

  OdGeLine2d& set(const OdGePoint2d& point, const OdGeVector2d& vect);
  OdGeLine2d& set(const OdGePoint2d& point1, const OdGePoint2d& point2);

  OdGe::EntityId type() const override { return OdGe::kLine2d; }
  OdGeEntity2d* copy() const override { return new OdGeLine2d(*this); }
  OdGeInterval interval() const override { return OdGeInterval(); }
  // The point stays in place, so the position that had parameter t now has -t.
  OdGeCurve2d& reverseParam() override { m_vector.negate(); return *this; }
};

#endif
