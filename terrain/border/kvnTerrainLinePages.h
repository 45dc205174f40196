#ifndef KVN_TERRAIN_LINE_PAGES_H
#define KVN_TERRAIN_LINE_PAGES_H

// What the pages and tool panels of the constraint curve and the contour line
// share: the choices of their side, type and wall rows, and the Materials tab
// of the wall a line carries.
#include "OdArray.h"
#include "OdString.h"

class OdDbDatabase;
class OdPropContext;
class kvnDbWallCarrier;

// A length on a line's page: as the drawing formats it, or the plain number
// without a drawing.
OdString kvnTerrainLineDistanceText(OdDbDatabase* pDb, double value);

// The choices of the row named "Side", "Type" or "WallType"; false for another name.
bool kvnTerrainLineChoices(const OdString& name, OdStringArray& values);

// The wall's Materials tab on the page; nothing without a wall.
void kvnWriteCarriedWallMaterials(const kvnDbWallCarrier* line, OdPropContext& root);
// An edit of the wall's Materials tab, the wall's mesh of the slot updated;
// false without a wall or for a row the tab does not take.
bool kvnSetCarriedWallMaterial(kvnDbWallCarrier* line, OdDbDatabase* pDb, const OdString& path,
                               const OdString& value);

#endif
