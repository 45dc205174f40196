#ifndef KVN_HELP_LINE_SUPPORT_H
#define KVN_HELP_LINE_SUPPORT_H

// Helpers the help lines share with the other draft tools.
#include "OdDb.h"
#include "OdString.h"

namespace kvn {
namespace helplines {

// The text of a line weight: "ByLayer", "ByBlock", "Default", else the
// weight in millimetres with two decimals ("0.25 mm"); empty while the
// console has no current drawing.
OdString lineweightText(OdDb::LineWeight weight);
// The same, for the weight of a number.
OdString lineweightText(int weight);
inline OdString lineWeightText(OdDb::LineWeight weight) { return lineweightText(weight); }

} // namespace helplines
} // namespace kvn

#endif
