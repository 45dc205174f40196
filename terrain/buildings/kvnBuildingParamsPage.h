#ifndef KVN_BUILDING_PARAMS_PAGE_H
#define KVN_BUILDING_PARAMS_PAGE_H

// The building's parameter record on a page: its writer, setter and choices,
// shared by the palette and the "Building" command's tool panel. Keys are
// "##" + a kind letter ("0" plain, "R" a pillar row, "P" a pillar flag) +
// "Building" + the property name, indexed ones with "." and the index.
#include "SBuildingParameters.h"

#include "OdArray.h"
#include "OdString.h"

class OdDbDatabase;
class OdDbObject;
class OdPropContext;
class kvnDbBuilding;

// The "Building Params" category and, given a building with pillars, the
// "List of Pillars" grid with a row per outline point (the closing point of a
// closed outline has none).
bool writeBuildingParamsPage(const SBuildingParameters& p, OdDbDatabase* db, OdPropContext& ctx,
                             const kvnDbBuilding* building);
// One parameter property into p: true when the key was a parameter's; changed
// tells whether p was modified. A RoofHeight edit also sets the gutter height
// of the given building's pitched roof. A length the drawing's units cannot
// read leaves p as it is (handled for Elevation, otherwise not handled).
bool setBuildingParamsProperty(SBuildingParameters& p, OdDbDatabase* db, const OdString& name, const OdString& value,
                               bool& changed, OdDbObject* entity);
// The choices of RoofType and WallType.
bool getBuildingParamsPossibleValues(const OdString& name, OdArray<OdString>& values, const kvnDbBuilding* building);

#endif
