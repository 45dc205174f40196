#ifndef S_ROAD_JUNCTION_PARAMS_H
#define S_ROAD_JUNCTION_PARAMS_H

// The parameters of a road junction: a through road along +Y with a branch to
// one or both sides. Lengths are in drawing units, angles in radians. The
// junction keeps one record, its property page and the "RoadJunction"
// command's panel work on copies.
#include "OdArray.h"
#include "OdDb.h"
#include "OdSmartPtr.h"
#include "OdString.h"

class OdDbDatabase;
class OdDbDwgFiler;
class OdPropContext;
class kvnFieldEntityUnitTransform;
typedef OdSmartPtr<OdDbDatabase> OdDbDatabasePtr;

enum ROAD_JUNCTION_TYPE : OdInt32
{
  JUNCTION_LEFT_SIDE = 0,
  JUNCTION_RIGHT_SIDE = 1,
  JUNCTION_TWO_SIDES = 2
};

enum ROAD_JUNCTION_MODE : OdInt32
{
  JUNCTION_MODE_RURAL = 0,
  JUNCTION_MODE_ROAD = 1
};

struct SRoadJunctionParams
{
  ROAD_JUNCTION_TYPE JunctionType = JUNCTION_RIGHT_SIDE;
  ROAD_JUNCTION_MODE JunctionMode = JUNCTION_MODE_ROAD;
  bool FootPathOut = false;
  double Elevation = 0.0;
  double centerX = 0.0, centerY = 0.0, centerZ = 0.0;
  double EngagementAngleLeft = 0.0;
  double EngagementAngleRight = 0.0;
  double EngagementRadiusLeft = 3.0;
  double EngagementRadiusRight = 3.0;
  double EngagementWidthLeft = 4.0;
  double EngagementWidthRight = 4.0;
  bool FootPathLeftCreate = true;
  bool FootPathRightCreate = true;
  double footPathLeftWidth = 2.0;
  double footPathRightWidth = 2.0;
  double roadWayWidth = 4.0;
  double RoadWayThick = 0.1;
  double footPathThick = 0.3;
  double zebraCrossingLength = 3.0;
  bool CreateZebraCrossingTop = false;
  bool CreateZebraCrossingBottom = false;
  bool CreateZebraCrossingLeft = false;
  bool CreateZebraCrossingRight = false;

  static constexpr double kMaxEngagementAngle = 1.396263;

  bool hasLeftSide() const { return JunctionType == JUNCTION_LEFT_SIDE || JunctionType == JUNCTION_TWO_SIDES; }
  bool hasRightSide() const { return JunctionType == JUNCTION_RIGHT_SIDE || JunctionType == JUNCTION_TWO_SIDES; }
  bool isRoadMode() const { return JunctionMode != JUNCTION_MODE_RURAL; }

  // The metre defaults in the drawing's unit (a null drawing counts as metres).
  void setDefaults(OdDbDatabasePtr database);
  // Angles above pi wrapped once and clamped to +-kMaxEngagementAngle; the
  // widths, thicknesses, radii and the crossing length into 0.01 m - 100 m.
  // A value that is no number takes the lower limit (0 for an angle).
  void validate(OdDbDatabasePtr database);
  // Every length through the transform's distance factor.
  void convertUnits(const kvnFieldEntityUnitTransform& transform);

  // The page's properties under parent, by type and mode.
  bool getPropertyValues(OdDbDatabasePtr database, OdPropContext& parent, bool flag) const;
  // One property by its bare name: false for a name not the record's and for
  // a value that is no finite number, which leave the record as it was.
  bool setPropertyValue(OdDbDatabasePtr database, const OdString& name, const OdString& value);
  bool getPropertyPossibleValues(const OdString& name, OdArray<OdString>& values, bool flag) const;

  // The stored layout; fields a version lacks keep their values. The reader
  // reports the filer's error state.
  OdResult dwgInFields(OdDbDwgFiler* filer, OdInt32 version);
  void dwgOutFields(OdDbDwgFiler* filer, OdInt32 version) const;

  // Under the junction's settings section, lengths in the unit "/DisplaysUnit" names.
  void saveToIni(OdDbDatabasePtr database) const;
  void loadFromIni(OdDbDatabasePtr database);

  bool operator==(const SRoadJunctionParams& other) const;
  bool operator!=(const SRoadJunctionParams& other) const { return !(*this == other); }
};

#endif
