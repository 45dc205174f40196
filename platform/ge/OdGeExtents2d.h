#ifndef OD_GE_EXTENTS_2D_H
#define OD_GE_EXTENTS_2D_H

#include "OdGeExtentsT.h"
#include "OdGePoint2d.h"
#include "OdGePoint2dArray.h"

class OdGeMatrix2d;

// Axis-aligned box in the plane (see OdGeExtentsT).
class OdGeExtents2d : public OdGeExtentsT<OdGeExtents2d, OdGePoint2d, OdGeVector2d, OdGePoint2dArray, 2>
{
public:
  constexpr OdGeExtents2d() : OdGeExtentsT(OdGePoint2d(1.e20, 1.e20), OdGePoint2d(-1.e20, -1.e20)) {}
  constexpr OdGeExtents2d(const OdGePoint2d& min, const OdGePoint2d& max) : OdGeExtentsT(min, max) {}

  static const OdGeExtents2d kInvalid;

  // The box around the transformed four corners.
  void transformBy(const OdGeMatrix2d& xfm);
};

#endif
