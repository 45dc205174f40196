#ifndef ODGE_ROTATION_ROWS_H
#define ODGE_ROTATION_ROWS_H

#include "OdGeVector3d.h"

// The 3 x 3 rows of the rotation about the unit axis k by the angle of
// cosine c and sine s, written into r[0..2][0..2] of any rows.
template <class Rows>
inline void odgeRotationRows(Rows& r, const OdGeVector3d& k, double c, double s)
{
  const double t = 1.0 - c;
  r[0][0] = t * k.x * k.x + c;
  r[0][1] = t * k.x * k.y - s * k.z;
  r[0][2] = t * k.x * k.z + s * k.y;
  r[1][0] = t * k.x * k.y + s * k.z;
  r[1][1] = t * k.y * k.y + c;
  r[1][2] = t * k.y * k.z - s * k.x;
  r[2][0] = t * k.x * k.z - s * k.y;
  r[2][1] = t * k.y * k.z + s * k.x;
  r[2][2] = t * k.z * k.z + c;
}

#endif
