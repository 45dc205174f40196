/*
 * Converts polyline attributes and distances to text and back, for storing and for display. The
 * attribute functions ask for the property services on each call and fall back to an empty text or
 * false without them. Each reader works on a local value and assigns the caller's only after
 * success, which is what lets visitSettings keep a member when its stored text is unreadable.
 */
#include "kvnPolylineAttributeTexts.h"

#include "OdError.h"
#include "OdPropServices.h"
#include "OdUnitsFormatter.h"

#include <cmath>

namespace PL {

OdString colorText(const OdCmColor& color)
{
  OdPropServices* services = getPropServices();
  return services ? services->colorToText(color) : OdString();
}

OdString lineweightText(OdDb::LineWeight weight)
{
  OdPropServices* services = getPropServices();
  return services ? services->lineweightToText(int(weight), false) : OdString();
}

OdString transparencyText(OdDbDatabase* db, const OdCmTransparency& transparency)
{
  OdPropServices* services = getPropServices();
  return services ? services->transparencyToText(db, transparency) : OdString();
}

bool readColor(OdDbDatabase* db, const OdString& text, OdCmColor& color)
{
  OdPropServices* services = getPropServices();
  // Parsing goes into a copy, so a parse that fails halfway cannot leave a half-changed colour
  // with the caller.
  OdCmColor read = color;
  if (!services || !services->parseColor(db, text, read))
    return false;
  color = read;
  return true;
}

bool readLineweight(OdDbDatabase* db, const OdString& text, OdDb::LineWeight& weight)
{
  OdPropServices* services = getPropServices();
  if (!services)
    return false;
  const int read = services->lineweightFromName(db, text);
  // Only -100 counts as failure. Other negative results are valid, since kLnWtByLayer is itself
  // negative.
  if (read == -100)
    return false;
  weight = OdDb::LineWeight(read);
  return true;
}

bool readTransparency(OdDbDatabase* db, const OdString& text, OdCmTransparency& transparency)
{
  OdPropServices* services = getPropServices();
  if (!services)
    return false;
  const OdCmTransparency read = services->transparencyFromText(db, text);
  if (read.isInvalid())
    return false;
  transparency = read;
  return true;
}

OdString distanceText(OdDbDatabase* db, double value)
{
  OdDbUnitsSettings units;
  if (db)
    units = oddbCreateDatabaseUnitsFormatter(db)->settings();
  // The fixed 8 replaces the drawing's own precision; with two decimals 0.125 would come out as
  // 0.13.
  return OdUnitsFormatter::formatL(value, units.lUnits, 8, units.dimzin, units.unitMode);
}

bool readDistance(OdDbDatabase* db, const OdString& text, double& value)
{
  return readFormatted(db, text, false, value);
}

bool readFormatted(OdDbDatabase* db, const OdString& text, bool angle, double& value)
{
  double read = 0.0;
  // The formatters report unreadable text by throwing OdError, which becomes false here; other
  // exceptions pass through to the caller.
  try
  {
    if (db)
    {
      OdDbUnitsFormatterPtr formatter = oddbCreateDatabaseUnitsFormatter(db);
      read = angle ? formatter->unformatAngle(text) : formatter->unformatLinear(text);
    }
    else
      read = angle ? OdUnitsFormatter::unformatA(text) : OdUnitsFormatter::unformatL(text);
  }
  catch (const OdError&)
  {
    return false;
  }
  if (!std::isfinite(read))
    return false;
  value = read;
  return true;
}

} // namespace PL
