/*
 * Instantiates the curve template for the plane, matching the header's extern declaration.
 */
#include "OdGeNurbCurve2d.h"
#include "OdGeMatrix2d.h"
#include "OdGeNurbCurveT.ipp"

template class OdGeNurbCurveT<OdGeSpace2d, OdGeSplineEnt2d>;
