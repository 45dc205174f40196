/*
 * Instantiates the composite curve template for the plane from its .ipp definitions.
 */
#include "OdGeCompositeCurve2d.h"
#include "OdGeMatrix2d.h"
#include "OdGeCompositeCurveT.ipp"

template class OdGeCompositeCurveT<OdGeSpace2d>;
