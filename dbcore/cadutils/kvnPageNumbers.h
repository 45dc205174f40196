#ifndef KVN_PAGE_NUMBERS_H
#define KVN_PAGE_NUMBERS_H

// A number as the pages write it: 0 within 5.1e-05, "%.4f" without trailing
// zeros past the first decimal below 1e6, "%.4E" from there.
#include "OdString.h"

OdString kvnPageNumberText(double value);

#endif
