#ifndef OD_GE_VIEW_TWIST_H
#define OD_GE_VIEW_TWIST_H

#include "OdGeVector3d.h"

// The twist of a view looking along the unit direction d: the angle in
// [0, 2 pi) about d from natural (the up vector of the untwisted view) to
// upVector laid square to d; 0 where upVector lies along d.
double odgeViewTwist(const OdGeVector3d& d, const OdGeVector3d& natural, const OdGeVector3d& upVector);

#endif
