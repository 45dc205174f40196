#ifndef KVN_HATCH_PROP_HELPERS_H
#define KVN_HATCH_PROP_HELPERS_H
// Texts of hatch colours and enumerations for the property palette, the
// pattern names of a pattern type with their pictures, and the state a hatch
// needs before the palette can show it. Every visible text is translated.
#include "OdCmColor.h"
#include "OdDbDatabase.h"
#include "OdDbHatch.h"
#include "OdString.h"

#include <QString>

QString aciColorName(unsigned index);
OdString hatchColorText(const OdCmColor& color);
OdCmColor hatchColorFromText(const QString& text, bool* ok);
bool hatchColorChoices(bool withoutByLayerAndByBlock, OdStringArray& choices);

OdString hatchStyleName(int value);
OdString hatchTypeName(int value);
OdString patternTypeName(int value);
OdString gradientTypeName(int value);
int hatchStyleFromName(const OdString& name);
int hatchTypeFromName(const OdString& name);
int patternTypeFromName(const OdString& name);
int gradientTypeFromName(const OdString& name);
OdString morePatternsText();

OdStringArray hatchPatternNames(OdDbDatabasePtr database, int patternType);
// Appends the picture of each name that has one; names without a picture add nothing.
void hatchPatternIcons(int patternType, const OdStringArray& names, OdStringArray& icons);
// Brings a hatch into a state the palette's combos show: a gradient gets two
// colours and a name, a pattern without a name the first listed one. A named
// pattern keeps its name and definition lines.
void normalizeHatch(OdDbHatchPtr hatch);
// The same for a hatch outside its drawing (an edited copy): names and
// pattern lines come from the drawing given.
void normalizeHatch(OdDbHatchPtr hatch, OdDbDatabase* database);
// Whether normalizeHatch would change the hatch in its drawing.
bool hatchNeedsNormalizing(const OdDbHatch* hatch);
// The pattern of that name as the drawing's manager and measurement define it.
void setHatchPattern(OdDbHatch* hatch, OdDbDatabase* database, int patternType, const OdString& name);

// The names the area-shape sources use for the same helpers.
inline OdString hatchStyleToText(int value) { return hatchStyleName(value); }
inline int textToHatchStyle(const OdString& text) { return hatchStyleFromName(text); }
inline OdString hatchPropColorToText(const OdCmColor& color) { return hatchColorText(color); }
inline OdCmColor hatchPropTextToColor(const QString& text, bool* ok = nullptr) { return hatchColorFromText(text, ok); }
inline bool standardColorList(OdStringArray& choices) { return hatchColorChoices(false, choices); }
inline OdStringArray patternNames(OdDbDatabasePtr database, int patternType)
{
  return hatchPatternNames(database, patternType);
}
// The picture path of one name, empty without a picture: one entry per name.
OdString patternIconName(const OdString& name);

#endif
