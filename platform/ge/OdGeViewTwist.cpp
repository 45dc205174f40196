/*
 * Turns an up vector into a twist angle about d.
 */
#include "OdGeViewTwist.h"

double odgeViewTwist(const OdGeVector3d& d, const OdGeVector3d& natural, const OdGeVector3d& upVector)
{
  const double kTwoPi = 6.28318530717958647692;
  const OdGeVector3d up = upVector - d * upVector.dotProduct(d);
  if (up.isZeroLength())
    return 0.0;
  double twist = -natural.angleTo(up, d);
  while (twist < 0.0)
    twist += kTwoPi;
  // A tiny negative angle wraps to almost a full turn, so snap it to 0.
  if (twist >= kTwoPi - 1e-12)
    twist = 0.0;
  return twist;
}
