/*
 * Fixes the curve template to space. The modifiers forward to Base and return this class, so calls
 * chain without losing the concrete type.
 */
#ifndef OD_GE_NURB_CURVE_3D_H
#define OD_GE_NURB_CURVE_3D_H

#include "OdGeSplineEnt3d.h"
#include "OdGeNurbCurveT.h"

// Non-uniform rational B-spline curve of space (see OdGeNurbCurveT).
class OdGeNurbCurve3d : public OdGeNurbCurveT<OdGeSpace3d, OdGeSplineEnt3d>
{
  typedef OdGeNurbCurveT<OdGeSpace3d, OdGeSplineEnt3d> Base;

public:
  using Base::Base;
  OdGeNurbCurve3d() {}

  // The caller owns the new object.
  OdGeEntity3d* copy() const override { return new OdGeNurbCurve3d(*this); }
  OdGeNurbCurve3d& setControlPointAt(int index, const OdGePoint3d& point) override
  {
    Base::setControlPointAt(index, point);
    return *this;
  }
  OdGeNurbCurve3d& setWeightAt(int index, double weight)
  {
    Base::setWeightAt(index, weight);
    return *this;
  }
  OdGeNurbCurve3d& transformBy(const OdGeMatrix3d& xfm) override
  {
    Base::transformBy(xfm);
    return *this;
  }
};

// Including files do not instantiate the out-of-line members; they link to the one explicit
// instantiation.
extern template class OdGeNurbCurveT<OdGeSpace3d, OdGeSplineEnt3d>;

#endif
