#ifndef KVN_XSCALE_H
#define KVN_XSCALE_H

// The matrices of "xScale": one uniform factor, two or three factors after a
// move, the factors of two boxes, or one reference line fitted onto another.
#include "OdGeMatrix3d.h"

namespace kvn {
namespace drafttools {
namespace xscale {

// By1Factor and By2Factors take factors above 1e-6; By3Factors factors of a
// magnitude above 1e-6 (a negative one mirrors along its axis).
bool factorAccepted(double factor);
bool signedFactorAccepted(double factor);

// First moved by to - from, then scaled about origin.
OdGeMatrix3d byFactors(const OdGePoint3d& from, const OdGePoint3d& to, const OdGePoint3d& origin, double x, double y,
                       double z);

// The box of the diagonal a1-a2 onto the box of b1-b2: per axis the ratio of
// the sides, 1 where a side is 0 or the ratio's magnitude is outside
// [1e-6, 1e6]; a1 goes to b1.
OdGeMatrix3d byWindow(const OdGePoint3d& a1, const OdGePoint3d& a2, const OdGePoint3d& b1, const OdGePoint3d& b2);

// The line a1-a2 turned, scaled and moved onto b1-b2 about their common
// normal (the Z axis, or the Y axis for lines near Z, when they are
// parallel). False for a line without length.
bool byTwoPoints(const OdGePoint3d& a1, const OdGePoint3d& a2, const OdGePoint3d& b1, const OdGePoint3d& b2,
                 OdGeMatrix3d& matrix);

} // namespace xscale
} // namespace drafttools
} // namespace kvn

#endif
