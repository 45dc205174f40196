#ifndef OD_GE_EXTENTS_3D_H
#define OD_GE_EXTENTS_3D_H

#include "OdGeExtentsT.h"
#include "OdGePoint3d.h"
#include "OdGePoint3dArray.h"

class OdGeMatrix3d;

// Axis-aligned box in space (see OdGeExtentsT).
class OdGeExtents3d : public OdGeExtentsT<OdGeExtents3d, OdGePoint3d, OdGeVector3d, OdGePoint3dArray, 3>
{
public:
  constexpr OdGeExtents3d()
      : OdGeExtentsT(OdGePoint3d(1.e20, 1.e20, 1.e20), OdGePoint3d(-1.e20, -1.e20, -1.e20))
  {
  }
  constexpr OdGeExtents3d(const OdGePoint3d& min, const OdGePoint3d& max) : OdGeExtentsT(min, max) {}

  static const OdGeExtents3d kInvalid;

  // The box around the transformed eight corners.
  void transformBy(const OdGeMatrix3d& xfm);
};

#endif
