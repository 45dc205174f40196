#ifndef KVN_SWIM_POOL_RECORDS_H
#define KVN_SWIM_POOL_RECORDS_H

// The swimming pool's records: its parameters and the records that give each
// stretch of its outline its own treatment, with their defaults, comparison
// and unit conversion. Lengths are in drawing units, angles in radians.
#include "kvnSwimPoolEnums.h"
#include "kvnSiteEntityIfcData.h"
#include "kvnSiteParameterTable.h"
#include "kvnSiteTerrainEdgeRuns.h"

#include "OdArray.h"
#include "OdDbObjectId.h"
#include "OdString.h"

#include <QString>

#include <array>

class OdDbDatabase;
class OdPropContext;
class kvnFieldEntityUnitTransform;

struct SSwimPoolParameters
{
  double Elevation = 0.0;
  double AboveGround = 0.0;
  double HorizontalOffset = 0.0;
  double Depth = 2.0;
  double WallThickness = 0.3;
  double WallFootingSize = 1.0;
  double WallFootingThickness = 0.3;
  double BottomThickness = 0.1;
  double WaterLevel = 0.1;
  double WaterMeshTiled = 0.0;
  OdInt32 BuildMode = SWIMPOOL_BUILD_FINAL;
  OdInt32 CopingType = SWIMPOOL_BORDER_STANDARD;
  double CopingWidth = 0.35;
  double CopingThickness = 0.035;

  // Every double within 1e-10 and the same two choices.
  bool operator==(const SSwimPoolParameters& other) const;
  bool operator!=(const SSwimPoolParameters& other) const { return !(*this == other); }
  // Every length once; the two choices stay.
  void convertUnits(const kvnFieldEntityUnitTransform& units);
  double topLevel() const;

  // The page "Swim Pool Params" and the settings group of the class; lengths
  // in the drawing's unit, defaults and ranges given in metres.
  void setDefaults(OdDbDatabase* pDb);
  // withoutBuildMode leaves the build mode off the page.
  bool getPropertyValues(OdDbDatabase* pDb, OdPropContext& parent, bool withoutBuildMode) const;
  // True when the path is one of the page's; a length the drawing's units
  // formatter cannot read is refused (false) and the field keeps its value.
  // Neither clamps nor builds.
  bool setPropertyValue(OdDbDatabase* pDb, const OdString& path, const OdString& value);
  static bool getPropertyPossibleValues(const OdString& path, OdStringArray& values);
  void saveToSettings(OdDbDatabase* pDb) const;
  // Defaults, the stored values, conversion from the stored unit, ranges.
  void loadFromSettings(OdDbDatabase* pDb);
  void validate(OdDbDatabase* pDb);
  // The page's category and the full path of one of its keys.
  static const char* pageCategory();
  static OdString pagePath(const char* key);
};

// The pool's parameters in their filed order: Elevation, AboveGround,
// HorizontalOffset, Depth, WaterLevel, WaterMeshTiled (v >= 7), the hopper
// (filed elsewhere: Bool flag, Double depth), WallThickness, WallFootingSize,
// WallFootingThickness, BottomThickness, CopingType, CopingWidth,
// CopingThickness, BuildMode.
using kvnSwimPoolParameter = kvnSiteParameter<SSwimPoolParameters>;
const std::array<kvnSwimPoolParameter, 15>& kvnSwimPoolParameters();

struct SSwimPoolEdge : kvnSiteTerrainEdgeRuns
{
  // The whole first side, lowered by 1 with the profile at 1.5.
  SSwimPoolEdge() : kvnSiteTerrainEdgeRuns(0.0, 1.0, 1.0, 1.5) {}

  OdInt32 EdgeType = SWIMPOOL_EDGE_SAFETY_STEP;
  double StepWidth = 0.4;
  double StepDepth = 0.6;
  double egGlassHeight = 1.0;
  double egGlassThickness = 0.05;
  double egWaterFallDepth = 1.0;
  double eiSlopeAngle = 0.5235987755982988;
  double eiTileThikness = 0.04;
  double eiTileExternalOverang = 0.05;
  double eiWaterFallDepth = 1.0;
  double eiWedgeDepth = 1.0;
  double eiWedgeWidth = 0.1;
  double erExtrnalRayFillet = 0.2;
  double erInternalRayFillet = 0.2;
  double erWaterFallDepth = 1.0;
  double erWedgeDepth = 1.0;
  double erWedgeWidth = 0.1;
  OdInt32 epClosureType = SWIMPOOL_CLOSURE_SQUARE;
  OdInt32 epContent = SWIMPOOL_CONTENT_WATER;
  double epDeephness = 1.0;
  double epWallHeight = 0.4;
  double epWallThickness = 0.15;
  double epWaterLevel = 0.2;
  double epBottomThickness = 0.1;
  double epTopHeight = 0.06;
  double epTopOverhang = 0.05;
  double epWidth = 1.2;
  OdDbObjectId opBlockId;
  OdString opBlockName;
  double opSpacing = 3.0;
  double opDistanceFromVertex = 2.0;
  double opShift_X = 0.0;
  double opShift_Y = 0.0;
  double opShift_Z = 0.0;
  double opHRotation = 0.0;
  OdDbObjectIdArray placedObjects;

  void setDefaults() { *this = SSwimPoolEdge(); }

  // The page of the record: "SPE_EdgeType", the range unless omitted, then
  // the rows of the edge type. An "Object" edge looks its block up by name
  // in database and keeps the id.
  bool getPropertyValues(OdDbDatabase* database, OdPropContext& parent, bool omitRange);
  // One edited value, for the key "SPE_" + field found anywhere in name, and
  // only when categoryFilter is empty or in name. A length or angle the
  // drawing's units formatter cannot read is refused (false, nothing
  // changed). "AddObject" runs the content catalog for contentCategory and
  // takes the chosen item's block. pageChanged tells that the page must be
  // written anew (a new type, a new block).
  bool setPropertyValue(OdDbDatabase* database, const QString& contentCategory, const OdString& categoryFilter,
                        const OdString& name, const OdString& value, bool& pageChanged);
  // The choices of the three combos, in the order the palette lists them.
  static bool getPropertyPossibleValues(const OdString& categoryFilter, const OdString& name, OdStringArray& values);

  // The lengths (not the slope angle, the rotation, the choices or the objects).
  void convertUnits(const kvnFieldEntityUnitTransform& units);

  // The eighteen doubles from StartParam to erWedgeWidth, and the fourteen
  // from epDeephness to toOffsetP, in filed order.
  static double SSwimPoolEdge::* const kFirstDoubles[18];
  static double SSwimPoolEdge::* const kSecondDoubles[14];
  static double SSwimPoolEdge::* const kObjectDoubles[6];
};

// The pool's IFC identity.
struct kvnDbSwimPoolIfcData : kvnSiteEntityIfcData
{
  kvnDbSwimPoolIfcData()
    : kvnSiteEntityIfcData(OD_T("Swimming Pool"), OD_T("CustomSwimmingPool"), OD_T("KVNCUSTOMSWIMMINGPOOL"))
  {
  }
};

#endif
