/*
 * Text is read as a length first and then cut to a count: 2.9 gives 2, while 0.9 gives 0 and is
 * refused.
 */
#include "kvnZonePageSupport.h"

#include "kvnTerrainCommandSupport.h"

#include <cmath>

bool kvnZoneReadLength(OdDbDatabase* pDb, const OdString& text, double& value)
{
  return kvnReadDrawingLength(pDb, text, value);
}

bool kvnZoneReadCount(OdDbDatabase* pDb, const OdString& text, int limit, int& count)
{
  double v = 0.0;
  if (!kvnZoneReadLength(pDb, text, v))
    return false;
  const double whole = std::trunc(v);
  if (whole < 1.0 || whole > double(limit))
    return false;
  count = int(whole);
  return true;
}
