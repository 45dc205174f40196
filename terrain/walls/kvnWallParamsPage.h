#ifndef KVN_WALL_PARAMS_PAGE_H
#define KVN_WALL_PARAMS_PAGE_H

// The garden wall's parameter record on a page: its writer, setter and
// choices (shared by the palette and the wall command's tool panel), the texts
// of its enumerations and the unit conversion of a record. Keys are "##0WALL"
// and the property name.
#include "kvnDbWall.h"
#include "kvnSiteParameterTable.h"

#include "OdDbDatabase.h"
#include "OdString.h"

class OdPropContext;
class kvnFieldEntityUnitTransform;

// "Segmented" for 0, "Curved" for any other value; back: 0 only for "Segmented".
OdString WallBuildMode2String(int mode);
WALL_BUILD_MODE String2WallBuildMode(const OdString& text);
// "None", "Before", "After" (any other value "None"); back: any other text 0.
OdString SteppedMode2String(int mode);
int String2SteppedMode(const OdString& text);
// "Right" for true, "Left" for false; back: true only for "Right".
OdString WallSide2String(bool right);
bool String2WallSide(const OdString& text);

// The wall's parameters in their filed order, with the fields the wall files
// among them (whether the elevation applies, whether it builds, the build
// mode: an Int8) at their rows; the elevation is filed from version 2 on (an
// older record leaves it). Published, stored and on the page but the build
// mode, an enumeration of its own.
using kvnWallParameter = kvnSiteParameter<SWallParameters>;
const std::array<kvnWallParameter, 10>& kvnWallParameters();
OdStringArray steppedModeTexts();

// The lengths and every point height by the transform's distance factor.
void convertWallParamsUnits(SWallParameters& p, const kvnFieldEntityUnitTransform& units);

void writeWallParamsPage(const SWallParameters& p, OdPropContext& ctx);
// One parameter property into p; false (p unchanged) for a key it does not know
// or a length the drawing's units do not read.
bool setWallParamsProperty(SWallParameters& p, OdDbDatabasePtr db, const OdString& name, const OdString& value);
bool getWallParamsPossibleValues(const OdString& name, OdArray<OdString>& values);

#endif
