/*
 * Supplies the text that a property starts with, given the name of its IFC value type or catalogue
 * enumeration. A table built on first use maps each name to a kind of default, and
 * getDefaultValueForPSetType turns the kind into text. Splitting kind from text lets dates and
 * times be read from the clock at each request, while the table itself never changes once built. A
 * name outside the table gives an empty string.
 */
#include "kvnIfcRecords.h"

#include <ctime>
#include <iomanip>
#include <sstream>
#include <unordered_map>

namespace kvn {
namespace ifc {
namespace v4_3_TC1 {

namespace {

// The present moment in local time, in whole seconds, formatted with the pattern.
OdString localClockText(const wchar_t* pattern)
{
  // The clock is read anew on each call, so a date and a time fetched by two calls can fall on
  // either side of midnight.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Writes into the caller's own structure, where std::localtime would share one static buffer
  // between threads.
  localtime_r(&now, &local);
  std::wostringstream out;
  // The stream and the pattern must both be wide, since put_time takes its character type from the
  // pattern. Fields are padded with zeros: five past seven and nine seconds gives 07:05:09 with
  // the time pattern.
  out << std::put_time(&local, pattern);
  // The temporary string lives to the end of this statement, long enough for the OdString to be
  // built from its characters.
  return OdString(out.str().c_str());
}

// Year, month and day in the ISO 8601 order. The day is that of the local time zone, which near
// midnight may differ from the UTC day.
OdString currentDateText() { return localClockText(L"%Y-%m-%d"); }
// The T between date and time belongs to the ISO 8601 form. No zone offset is written, so the text
// alone does not tell that it is local time.
OdString currentDateTimeText() { return localClockText(L"%Y-%m-%dT%H:%M:%S"); }
// Hours run from 00 to 23, with no fraction of a second and no zone.
OdString currentTimeText() { return localClockText(L"%H:%M:%S"); }

// The kinds of default, not the texts. Date, DateTime and Time have to be kinds: a text stored in
// the table would freeze at the moment of the first lookup. Empty and Unset differ in the result,
// an empty string against the word UNSET.
enum class Default { Zero, One, False, Unknown, Complex, Date, DateTime, Time, Empty, Unset };

// Number types that start at 0.
const wchar_t* const kZero[] = {
  L"IfcAccelerationMeasure", L"IfcAngularVelocityMeasure", L"IfcAreaDensityMeasure", L"IfcAreaMeasure",
  L"IfcCountMeasure", L"IfcDynamicViscosityMeasure", L"IfcElectricCapacitanceMeasure",
  L"IfcElectricChargeMeasure", L"IfcElectricConductanceMeasure", L"IfcElectricCurrentMeasure",
  L"IfcElectricResistanceMeasure", L"IfcElectricVoltageMeasure", L"IfcEnergyMeasure", L"IfcForceMeasure",
  L"IfcFrequencyMeasure", L"IfcHeatFluxDensityMeasure", L"IfcHeatingValueMeasure", L"IfcIlluminanceMeasure",
  L"IfcInductanceMeasure", L"IfcInteger", L"IfcIntegerCountRateMeasure", L"IfcIonConcentrationMeasure",
  L"IfcIsothermalMoistureCapacityMeasure", L"IfcLengthMeasure", L"IfcLinearVelocityMeasure",
  L"IfcLuminousFluxMeasure", L"IfcMassDensityMeasure", L"IfcMassFlowRateMeasure", L"IfcMassMeasure",
  L"IfcMassPerLengthMeasure", L"IfcModulusOfElasticityMeasure", L"IfcMoistureDiffusivityMeasure",
  L"IfcMolecularWeightMeasure", L"IfcMomentOfInertiaMeasure", L"IfcMonetaryMeasure",
  L"IfcNonNegativeLengthMeasure", L"IfcNormalisedRatioMeasure", L"IfcNumericMeasure", L"IfcPHMeasure",
  L"IfcPlanarForceMeasure", L"IfcPlaneAngleMeasure", L"IfcPowerMeasure", L"IfcPressureMeasure",
  L"IfcRadioActivityMeasure", L"IfcRatioMeasure", L"IfcReal", L"IfcRotationalFrequencyMeasure",
  L"IfcSectionModulusMeasure", L"IfcSoundPowerLevelMeasure", L"IfcSoundPressureMeasure",
  L"IfcSpecificHeatCapacityMeasure", L"IfcTemperatureRateOfChangeMeasure", L"IfcThermalConductivityMeasure",
  L"IfcThermalExpansionCoefficientMeasure", L"IfcThermalResistanceMeasure", L"IfcThermalTransmittanceMeasure",
  L"IfcThermodynamicTemperatureMeasure", L"IfcTimeMeasure", L"IfcTorqueMeasure",
  L"IfcVaporPermeabilityMeasure", L"IfcVolumeMeasure", L"IfcVolumetricFlowRateMeasure",
  L"IfcWarpingConstantMeasure",
};

// The enumerations of the catalogue: they start unset.
const wchar_t* const kEnumerations[] = {
  L"PEnum_AccidentResponse", L"PEnum_AcquisitionMethod", L"PEnum_ActuatorApplication",
  L"PEnum_AddedMassCoefficientMethod", L"PEnum_AdditionalProcessing", L"PEnum_AddressabilityType",
  L"PEnum_AddressType", L"PEnum_AdjustmentValueType", L"PEnum_AirHandlerConstruction",
  L"PEnum_AirHandlerFanCoilArrangement", L"PEnum_AirSideSystemDistributionType", L"PEnum_AirSideSystemType",
  L"PEnum_AirTerminalAirFlowType", L"PEnum_AirTerminalBoxArrangementType", L"PEnum_AirTerminalBoxReheatType",
  L"PEnum_AirTerminalCoreType", L"PEnum_AirTerminalDischargeDirection", L"PEnum_AirTerminalFaceType",
  L"PEnum_AirTerminalFinishType", L"PEnum_AirTerminalFlowControlType", L"PEnum_AirTerminalFlowPattern",
  L"PEnum_AirTerminalLocation", L"PEnum_AirTerminalMountingType", L"PEnum_AirTerminalShape",
  L"PEnum_AirToAirHeatTransferHeatTransferType", L"PEnum_AnchorageType", L"PEnum_AntennaType",
  L"PEnum_ArrangerPositionEnum", L"PEnum_AssemblyPlace", L"PEnum_AssetAccountingType",
  L"PEnum_AssetInsuranceType", L"PEnum_AssetRating", L"PEnum_AssetTaxType", L"PEnum_AudioVisualAmplifierType",
  L"PEnum_AudioVisualCameraType", L"PEnum_AudioVisualDisplayTouchScreen", L"PEnum_AudioVisualDisplayType",
  L"PEnum_AudioVisualPlayerType", L"PEnum_AudioVisualProjectorType", L"PEnum_AudioVisualReceiverType",
  L"PEnum_AudioVisualSpeakerMounting", L"PEnum_AudioVisualSpeakerType", L"PEnum_AudioVisualTunerType",
  L"PEnum_AxleCountingEquipmentType", L"PEnum_BackflowPreventerType", L"PEnum_BackInletPatternType",
  L"PEnum_BackupSupplySystemType", L"PEnum_BathType", L"PEnum_BatteryChargingType", L"PEnum_BerthApproach",
  L"PEnum_BerthMode", L"PEnum_BladesOrientation", L"PEnum_BoilerOperatingMode", L"PEnum_BoreholeState",
  L"PEnum_BranchLineDirection", L"PEnum_BreechingInletCouplingType", L"PEnum_BreechingInletType",
  L"PEnum_BuildingThermalExposure", L"PEnum_BumperOrientation", L"PEnum_CableArmourType",
  L"PEnum_CableFunctionType", L"PEnum_CantileverAssemblyType", L"PEnum_CatenaryStayType",
  L"PEnum_CentrifugalFanArrangement", L"PEnum_CentrifugalFanDischargePosition",
  L"PEnum_CentrifugalFanRotation", L"PEnum_CheckRailType", L"PEnum_CisternHeight",
  L"PEnum_CoilConnectionDirection", L"PEnum_CoilCoolant", L"PEnum_CoilFluidArrangement",
  L"PEnum_CoilPlacementType", L"PEnum_CommonInterfaceType", L"PEnum_CommunicationStandard",
  L"PEnum_ComplementaryWorks", L"PEnum_CompressedAirFilterType", L"PEnum_CompressorTypePowerSource",
  L"PEnum_ComputerUIType", L"PEnum_ConcreteCastingMethod", L"PEnum_ConductorFunctionEnum",
  L"PEnum_ConduitShapeType", L"PEnum_ConstructionEnum", L"PEnum_ContactorType",
  L"PEnum_ControlDamperOperation", L"PEnum_ControllerApplication", L"PEnum_ControllerInterfaceType",
  L"PEnum_ControllerMultiPositionType", L"PEnum_ControllerProportionalType",
  L"PEnum_ControllerTwoPositionType", L"PEnum_ControllerTypeFloating", L"PEnum_ControllerTypeProgrammable",
  L"PEnum_CooledBeamActiveAirFlowConfigurationType", L"PEnum_CooledBeamIntegratedLightingType",
  L"PEnum_CooledBeamPipeConnection", L"PEnum_CooledBeamSupplyAirConnectionType",
  L"PEnum_CooledBeamWaterFlowControlSystemType", L"PEnum_CoolingTowerCapacityControl",
  L"PEnum_CoolingTowerCircuitType", L"PEnum_CoolingTowerControlStrategy", L"PEnum_CoolingTowerFlowArrangement",
  L"PEnum_CoolingTowerSprayType", L"PEnum_CoreColoursEnum", L"PEnum_CurveShapeEnum",
  L"PEnum_DamperBladeAction", L"PEnum_DamperBladeEdge", L"PEnum_DamperBladeShape", L"PEnum_DamperOperation",
  L"PEnum_DamperOrientation", L"PEnum_DamperSizingMethod", L"PEnum_DataCollectionType",
  L"PEnum_DataConnectionType", L"PEnum_DataTransmissionUnitUsage", L"PEnum_DispatchingBoardType",
  L"PEnum_DistributionPortElectricalType", L"PEnum_DistributionPortGender",
  L"PEnum_DistributionSystemElectricalCategory", L"PEnum_DistributionSystemElectricalType",
  L"PEnum_DrillOnRail", L"PEnum_DuctConnectionType", L"PEnum_DuctSegmentShape", L"PEnum_DuctSizingMethod",
  L"PEnum_EarthFailureDeviceType", L"PEnum_EarthquakeSensorType", L"PEnum_ElectricActuatorType",
  L"PEnum_ElectricalFeederType", L"PEnum_ElectricApplianceDishwasherType",
  L"PEnum_ElectricApplianceElectricCookerType", L"PEnum_ElectrificationType",
  L"PEnum_ElectroMagneticTrippingUnitType", L"PEnum_ElectronicFilterType", L"PEnum_ElectronicTrippingUnitType",
  L"PEnum_ElementComponentCorrosionTreatment", L"PEnum_ElementComponentDeliveryType", L"PEnum_ElementShading",
  L"PEnum_ElementStatus", L"PEnum_EndShapeType", L"PEnum_EnergySource", L"PEnum_EngineEnergySource",
  L"PEnum_EvaporativeCoolerFlowArrangement", L"PEnum_EvaporatorCoolant", L"PEnum_EvaporatorMediumType",
  L"PEnum_ExpansionDirection", L"PEnum_FailPosition", L"PEnum_FanApplicationType",
  L"PEnum_FanCapacityControlType", L"PEnum_FanCoilPosition", L"PEnum_FanDischargeType",
  L"PEnum_FanMotorConnectionType", L"PEnum_FanMotorPosition", L"PEnum_FanMountingType",
  L"PEnum_FaucetFunction", L"PEnum_FaucetOperation", L"PEnum_FaucetType", L"PEnum_FenderType",
  L"PEnum_FiberColour", L"PEnum_FiberMode", L"PEnum_FiberType", L"PEnum_FilterAirParticleFilterSeparationType",
  L"PEnum_FilterAirParticleFilterType", L"PEnum_FilterWaterFilterType", L"PEnum_FireDamperActuationType",
  L"PEnum_FireDamperClosureRating", L"PEnum_FireHydrantType", L"PEnum_FittingJunctionType",
  L"PEnum_FlowMeterPurpose", L"PEnum_FlushType", L"PEnum_ForeignObjectDetectionSensorType",
  L"PEnum_FountainType", L"PEnum_FunctionEnum", L"PEnum_FurniturePanelType", L"PEnum_FuseDisconnectorType",
  L"PEnum_GasType", L"PEnum_GuardRailConnection", L"PEnum_GuardRailType", L"PEnum_GullyType",
  L"PEnum_HeatExchangerArrangement", L"PEnum_HeatTransferMedium", L"PEnum_HoseNozzleType",
  L"PEnum_HoseReelMountingType", L"PEnum_HoseReelType", L"PEnum_HumidifierApplication",
  L"PEnum_HumidifierInternalControl", L"PEnum_ImageShootingMode", L"PEnum_InletPatternType",
  L"PEnum_InputOutputSignalType", L"PEnum_InstallationMethodFlagEnum", L"PEnum_InstalledCondition",
  L"PEnum_InsulationStandardClass", L"PEnum_InsulatorType", L"PEnum_IsolatingPurpose",
  L"PEnum_JunctionBoxMountingType", L"PEnum_JunctionBoxPlacingType", L"PEnum_JunctionBoxShapeType",
  L"PEnum_LampBallastType", L"PEnum_LampCompensationType", L"PEnum_LifeCyclePhase",
  L"PEnum_LightFixtureMountingType", L"PEnum_LightFixturePlacingType",
  L"PEnum_LightFixtureSecurityLightingType", L"PEnum_LineCharacteristic", L"PEnum_LoadDisconnectionType",
  L"PEnum_LRMType", L"PEnum_LubricationPowerSupply", L"PEnum_LubricationSystemType", L"PEnum_MaintenanceType",
  L"PEnum_MarkerType", L"PEnum_MasterUnitType", L"PEnum_MaterialEnum", L"PEnum_MechanicalStressType",
  L"PEnum_MeterReadOutType", L"PEnum_MixingValveControl", L"PEnum_ModemTrafficInterfaceType",
  L"PEnum_MonitoringType", L"PEnum_MooringDeviceType", L"PEnum_MotorEnclosureType",
  L"PEnum_MountingMethodEnum", L"PEnum_MovementSensingType", L"PEnum_OCSFasteningType",
  L"PEnum_OpticalCableStructureType", L"PEnum_OpticalNetworkUnitType", L"PEnum_OpticalSplitterType",
  L"PEnum_OverheadContactLineType", L"PEnum_PackingCareType", L"PEnum_PaymentMethod",
  L"PEnum_PictogramEscapeDirectionType", L"PEnum_PipeEndStyleTreatment", L"PEnum_PolarizationMode",
  L"PEnum_PoleUsage", L"PEnum_PowerSupplyMode", L"PEnum_PressureGaugeType", L"PEnum_PriorityType",
  L"PEnum_ProcessDirection", L"PEnum_ProcessItem", L"PEnum_ProjectType", L"PEnum_PropertyAgreementType",
  L"PEnum_PumpBaseType", L"PEnum_PumpDriveConnectionType", L"PEnum_RadiationPattern", L"PEnum_RailCondition",
  L"PEnum_RailDeliveryState", L"PEnum_RailElementaryLength", L"PEnum_RailPadStiffness",
  L"PEnum_RailwayBaliseType", L"PEnum_RailwayCommunicationTerminalType", L"PEnum_RailwaySignalType",
  L"PEnum_RainSensorType", L"PEnum_RefrigerantClass", L"PEnum_ReinforcementBarAllocationType",
  L"PEnum_ReinforcementBarType", L"PEnum_RelativePosition", L"PEnum_RiskRating", L"PEnum_RiskType",
  L"PEnum_SanitaryMounting", L"PEnum_SecondaryCurrentType", L"PEnum_SectioningDeviceType",
  L"PEnum_SectionType", L"PEnum_SelfTestType", L"PEnum_SerialInterfaceType", L"PEnum_ShapeEnum",
  L"PEnum_ShowerType", L"PEnum_SideType", L"PEnum_SignalIndicatorType", L"PEnum_SinkType",
  L"PEnum_SleeperArrangement", L"PEnum_SleeperType", L"PEnum_SnowSensorType", L"PEnum_SoilCompositeFractions",
  L"PEnum_SoundScale", L"PEnum_SpaceHeaterConvectorType", L"PEnum_SpaceHeaterHeatTransferDimension",
  L"PEnum_SpaceHeaterPlacementType", L"PEnum_SpaceHeaterRadiatorType",
  L"PEnum_SpaceHeaterTemperatureClassification", L"PEnum_SparkGapType", L"PEnum_SprinklerActivation",
  L"PEnum_SprinklerBulbLiquidColour", L"PEnum_SprinklerResponse", L"PEnum_SprinklerType", L"PEnum_StarterType",
  L"PEnum_SteadyDeviceType", L"PEnum_StrataAssemblyPurpose", L"PEnum_StructureIndicator",
  L"PEnum_SupportingSystemType", L"PEnum_SwitchActivation", L"PEnum_SwitchDisconnectorType",
  L"PEnum_SwitchFunctionType", L"PEnum_SwitchingDeviceDimmerSwitchType",
  L"PEnum_SwitchingDeviceEmergencyStopType", L"PEnum_SwitchingDeviceKeypadType",
  L"PEnum_SwitchingDeviceMomentarySwitchType", L"PEnum_SwitchingDeviceToggleSwitchType", L"PEnum_SwitchUsage",
  L"PEnum_TankAccessType", L"PEnum_TankComposition", L"PEnum_TankPatternType", L"PEnum_TankStorageType",
  L"PEnum_TemperatureSensorType", L"PEnum_ThermalTrippingUnitType", L"PEnum_ThermometerType",
  L"PEnum_TicketVendingMachineType", L"PEnum_ToiletPanType", L"PEnum_ToiletType", L"PEnum_ToleranceBasis",
  L"PEnum_TrackCharacteristic", L"PEnum_TrackFasteningElasticityType", L"PEnum_TrackSupportingStructure",
  L"PEnum_TrackUsage", L"PEnum_TrainCategory", L"PEnum_TransformerVectorGroup",
  L"PEnum_TransitionSuperelevationType", L"PEnum_TransitionWidthType", L"PEnum_TransmissionType",
  L"PEnum_TransmittedSignal", L"PEnum_TransportEquipmentAssemblyType", L"PEnum_TransportEquipmentType",
  L"PEnum_TrapType", L"PEnum_TrippingCurveType", L"PEnum_TrippingUnitReleaseCurrent",
  L"PEnum_TurnoutHeaterType", L"PEnum_TurnoutPanelOrientation", L"PEnum_TurnstileType",
  L"PEnum_TypeOfCurvedTurnout", L"PEnum_TypeOfDrivingDevice", L"PEnum_TypeOfJunction", L"PEnum_TypeOfShaft",
  L"PEnum_TypeOfTurnout", L"PEnum_UncertaintyBasis", L"PEnum_UnderSleeperPadStiffness",
  L"PEnum_UnitaryControlElementApplication", L"PEnum_UnitConnectionType", L"PEnum_UrinalType",
  L"PEnum_UsagePurpose", L"PEnum_ValveMechanism", L"PEnum_ValveOperation", L"PEnum_ValvePattern",
  L"PEnum_VaristorType", L"PEnum_VendingMachineUserInterface", L"PEnum_VoltageLevels",
  L"PEnum_WashHandBasinType", L"PEnum_WaterMeterType", L"PEnum_WindSensorType", L"PEnum_WirePairType",
};

// The one table behind both public functions. Callers get a const reference to the same map each
// time, so an iterator from one call may be compared with the end of another.
const std::unordered_map<std::wstring, Default>& defaults()
{
  // A local static is initialised once even when several threads arrive together, and the later
  // ones wait for it. After that the map is only read.
  static const std::unordered_map<std::wstring, Default> table = [] {
    // emplace keeps the entry that is already there, so a name listed in two groups would take the
    // kind of the group entered first. To change a type's default, move its name instead of adding
    // it a second time.
    std::unordered_map<std::wstring, Default> t;
    for (const wchar_t* name : kZero)
      t.emplace(name, Default::Zero);
    // These measures must be greater than zero in IFC, so 0 would be an illegal start value and 1
    // is used. IfcNonNegativeLengthMeasure allows zero and stays in the list above: it gives "0",
    // while IfcPositiveLengthMeasure gives "1".
    for (const wchar_t* name : {L"IfcPositiveLengthMeasure", L"IfcPositivePlaneAngleMeasure", L"IfcPositiveRatioMeasure"})
      t.emplace(name, Default::One);
    t.emplace(L"IfcBoolean", Default::False);
    // An IfcLogical has a third state besides true and false, so it starts as unknown and not as
    // FALSE like IfcBoolean.
    t.emplace(L"IfcLogical", Default::Unknown);
    t.emplace(L"IfcComplexNumber", Default::Complex);
    // The three clock types each have a kind of their own because their texts differ in form.
    // IfcDuration is a length of time, not a moment, and goes with the empty group below.
    t.emplace(L"IfcDate", Default::Date);
    t.emplace(L"IfcDateTime", Default::DateTime);
    t.emplace(L"IfcTime", Default::Time);
    // Texts, references and object types have no neutral value to offer, so they start empty.
    // Listing them changes no returned text, as an unlisted name gives an empty string too, but
    // they do count in defaultTableSize.
    for (const wchar_t* name : {L"IfcCostValue", L"IfcDocumentReference", L"IfcDuration", L"IfcExternalReference",
                                L"IfcIdentifier", L"IfcLabel", L"IfcMaterialDefinition", L"IfcPerson", L"IfcText",
                                L"IfcTimeSeries", L"IfcURIReference"})
      t.emplace(name, Default::Empty);
    // Enumerations are entered under their full name with the PEnum_ prefix, the form in which the
    // lookup must ask for them. One that is missing from the list would start empty instead of
    // UNSET.
    for (const wchar_t* name : kEnumerations)
      t.emplace(name, Default::Unset);
    return t;
  }();
  return table;
}

} // namespace

// The number of distinct names, as a repeated one is stored once. The first call builds the table
// if no lookup has done so yet.
size_t defaultTableSize()
{
  return defaults().size();
}

// Looks up the kind for the name and writes its text. For example, IfcAreaMeasure is found as Zero
// and gives "0", PEnum_AssetRating is found as Unset and gives "UNSET", and a name in neither the
// lists nor the single entries gives an empty string.
OdString getDefaultValueForPSetType(const OdString& ifcType)
{
  // The match is exact, with case and prefix: "IfcReal" is found, "ifcreal" and "Real" are not.
  // The name is turned into a std::wstring because that is the key type of the map.
  const auto found = defaults().find(std::wstring(ifcType.c_str()));
  // An unknown name is no error. The caller gets the same empty string as for a listed type such
  // as IfcLabel and cannot tell the two apart by the result.
  if (found == defaults().end())
    return OdString();
  // There is no default branch: a kind added to the enumeration without a case here would drop to
  // the empty string at the end.
  switch (found->second)
  {
  // The same digit serves whole numbers and reals, with no decimal point: IfcInteger and IfcReal
  // both give "0".
  case Default::Zero: return OdString(L"0");
  case Default::One: return OdString(L"1");
  // Fixed words in capitals that are not translated, so the result does not depend on the language
  // of the program.
  case Default::False: return OdString(L"FALSE");
  case Default::Unknown: return OdString(L"UNKNOWN");
  case Default::Complex: return OdString(L"(0, i)");
  // The three clock kinds are worked out at this moment, so two requests for IfcTime a few seconds
  // apart give different texts.
  case Default::Date: return currentDateText();
  case Default::DateTime: return currentDateTimeText();
  case Default::Time: return currentTimeText();
  // Leaves the switch for the shared empty result below.
  case Default::Empty: break;
  // A visible word instead of an empty string, so an enumeration without a choice differs from an
  // empty label.
  case Default::Unset: return OdString(L"UNSET");
  }
  // Reached for Empty, the one kind whose case does not return by itself.
  return OdString();
}

} // namespace v4_3_TC1
} // namespace ifc
} // namespace kvn
