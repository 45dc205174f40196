/*
 * Names the array type that holds lists of 3D points.
 */
#ifndef OD_GE_POINT_3D_ARRAY_H
#define OD_GE_POINT_3D_ARRAY_H

#include "OdArray.h"
#include "OdGePoint3d.h"

typedef OdArray<OdGePoint3d, OdMemoryAllocator<OdGePoint3d> > OdGePoint3dArray;

#endif
