/*
 * Fixes the curve template to the plane. The modifiers forward to Base and return this class, so
 * calls chain without losing the concrete type.
 */
#ifndef OD_GE_NURB_CURVE_2D_H
#define OD_GE_NURB_CURVE_2D_H

#include "OdGeSplineEnt2d.h"
#include "OdGeNurbCurveT.h"

// Non-uniform rational B-spline curve of the plane (see OdGeNurbCurveT).
class OdGeNurbCurve2d : public OdGeNurbCurveT<OdGeSpace2d, OdGeSplineEnt2d>
{
  typedef OdGeNurbCurveT<OdGeSpace2d, OdGeSplineEnt2d> Base;

public:
  using Base::Base;
  OdGeNurbCurve2d() {}

  // The caller owns the new object.
  OdGeEntity2d* copy() const override { return new OdGeNurbCurve2d(*this); }
  OdGeNurbCurve2d& setControlPointAt(int index, const OdGePoint2d& point) override
  {
    Base::setControlPointAt(index, point);
    return *this;
  }
  OdGeNurbCurve2d& setWeightAt(int index, double weight)
  {
    Base::setWeightAt(index, weight);
    return *this;
  }
  OdGeNurbCurve2d& transformBy(const OdGeMatrix2d& xfm) override
  {
    Base::transformBy(xfm);
    return *this;
  }
};

// Including files do not instantiate the out-of-line members; they link to the one explicit
// instantiation.
extern template class OdGeNurbCurveT<OdGeSpace2d, OdGeSplineEnt2d>;

#endif
