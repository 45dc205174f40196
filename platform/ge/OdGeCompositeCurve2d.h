/*
 * Gives the composite curve template a concrete plane class that adds its own copy and
 * transformBy, while the chain handling stays in the base.
 */
#ifndef OD_GE_COMPOSITE_CURVE_2D_H
#define OD_GE_COMPOSITE_CURVE_2D_H

#include "OdGeCurve2d.h"
#include "OdGeCompositeCurveT.h"

typedef OdArray<OdSharedPtr<OdGeCurve2d>> OdGeCurve2dPtrArray;

// A chain of bounded curves of the plane (see OdGeCompositeCurveT).
class OdGeCompositeCurve2d : public OdGeCompositeCurveT<OdGeSpace2d>
{
  typedef OdGeCompositeCurveT<OdGeSpace2d> Base;

public:
  using Base::Base;
  OdGeCompositeCurve2d() {}

  OdGeEntity2d* copy() const override { return new OdGeCompositeCurve2d(*this); }
  OdGeCompositeCurve2d& transformBy(const OdGeMatrix2d& xfm) override
  {
    Base::transformBy(xfm);
    return *this;
  }
};

// Units including this header use the instance made in OdGeCompositeCurve2d.cpp.
extern template class OdGeCompositeCurveT<OdGeSpace2d>;

#endif
