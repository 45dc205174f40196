#ifndef S_BUILDING_PARAMETERS_H
#define S_BUILDING_PARAMETERS_H

// The parameters of a building: its roof, its walls, its elevation and the
// pillar flags of its outline points. Lengths are in drawing units, the roof
// slope in radians. The building keeps one record; the building command keeps
// one for its tool panel.
#include "OdArray.h"
#include "OdDb.h"
#include "OdSmartPtr.h"

#include <array>

class OdDbDatabase;
typedef OdSmartPtr<OdDbDatabase> OdDbDatabasePtr;
class kvnFieldEntityUnitTransform;
template <class Params>
struct kvnSiteParameter;

enum Roof_Types
{
  Pitches = 0,
  Plane = 1
};

enum BUILDING_WALL_TYPE
{
  WALL_TYPE_NONE = 0,
  WALL_TYPE_WALL = 1,
  WALL_TYPE_PILLAR = 2
};

struct SBuildingParameters
{
  Roof_Types RoofType;
  double Elevation;
  double RoofHeight;
  double RoofTickness;
  double WallTickness;
  double UnderGround;
  double HorizontalOffset;
  double RoofOverhang;
  double RoofSlopes;
  double PlaneHeightBorder;
  double PlaneBordertickness;
  bool IsConstraint;
  bool CreateFloor;
  BUILDING_WALL_TYPE WallType;
  OdArray<bool> PillarFlags;

  // The defaults of a drawing: the metre lengths in its unit (a null drawing
  // counts as one in metres), the slope 30 degrees, no pillar flags.
  void setDefaults(OdDbDatabasePtr database);
  // Wall thickness into 0.05 m - 1 m and roof height into 0.4 m - 100 m, in
  // the drawing's unit; a value that is no number stays as it is.
  void validate(OdDbDatabasePtr database);
  // Each length through the transform's distance factor.
  void convertUnits(kvnFieldEntityUnitTransform& transform);
};

// The parameters in their filed order (kvnSiteParameterTable.h), the roof
// and wall types (Int8s) filed by the building at their rows; the constraint,
// the floor and the wall type from version 5 on (an older record leaves them).
// The lengths and the slope are published and stored with the constraint and
// the floor.
using kvnBuildingParameter = kvnSiteParameter<SBuildingParameters>;
const std::array<kvnBuildingParameter, 14>& kvnBuildingParameters();

#endif
