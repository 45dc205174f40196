#ifndef KVN_SITE_CURVE_LENGTH_H
#define KVN_SITE_CURVE_LENGTH_H

// Arc lengths along a site object's outline curve.
#include <GeomAdaptor_Curve.hxx>

// The parameter at arc length from the curve's first parameter; false, with
// u unchanged, when it cannot be found. length may be u itself.
bool kvnParameterAtLength(const GeomAdaptor_Curve& curve, double length, double& u);

#endif
