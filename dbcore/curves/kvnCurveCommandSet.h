#ifndef KVN_CURVE_COMMAND_SET_H
#define KVN_CURVE_COMMAND_SET_H

// The curve commands: "spline", "xspline", "xnurbs" and "pointoncurve".
#include "kvnCommandSet.h"

KVN_GENERATED_COMMAND(spline, "Draw")
KVN_GENERATED_COMMAND(xspline, "vIraz")
KVN_GENERATED_COMMAND(xnurbs, "vIraz")
KVN_GENERATED_COMMAND(pointoncurve, "vIraz")

using kvnCurveCommandSet = kvnCommandSet<_spline_cmd, _xspline_cmd, _xnurbs_cmd, _pointoncurve_cmd>;

#endif
