/*
 * Instantiates the composite curve template for space from its .ipp definitions.
 */
#include "OdGeCompositeCurve3d.h"
#include "OdGeMatrix3d.h"
#include "OdGeCompositeCurveT.ipp"

template class OdGeCompositeCurveT<OdGeSpace3d>;
