#ifndef KVN_FENCE_RECORDS_H
#define KVN_FENCE_RECORDS_H

// The fence's records: its parameters, its gate openings and its computed
// columns, with their defaults, limits, comparison, unit conversion and
// filing (field by field in record order, no version of their own), and the
// texts of their enumerations.
#include "OdGePoint3d.h"
#include "OdArray.h"
#include "OdString.h"

class OdDbDatabase;
class OdDbDwgFiler;
class kvnFieldEntityUnitTransform;
class OdPropContext;

// The rails and vertical boards that a fence span and a gate leaf both
// carry, with their defaults (the enumerations' 0: rectangular sections,
// square boards).
struct SFenceRailsAndBoards
{
  double RailLowerOffset = 0.3;
  double RailUpperOffset = 0.3;
  int RailNumbers = 4;
  int RailSectionType = 0;
  double RailDiameter = 0.05;
  double RailWidth = 0.04;
  double RailHeight = 0.08;
  int BoardVType = 0;
  int BoardVStyle = 0;
  double BoardVWidth = 0.12;
  double BoardVTickness = 0.02;
  double BoardVDiameter = 0.05;
  double BoardVHeight = 1.3;
  double BoardVSpacing = 0.08;
  double BoardVLowerOffset = 0.0;
};

struct SFenceParameters : SFenceRailsAndBoards
{
  enum FP_BOARD_TYPE
  {
    kNoBoards = 0,
    kVerticalBoards = 1,
    kXBoards = 2
  };
  enum FP_BOARD_STYLE
  {
    kSquare = 0,
    kRound = 1,
    kChamfer = 2,
    kGothic = 3,
    kFrenchGothic = 4,
    kRoundedFillet = 5,
    kModern = 6
  };
  enum FP_SECTION_TYPE
  {
    kRectangular = 0,
    kCircular = 1,
    kTrunk = 2
  };
  enum FP_BOARD_SECTION_TYPE
  {
    kBoardRectangular = 0,
    kBoardCircular = 1,
    kBoardSemiCircular = 2
  };
  enum FP_CAP_TYPE
  {
    kCapNone = 0,
    kCapSphere = 1,
    kCapPrism = 2,
    kCapPyramid = 3,
    kCapPrismPyramid = 4,
    kCapPrismSphere = 5
  };

  double Elevation = 0.0;
  int BoardType = kVerticalBoards;
  bool AlternateBoards = true;
  bool Stepped = false;
  bool Side = false;
  bool UVScrambling = true;
  int ColumnType = kRectangular;
  double ColumnDiameter = 0.1;
  double ColumnLenght = 0.1;
  double ColumnWidth = 0.1;
  double ColumnHeight = 1.3;
  double ColumnSpacing = 2.0;
  int CapType = kCapNone;
  double CapDiameter = 0.075;
  double CapTickness = 0.02;
  double CapHeight = 0.04;
  double CapExtraWide = 0.01;
  int BoardXType = kRectangular;
  double BoardXTickness = 0.02;
  double BoardXDiameter = 0.05;
  double BoardXWidth = 0.12;
  // Computed by the build.
  double BuildHeight = 0.0;
  double MaxStep = 0.0;
  double TerrainLength = 0.0;
  double SurfaceArea = 0.0;
  int ColumnsCount = 0;
  int BoardsCount = 0;

  // Lengths are the metre values in the drawing's unit (metres without one).
  void setDefaults(OdDbDatabase* pDb);
  void validate(OdDbDatabase* pDb);
  // Doubles within 1e-10, everything else exactly.
  bool isEqual(const SFenceParameters& other) const;
  void convertUnits(const kvnFieldEntityUnitTransform& units);
  void dwgOutFields(OdDbDwgFiler* filer, int version) const;
  void dwgInFields(OdDbDwgFiler* filer, int version);

  // The tool settings: stored in the drawing's unit with that unit beside
  // them; loaded from the defaults, converted to the drawing's unit and clamped.
  void saveToSettings(OdDbDatabase* pDb) const;
  void loadFromSettings(OdDbDatabase* pDb);

  // The parameter page: written under parent, one edited value applied
  // (false for a name that is not the page's, or a length the drawing's
  // units cannot read; the record then stays as it was), combo choices.
  bool getPropertyValues(OdDbDatabase* pDb, OdPropContext& parent) const;
  bool setPropertyValue(OdDbDatabase* pDb, const OdString& name, const OdString& value);
  static bool getPropertyPossibleValues(const OdString& name, OdStringArray& values);
};

static_assert(SFenceParameters::kRectangular == 0 && SFenceParameters::kBoardRectangular == 0 &&
                SFenceParameters::kSquare == 0,
              "the shared rails and boards default to the enumerations' 0");

struct SFenceGate : SFenceRailsAndBoards
{
  enum FG_GATE_TYPE
  {
    kLeft = 0,
    kRight = 1,
    kDoubleLeaf = 2
  };

  bool placed = false;
  int firstLeafMesh = -1;
  int secondLeafMesh = -1;
  int GateType = kDoubleLeaf;
  double station = 0.0;
  OdGePoint3d centre;
  OdGePoint3d startHinge;
  OdGePoint3d endHinge;
  OdGePoint3d angleHandle;
  double direction = 0.0;
  double OpeningAngle = 0.0;
  double Width = 2.0;

  void setDefaults(OdDbDatabase* pDb);
  void validate(OdDbDatabase* pDb);
  bool isEqual(const SFenceGate& other) const;

  // The gate page: written under parent; one edited value applied and the
  // record clamped (false, record unchanged, for a name that is not the
  // page's); rebuild tells whether the fence must be built again.
  bool getPropertyValues(OdDbDatabase* pDb, OdPropContext& parent) const;
  bool setPropertyValue(OdDbDatabase* pDb, const OdString& key, const OdString& value, bool& rebuild);
  static bool getPropertyPossibleValues(const OdString& key, OdStringArray& values);
  // The remembered gate of the gate command, in the drawing's unit.
  void saveToSettings(OdDbDatabase* pDb) const;
  void loadFromSettings(OdDbDatabase* pDb);
  void convertUnits(const kvnFieldEntityUnitTransform& units);
  void dwgOutFields(OdDbDwgFiler* filer, int version) const;
  void dwgInFields(OdDbDwgFiler* filer, int version);
};

struct SFenceColumn
{
  enum Kind
  {
    kSpineVertex = 0,
    kRegular = 1,
    kGateStart = 2,
    kGateEnd = 3
  };

  int kind = kRegular;
  OdGePoint3d position;
  double rotation = 0.0;
  double station = 0.0;
  double reserved = 0.0;
  double stepExtra = 0.0;

  bool isEqual(const SFenceColumn& other) const;
  void convertUnits(const kvnFieldEntityUnitTransform& units);
  void dwgOutFields(OdDbDwgFiler* filer, int version) const;
  void dwgInFields(OdDbDwgFiler* filer, int version);
};

// The settings group of the fence's tool settings.
class QString;
QString fenceSettingsGroup();

// Least bytes each record takes in a tagged stream, to bound a filed count.
OdUInt64 fenceGateFiledBytes();
OdUInt64 fenceColumnFiledBytes();

// The translated texts of the enumerations. A value outside its enumeration
// gives the text of 0; a text that is no value's (exactly, case-sensitive)
// gives 0.
OdString boardTypeToText(int value);
int textToBoardType(const OdString& text);
OdString boardStyleToText(int value);
int textToBoardStyle(const OdString& text);
OdString sectionTypeToText(int value);
int textToSectionType(const OdString& text);
OdString boardSectionTypeToText(int value);
int textToBoardSectionType(const OdString& text);
OdString capTypeToText(int value);
int textToCapType(const OdString& text);
OdString gateTypeToText(int value);
int textToGateType(const OdString& text);
// The texts of an enumeration in value order (the page's choices).
enum class kvnFenceEnum
{
  BoardType,
  BoardStyle,
  SectionType,
  BoardSectionType,
  CapType,
  GateType
};
OdStringArray fenceEnumTexts(kvnFenceEnum which);

#endif
