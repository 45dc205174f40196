/*
 * Names the array type that holds lists of 2D points.
 */
#ifndef OD_GE_POINT_2D_ARRAY_H
#define OD_GE_POINT_2D_ARRAY_H

#include "OdArray.h"
#include "OdGePoint2d.h"

typedef OdArray<OdGePoint2d, OdMemoryAllocator<OdGePoint2d> > OdGePoint2dArray;

#endif
