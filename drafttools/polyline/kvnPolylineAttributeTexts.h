#ifndef KVN_POLYLINE_ATTRIBUTE_TEXTS_H
#define KVN_POLYLINE_ATTRIBUTE_TEXTS_H

// The texts of the polyline tool's attributes, through the property
// services (empty texts, and nothing read, without them), and its distance
// texts in the drawing's units.
#include "OdCmColor.h"
#include "OdDb.h"
#include "OdDbDatabase.h"
#include "OdString.h"

namespace PL {

OdString colorText(const OdCmColor& color);
OdString lineweightText(OdDb::LineWeight weight);
OdString transparencyText(OdDbDatabase* db, const OdCmTransparency& transparency);
// False, the value untouched, for a text the services cannot read.
bool readColor(OdDbDatabase* db, const OdString& text, OdCmColor& color);
bool readLineweight(OdDbDatabase* db, const OdString& text, OdDb::LineWeight& weight);
bool readTransparency(OdDbDatabase* db, const OdString& text, OdCmTransparency& transparency);

// The drawing's linear format with eight decimals; the drawing is not changed.
OdString distanceText(OdDbDatabase* db, double value);
// False, the value untouched, for a text that is no finite length.
bool readDistance(OdDbDatabase* db, const OdString& text, double& value);
// The same for a length or an angle; without a drawing in the default units.
bool readFormatted(OdDbDatabase* db, const OdString& text, bool angle, double& value);

} // namespace PL

#endif
