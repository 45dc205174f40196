#ifndef KVN_SITE_OBJECT_SHAPE_H
#define KVN_SITE_OBJECT_SHAPE_H

// The section the lofted site objects share (curb, hedge): the side of the
// path the body lies on, the shape of its top corners, and its lengths (a
// record's width, height and cornerMaxWidth).
#include "kvnFieldEntityUnitTransform.h"

struct kvnSiteObjectShape
{
  enum Side
  {
    kCenter = 0,
    kLeft = 1,
    kRight = 2
  };
  enum CornerType
  {
    kSharp = 0,
    kFillet = 1,
    kChamfer = 2
  };

  // The side, or fallback for a value that names none.
  static OdInt32 validSide(OdInt32 side, OdInt32 fallback) { return side < kCenter || side > kRight ? fallback : side; }
  // The corner type, or sharp for a value that names none.
  static OdInt32 validCornerType(OdInt32 type) { return type < kSharp || type > kChamfer ? kSharp : type; }
};

// The section's lengths held to their limits: width 0.05-10 m, height
// 0.05-100 m, corner max width 0-100 m, in the drawing's unit.
template <class Params>
void kvnValidateSectionLengths(Params& p, OdDbDatabase* db)
{
  kvnFieldEntityUnitTransform::ValidateDistance(db, p.width, 0.05, 10.0);
  kvnFieldEntityUnitTransform::ValidateDistance(db, p.height, 0.05, 100.0);
  kvnFieldEntityUnitTransform::ValidateDistance(db, p.cornerMaxWidth, 0.0, 100.0);
}

#endif
