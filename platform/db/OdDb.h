#ifndef OD_DB_H
#define OD_DB_H

// Enumerations of the drawing database. The numbers are the platform's: they
// are filed, compared and shown, so never renumber an entry.
#include "OdDbTraitEnums.h"
#include "OdaCommon.h"

namespace OdDb
{
enum OpenMode
{
  kNotOpen = -1,
  kForRead = 0,
  kForWrite = 1,
  kForNotify = 2
};

// Drawing format generations. The database files every drawing in its own
// format; the number tells the generation whose features the caller expects.
enum DwgVersion
{
  kDHL_MC0_0 = 0,
  kDHL_AC1_2 = 1,
  kDHL_AC1_40 = 2,
  kDHL_AC1_50 = 3,
  kDHL_AC2_20 = 4,
  kDHL_AC2_10 = 5,
  kDHL_AC2_21 = 6,
  kDHL_AC2_22 = 7,
  kDHL_1001 = 8,
  kDHL_1002 = 9,
  kDHL_1003 = 10,
  kDHL_1004 = 11,
  kDHL_1005 = 12,
  kDHL_1006 = 13,
  kDHL_1007 = 14,
  kDHL_1008 = 15,
  kDHL_1009 = 16,
  kDHL_1010 = 17,
  kDHL_1011 = 18,
  kDHL_1012 = 19,
  kDHL_1013 = 20,
  kDHL_1014 = 21,
  kDHL_1500 = 22,
  kDHL_1015 = 23,
  kDHL_1800a = 24,
  kDHL_1800 = 25,
  kDHL_2100a = 26,
  kDHL_1021 = 27,
  kDHL_2400a = 28,
  kDHL_1024 = 29,
  kDHL_2700a = 30,
  kDHL_1027 = 31,
  kDHL_3200a = 32,
  kDHL_1032 = 33,
  kDHL_CURRENT = kDHL_1032,
  kDHL_Unknown = 32766,
  kDHL_Max = 32767,

  // Short names of the same generations.
  vAC09 = kDHL_1004,
  vAC10 = kDHL_1006,
  vAC12 = kDHL_1009,
  vAC13 = kDHL_1012,
  vAC14 = kDHL_1014,
  vAC15 = kDHL_1015,
  vAC18 = kDHL_1800,
  vAC21 = kDHL_1021,
  vAC24 = kDHL_1024,
  vAC27 = kDHL_1027,
  vAC32 = kDHL_1032
};

enum MaintReleaseVer
{
  kMRelease0 = 0,
  kMRelease1 = 1,
  kMRelease2 = 2,
  kMRelease3 = 3,
  kMRelease4 = 4,
  kMRelease5 = 5,
  kMRelease6 = 6,
  kMRelease7 = 7,
  kMRelease8 = 8,
  kMReleaseCurrent = kMRelease0,
  kMReleaseUnknown = 126,
  kMReleaseMax = 127
};

enum SaveType
{
  kDwg = 0,
  kDxf = 1,
  kDxb = 2
};

enum FilerType
{
  kFileFiler = 0,
  kCopyFiler = 1,
  kUndoFiler = 2,
  kBagFiler = 3,
  kIdXlateFiler = 4,
  kPageFiler = 5,
  kDeepCloneFiler = 6,
  kIdFiler = 7,
  kPurgeFiler = 8,
  kWblockCloneFiler = 9
};

#ifndef OD_DB_FILER_SEEK_TYPE
#define OD_DB_FILER_SEEK_TYPE
enum FilerSeekType
{
  kSeekFromStart = 0,
  kSeekFromCurrent = 1,
  kSeekFromEnd = 2
};
#endif

enum ReferenceType
{
  kSoftPointerRef = 0,
  kHardPointerRef = 1,
  kSoftOwnershipRef = 2,
  kHardOwnershipRef = 3
};

enum Visibility
{
  kInvisible = 1,
  kVisible = 0
};


enum EndCaps
{
  kEndCapNone = 0,
  kEndCapRound = 1,
  kEndCapAngle = 2,
  kEndCapSquare = 3
};

enum JoinStyle
{
  kJnStylNone = 0,
  kJnStylRound = 1,
  kJnStylAngle = 2,
  kJnStylFlat = 3
};

enum UnitsValue
{
  kUnitsUndefined = 0,
  kUnitsInches = 1,
  kUnitsFeet = 2,
  kUnitsMiles = 3,
  kUnitsMillimeters = 4,
  kUnitsCentimeters = 5,
  kUnitsMeters = 6,
  kUnitsKilometers = 7,
  kUnitsMicroinches = 8,
  kUnitsMils = 9,
  kUnitsYards = 10,
  kUnitsAngstroms = 11,
  kUnitsNanometers = 12,
  kUnitsMicrons = 13,
  kUnitsDecimeters = 14,
  kUnitsDekameters = 15,
  kUnitsHectometers = 16,
  kUnitsGigameters = 17,
  kUnitsAstronomical = 18,
  kUnitsLightYears = 19,
  kUnitsParsecs = 20,
  kUnitsUSSurveyFeet = 21,
  kUnitsUSSurveyInch = 22,
  kUnitsUSSurveyYard = 23,
  kUnitsUSSurveyMile = 24,
  kUnitsMax = kUnitsUSSurveyMile
};

// Linear unit display (LUNITS) and angular unit display (AUNITS).
enum UnitsFormat
{
  kUnitsScientific = 1,
  kUnitsDecimal = 2,
  kUnitsEngineering = 3,
  kUnitsArchitectural = 4,
  kUnitsFractional = 5
};

enum AngularUnits
{
  kAngDegrees = 0,
  kAngDegMinSec = 1,
  kAngGrads = 2,
  kAngRadians = 3,
  kAngSurveyors = 4
};

enum MeasurementValue
{
  kEnglish = 0,
  kMetric = 1
};

enum OsnapMode
{
  kOsModeEnd = 1,
  kOsModeMid = 2,
  kOsModeCen = 3,
  kOsModeNode = 4,
  kOsModeQuad = 5,
  kOsModeIntersec = 6,
  kOsModeIns = 7,
  kOsModePerp = 8,
  kOsModeTan = 9,
  kOsModeNear = 10,
  kOsModeApint = 11,
  kOsModePar = 12,
  kOsModeStart = 13,
  kOsModeCentroid = 14
};

enum Planarity
{
  kNonPlanar = 0,
  kPlanar = 1,
  kLinear = 2
};

enum SubentType
{
  kNullSubentType = 0,
  kFaceSubentType = 1,
  kEdgeSubentType = 2,
  kVertexSubentType = 3,
  kMlineSubentCache = 4,
  kClassSubentType = 5,
  kAxisSubentType = 6
};

enum Intersect
{
  kOnBothOperands = 0,
  kExtendThis = 1,
  kExtendArg = 2,
  kExtendBoth = 3
};

enum DragStat
{
  kDragStart = 0,
  kDragEnd = 1,
  kDragAbort = 2
};

enum GripStat
{
  kGripsDone = 0,
  kGripsToBeDeleted = 1,
  kDimDataToBeDeleted = 2
};

enum DuplicateRecordCloning
{
  kDrcNotApplicable = 0,
  kDrcIgnore = 1,
  kDrcReplace = 2,
  kDrcXrefMangleName = 3,
  kDrcMangleName = 4,
  kDrcUnmangleName = 5
};

enum DeepCloneType
{
  kDcCopy = 0,
  kDcExplode = 1,
  kDcBlock = 2,
  kDcXrefBind = 3,
  kDcSymTableMerge = 4,
  kDcInsert = 6,
  kDcWblock = 7,
  kDcObjects = 8,
  kDcXrefInsert = 9,
  kDcInsertCopy = 10,
  kDcWblkObjects = 11
};

enum DuplicateLinetypeLoading
{
  kDltNotApplicable = 0,
  kDltIgnore = 1,
  kDltReplace = 2
};

enum TextFileEncoding
{
  kTextFileEncodingDefault = 0,
  kTextFileEncodingANSI = 1,
  kTextFileEncodingUTF8 = 2,
  kTextFileEncodingUTF16 = 3,
  kTextFileEncodingUTF16BE = 4
};

enum TextHorzMode
{
  kTextLeft = 0,
  kTextCenter = 1,
  kTextRight = 2,
  kTextAlign = 3,
  kTextMid = 4,
  kTextFit = 5
};

enum TextVertMode
{
  kTextBase = 0,
  kTextBottom = 1,
  kTextVertMid = 2,
  kTextTop = 3
};

enum FlowDirection
{
  kLtoR = 1,
  kRtoL = 2,
  kTtoB = 3,
  kBtoT = 4,
  kByStyle = 5
};

enum LineSpacingStyle
{
  kAtLeast = 1,
  kExactly = 2
};

enum RotationAngle
{
  k0 = 0,
  k90 = 1,
  k180 = 2,
  k270 = 3,
  kInvalidRotation = 4
};

enum CellType
{
  kUnknownCell = 0,
  kTextCell = 1,
  kBlockCell = 2,
  kMultipleContentCell = 3
};

enum OrthographicView
{
  kNonOrthoView = 0,
  kTopView = 1,
  kBottomView = 2,
  kFrontView = 3,
  kBackView = 4,
  kLeftView = 5,
  kRightView = 6
};

enum ProxyImage
{
  kProxyNotShow = 0,
  kProxyShow = 1,
  kProxyBoundingBox = 2
};


enum XrefStatus
{
  kXrfNotAnXref = 0,
  kXrfResolved = 1,
  kXrfUnloaded = 2,
  kXrfUnreferenced = 3,
  kXrfFileNotFound = 4,
  kXrfUnresolved = 5
};

enum ShadowFlags
{
  kShadowsCastAndReceive = 0x00,
  kShadowsDoesNotReceive = 0x01,
  kShadowsDoesNotCast = 0x02,
  kShadowsIgnore = kShadowsDoesNotCast | kShadowsDoesNotReceive
};

enum CollisionType
{
  kCollisionTypeNone = 0,
  kCollisionTypeSolid = 1
};

enum EnhancedBlockEvalType
{
  kInitialization = 1,
  kForUpdate = 2,
  kForRefresh = 3
};

enum LayerEvaluation
{
  kNoNewLayerEvaluation = 0,
  kEvalNewXrefLayers = 1,
  kEvalAllNewLayers = 2
};

enum ProxyCompatibility
{
  kProxyNoFlags = 0,
  kProxyEraseAllowed = 0x1,
  kProxyTransformAllowed = 0x2,
  kProxyColorChangeAllowed = 0x4,
  kProxyLayerChangeAllowed = 0x8,
  kProxyLinetypeChangeAllowed = 0x10,
  kProxyLinetypeScaleChangeAllowed = 0x20,
  kProxyVisibilityChangeAllowed = 0x40,
  kProxyCloningAllowed = 0x80,
  kProxyLineWeightChangeAllowed = 0x100,
  kProxyPlotStyleNameChangeAllowed = 0x200,
  kProxyAllAllowedBits = 0x3FF,
  kProxyDisablesProxyWarning = 0x400,
  kProxyR13FormatProxy = 0x8000
};
} // namespace OdDb

#endif
