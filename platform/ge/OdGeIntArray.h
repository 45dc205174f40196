/*
 * Names the integer array type that takes the knot multiplicities.
 */
#ifndef OD_GE_INT_ARRAY_H
#define OD_GE_INT_ARRAY_H

#include "OdArray.h"

typedef OdArray<int, OdMemoryAllocator<int> > OdGeIntArray;

#endif
