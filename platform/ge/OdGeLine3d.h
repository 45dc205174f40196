/*
 * Turns the linear base into a full 3D line by giving it an unbounded parameter range. Evaluation,
 * distances and intersection come from the base, which asks interval() where the entity ends.
 */
#ifndef OD_GE_LINE_3D_H
#define OD_GE_LINE_3D_H

#include "OdGeLinearEnt3d.h"

// Infinite line through a point along a unit direction; the parameter is
// the signed distance from pointOnLine().
class OdGeLine3d : public OdGeLinearEnt3d
{
public:
  OdGeLine3d() {}
  OdGeLine3d(const OdGePoint3d& point, const OdGeVector3d& vect) { set(point, vect); }
  OdGeLine3d(const OdGePoint3d& point1, const OdGePoint3d& point2) { set(point1, point2); }

  static const OdGeLine3d kXAxis;
  static const OdGeLine3d kYAxis;
  static const OdGeLine3d kZAxis;

  OdGeLine3d& set(const OdGePoint3d& point, const OdGeVector3d& vect);
  OdGeLine3d& set(const OdGePoint3d& point1, const OdGePoint3d& point2);

  OdGe::EntityId type() const override { return OdGe::kLine3d; }
  OdGeEntity3d* copy() const override { return new OdGeLine3d(*this); }
  OdGeInterval interval() const override { return OdGeInterval(); }
  // Negating keeps the vector's length, so parameters remain distances; the position at t moves to
  // -t.
  OdGeCurve3d& reverseParam() override { m_vector.negate(); return *this; }
};

#endif
