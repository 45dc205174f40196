/*
 * Names the container in which curve evaluation returns derivative vectors.
 */
#ifndef OD_GE_VECTOR3D_ARRAY_H
#define OD_GE_VECTOR3D_ARRAY_H

#include "OdArray.h"
#include "OdGeVector3d.h"

typedef OdArray<OdGeVector3d, OdMemoryAllocator<OdGeVector3d> > OdGeVector3dArray;

#endif
