#include "kvnZonePageSupport.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"

#include <cmath>

bool kvnZoneReadLength(OdDbDatabase* pDb, const OdString& text, double& value)
{
  if (!pDb)
    return false;
  try
  {
    const double v = pDb->formatter().unformatLinear(text);
    if (!std::isfinite(v))
      return false;
    value = v;
    return true;
  }
  catch (const OdError&)
  {
    return false;
  }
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
