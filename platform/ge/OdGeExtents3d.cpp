/*
 * Defines both kInvalid boxes and instantiates transformCorners() for each dimension, here where
 * the matrix headers are included.
 */
#include "OdGeExtents3d.h"
#include "OdGeExtents2d.h"
#include "OdGeMatrix3d.h"
#include "OdGeMatrix2d.h"

const OdGeExtents3d OdGeExtents3d::kInvalid;
const OdGeExtents2d OdGeExtents2d::kInvalid;

void OdGeExtents3d::transformBy(const OdGeMatrix3d& xfm)
{
  transformCorners(xfm);
}

void OdGeExtents2d::transformBy(const OdGeMatrix2d& xfm)
{
  transformCorners(xfm);
}
