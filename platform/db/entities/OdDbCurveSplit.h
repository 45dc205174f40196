#ifndef OD_DB_CURVE_SPLIT_H
#define OD_DB_CURVE_SPLIT_H

// The parameter bounds of the pieces a curve splits into.
#include "OdGeDoubleArray.h"
#include "OdResult.h"

#include <algorithm>

// From the cut parameters (any order): for a closed curve the distinct cuts
// and the first again a turn later (eInvalidInput without a cut); for an open
// one its start, the cuts strictly inside and its end.
inline OdResult oddbSplitBounds(OdGeDoubleArray cuts, bool closed, double start, double end, OdGeDoubleArray& bounds)
{
  const double kTurn = 2.0 * 3.14159265358979323846;
  std::sort(cuts.begin(), cuts.end());
  bounds.clear();
  if (closed)
  {
    if (cuts.isEmpty())
      return eInvalidInput;
    for (double c : cuts)
      if (bounds.isEmpty() || c > bounds.last() + 1e-9)
        bounds.append(c);
    bounds.append(bounds.first() + kTurn);
  }
  else
  {
    bounds.append(start);
    for (double c : cuts)
      if (c > bounds.last() + 1e-9 && c < end - 1e-9)
        bounds.append(c);
    bounds.append(end);
  }
  return eOk;
}

#endif
