#ifndef KVN_SITE_TZ_CURVE_LENGTH_H
#define KVN_SITE_TZ_CURVE_LENGTH_H

// Places along a site entity's outline by arc length.
class GeomAdaptor_Curve;

// The parameter at arc length from the curve's start; false when it cannot be found.
bool kvnParameterAtLength(const GeomAdaptor_Curve& curve, double length, double& u);

#endif
