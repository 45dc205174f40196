#ifndef KVN_EXPORT_TO_PDF_H
#define KVN_EXPORT_TO_PDF_H

// What "exportpdf" decides for the layout it exports.
#include "OdDbLayout.h"

namespace kvn {
namespace pdf {

// The plot rotation of a page of w x h millimetres on media of pw x ph: none
// only for a landscape page on landscape media, else a quarter turn.
OdDbPlotSettings::PlotRotation plotRotationFor(double w, double h, double pw, double ph);

} // namespace pdf
} // namespace kvn

#endif
