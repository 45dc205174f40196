#ifndef ODQ_PLOT_COMMAND_H
#define ODQ_PLOT_COMMAND_H

// The plot command: the plot dialog, window picks in the drawing, and the
// current layout rendered by the bitmap device and painted onto the page of
// a printer, a PDF file or a PNG image.
#include "OdSharedPtr.h"

class OdEdCommandContext;
#include <QPrinter>

// The printer of the running plot; empty between plots. A plot started while
// it is set does nothing.
OdSharedPtr<QPrinter>& odqActivePlotPrinter();

// The body of "plot" and "print".
void odqRunPlotCommand(OdEdCommandContext* pCtx);

#endif
