/*
 * Instantiates the curve template for space, matching the header's extern declaration.
 */
#include "OdGeNurbCurve3d.h"
#include "OdGeMatrix3d.h"
#include "OdGeNurbCurveT.ipp"

template class OdGeNurbCurveT<OdGeSpace3d, OdGeSplineEnt3d>;
