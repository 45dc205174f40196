#ifndef KVN_LINE_SOURCE_H
#define KVN_LINE_SOURCE_H

// Where the points of a terrain line came from, and how a constraint curve is smoothed.
#include "OdaCommon.h"

enum kvnLineSource : OdInt32
{
  kvnLineSourceManualInput = 0
};

enum kvnLineSmoothing : OdInt32
{
  kvnLineSmoothed = 0,
  kvnLineDiscontinuous = 1
};

#endif
