/*
 * Names the array type that holds lists of 2D vectors.
 */
#ifndef OD_GE_VECTOR2D_ARRAY_H
#define OD_GE_VECTOR2D_ARRAY_H

#include "OdArray.h"
#include "OdGeVector2d.h"

typedef OdArray<OdGeVector2d, OdMemoryAllocator<OdGeVector2d> > OdGeVector2dArray;

#endif
