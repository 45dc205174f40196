/*
 * Names the array of doubles, with OdMemoryAllocator<double> as its allocator.
 */
#ifndef OD_GE_DOUBLE_ARRAY_H
#define OD_GE_DOUBLE_ARRAY_H

#include "OdArray.h"

typedef OdArray<double, OdMemoryAllocator<double> > OdGeDoubleArray;

#endif
