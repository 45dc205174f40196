/*
 * Wraps the composite curve template as a concrete space class; evaluation and parameter mapping
 * come from the base.
 */
#ifndef OD_GE_COMPOSITE_CURVE_3D_H
#define OD_GE_COMPOSITE_CURVE_3D_H

#include "OdGeCurve3d.h"
#include "OdGeCompositeCurveT.h"

typedef OdArray<OdSharedPtr<OdGeCurve3d>> OdGeCurve3dPtrArray;

// A chain of bounded curves of the space (see OdGeCompositeCurveT).
class OdGeCompositeCurve3d : public OdGeCompositeCurveT<OdGeSpace3d>
{
  typedef OdGeCompositeCurveT<OdGeSpace3d> Base;

public:
  using Base::Base;
  OdGeCompositeCurve3d() {}

  // The base copy constructor takes copies of the pieces, so the new chain shares none with this
  // one.
  OdGeEntity3d* copy() const override { return new OdGeCompositeCurve3d(*this); }
  OdGeCompositeCurve3d& transformBy(const OdGeMatrix3d& xfm) override
  {
    Base::transformBy(xfm);
    return *this;
  }
};

extern template class OdGeCompositeCurveT<OdGeSpace3d>;

#endif
