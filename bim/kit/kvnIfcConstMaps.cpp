#include "kvnIfcConstMaps.h"

#include <QCoreApplication>

#include <atomic>

namespace kvn {
namespace ifc {
namespace v4_3_TC1 {

namespace {

std::atomic<int> g_builds{0};

struct EnumRow
{
  const wchar_t* name;
  std::vector<const char*> values;
};

struct ClassRow
{
  const wchar_t* key;
  std::vector<const wchar_t*> sets;
};

// The enumerations whose complete lists are at hand: the lists that do not
// close with OTHER, NOTKNOWN, UNSET, and PEnum_ElementStatus.
const std::vector<EnumRow>& enumRows()
{
  static const std::vector<EnumRow> rows = {
    {L"PEnum_AccidentResponse",
     {
      QT_TRANSLATE_NOOP("QObject", "EMERGENCYINSPECTION"), QT_TRANSLATE_NOOP("QObject", "EMERGENCYPROCEDURE"),
      QT_TRANSLATE_NOOP("QObject", "REACTIVE"), QT_TRANSLATE_NOOP("QObject", "URGENTINSPECTION"),
      QT_TRANSLATE_NOOP("QObject", "URGENTPROCEDURE")}},
    {L"PEnum_AcquisitionMethod",
     {
      QT_TRANSLATE_NOOP("QObject", "GPS"), QT_TRANSLATE_NOOP("QObject", "LASERSCAN_AIRBORNE"),
      QT_TRANSLATE_NOOP("QObject", "LASERSCAN_GROUND"), QT_TRANSLATE_NOOP("QObject", "SONAR"),
      QT_TRANSLATE_NOOP("QObject", "THEODOLITE"), QT_TRANSLATE_NOOP("QObject", "NOTKNOWN"),
      QT_TRANSLATE_NOOP("QObject", "UNSET"), QT_TRANSLATE_NOOP("QObject", "USERDEFINED")}},
    {L"PEnum_AddedMassCoefficientMethod",
     {
      QT_TRANSLATE_NOOP("QObject", "PIANC"), QT_TRANSLATE_NOOP("QObject", "SHIGERU_UEDA"),
      QT_TRANSLATE_NOOP("QObject", "VASCO_COSTA")}},
    {L"PEnum_AdditionalProcessing",
     {
      QT_TRANSLATE_NOOP("QObject", "INSPECTION"), QT_TRANSLATE_NOOP("QObject", "ISOLATION"),
      QT_TRANSLATE_NOOP("QObject", "NONE"), QT_TRANSLATE_NOOP("QObject", "TARIFFS")}},
    {L"PEnum_AdjustmentValueType",
     {
      QT_TRANSLATE_NOOP("QObject", "LIST"), QT_TRANSLATE_NOOP("QObject", "RANGE")}},
    {L"PEnum_AnchorageType",
     {
      QT_TRANSLATE_NOOP("QObject", "CASTIN"), QT_TRANSLATE_NOOP("QObject", "DRILLEDANDFIXED"),
      QT_TRANSLATE_NOOP("QObject", "THROUGHBOLTED")}},
    {L"PEnum_AssetRating",
     {
      QT_TRANSLATE_NOOP("QObject", "HIGH"), QT_TRANSLATE_NOOP("QObject", "LOW"),
      QT_TRANSLATE_NOOP("QObject", "MODERATE"), QT_TRANSLATE_NOOP("QObject", "VERYHIGH"),
      QT_TRANSLATE_NOOP("QObject", "VERYLOW")}},
    {L"PEnum_BackInletPatternType",
     {
      QT_TRANSLATE_NOOP("QObject", "1"), QT_TRANSLATE_NOOP("QObject", "12"),
      QT_TRANSLATE_NOOP("QObject", "123"), QT_TRANSLATE_NOOP("QObject", "1234"),
      QT_TRANSLATE_NOOP("QObject", "124"), QT_TRANSLATE_NOOP("QObject", "13"),
      QT_TRANSLATE_NOOP("QObject", "134"), QT_TRANSLATE_NOOP("QObject", "14"),
      QT_TRANSLATE_NOOP("QObject", "2"), QT_TRANSLATE_NOOP("QObject", "23"),
      QT_TRANSLATE_NOOP("QObject", "234"), QT_TRANSLATE_NOOP("QObject", "24"),
      QT_TRANSLATE_NOOP("QObject", "3"), QT_TRANSLATE_NOOP("QObject", "34"), QT_TRANSLATE_NOOP("QObject", "4"),
      QT_TRANSLATE_NOOP("QObject", "NONE")}},
    {L"PEnum_BerthApproach",
     {
      QT_TRANSLATE_NOOP("QObject", "END"), QT_TRANSLATE_NOOP("QObject", "SIDE")}},
    {L"PEnum_BerthMode",
     {
      QT_TRANSLATE_NOOP("QObject", "BOW"), QT_TRANSLATE_NOOP("QObject", "STERN")}},
    {L"PEnum_BreechingInletCouplingType",
     {
      QT_TRANSLATE_NOOP("QObject", "INSTANTANEOUS_FEMALE"), QT_TRANSLATE_NOOP("QObject", "INSTANTANEOUS_MALE"),
      QT_TRANSLATE_NOOP("QObject", "OTHER"), QT_TRANSLATE_NOOP("QObject", "USERDEFINED"),
      QT_TRANSLATE_NOOP("QObject", "NOTDEFINED")}},
    {L"PEnum_BreechingInletType",
     {
      QT_TRANSLATE_NOOP("QObject", "FOURWAY"), QT_TRANSLATE_NOOP("QObject", "TWOWAY"),
      QT_TRANSLATE_NOOP("QObject", "OTHER"), QT_TRANSLATE_NOOP("QObject", "USERDEFINED"),
      QT_TRANSLATE_NOOP("QObject", "NOTDEFINED")}},
    {L"PEnum_BuildingThermalExposure",
     {
      QT_TRANSLATE_NOOP("QObject", "HEAVY"), QT_TRANSLATE_NOOP("QObject", "LIGHT"),
      QT_TRANSLATE_NOOP("QObject", "MEDIUM"), QT_TRANSLATE_NOOP("QObject", "NOTKNOWN"),
      QT_TRANSLATE_NOOP("QObject", "UNSET")}},
    {L"PEnum_ComplementaryWorks",
     {
      QT_TRANSLATE_NOOP("QObject", "DISPERSING_WELLS"), QT_TRANSLATE_NOOP("QObject", "LIFTING_WATER_WELLS"),
      QT_TRANSLATE_NOOP("QObject", "TRANSVERSAL_WATER_REMOVAL"), QT_TRANSLATE_NOOP("QObject", "OTHER"),
      QT_TRANSLATE_NOOP("QObject", "NOTKNOWN"), QT_TRANSLATE_NOOP("QObject", "NOTDEFINED")}},
    {L"PEnum_CurveShapeEnum",
     {
      QT_TRANSLATE_NOOP("QObject", "EXTERNAL"), QT_TRANSLATE_NOOP("QObject", "INTERNAL")}},
    {L"PEnum_DamperSizingMethod",
     {
      QT_TRANSLATE_NOOP("QObject", "EXACT"), QT_TRANSLATE_NOOP("QObject", "NOMINAL"),
      QT_TRANSLATE_NOOP("QObject", "NOTKNOWN"), QT_TRANSLATE_NOOP("QObject", "UNSET")}},
    {L"PEnum_DuctConnectionType",
     {
      QT_TRANSLATE_NOOP("QObject", "BEADEDSLEEVE"), QT_TRANSLATE_NOOP("QObject", "COMPRESSION"),
      QT_TRANSLATE_NOOP("QObject", "CRIMP"), QT_TRANSLATE_NOOP("QObject", "DRAWBAND"),
      QT_TRANSLATE_NOOP("QObject", "DRIVESLIP"), QT_TRANSLATE_NOOP("QObject", "FLANGED"),
      QT_TRANSLATE_NOOP("QObject", "NONE"), QT_TRANSLATE_NOOP("QObject", "OUTSIDESLEEVE"),
      QT_TRANSLATE_NOOP("QObject", "SLIPON"), QT_TRANSLATE_NOOP("QObject", "SOLDERED"),
      QT_TRANSLATE_NOOP("QObject", "SSLIP"), QT_TRANSLATE_NOOP("QObject", "STANDINGSEAM"),
      QT_TRANSLATE_NOOP("QObject", "SWEDGE"), QT_TRANSLATE_NOOP("QObject", "WELDED"),
      QT_TRANSLATE_NOOP("QObject", "OTHER"), QT_TRANSLATE_NOOP("QObject", "USERDEFINED"),
      QT_TRANSLATE_NOOP("QObject", "NOTDEFINED")}},
    {L"PEnum_ElectricApplianceDishwasherType",
     {
      QT_TRANSLATE_NOOP("QObject", "BOTTLEWASHER"), QT_TRANSLATE_NOOP("QObject", "CUTLERYWASHER"),
      QT_TRANSLATE_NOOP("QObject", "DISHWASHER"), QT_TRANSLATE_NOOP("QObject", "POTWASHER"),
      QT_TRANSLATE_NOOP("QObject", "TRAYWASHER"), QT_TRANSLATE_NOOP("QObject", "UNKNOWN"),
      QT_TRANSLATE_NOOP("QObject", "OTHER"), QT_TRANSLATE_NOOP("QObject", "UNSET")}},
    {L"PEnum_ElectricApplianceElectricCookerType",
     {
      QT_TRANSLATE_NOOP("QObject", "COOKINGKETTLE"), QT_TRANSLATE_NOOP("QObject", "DEEPFRYER"),
      QT_TRANSLATE_NOOP("QObject", "OVEN"), QT_TRANSLATE_NOOP("QObject", "STEAMCOOKER"),
      QT_TRANSLATE_NOOP("QObject", "STOVE"), QT_TRANSLATE_NOOP("QObject", "TILTINGFRYINGPAN"),
      QT_TRANSLATE_NOOP("QObject", "UNKNOWN"), QT_TRANSLATE_NOOP("QObject", "OTHER"),
      QT_TRANSLATE_NOOP("QObject", "UNSET")}},
    {L"PEnum_ElementComponentCorrosionTreatment",
     {
      QT_TRANSLATE_NOOP("QObject", "EPOXYCOATED"), QT_TRANSLATE_NOOP("QObject", "GALVANISED"),
      QT_TRANSLATE_NOOP("QObject", "NONE"), QT_TRANSLATE_NOOP("QObject", "PAINTED"),
      QT_TRANSLATE_NOOP("QObject", "STAINLESS"), QT_TRANSLATE_NOOP("QObject", "NOTDEFINED")}},
    {L"PEnum_ElementComponentDeliveryType",
     {
      QT_TRANSLATE_NOOP("QObject", "ATTACHED_FOR_DELIVERY"), QT_TRANSLATE_NOOP("QObject", "CAST_IN_PLACE"),
      QT_TRANSLATE_NOOP("QObject", "LOOSE"), QT_TRANSLATE_NOOP("QObject", "PRECAST"),
      QT_TRANSLATE_NOOP("QObject", "WELDED_TO_STRUCTURE"), QT_TRANSLATE_NOOP("QObject", "NOTDEFINED")}},
    {L"PEnum_ElementStatus",
     {
      QT_TRANSLATE_NOOP("QObject", "DEMOLISH"), QT_TRANSLATE_NOOP("QObject", "EXISTING"),
      QT_TRANSLATE_NOOP("QObject", "NEW"), QT_TRANSLATE_NOOP("QObject", "TEMPORARY"),
      QT_TRANSLATE_NOOP("QObject", "OTHER"), QT_TRANSLATE_NOOP("QObject", "NOTKNOWN"),
      QT_TRANSLATE_NOOP("QObject", "UNSET")}},
    {L"PEnum_EngineEnergySource",
     {
      QT_TRANSLATE_NOOP("QObject", "BIFUEL"), QT_TRANSLATE_NOOP("QObject", "BIODIESEL"),
      QT_TRANSLATE_NOOP("QObject", "DIESEL"), QT_TRANSLATE_NOOP("QObject", "GASOLINE"),
      QT_TRANSLATE_NOOP("QObject", "HYDROGEN"), QT_TRANSLATE_NOOP("QObject", "NATURALGAS"),
      QT_TRANSLATE_NOOP("QObject", "PROPANE"), QT_TRANSLATE_NOOP("QObject", "SEWAGEGAS"),
      QT_TRANSLATE_NOOP("QObject", "UNKNOWN"), QT_TRANSLATE_NOOP("QObject", "OTHER"),
      QT_TRANSLATE_NOOP("QObject", "UNSET")}},
    {L"PEnum_FenderType",
     {
      QT_TRANSLATE_NOOP("QObject", "ARCH"), QT_TRANSLATE_NOOP("QObject", "CELL"),
      QT_TRANSLATE_NOOP("QObject", "CONE"), QT_TRANSLATE_NOOP("QObject", "CYLINDER"),
      QT_TRANSLATE_NOOP("QObject", "PNEUMATIC")}},
    {L"PEnum_InletPatternType",
     {
      QT_TRANSLATE_NOOP("QObject", "1"), QT_TRANSLATE_NOOP("QObject", "12"),
      QT_TRANSLATE_NOOP("QObject", "123"), QT_TRANSLATE_NOOP("QObject", "1234"),
      QT_TRANSLATE_NOOP("QObject", "124"), QT_TRANSLATE_NOOP("QObject", "13"),
      QT_TRANSLATE_NOOP("QObject", "134"), QT_TRANSLATE_NOOP("QObject", "14"),
      QT_TRANSLATE_NOOP("QObject", "2"), QT_TRANSLATE_NOOP("QObject", "23"),
      QT_TRANSLATE_NOOP("QObject", "234"), QT_TRANSLATE_NOOP("QObject", "24"),
      QT_TRANSLATE_NOOP("QObject", "3"), QT_TRANSLATE_NOOP("QObject", "34"), QT_TRANSLATE_NOOP("QObject", "4"),
      QT_TRANSLATE_NOOP("QObject", "NONE")}},
    {L"PEnum_LRMType",
     {
      QT_TRANSLATE_NOOP("QObject", "LRM_ABSOLUTE"), QT_TRANSLATE_NOOP("QObject", "LRM_INTERPOLATIVE"),
      QT_TRANSLATE_NOOP("QObject", "LRM_RELATIVE"), QT_TRANSLATE_NOOP("QObject", "LRM_USERDEFINED")}},
    {L"PEnum_LifeCyclePhase",
     {
      QT_TRANSLATE_NOOP("QObject", "ACQUISITION"), QT_TRANSLATE_NOOP("QObject", "CRADLETOSITE"),
      QT_TRANSLATE_NOOP("QObject", "DECONSTRUCTION"), QT_TRANSLATE_NOOP("QObject", "DISPOSAL"),
      QT_TRANSLATE_NOOP("QObject", "DISPOSALTRANSPORT"), QT_TRANSLATE_NOOP("QObject", "GROWTH"),
      QT_TRANSLATE_NOOP("QObject", "INSTALLATION"), QT_TRANSLATE_NOOP("QObject", "MAINTENANCE"),
      QT_TRANSLATE_NOOP("QObject", "MANUFACTURE"), QT_TRANSLATE_NOOP("QObject", "OCCUPANCY"),
      QT_TRANSLATE_NOOP("QObject", "OPERATION"), QT_TRANSLATE_NOOP("QObject", "PROCUREMENT"),
      QT_TRANSLATE_NOOP("QObject", "PRODUCTION"), QT_TRANSLATE_NOOP("QObject", "PRODUCTIONTRANSPORT"),
      QT_TRANSLATE_NOOP("QObject", "RECOVERY"), QT_TRANSLATE_NOOP("QObject", "REFURBISHMENT"),
      QT_TRANSLATE_NOOP("QObject", "REPAIR"), QT_TRANSLATE_NOOP("QObject", "REPLACEMENT"),
      QT_TRANSLATE_NOOP("QObject", "TRANSPORT"), QT_TRANSLATE_NOOP("QObject", "USAGE"),
      QT_TRANSLATE_NOOP("QObject", "WASTE"), QT_TRANSLATE_NOOP("QObject", "WHOLELIFECYCLE"),
      QT_TRANSLATE_NOOP("QObject", "USERDEFINED"), QT_TRANSLATE_NOOP("QObject", "NOTDEFINED")}},
    {L"PEnum_MonitoringType",
     {
      QT_TRANSLATE_NOOP("QObject", "FEEDBACK"), QT_TRANSLATE_NOOP("QObject", "INSPECTION"),
      QT_TRANSLATE_NOOP("QObject", "IOT"), QT_TRANSLATE_NOOP("QObject", "PPM"),
      QT_TRANSLATE_NOOP("QObject", "SENSORS")}},
    {L"PEnum_MooringDeviceType",
     {
      QT_TRANSLATE_NOOP("QObject", "CLEAT"), QT_TRANSLATE_NOOP("QObject", "DOUBLEBUTT"),
      QT_TRANSLATE_NOOP("QObject", "HORN"), QT_TRANSLATE_NOOP("QObject", "KIDNEY"),
      QT_TRANSLATE_NOOP("QObject", "PILLAR"), QT_TRANSLATE_NOOP("QObject", "RING"),
      QT_TRANSLATE_NOOP("QObject", "SINGLEBUTT"), QT_TRANSLATE_NOOP("QObject", "THEAD")}},
    {L"PEnum_PipeEndStyleTreatment",
     {
      QT_TRANSLATE_NOOP("QObject", "BRAZED"), QT_TRANSLATE_NOOP("QObject", "COMPRESSION"),
      QT_TRANSLATE_NOOP("QObject", "FLANGED"), QT_TRANSLATE_NOOP("QObject", "GROOVED"),
      QT_TRANSLATE_NOOP("QObject", "NONE"), QT_TRANSLATE_NOOP("QObject", "OUTSIDESLEEVE"),
      QT_TRANSLATE_NOOP("QObject", "SOLDERED"), QT_TRANSLATE_NOOP("QObject", "SWEDGE"),
      QT_TRANSLATE_NOOP("QObject", "THREADED"), QT_TRANSLATE_NOOP("QObject", "WELDED"),
      QT_TRANSLATE_NOOP("QObject", "OTHER"), QT_TRANSLATE_NOOP("QObject", "UNSET")}},
    {L"PEnum_ProcessDirection",
     {
      QT_TRANSLATE_NOOP("QObject", "EXPORT"), QT_TRANSLATE_NOOP("QObject", "IMPORT"),
      QT_TRANSLATE_NOOP("QObject", "TRANSFER")}},
    {L"PEnum_ProjectType",
     {
      QT_TRANSLATE_NOOP("QObject", "MODIFICATION"), QT_TRANSLATE_NOOP("QObject", "NEWBUILD"),
      QT_TRANSLATE_NOOP("QObject", "OPERATIONMAINTENANCE"), QT_TRANSLATE_NOOP("QObject", "RENOVATION"),
      QT_TRANSLATE_NOOP("QObject", "REPAIR")}},
    {L"PEnum_ReinforcementBarAllocationType",
     {
      QT_TRANSLATE_NOOP("QObject", "ALTERNATE"), QT_TRANSLATE_NOOP("QObject", "DOUBLE"),
      QT_TRANSLATE_NOOP("QObject", "SINGLE"), QT_TRANSLATE_NOOP("QObject", "OTHER"),
      QT_TRANSLATE_NOOP("QObject", "USERDEFINED"), QT_TRANSLATE_NOOP("QObject", "NOTDEFINED")}},
    {L"PEnum_ReinforcementBarType",
     {
      QT_TRANSLATE_NOOP("QObject", "RING"), QT_TRANSLATE_NOOP("QObject", "SPIRAL"),
      QT_TRANSLATE_NOOP("QObject", "OTHER"), QT_TRANSLATE_NOOP("QObject", "USERDEFINED"),
      QT_TRANSLATE_NOOP("QObject", "NOTDEFINED")}},
    {L"PEnum_SecondaryCurrentType",
     {
      QT_TRANSLATE_NOOP("QObject", "AC"), QT_TRANSLATE_NOOP("QObject", "DC"),
      QT_TRANSLATE_NOOP("QObject", "NOTKNOWN"), QT_TRANSLATE_NOOP("QObject", "UNSET")}},
    {L"PEnum_SectionType",
     {
      QT_TRANSLATE_NOOP("QObject", "CLOSED"), QT_TRANSLATE_NOOP("QObject", "OPEN")}},
    {L"PEnum_SideType",
     {
      QT_TRANSLATE_NOOP("QObject", "BOTH"), QT_TRANSLATE_NOOP("QObject", "LEFT"),
      QT_TRANSLATE_NOOP("QObject", "RIGHT")}},
    {L"PEnum_SoundScale",
     {
      QT_TRANSLATE_NOOP("QObject", "DBA"), QT_TRANSLATE_NOOP("QObject", "DBB"),
      QT_TRANSLATE_NOOP("QObject", "DBC"), QT_TRANSLATE_NOOP("QObject", "NC"),
      QT_TRANSLATE_NOOP("QObject", "NR")}},
    {L"PEnum_SprinklerResponse",
     {
      QT_TRANSLATE_NOOP("QObject", "QUICK"), QT_TRANSLATE_NOOP("QObject", "STANDARD"),
      QT_TRANSLATE_NOOP("QObject", "NOTKNOWN"), QT_TRANSLATE_NOOP("QObject", "UNSET")}},
    {L"PEnum_StrataAssemblyPurpose",
     {
      QT_TRANSLATE_NOOP("QObject", "DEPOSIT"), QT_TRANSLATE_NOOP("QObject", "ENVIRONMENTAL"),
      QT_TRANSLATE_NOOP("QObject", "FEEDSTOCK"), QT_TRANSLATE_NOOP("QObject", "GEOLOGICAL"),
      QT_TRANSLATE_NOOP("QObject", "GEOTHERMAL"), QT_TRANSLATE_NOOP("QObject", "HYDROCARBON"),
      QT_TRANSLATE_NOOP("QObject", "HYDROGEOLOGICAL"), QT_TRANSLATE_NOOP("QObject", "MINERAL"),
      QT_TRANSLATE_NOOP("QObject", "PEDOLOGICAL"), QT_TRANSLATE_NOOP("QObject", "SITE_INVESTIGATION"),
      QT_TRANSLATE_NOOP("QObject", "STORAGE"), QT_TRANSLATE_NOOP("QObject", "NOTKNOWN"),
      QT_TRANSLATE_NOOP("QObject", "USERDEFINED"), QT_TRANSLATE_NOOP("QObject", "NOTDEFINED")}},
    {L"PEnum_StructureIndicator",
     {
      QT_TRANSLATE_NOOP("QObject", "COATED"), QT_TRANSLATE_NOOP("QObject", "COMPOSITE"),
      QT_TRANSLATE_NOOP("QObject", "HOMOGENEOUS")}},
    {L"PEnum_TransitionSuperelevationType",
     {
      QT_TRANSLATE_NOOP("QObject", "LINEAR")}},
    {L"PEnum_TransitionWidthType",
     {
      QT_TRANSLATE_NOOP("QObject", "CONST"), QT_TRANSLATE_NOOP("QObject", "LINEAR")}},
    {L"PEnum_UncertaintyBasis",
     {
      QT_TRANSLATE_NOOP("QObject", "ASSESSMENT"), QT_TRANSLATE_NOOP("QObject", "ESTIMATE"),
      QT_TRANSLATE_NOOP("QObject", "INTERPRITATION"), QT_TRANSLATE_NOOP("QObject", "MEASUREMENT"),
      QT_TRANSLATE_NOOP("QObject", "OBSERVATION"), QT_TRANSLATE_NOOP("QObject", "NOTKNOWN"),
      QT_TRANSLATE_NOOP("QObject", "USERDEFINED"), QT_TRANSLATE_NOOP("QObject", "NOTDEFINED")}},
  };
  return rows;
}

// The applicability rows at hand, with their complete lists.
const std::vector<ClassRow>& classRows()
{
  static const std::vector<ClassRow> rows = {
    {L"ifcactionrequest",
     {
      L"Pset_ActionRequest"}},
    {L"ifcactor",
     {
      L"Pset_ActorCommon", L"Pset_Address"}},
    {L"ifcactuator",
     {
      L"Pset_ActuatorPHistory", L"Pset_ActuatorTypeCommon", L"Pset_ActuatorTypeLinearActuation",
      L"Pset_ActuatorTypeRotationalActuation"}},
    {L"ifcactuatortype",
     {
      L"Pset_ActuatorTypeCommon", L"Pset_ActuatorTypeLinearActuation", L"Pset_ActuatorTypeRotationalActuation"}},
    {L"ifcactuator/electricactuator",
     {
      L"Pset_ActuatorTypeElectricActuator", L"Pset_PointMachine"}},
    {L"ifcactuatortype/electricactuator",
     {
      L"Pset_ActuatorTypeElectricActuator", L"Pset_PointMachine"}},
    {L"ifcwall",
     {
      L"Pset_ConcreteElementGeneral", L"Pset_PrecastConcreteElementFabrication",
      L"Pset_PrecastConcreteElementGeneral", L"Pset_ReinforcementBarPitchOfWall", L"Pset_WallCommon"}},
    {L"ifcwalltype",
     {
      L"Pset_ConcreteElementGeneral", L"Pset_PrecastConcreteElementFabrication",
      L"Pset_PrecastConcreteElementGeneral", L"Pset_ReinforcementBarPitchOfWall", L"Pset_WallCommon"}},
    {L"ifccovering",
     {
      L"Pset_CoveringCommon", L"Pset_Tiling"}},
    {L"ifccoveringtype",
     {
      L"Pset_CoveringCommon", L"Pset_Tiling"}},
    {L"ifcelement",
     {
      L"Pset_Condition", L"Pset_ConstructionAdministration", L"Pset_ConstructionOccurence",
      L"Pset_ElementKinematics", L"Pset_EnvironmentalCondition", L"Pset_EnvironmentalImpactIndicators",
      L"Pset_EnvironmentalImpactValues", L"Pset_InstallationOccurrence", L"Pset_MaintenanceStrategy",
      L"Pset_MaintenanceTriggerCondition", L"Pset_MaintenanceTriggerDuration",
      L"Pset_MaintenanceTriggerPerformance", L"Pset_ManufacturerOccurrence",
      L"Pset_ManufacturerTypeInformation", L"Pset_RepairOccurrence", L"Pset_ServiceLife", L"Pset_Warranty"}},
    {L"ifcelementtype",
     {
      L"Pset_Condition", L"Pset_ConstructionAdministration", L"Pset_ElementKinematics",
      L"Pset_EnvironmentalCondition", L"Pset_EnvironmentalImpactIndicators", L"Pset_EnvironmentalImpactValues",
      L"Pset_MaintenanceStrategy", L"Pset_MaintenanceTriggerCondition", L"Pset_MaintenanceTriggerDuration",
      L"Pset_MaintenanceTriggerPerformance", L"Pset_ManufacturerTypeInformation", L"Pset_ServiceLife",
      L"Pset_Warranty"}},
    {L"ifcproduct",
     {
      L"Pset_Risk", L"Pset_Tolerance", L"Pset_Uncertainty"}},
    {L"ifctypeproduct",
     {
      L"Pset_Risk", L"Pset_Tolerance", L"Pset_Uncertainty"}},
    {L"ifcproject",
     {
      L"Pset_ProjectCommon"}},
    {L"ifcsite",
     {
      L"Pset_Address", L"Pset_LandRegistration", L"Pset_SiteCommon", L"Pset_SiteWeather"}},
    {L"ifcbuilding",
     {
      L"Pset_Address", L"Pset_BuildingCommon", L"Pset_BuildingUse", L"Pset_BuildingUseAdjacent",
      L"Pset_OutsideDesignCriteria", L"Pset_UtilityConsumptionPHistory"}},
    {L"ifcbuildingstorey",
     {
      L"Pset_BuildingStoreyCommon"}},
    {L"ifcspatialelement",
     {
      L"Pset_AirSideSystemInformation", L"Pset_SpaceAirHandlingDimensioning", L"Pset_SpaceCommon",
      L"Pset_SpaceCoveringRequirements", L"Pset_SpaceFireSafetyRequirements", L"Pset_SpaceHVACDesign",
      L"Pset_SpaceLightingDesign", L"Pset_SpaceOccupancyRequirements", L"Pset_SpaceThermalLoad",
      L"Pset_SpaceThermalLoadPHistory", L"Pset_SpaceThermalPHistory", L"Pset_ThermalLoad"}},
    {L"ifcspatialelementtype",
     {
      L"Pset_SpaceAirHandlingDimensioning", L"Pset_SpaceCommon", L"Pset_SpaceCoveringRequirements",
      L"Pset_SpaceFireSafetyRequirements", L"Pset_SpaceHVACDesign", L"Pset_SpaceLightingDesign",
      L"Pset_SpaceOccupancyRequirements", L"Pset_SpaceThermalLoad", L"Pset_ThermalLoad"}},
    {L"ifcspace",
     {
      L"Pset_ProcessCapacity"}},
    {L"ifcspacetype",
     {
      L"Pset_ProcessCapacity"}},
    {L"ifcmaterial",
     {
      L"Pset_MaterialCombustion", L"Pset_MaterialCommon", L"Pset_MaterialConcrete", L"Pset_MaterialEnergy",
      L"Pset_MaterialFuel", L"Pset_MaterialHygroscopic", L"Pset_MaterialMechanical", L"Pset_MaterialOptical",
      L"Pset_MaterialSteel", L"Pset_MaterialThermal", L"Pset_MaterialWater", L"Pset_MaterialWood",
      L"Pset_MaterialWoodBasedStructure", L"Pset_MechanicalBeamInPlane", L"Pset_MechanicalBeamInPlaneNegative",
      L"Pset_MechanicalBeamOutOfPlane", L"Pset_MechanicalPanelInPlane", L"Pset_MechanicalPanelOutOfPlane",
      L"Pset_MechanicalPanelOutOfPlaneNegative"}},
    {L"ifckerb",
     {
      L"Pset_KerbCommon", L"Pset_KerbStone", L"Pset_OnSiteCastKerb", L"Pset_PrecastKerbStone",
      L"Pset_RadiiKerbStone"}},
    {L"ifckerbtype",
     {
      L"Pset_KerbCommon", L"Pset_KerbStone", L"Pset_OnSiteCastKerb", L"Pset_PrecastKerbStone",
      L"Pset_RadiiKerbStone"}},
    {L"ifcgeographicelement/vegetation",
     {
      L"Pset_VegetationCommon"}},
    {L"ifcdiscreteaccessory/insulator",
     {
      L"Pset_DiscreteAccessoryTypeInsulator", L"Pset_SectioningDevice", L"Pset_SectionInsulator"}},
    {L"ifcdiscreteaccessorytype/insulator",
     {
      L"Pset_DiscreteAccessoryTypeInsulator", L"Pset_SectioningDevice", L"Pset_SectionInsulator"}},
    {L"ifcsensor/wheelsensor",
     {
      L"Pset_AxleCountingEquipment"}},
    {L"ifcsensortype/wheelsensor",
     {
      L"Pset_AxleCountingEquipment"}},
    {L"ifcbuildingelementproxy/provisionforvoid",
     {
      L"Pset_ProvisionForVoid"}},
    {L"ifcvirtualelement/provisionforvoid",
     {
      L"Pset_ProvisionForVoid"}},
    {L"ifcfacilitypartcommon/levelcrossing",
     {
      L"Pset_RailwayLevelCrossing", L"Pset_RoadDesignCriteriaCommon"}},
    {L"ifcworkcontrol",
     {
      L"Pset_WorkControlCommon"}},
    {L"ifcwall/parapet",
     {
      L"Pset_RoadGuardElement"}},
  };
  return rows;
}

} // namespace

ConstMaps::ConstMaps()
{
  ++g_builds;
  for (const EnumRow& row : enumRows())
  {
    EnumValues& values = enumTypes[row.name];
    for (const char* value : row.values)
      values.emplace_back(QString::fromLatin1(value).toStdWString(), QCoreApplication::translate("QObject", value));
  }
  for (const ClassRow& row : classRows())
  {
    std::vector<std::wstring>& sets = applicableClasses[row.key];
    for (const wchar_t* set : row.sets)
      sets.emplace_back(set);
  }
}

const ConstMaps& ConstMaps::getInstance()
{
  static const ConstMaps instance;
  return instance;
}

int ConstMaps::buildCount()
{
  return g_builds.load();
}

} // namespace v4_3_TC1
} // namespace ifc
} // namespace kvn
