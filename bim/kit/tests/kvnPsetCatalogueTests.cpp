// The generated property-set and quantity-set classes: every class against its
// data file, chosen sets against their published tables, the totals, the
// catalogue's enumerations, translation, lupdate over the generated sources and
// the generator's refusals of broken data.
#include "kvnIfcConstMaps.h"
#include "kvnPsetCatalogue.h"
#include "kvnPsets.h"

#include "OdDbTaggedFiler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using namespace kvn::ifc::v4_3_TC1;

namespace {

// One line of psetrows.tsv without its set name, which serves as the map key in dataRows(). The
// kind stays the plain number of the file, so it can index counters and be compared with
// int(TypeProperty): 0 single, 1 enumerated, 2 bounded, 3 table, 4 reference, 5 list. The
// description is already unescaped here.
struct DataRow
{
  std::string key;
  int kind;
  std::string type, description;
};

// Splits at each tab and keeps empty cells. The list starts with one empty cell, so out.back() is
// valid from the first character on, and a closing tab opens one more cell: a line ending in
// "IfcLabel" and a tab still has its fifth, empty description cell. Column checks with at() rely
// on that.
std::vector<std::string> cells(const std::string& line)
{
  std::vector<std::string> out(1);
  for (char c : line)
    if (c == '\t')
      out.emplace_back();
    else
      out.back() += c;
  return out;
}

// Turns the escapes of a description cell back into characters: backslash n is a newline,
// backslash t a tab, and any other escaped character stands for itself, so a doubled backslash
// gives one. A single backslash at the very end of the cell has nothing to escape and is kept.
std::string unescaped(const std::string& cell)
{
  std::string out;
  for (size_t i = 0; i < cell.size(); ++i)
    if (cell[i] == '\\' && i + 1 < cell.size())
    {
      // The index moves past the escaped character here, so it is not copied again in the next
      // round. This also makes two backslashes followed by an n come out as one backslash and an
      // n, not as a newline.
      const char c = cell[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    else
      out += cell[i];
  return out;
}

// Reads a data file into cells, skipping empty lines and lines that start with "#". Cells are
// returned still escaped, so a caller that wants a description has to pass it through unescaped().
// A file that cannot be opened gives an empty list and no error of its own; the counts in the
// tests then show it.
std::vector<std::vector<std::string>> dataLines(const char* file)
{
  std::ifstream in(std::string(KVN_PSET_DATA_DIR) + "/" + file);
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#')
      lines.push_back(cells(line));
  return lines;
}

// The rows of psetrows.tsv by set, in the file's order.
const std::map<std::string, std::vector<DataRow>>& dataRows()
{
  // The file is read and parsed once, at the first call, and all tests share the result by const
  // reference. A row with fewer than five cells throws from at(), and a kind that does not start
  // with a number throws from stoi().
  static const std::map<std::string, std::vector<DataRow>> rows = [] {
    std::map<std::string, std::vector<DataRow>> r;
    for (const std::vector<std::string>& c : dataLines("psetrows.tsv"))
      r[c.at(0)].push_back(DataRow{c.at(1), std::stoi(c.at(2)), c.at(3), unescaped(c.at(4))});
    return r;
  }();
  return rows;
}

// Descriptions may hold more than ASCII, so they are decoded as UTF-8 before being compared with
// the QString members.
QString text(const std::string& s) { return QString::fromUtf8(s.c_str()); }
// Widens byte by byte, which is right for ASCII alone. That is enough for keys, set names and type
// names, since the generator refuses keys with other characters; use text() for descriptions.
std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Searches the generated table by name, because createPSet() does not make quantity sets. An
// unknown name gives null, so callers assert the result before using it. The caller owns the new
// object.
std::unique_ptr<DwgSerializableQtos> makeQtos(const std::string& name)
{
  for (size_t i = 0; i < kGeneratedQtosCount; ++i)
    if (name == kGeneratedQtos[i].name)
      return kGeneratedQtos[i].make();
  return nullptr;
}

// Copies the keys in the iteration order of the set's map, which is the order the tests check. As
// the result holds copies, it may outlive the set, and callers can pass a temporary such as
// *createPSet(...).
std::vector<std::wstring> keysOf(const DwgSerializableProps& set)
{
  std::vector<std::wstring> keys;
  for (const auto& entry : set.getProps())
    keys.push_back(entry.first);
  return keys;
}

// Nothing is written by the filer call, and nothing of a filled filer is read.
template <class T>
void expectFilesNothing(T& set)
{
  // The outgoing half: a fresh filer has length 0, and it must still have it after the call, so
  // even a single written byte would show.
  OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
  set.dwgOutFiler(out.get());
  EXPECT_EQ(out->length(), 0u);
  OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
  // The incoming filer is given a value and rewound, so that there is something to read. Any read
  // would move the position away from 0 and tell() would report it; with an empty filer the check
  // would prove little.
  in->wrInt32(7);
  in->rewind();
  set.dwgInFiler(in.get());
  EXPECT_EQ(in->tell(), 0u);
}

// One row of a published table, written by hand rather than taken from the data file, so the test
// has a second source to compare the file with. A table entry names its two types in one string,
// joined by a comma and no space.
struct ExpectedRow
{
  const char* key;
  TypeProperty kind;
  const char* type;
};

// The rows stand in published order, which is also the order of the data file but not of the
// finished set, whose map sorts by key.
struct ExpectedSet
{
  const char* name;
  std::vector<ExpectedRow> rows;
};

// The first and last set of every published range and at least one set of each
// of its six table layouts, as the tables list them.
const ExpectedSet kTables[] = {
    {"Pset_ActionRequest",
     {{"RequestSourceLabel", SingleValue, "IfcLabel"},
      {"RequestSourceName", ReferenceValue, "IfcPerson"},
      {"RequestComments", SingleValue, "IfcText"}}},
    {"Pset_ControllerTypeCommon",
     {{"Reference", SingleValue, "IfcIdentifier"},
      {"Status", EnumeratedValue, "PEnum_ElementStatus"}}},
    {"Pset_ControllerTypeFloating",
     {{"ControlType", EnumeratedValue, "PEnum_ControllerTypeFloating"},
      {"Labels", TableValue, "IfcReal,IfcLabel"},
      {"Range", BoundedValue, "IfcReal"},
      {"Value", BoundedValue, "IfcReal"},
      {"SignalOffset", SingleValue, "IfcReal"},
      {"SignalFactor", SingleValue, "IfcReal"},
      {"SignalTime", SingleValue, "IfcTimeMeasure"}}},
    {"Pset_ElectricTimeControlTypeCommon",
     {{"Reference", SingleValue, "IfcIdentifier"},
      {"Status", EnumeratedValue, "PEnum_ElementStatus"}}},
    {"Pset_ElementAssemblyCommon",
     {{"Reference", SingleValue, "IfcIdentifier"},
      {"Status", EnumeratedValue, "PEnum_ElementStatus"}}},
    {"Pset_MaterialHygroscopic",
     {{"UpperVaporResistanceFactor", SingleValue, "IfcPositiveRatioMeasure"},
      {"LowerVaporResistanceFactor", SingleValue, "IfcPositiveRatioMeasure"},
      {"IsothermalMoistureCapacity", SingleValue, "IfcIsothermalMoistureCapacityMeasure"},
      {"VaporPermeability", SingleValue, "IfcVaporPermeabilityMeasure"},
      {"MoistureDiffusivity", SingleValue, "IfcMoistureDiffusivityMeasure"}}},
    {"Pset_MaterialMechanical",
     {{"DynamicViscosity", SingleValue, "IfcDynamicViscosityMeasure"},
      {"YoungModulus", SingleValue, "IfcModulusOfElasticityMeasure"},
      {"ShearModulus", SingleValue, "IfcModulusOfElasticityMeasure"},
      {"PoissonRatio", SingleValue, "IfcPositiveRatioMeasure"},
      {"ThermalExpansionCoefficient", SingleValue, "IfcThermalExpansionCoefficientMeasure"}}},
    {"Pset_ProtectiveDeviceTrippingFunctionLCurve",
     {{"IsSelectable", SingleValue, "IfcBoolean"},
      {"UpperCurrent1", SingleValue, "IfcElectricCurrentMeasure"},
      {"UpperCurrent2", SingleValue, "IfcElectricCurrentMeasure"},
      {"UpperTime1", SingleValue, "IfcTimeMeasure"},
      {"UpperTime2", SingleValue, "IfcTimeMeasure"},
      {"LowerCurrent1", SingleValue, "IfcElectricCurrentMeasure"},
      {"LowerCurrent2", SingleValue, "IfcElectricCurrentMeasure"},
      {"LowerTime1", SingleValue, "IfcTimeMeasure"},
      {"LowerTime2", SingleValue, "IfcTimeMeasure"}}},
    {"Pset_ProtectiveDeviceTrippingFunctionSCurve",
     {{"IsSelectable", SingleValue, "IfcBoolean"},
      {"NominalCurrentAdjusted", SingleValue, "IfcBoolean"},
      {"ReleaseCurrent", SingleValue, "IfcElectricCurrentMeasure"},
      {"ReleaseTime", SingleValue, "IfcTimeMeasure"},
      {"CurrentTolerance1", SingleValue, "IfcPositiveRatioMeasure"},
      {"CurrentToleranceLimit1", SingleValue, "IfcTimeMeasure"},
      {"CurrentTolerance2", SingleValue, "IfcPositiveRatioMeasure"},
      {"IsCurrentTolerancePositiveOnly", SingleValue, "IfcBoolean"},
      {"TimeTolerance1", SingleValue, "IfcPositiveRatioMeasure"},
      {"TimeToleranceLimit1", SingleValue, "IfcElectricCurrentMeasure"},
      {"TimeTolerance2", SingleValue, "IfcPositiveRatioMeasure"},
      {"IsTimeTolerancePositiveOnly", SingleValue, "IfcBoolean"},
      {"ReleaseCurrentI2tStart", SingleValue, "IfcElectricCurrentMeasure"},
      {"ReleaseTimeI2tStart", SingleValue, "IfcTimeMeasure"},
      {"ReleaseCurrentI2tEnd", SingleValue, "IfcElectricCurrentMeasure"},
      {"ReleaseTimeI2tEnd", SingleValue, "IfcTimeMeasure"},
      {"IsOffWhenLfunctionOn", SingleValue, "IfcBoolean"}}},
    {"Pset_SoundGeneration",
     {{"SoundCurve", TableValue, "IfcFrequencyMeasure,IfcSoundPowerMeasure"}}},
    {"Pset_SpaceAirHandlingDimensioning",
     {{"CoolingDesignAirFlow", SingleValue, "IfcVolumetricFlowRateMeasure"},
      {"HeatingDesignAirFlow", SingleValue, "IfcVolumetricFlowRateMeasure"},
      {"SensibleHeatGain", SingleValue, "IfcPowerMeasure"},
      {"TotalHeatGain", SingleValue, "IfcPowerMeasure"},
      {"TotalHeatLoss", SingleValue, "IfcPowerMeasure"},
      {"CoolingDryBulb", SingleValue, "IfcThermodynamicTemperatureMeasure"},
      {"CoolingRelativeHumidity", SingleValue, "IfcPositiveRatioMeasure"},
      {"HeatingDryBulb", SingleValue, "IfcThermodynamicTemperatureMeasure"},
      {"HeatingRelativeHumidity", SingleValue, "IfcPositiveRatioMeasure"},
      {"VentilationDesignAirFlow", SingleValue, "IfcVolumetricFlowRateMeasure"},
      {"DesignAirFlow", SingleValue, "IfcVolumetricFlowRateMeasure"},
      {"CeilingRAPlenum", SingleValue, "IfcBoolean"},
      {"BoundaryAreaHeatLoss", SingleValue, "IfcHeatFluxDensityMeasure"}}},
    {"Pset_WasteTerminalTypeFloorWaste",
     {{"NominalBodyLength", SingleValue, "IfcPositiveLengthMeasure"},
      {"NominalBodyWidth", SingleValue, "IfcPositiveLengthMeasure"},
      {"NominalBodyDepth", SingleValue, "IfcPositiveLengthMeasure"},
      {"OutletConnectionSize", SingleValue, "IfcPositiveLengthMeasure"},
      {"CoverLength", SingleValue, "IfcPositiveLengthMeasure"},
      {"CoverWidth", SingleValue, "IfcPositiveLengthMeasure"}}},
    {"Pset_WasteTerminalTypeGullySump",
     {{"NominalSumpLength", SingleValue, "IfcPositiveLengthMeasure"},
      {"NominalSumpWidth", SingleValue, "IfcPositiveLengthMeasure"},
      {"NominalSumpDepth", SingleValue, "IfcPositiveLengthMeasure"},
      {"GullyType", EnumeratedValue, "PEnum_GullyType"},
      {"TrapType", EnumeratedValue, "PEnum_TrapType"},
      {"OutletConnectionSize", SingleValue, "IfcPositiveLengthMeasure"},
      {"BackInletPatternType", EnumeratedValue, "PEnum_BackInletPatternType"},
      {"InletConnectionSize", SingleValue, "IfcPositiveLengthMeasure"},
      {"CoverLength", SingleValue, "IfcPositiveLengthMeasure"},
      {"CoverWidth", SingleValue, "IfcPositiveLengthMeasure"}}},
    {"Pset_ZoneCommon",
     {{"Reference", SingleValue, "IfcIdentifier"},
      {"IsExternal", SingleValue, "IfcBoolean"},
      {"GrossPlannedArea", SingleValue, "IfcAreaMeasure"},
      {"NetPlannedArea", SingleValue, "IfcAreaMeasure"},
      {"PubliclyAccessible", SingleValue, "IfcBoolean"},
      {"HandicapAccessible", SingleValue, "IfcBoolean"}}},
    {"Pset_Address",
     {{"Purpose", EnumeratedValue, "PEnum_AddressType"},
      {"Description", SingleValue, "IfcText"},
      {"UserDefinedPurpose", SingleValue, "IfcLabel"},
      {"InternalLocation", SingleValue, "IfcLabel"},
      {"AddressLines", ListValue, "IfcLabel"},
      {"PostalBox", SingleValue, "IfcLabel"},
      {"Town", SingleValue, "IfcLabel"},
      {"Region", SingleValue, "IfcLabel"},
      {"PostalCode", SingleValue, "IfcLabel"},
      {"Country", SingleValue, "IfcLabel"},
      {"TelephoneNumbers", ListValue, "IfcLabel"},
      {"FacsimileNumbers", ListValue, "IfcLabel"},
      {"PagerNumber", SingleValue, "IfcLabel"},
      {"ElectronicMailAddresses", ListValue, "IfcLabel"},
      {"WWWHomePageURL", SingleValue, "IfcURIReference"},
      {"MessagingIDs", ListValue, "IfcURIReference"}}},
    {"Pset_MobileTeleCommunicationsApplianceTypeRemoteRadioUnit",
     {{"DownlinkRadioBand", BoundedValue, "IfcFrequencyMeasure"},
      {"NumberOfCarriers", SingleValue, "IfcCountMeasure"},
      {"NumberOfInterfaces", TableValue, "IfcLabel,IfcInteger"},
      {"UplinkRadioBand", BoundedValue, "IfcFrequencyMeasure"},
      {"NumberOfTransceiversPerAntenna", TableValue, "IfcLabel,IfcInteger"},
      {"RadiatedOutputPowerPerAntenna", TableValue, "IfcLabel,IfcPowerMeasure"},
      {"AntennaType", SingleValue, "IfcLabel"},
      {"RRUConnectionType", EnumeratedValue, "PEnum_UnitConnectionType"}}},
};

} // namespace

// Checks each chosen set twice against the hand-written table: first the rows of the data file by
// position, then the class that createPSet() makes, by key. Together the two steps tie the
// published order to the file and the kinds and types to the class.
TEST(GeneratedPsetsTest, ChosenSetsHoldTheirPublishedTablesInConstructionOrder)
{
  for (const ExpectedSet& e : kTables)
  {
    SCOPED_TRACE(e.name);
    const std::vector<DataRow>& rows = dataRows().at(e.name);
    // Has to stop the test on a difference, because the loop below uses one index for both lists
    // and would run past the end of the shorter one.
    ASSERT_EQ(rows.size(), e.rows.size());
    // Collects the keys in ascending order, which is what the map of the made set must show. For
    // Pset_ControllerTypeFloating the file lists Value, SignalOffset, SignalFactor, SignalTime,
    // while the sorted keys run SignalFactor, SignalOffset, SignalTime, Value.
    std::set<std::wstring> keys;
    for (size_t i = 0; i < rows.size(); ++i)
    {
      EXPECT_EQ(rows[i].key, e.rows[i].key) << "row " << i;
      EXPECT_EQ(rows[i].kind, int(e.rows[i].kind)) << e.rows[i].key;
      EXPECT_EQ(rows[i].type, e.rows[i].type) << e.rows[i].key;
      keys.insert(wide(e.rows[i].key));
    }
    std::unique_ptr<DwgSerializableProps> set = createPSet(wide(e.name));
    ASSERT_TRUE(set);
    EXPECT_EQ(keysOf(*set), std::vector<std::wstring>(keys.begin(), keys.end()));
    for (const ExpectedRow& r : e.rows)
    {
      const Prop& prop = set->getProps().at(wide(r.key));
      EXPECT_EQ(prop.typeProperty, r.kind) << r.key;
      EXPECT_EQ(prop.ifcType, OdString(r.type)) << r.key;
    }
  }
}

// Fixes the order in which a set's entries are walked, with examples written out by hand, so that
// a change of the map's comparison to one that ignores case or follows a locale would be noticed.
TEST(GeneratedPsetsTest, MapsRunByCodeUnitPrefixFirstCapitalsBeforeSmallLetters)
{
  const struct
  {
    const char* set;
    // Picked so that case decides. In Pset_BerthCommon, BerthMode comes before BerthingAngle
    // because "M" is 0x4D and "i" is 0x69; ignoring case, the two would change places. In the
    // remote radio unit set, RRUConnectionType precedes RadiatedOutputPowerPerAntenna for the same
    // reason.
    std::vector<std::wstring> order;
  } cases[] = {
    {"Pset_BerthCommon",
     {L"AbnormalBerthingFactor", L"BerthApproach", L"BerthMode", L"BerthingAngle", L"BerthingVelocity"}},
    {"Pset_ControllerTypeFloating",
     {L"ControlType", L"Labels", L"Range", L"SignalFactor", L"SignalOffset", L"SignalTime", L"Value"}},
    {"Pset_Width", {L"NominalWidth", L"Side", L"TransitionWidth"}},
    {"Pset_MobileTeleCommunicationsApplianceTypeRemoteRadioUnit",
     {L"AntennaType", L"DownlinkRadioBand", L"NumberOfCarriers", L"NumberOfInterfaces",
      L"NumberOfTransceiversPerAntenna", L"RRUConnectionType", L"RadiatedOutputPowerPerAntenna", L"UplinkRadioBand"}},
    {"Pset_ElementSize", {L"NominalHeight", L"NominalLength", L"NominalWidth"}},
  };
  for (const auto& c : cases)
  {
    std::unique_ptr<DwgSerializableProps> set = createPSet(wide(c.set));
    ASSERT_TRUE(set) << c.set;
    EXPECT_EQ(keysOf(*set), c.order) << c.set;
  }
  // A key that begins another comes first; the underscore lies between capitals and small letters.
  const std::vector<std::wstring> history = keysOf(*createPSet(L"Pset_AirToAirHeatRecoveryPHistory"));
  // Looks up the shorter key by position, so that its direct neighbour can be checked. Both
  // assertions below are needed before the dereference: the first that the key exists, the second
  // that something follows it.
  const auto at = std::find(history.begin(), history.end(), L"SensibleEffectiveness");
  ASSERT_NE(at, history.end());
  ASSERT_NE(at + 1, history.end());
  EXPECT_EQ(*(at + 1), L"SensibleEffectivenessTable");
  const std::vector<std::wstring> cable = keysOf(*createPSet(L"Pset_CableSegmentTypeCableSegment"));
  EXPECT_LT(std::find(cable.begin(), cable.end(), L"SelfExtinguishing60332_1"),
            std::find(cable.begin(), cable.end(), L"SelfExtinguishing60332_3"));
  // These three lines compare bare strings and show the rule itself: a prefix sorts first, and "Z"
  // (0x5A) lies below "_" (0x5F), which lies below "a" (0x61).
  EXPECT_LT(std::wstring(L"A_"), std::wstring(L"A_a"));
  EXPECT_LT(std::wstring(L"AZ"), std::wstring(L"A_"));
  EXPECT_LT(std::wstring(L"A_"), std::wstring(L"Aa"));
}

// Counts the rows of the data file by kind, first over the whole file and then range by range in
// the order of the generated table. The total catches a lost or added row, and the ranges tell
// where it is and whether two errors cancel each other out.
TEST(GeneratedPsetsTest, TotalsByKindAndByRangeAreThePublishedOnes)
{
  // One counter for each kind, indexed directly by the number in the row. This relies on kinds
  // staying within 0 to 5, which the generator enforces when it reads the same rows. The expected
  // six numbers add up to 3604 entries.
  int all[6] = {};
  for (const auto& set : dataRows())
    for (const DataRow& r : set.second)
      ++all[r.kind];
  EXPECT_EQ(std::vector<int>(all, all + 6), (std::vector<int>{2480, 512, 174, 121, 290, 27}));

  // Each range by its first and last set: sets, entries, and entries by kind.
  const struct
  {
    const char* first;
    const char* last;
    int sets, entries;
    // Six counts in the order of the kind numbers, which add up to the entries of the row: in the
    // first range 40 + 7 + 0 + 0 + 4 + 5 = 56. The set counts of all ranges add up to 640.
    std::vector<int> kinds;
  } ranges[] = {
    {"Pset_ActionRequest", "Pset_AirSideSystemInformation", 11, 56, {40, 7, 0, 0, 4, 5}},
    {"Pset_AirTerminalBoxPHistory", "Pset_Asset", 15, 101, {42, 21, 9, 4, 25, 0}},
    {"Pset_AudioVisualAppliancePHistory", "Pset_BerthCommon", 17, 89, {35, 16, 8, 24, 4, 2}},
    {"Pset_BoilerPHistory", "Pset_BurnerTypeCommon", 17, 96, {62, 11, 5, 5, 9, 4}},
    {"Pset_CableCarrierFittingTypeCommon", "Pset_CableSegmentTypeCommon", 17, 100, {83, 10, 5, 0, 2, 0}},
    {"Pset_CableSegmentTypeConductorSegment", "Pset_ChimneyCommon", 14, 99, {70, 19, 3, 3, 4, 0}},
    {"Pset_CivilElementCommon", "Pset_CommunicationsApplianceTypeTransportEquipment", 21, 78, {42, 19, 3, 9, 5, 0}},
    {"Pset_CompressorPHistory", "Pset_ControllerTypeCommon", 11, 87, {42, 8, 0, 0, 37, 0}},
    {"Pset_ControllerTypeFloating", "Pset_CooledBeamTypeCommon", 9, 69, {29, 12, 8, 4, 16, 0}},
    {"Pset_CoolingTowerPHistory", "Pset_CurtainWallCommon", 9, 58, {44, 8, 1, 0, 5, 0}},
    {"Pset_DamperOccurrence", "Pset_DiscreteAccessoryStandardFixingPlate", 15, 79, {53, 14, 2, 3, 7, 0}},
    {"Pset_DiscreteAccessoryTypeBracket", "Pset_DistributionBoardTypeDistributionFrame", 15, 43, {27, 8, 5, 1, 2, 0}},
    {"Pset_DistributionChamberElementCommon", "Pset_DistributionPortPHistoryPipe", 13, 82, {50, 2, 0, 0, 30, 0}},
    {"Pset_DistributionPortTypeCable", "Pset_DoorTypeTurnstile", 9, 85, {56, 11, 16, 0, 1, 1}},
    {"Pset_DoorWindowGlazingType", "Pset_ElectricalFeederLine", 12, 82, {49, 7, 12, 5, 9, 0}},
    {"Pset_ElectricAppliancePHistory", "Pset_ElectricTimeControlTypeCommon", 14, 66, {50, 11, 2, 0, 3, 0}},
    {"Pset_ElementAssemblyCommon", "Pset_EmbeddedTrack", 16, 67, {37, 16, 4, 2, 8, 0}},
    {"Pset_EnergyRequirements", "Pset_EvaporativeCoolerTypeCommon", 8, 73, {55, 5, 5, 3, 5, 0}},
    {"Pset_EvaporatorPHistory", "Pset_FastenerWeld", 8, 74, {34, 17, 1, 2, 20, 0}},
    {"Pset_FenderCommon", "Pset_FireSuppressionTerminalTypeSprinkler", 12, 91, {63, 18, 2, 4, 4, 0}},
    {"Pset_FittingBend", "Pset_FurnitureTypeTable", 20, 58, {43, 12, 0, 0, 3, 0}},
    {"Pset_GateHeadCommon", "Pset_JettyDesignCriteria", 14, 60, {44, 11, 0, 2, 3, 0}},
    {"Pset_JunctionBoxTypeCommon", "Pset_MaintenanceTriggerPerformance", 13, 73, {46, 26, 0, 1, 0, 0}},
    {"Pset_ManufacturerOccurrence", "Pset_MaterialHygroscopic", 14, 68, {61, 3, 0, 0, 4, 0}},
    {"Pset_MaterialMechanical", "Pset_MechanicalBeamOutOfPlane", 10, 91, {87, 0, 0, 4, 0, 0}},
    {"Pset_MechanicalFastenerAnchorBolt", "Pset_MedicalDeviceTypeCommon", 9, 60, {33, 5, 0, 21, 1, 0}},
    {"Pset_MemberCommon", "Pset_MobileTelecommunicationsApplianceTypeRemoteUnit", 16, 74, {43, 9, 6, 14, 2, 0}},
    {"Pset_MooringDeviceCommon", "Pset_PavementSurfaceCommon", 15, 63, {48, 12, 0, 1, 2, 0}},
    {"Pset_Permit", "Pset_PowerControlSystem", 14, 65, {50, 5, 5, 0, 5, 0}},
    {"Pset_PrecastConcreteElementFabrication", "Pset_ProfileArbitraryHollowCore", 7, 82, {78, 1, 0, 0, 1, 2}},
    {"Pset_ProfileMechanical", "Pset_PropertyAgreement", 8, 60, {53, 5, 0, 0, 2, 0}},
    {"Pset_ProtectiveDeviceBreakerUnitI2TCurve", "Pset_ProtectiveDeviceTrippingFunctionLCurve", 10, 78, {64, 7, 0, 5, 0, 2}},
    {"Pset_ProtectiveDeviceTrippingFunctionSCurve", "Pset_ProtectiveDeviceTrippingUnitTypeThermal", 8, 60, {47, 8, 2, 0, 0, 3}},
    {"Pset_ProtectiveDeviceTypeAntiArcingDevice", "Pset_RailingCommon", 17, 78, {52, 13, 6, 0, 6, 1}},
    {"Pset_RailTypeBlade", "Pset_RailwayTrackStructurePart", 13, 79, {59, 14, 1, 0, 5, 0}},
    {"Pset_RampCommon", "Pset_RevetmentCommon", 11, 65, {61, 4, 0, 0, 0, 0}},
    {"Pset_Risk", "Pset_SanitaryTerminalTypeWashHandBasin", 16, 82, {56, 25, 1, 0, 0, 0}},
    {"Pset_SectioningDevice", "Pset_SensorTypePressureSensor", 23, 52, {22, 8, 18, 0, 4, 0}},
    {"Pset_SensorTypeRadiationSensor", "Pset_ShipyardCommon", 17, 80, {47, 13, 18, 0, 2, 0}},
    {"Pset_SignalFrame", "Pset_SoundGeneration", 11, 62, {53, 5, 0, 1, 2, 1}},
    {"Pset_SpaceAirHandlingDimensioning", "Pset_SpaceHeaterTypeRadiator", 8, 68, {48, 8, 0, 0, 12, 0}},
    {"Pset_SpaceHVACDesign", "Pset_StackTerminalTypeCommon", 10, 74, {38, 1, 15, 0, 20, 0}},
    {"Pset_StairCommon", "Pset_SwitchingDeviceTypePHistory", 13, 72, {51, 11, 2, 1, 1, 6}},
    {"Pset_SwitchingDeviceTypeRelay", "Pset_TankTypeSectional", 16, 72, {50, 19, 3, 0, 0, 0}},
    {"Pset_TelecomCableGeneral", "Pset_TractionPowerSystem", 12, 72, {59, 11, 0, 0, 2, 0}},
    {"Pset_TrafficCalmingDeviceCommon", "Pset_UnitaryControlElementPHistory", 12, 75, {63, 6, 1, 1, 4, 0}},
    {"Pset_UnitaryControlElementTypeCommon", "Pset_ValveTypePressureRelief", 19, 60, {33, 14, 4, 1, 8, 0}},
    {"Pset_VegetationCommon", "Pset_WasteTerminalTypeFloorWaste", 10, 74, {67, 5, 1, 0, 1, 0}},
    {"Pset_WasteTerminalTypeGullySump", "Pset_ZoneCommon", 11, 72, {61, 11, 0, 0, 0, 0}},
  };
  // The ranges follow the order of kGeneratedPsets, not that of dataRows(), whose map sorts
  // capitals before small letters. In the table Pset_SpaceHVACDesign comes after
  // Pset_SpaceHeaterTypeRadiator, while the map would put it first, so walking the map would
  // assign sets to the wrong ranges.
  std::vector<std::string> order;
  for (size_t i = 0; i < kGeneratedPsetCount; ++i)
    order.push_back(kGeneratedPsets[i].name);
  // Runs on through all ranges without being reset, so each range has to begin exactly where the
  // one before it ended; a gap or an overlap shows up as a wrong first set.
  size_t next = 0;
  for (const auto& r : ranges)
  {
    SCOPED_TRACE(r.first);
    // Guards the access to order[next]. If a range never meets its last set, the inner loop runs
    // to the end of the list, and this assertion stops the test at the next range.
    ASSERT_LT(next, order.size());
    EXPECT_EQ(order[next], r.first);
    std::vector<int> kinds(6);
    int entries = 0;
    int sets = 0;
    // Leaves by break at the last set of the range, before next is advanced, so that this set is
    // counted too. The step after the loop then moves on to the first set of the next range.
    for (; next < order.size(); ++next)
    {
      ++sets;
      for (const DataRow& row : dataRows().at(order[next]))
        ++kinds[size_t(row.kind)], ++entries;
      if (order[next] == r.last)
        break;
    }
    ++next;
    EXPECT_EQ(sets, r.sets);
    EXPECT_EQ(entries, r.entries);
    EXPECT_EQ(kinds, r.kinds);
  }
  // Holds when the last range ends with the last generated set, so no set lies beyond the listed
  // ranges.
  EXPECT_EQ(next, order.size());
}

// Takes each generated class through its whole life: its contents against the data file, creation
// by name, copying, moving and filing. The order matters, since the move empties the set and the
// checks after it work on the copy.
TEST(GeneratedPsetsTest, EveryClassHoldsItsRowsCopiesApartAndFilesNothing)
{
  ASSERT_EQ(kGeneratedPsetCount, 640u);
  ASSERT_EQ(dataRows().size(), 640u);
  for (size_t i = 0; i < kGeneratedPsetCount; ++i)
  {
    const std::string name = kGeneratedPsets[i].name;
    SCOPED_TRACE(name);
    const std::vector<DataRow>& rows = dataRows().at(name);
    std::unique_ptr<DwgSerializableProps> set = kGeneratedPsets[i].make();
    // Equal sizes together with the lookup of each row below mean that the set holds the keys of
    // the file and no others. This works because a key cannot stand twice in a set; the generator
    // refuses such data.
    ASSERT_EQ(set->getProps().size(), rows.size());
    EXPECT_TRUE(set->getDoEnable());
    for (const DataRow& r : rows)
    {
      const auto found = set->getProps().find(wide(r.key));
      ASSERT_NE(found, set->getProps().end()) << r.key;
      const Prop& prop = found->second;
      // The map key is the fixed identifier, whereas the name is text that passes through
      // translation. The two agree here because no translator is installed while this test runs.
      EXPECT_EQ(prop.name, text(r.key));
      EXPECT_EQ(prop.description, text(r.description)) << r.key;
      EXPECT_EQ(int(prop.typeProperty), r.kind) << r.key;
      EXPECT_EQ(prop.ifcType, OdString(r.type.c_str())) << r.key;
      EXPECT_TRUE(prop.value.isEmpty()) << r.key;
    }
    // The factory makes the same class.
    std::unique_ptr<DwgSerializableProps> byName = createPSet(wide(name));
    ASSERT_TRUE(byName);
    // Compares the classes of the objects behind the base pointers. A factory that made some other
    // class with equal contents would pass a check of the entries but not this one.
    EXPECT_EQ(typeid(*byName), typeid(*set));
    std::string lower = name;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can have.
    for (char& c : lower)
      c = char(std::tolower(static_cast<unsigned char>(c)));
    // Names that are nearly right have to give null: lower case, a space before or after, the name
    // without its prefix, and the prefix doubled. substr(5) drops the five characters of "Pset_",
    // so Pset_WallCommon is also tried as WallCommon.
    for (const std::string& other : {lower, " " + name, name + " ", name.substr(5), "Pset_" + name})
      EXPECT_FALSE(createPSet(wide(other))) << other;

    // The copy starts as a filled set of its own and is then overwritten through the base class.
    // Changing a value in it and finding the original still empty shows that the two do not share
    // their entries.
    std::unique_ptr<DwgSerializableProps> copy = kGeneratedPsets[i].make();
    *copy = *set;
    // There is always a first entry to take, as the generator refuses a set without a row.
    Prop& first = copy->getProps().begin()->second;
    first.value = OD_T("changed");
    EXPECT_TRUE(set->getProps().begin()->second.value.isEmpty());
    // Switched off before the move so that the flag differs from its initial true. Afterwards the
    // source must have no entries and still report false, while the target holds all the rows.
    set->setDoEnable(false);
    // Moves into an object of the base class itself, which works because the entries live there
    // and the generated class is not needed to hold them.
    DwgSerializableProps moved(std::move(*set));
    EXPECT_TRUE(set->getProps().empty());
    EXPECT_FALSE(set->getDoEnable());
    EXPECT_EQ(moved.getProps().size(), rows.size());
    // Uses the copy, since the original has been emptied by the move. The size check that follows
    // shows that the reading call did not clear or extend the entries of a filled set.
    expectFilesNothing(*copy);
    EXPECT_EQ(copy->getProps().size(), rows.size());
  }
}

// Builds the set of entries without a description from both data files and compares it with
// undefined.tsv. The equality works both ways: an unlisted gap fails, and so does a listed entry
// that has since been given a text.
TEST(GeneratedPsetsTest, EveryEmptyDescriptionIsListedAsUndefinedAndNoOtherIs)
{
  std::set<std::pair<std::string, std::string>> listed;
  for (const std::vector<std::string>& c : dataLines("undefined.tsv"))
    listed.insert({c.at(0), c.at(1)});
  std::set<std::pair<std::string, std::string>> empty;
  for (const auto& set : dataRows())
    for (const DataRow& r : set.second)
      if (r.description.empty())
        empty.insert({set.first, r.key});
  // Rows of quantity sets count as well, but a row with an empty key belongs to a set without a
  // quantity. It has nothing to describe and is passed over.
  for (const std::vector<std::string>& c : dataLines("qtorows.tsv"))
    if (!c.at(1).empty() && c.at(3).empty())
      empty.insert({c.at(0), c.at(1)});
  EXPECT_EQ(empty, listed);
}

// Checks the type column against the kind of the row. An enumerated entry must name an enumeration
// known to ConstMaps, and a table entry must hold two "Ifc" names with exactly one comma and no
// space between them.
TEST(GeneratedPsetsTest, EnumeratedEntriesNameCatalogueEnumerationsAndTablesTwoTypes)
{
  const ConstMaps::EnumTypes& enums = ConstMaps::getInstance().getEnumTypes();
  // Unknown enumerations are gathered rather than reported one at a time, so a failure prints each
  // missing name once, however many properties use it.
  std::set<std::string> missing;
  for (const auto& set : dataRows())
    for (const DataRow& r : set.second)
      if (r.kind == EnumeratedValue && !enums.count(wide(r.type)))
        missing.insert(r.type);
      else if (r.kind == TableValue)
      {
        // In "IfcReal,IfcLabel" the comma is at index 7 and the second name starts at 8. Without
        // the assertion below, a missing comma would be npos, and npos + 1 wraps to 0, so the
        // checks after it would look at the first name again.
        const size_t comma = r.type.find(',');
        ASSERT_NE(comma, std::string::npos) << set.first << " " << r.key;
        EXPECT_EQ(r.type.find(',', comma + 1), std::string::npos) << r.type;
        EXPECT_EQ(r.type.compare(0, 3, "Ifc"), 0) << r.type;
        EXPECT_EQ(r.type.compare(comma + 1, 3, "Ifc"), 0) << r.type;
        EXPECT_EQ(r.type.find(' '), std::string::npos) << r.type;
      }
  EXPECT_EQ(missing, std::set<std::string>());
}

namespace {

// Takes the set name without "Pset_" to keep the tables below short. An unknown set or key gives a
// marker in angle brackets instead of a null access, so a failed comparison prints what could not
// be found.
QString descriptionOf(const char* set, const char* key)
{
  std::unique_ptr<DwgSerializableProps> made = createPSet(wide(std::string("Pset_") + set));
  if (!made)
    return QStringLiteral("<no set %1>").arg(set);
  const auto found = made->getProps().find(wide(key));
  return found == made->getProps().end() ? QStringLiteral("<no key %1>").arg(key) : found->second.description;
}

} // namespace

// A description is the definition of its property, with its set's own comment after an empty line
// where the set has one; a property without a definition reads "None".
TEST(GeneratedPsetsTest, DescriptionsAreTheDefinitionsWithTheirSetsComments)
{
  // "None" is a real text of the catalogue and differs from an empty description; entries with an
  // empty one are those listed in undefined.tsv.
  const std::pair<const char*, const char*> none[] = {
    {"AirSideSystemInformation", "TotalAirFlow"}, {"AirSideSystemInformation", "AirFlowSensible"},
    {"AirTerminalBoxPHistory", "AirFlowCurve"}, {"AirTerminalOccurrence", "AirFlowType"},
    {"AirToAirHeatRecoveryTypeCommon", "PrimaryAirFlowRateRange"},
    {"AirToAirHeatRecoveryTypeCommon", "SecondaryAirFlowRateRange"}};
  for (const auto& p : none)
    EXPECT_EQ(descriptionOf(p.first, p.second).toStdString(), "None") << p.first << " " << p.second;

  // One text wherever the key stands without a comment of its set.
  const struct
  {
    const char* key;
    std::vector<const char*> sets;
  } same[] = {
    {"Reference", {"CivilElementCommon", "CommunicationsApplianceTypeCommon", "CoilTypeCommon", "ColumnCommon",
                   "CoolingTowerTypeCommon", "CurtainWallCommon", "EvaporatorTypeCommon", "FanTypeCommon",
                   "FurnitureTypeCommon", "RailingCommon", "ReinforcementBarPitchOfSlab"}},
    {"Status", {"CompressorTypeCommon", "CondenserTypeCommon", "ControllerTypeCommon", "FurnitureTypeCommon",
                "SensorPHistory", "SensorTypeCommon"}},
    {"HasSoundAttenuator", {"AirTerminalBoxTypeCommon", "AirTerminalTypeCommon"}},
    {"FireRating", {"CoveringCommon", "CurtainWallCommon"}},
    {"CoverageArea", {"SensorTypeGasSensor", "SensorTypeHeatSensor"}},
  };
  for (const auto& s : same)
    for (const char* set : s.sets)
    {
      // Needed beside the comparison below, because two empty descriptions would also be equal.
      // Each set is measured against the first of its row, so that one set serves as the reference
      // text.
      EXPECT_FALSE(descriptionOf(set, s.key).isEmpty()) << set << " " << s.key;
      EXPECT_EQ(descriptionOf(set, s.key).toStdString(), descriptionOf(s.sets.front(), s.key).toStdString())
          << set << " " << s.key;
    }
  // Two different keys can share one definition, so a text is not tied to the name of its
  // property.
  EXPECT_EQ(descriptionOf("Asset", "AssetAccountingType").toStdString(),
            descriptionOf("Risk", "RiskType").toStdString());
  EXPECT_TRUE(descriptionOf("DistributionBoardTypeCommon", "Reference").contains(QStringLiteral("deprecated")));

  // A set's comment: the shared definition, an empty line, the set's own paragraph.
  const QString reference = descriptionOf("ReinforcementBarPitchOfSlab", "Reference");
  // This set has a remark of its own for the same key. Its text must begin with the whole shared
  // definition followed by an empty line, which shows that the remark is appended and does not
  // replace the definition.
  const QString footing = descriptionOf("ReinforcementBarCountOfIndependentFooting", "Reference");
  EXPECT_TRUE(footing.startsWith(reference + QStringLiteral("\n\n"))) << footing.toStdString();
  const std::pair<const char*, const char*> commented[] = {
    {"FlowInstrumentPHistory", "Value"}, {"FlowInstrumentTypeThermometer", "DisplaySize"},
    {"FlowMeterTypeWaterMeter", "ConnectionSize"}, {"FurnitureTypeCommon", "NominalHeight"},
    {"MaterialFuel", "CombustionTemperature"}, {"RailwayBalise", "OperationalTemperatureRange"}};
  for (const auto& p : commented)
    EXPECT_TRUE(descriptionOf(p.first, p.second).contains(QStringLiteral("\n\n"))) << p.first << " " << p.second;
  // Pairs of sets that hold the same key but differ in their comments, so their texts must not be
  // equal. This guards against looking up descriptions by key alone, which would give both sets
  // the same text.
  const std::pair<const char*, const char*> own[][2] = {
    {{"BoilerTypeSteam", "HeatOutput"}, {"BoilerTypeWater", "HeatOutput"}},
    {{"CableSegmentTypeConductorSegment", "OverallDiameter"}, {"CableSegmentTypeCoreSegment", "OverallDiameter"}},
    {{"ControllerPHistory", "Status"}, {"ControllerTypeCommon", "Status"}},
    {{"ProtectiveDeviceTypeEarthLeakageCircuitBreaker", "Sensitivity"},
     {"ProtectiveDeviceTypeResidualCurrentSwitch", "Sensitivity"}}};
  for (const auto& pair : own)
    EXPECT_NE(descriptionOf(pair[0].first, pair[0].second).toStdString(),
              descriptionOf(pair[1].first, pair[1].second).toStdString())
        << pair[0].first << " " << pair[1].first;

  // The longest enumeration's text, whole: one line an item.
  const QString filters = descriptionOf("FilterTypeAirParticleFilter", "AirParticleFilterType");
  // The length is counted in UTF-16 units, as QString does. Fourteen newlines make fifteen lines,
  // so the counts would change if a line were cut off or the escapes of the data file were left in
  // place.
  EXPECT_EQ(filters.size(), 1408);
  EXPECT_EQ(filters.count(QLatin1Char('\n')), 14);
  EXPECT_TRUE(filters.contains(QStringLiteral("\nCoarseMetalScreen: Filter made of metal screen.\n")));
}

// Compares the generated quantity classes with a table written here by hand, then uses a few of
// them to check copying and moving. A quantity set holds one quantity at most, unlike a property
// set with its many entries.
TEST(GeneratedQtosTest, EveryQuantitySetHoldsItsOneQuantity)
{
  // Grouped by quantity, as many classes share the same key and type. The last row, with the empty
  // key, lists sets that hold no quantity at all; its type merely fills the field and is not
  // compared.
  const struct
  {
    const char* key;
    QtoType type;
    std::vector<const char*> classes;
  } table[] = {
    {"Diameter", Length,
     {"LinearStratumBaseQuantities"}},
    {"GrossHeight", Length,
     {"BuildingStoreyBaseQuantities"}},
    {"GrossPerimeter", Length,
     {"SiteBaseQuantities"}},
    {"Height", Length,
     {"BuildingBaseQuantities", "SignBaseQuantities", "SpaceBaseQuantities"}},
    {"InnerDiameter", Length,
     {"ConduitSegmentBaseQuantities"}},
    {"Length", Length,
     {"BeamBaseQuantities", "ChimneyBaseQuantities", "ColumnBaseQuantities", "CourseBaseQuantities", "CurtainWallQuantities", "DuctFittingBaseQuantities", "DuctSegmentBaseQuantities", "EarthworksCutBaseQuantities", "EarthworksFillBaseQuantities", "FacilityPartBaseQuantities", "FootingBaseQuantities", "KerbBaseQuantities", "MarineFacilityBaseQuantities", "MemberBaseQuantities", "PavementBaseQuantities", "PileBaseQuantities", "PipeFittingBaseQuantities", "PipeSegmentBaseQuantities", "RailBaseQuantities", "RailingBaseQuantities", "RampFlightBaseQuantities", "ReinforcedSoilBaseQuantities", "SleeperBaseQuantities", "SpaceHeaterBaseQuantities", "SpatialZoneBaseQuantities", "StairFlightBaseQuantities", "VehicleBaseQuantities", "WallBaseQuantities"}},
    {"Width", Length,
     {"CoveringBaseQuantities", "DoorBaseQuantities", "OpeningElementBaseQuantities", "PlateBaseQuantities", "SlabBaseQuantities", "WindowBaseQuantities"}},
    {"Area", Area,
     {"ArealStratumBaseQuantities", "PictorialSignQuantities", "ProjectionElementBaseQuantities", "SurfaceFeatureBaseQuantities", "VolumetricStratumBaseQuantities"}},
    {"GrossArea", Area,
     {"RoofBaseQuantities"}},
    {"GrossSurfaceArea", Area,
     {"BodyGeometryValidation", "DistributionChamberElementBaseQuantities"}},
    {"NetSurfaceArea", Area,
     {"BuildingElementProxyQuantities"}},
    {"GrossVolume", Volume,
     {"ConstructionMaterialResourceBaseQuantities"}},
    {"GrossWeight", Weight,
     {"ActuatorBaseQuantities", "AirTerminalBaseQuantities", "AirTerminalBoxTypeBaseQuantities", "AirToAirHeatRecoveryBaseQuantities", "AlarmBaseQuantities", "AudioVisualApplianceBaseQuantities", "BoilerBaseQuantities", "BurnerBaseQuantities", "CableCarrierFittingBaseQuantities", "CableCarrierSegmentBaseQuantities", "CableFittingBaseQuantities", "CableSegmentBaseQuantities", "ChillerBaseQuantities", "CoilBaseQuantities", "CommunicationsApplianceBaseQuantities", "CompressorBaseQuantities", "CondenserBaseQuantities", "ControllerBaseQuantities", "CooledBeamBaseQuantities", "CoolingTowerBaseQuantities", "DamperBaseQuantities", "DistributionBoardBaseQuantities", "DuctSilencerBaseQuantities", "ElectricApplianceBaseQuantities", "ElectricFlowStorageDeviceBaseQuantities", "ElectricGeneratorBaseQuantities", "ElectricMotorBaseQuantities", "ElectricTimeControlBaseQuantities", "EvaporativeCoolerBaseQuantities", "EvaporatorBaseQuantities", "FanBaseQuantities", "FilterBaseQuantities", "FireSuppressionTerminalBaseQuantities", "FlowInstrumentBaseQuantities", "FlowMeterBaseQuantities", "HeatExchangerBaseQuantities", "HumidifierBaseQuantities", "InterceptorBaseQuantities", "JunctionBoxBaseQuantities", "LampBaseQuantities", "LightFixtureBaseQuantities", "MotorConnectionBaseQuantities", "OutletBaseQuantities", "ProtectiveDeviceBaseQuantities", "ProtectiveDeviceTrippingUnitBaseQuantities", "PumpBaseQuantities", "SanitaryTerminalBaseQuantities", "SensorBaseQuantities", "SolarDeviceBaseQuantities", "StackTerminalBaseQuantities", "SwitchingDeviceBaseQuantities", "TankBaseQuantities", "TransformerBaseQuantities", "TubeBundleBaseQuantities", "UnitaryControlElementBaseQuantities", "UnitaryEquipmentBaseQuantities", "ValveBaseQuantities", "VibrationIsolatorBaseQuantities", "WasteTerminalBaseQuantities"}},
    {"Weight", Weight,
     {"ImpactProtectionDeviceBaseQuantities", "SignalBaseQuantities"}},
    {"", Length,
     {"ConstructionEquipmentResourceBaseQuantities", "LaborResourceBaseQuantities", "ReinforcingElementBaseQuantities"}},
  };
  std::map<std::string, std::pair<std::string, QtoType>> expected;
  for (const auto& row : table)
    for (const char* c : row.classes)
      expected[std::string("Qto_") + c] = {row.key, row.type};
  // A class listed twice in the table would fall together in the map and make the count too small.
  // The 115 consist of 112 sets with a quantity and three without.
  ASSERT_EQ(expected.size(), 115u);
  ASSERT_EQ(kGeneratedQtosCount, 115u);
  std::map<std::string, std::string> descriptions;
  for (const std::vector<std::string>& c : dataLines("qtorows.tsv"))
    descriptions[c.at(0)] = unescaped(c.at(3));
  for (size_t i = 0; i < kGeneratedQtosCount; ++i)
  {
    const std::string name = kGeneratedQtos[i].name;
    SCOPED_TRACE(name);
    ASSERT_EQ(expected.count(name), 1u);
    const auto& e = expected.at(name);
    std::unique_ptr<DwgSerializableQtos> set = kGeneratedQtos[i].make();
    // createPSet() serves property sets alone, so the name of a quantity set must give null there.
    EXPECT_FALSE(createPSet(wide(name))) << "quantity sets are not made by name";
    expectFilesNothing(*set);
    // The sets without a quantity end here, as the checks below take the first entry of the map
    // and need one to exist.
    if (e.first.empty())
    {
      EXPECT_TRUE(set->getQtos().empty());
      continue;
    }
    ASSERT_EQ(set->getQtos().size(), 1u);
    const auto& entry = *set->getQtos().begin();
    EXPECT_EQ(entry.first, wide(e.first));
    EXPECT_EQ(entry.second.name, text(e.first));
    EXPECT_EQ(entry.second.description, text(descriptions.at(name)));
    EXPECT_EQ(entry.second.qtoType, e.second);
    EXPECT_TRUE(entry.second.value.isEmpty());
  }
  std::unique_ptr<DwgSerializableQtos> volume = makeQtos("Qto_ConstructionMaterialResourceBaseQuantities");
  ASSERT_TRUE(volume);
  EXPECT_EQ(volume->getQtos().at(L"GrossVolume").qtoType, Volume);

  // Copy, copy assignment over a filled set, move.
  Qto_WallBaseQuantities wall;
  Qto_WallBaseQuantities copy(wall);
  copy.getQtos().at(L"Length").value = OD_T("4.5");
  EXPECT_TRUE(wall.getQtos().at(L"Length").value.isEmpty());
  // Starts out with Height. Assigning the wall's entries must replace the map as a whole, so
  // Height disappears and Length arrives together with its value; a merge would leave both keys.
  Qto_SpaceBaseQuantities space;
  // The two objects are of different generated classes, so the assignment goes through their
  // common base, where the entries are kept.
  static_cast<DwgSerializableQtos&>(space) = copy;
  EXPECT_EQ(space.getQtos().count(L"Height"), 0u);
  EXPECT_EQ(space.getQtos().at(L"Length").value, OdString(OD_T("4.5")));
  Qto_WallBaseQuantities moved(std::move(copy));
  EXPECT_TRUE(copy.getQtos().empty());
  EXPECT_EQ(moved.getQtos().size(), 1u);
  Qto_LaborResourceBaseQuantities empty;
  // Moves into a set that started with no quantity. The target ends up with the one entry and the
  // source with none, as with move construction above.
  static_cast<DwgSerializableQtos&>(empty) = std::move(moved);
  EXPECT_TRUE(moved.getQtos().empty());
  EXPECT_EQ(empty.getQtos().size(), 1u);
}

// A quantity's description is its general definition, shared by every set holding it, then the set's
// own remark after an empty line where the set makes one.
TEST(GeneratedQtosTest, DescriptionsAreTheDefinitionsWithTheirSetsRemarks)
{
  // Held once and used for several sets below, which makes the point of the test: a definition
  // reads the same wherever the quantity appears.
  const std::string length = "The length of the object.";
  const std::string weight = "Total Gross Weight of the object without any add-on parts and not taking into account "
                             "possible processing features (cut-out's, etc.) or openings and recesses.";
  const struct
  {
    const char* set;
    const char* key;
    std::string definition, remark;
  } table[] = {
    {"Qto_RailBaseQuantities", "Length", length, ""},
    {"Qto_SpatialZoneBaseQuantities", "Length", length, ""},
    {"Qto_WallBaseQuantities", "Length", length, "Along center line (even if different to the wall path)."},
    {"Qto_ActuatorBaseQuantities", "GrossWeight", weight, ""},
    {"Qto_WasteTerminalBaseQuantities", "GrossWeight", weight, ""},
    {"Qto_ConduitSegmentBaseQuantities", "InnerDiameter", "The actual inner diameter of the object.", ""},
    {"Qto_DoorBaseQuantities", "Width",
     "The width of the object. Only given, if the object has constant thickness (prismatic).",
     "Total outer width of the door lining. It should only be provided, if it is a rectangular door."},
    {"Qto_BodyGeometryValidation", "GrossSurfaceArea",
     "Total gross area of the object, normally generated as perimeter * length + 2 * cross section area. It is "
     "the sum of OuterSurfaceArea + (2 x CrossSectionArea) and shall only be given, if the OuterSurfaceArea and "
     "CrossSectionArea cannot be established separately.",
     "Total gross surface area of the element before applying product-level geometric features such as openings "
     "and projections."},
  };
  for (const auto& row : table)
  {
    std::unique_ptr<DwgSerializableQtos> set = makeQtos(row.set);
    ASSERT_TRUE(set) << row.set;
    const auto found = set->getQtos().find(wide(row.key));
    ASSERT_NE(found, set->getQtos().end()) << row.set;
    // The separator is added just when there is a remark, so a set without one must not end in
    // stray newlines. The comparison is for equality and would show them.
    const std::string expected = row.remark.empty() ? row.definition : row.definition + "\n\n" + row.remark;
    EXPECT_EQ(found->second.description.toStdString(), expected) << row.set;
  }
}

// Names are translated while a set is being built and are then stored in it. Sets made before,
// during and after the translator is installed therefore keep the language of their own moment,
// and installing or removing a translator does not change existing sets.
TEST(GeneratedPsetsTest, SetsCarryTheTranslationOfTheirBuildTime)
{
  const QString qm = QStringLiteral(KVN_PSET_TEST_QM);
  // The catalogue depends on tools that a build may lack, so its absence skips the test and does
  // not fail it.
  if (qm.isEmpty() || !QFileInfo::exists(qm))
    GTEST_SKIP() << "no test catalogue: Qt Linguist tools missing";
  ASSERT_TRUE(QCoreApplication::instance());
  // Built before the translator is installed and checked again while it is active, to show that
  // the stored names do not change later.
  std::unique_ptr<DwgSerializableProps> before = createPSet(L"Pset_WallCommon");
  Qto_WallBaseQuantities qtoBefore;
  {
    QTranslator translator;
    ASSERT_TRUE(translator.load(qm));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    std::unique_ptr<DwgSerializableProps> after = createPSet(L"Pset_WallCommon");
    // The lookup still uses the English key; the map key is never translated, only the name shown
    // to the user. Code may thus find entries by key in any language.
    EXPECT_EQ(after->getProps().at(L"Reference").name, QStringLiteral("Kennung"));
    // The literal is split after \x9f because a hexadecimal escape takes in all hex digits that
    // follow, and the "e" of "enbauteil" is one. The word with the a-umlaut further down needs no
    // split, since "n" is not a hex digit.
    EXPECT_EQ(after->getProps().at(L"IsExternal").name, QString::fromUtf8("Au\xc3\x9f" "enbauteil"));
    EXPECT_EQ(after->getProps().at(L"Status").name, QStringLiteral("Status")) << "not in the catalogue";
    EXPECT_EQ(before->getProps().at(L"Reference").name, QStringLiteral("Reference"));
    Pset_WallCommon again;
    EXPECT_EQ(again.getProps().at(L"FireRating").name, QStringLiteral("Feuerwiderstandsklasse"));
    Qto_WallBaseQuantities qtoAfter;
    EXPECT_EQ(qtoAfter.getQtos().at(L"Length").name, QString::fromUtf8("L\xc3\xa4nge"));
    EXPECT_EQ(qtoBefore.getQtos().at(L"Length").name, QStringLiteral("Length"));
    ASSERT_TRUE(QCoreApplication::removeTranslator(&translator));
    std::unique_ptr<DwgSerializableProps> removed = createPSet(L"Pset_WallCommon");
    EXPECT_EQ(removed->getProps().at(L"Reference").name, QStringLiteral("Reference"));
    // This set was built while the translator was active, so it keeps the German name after the
    // removal, whereas the set just created has the English one.
    EXPECT_EQ(after->getProps().at(L"Reference").name, QStringLiteral("Kennung"));
    Qto_WallBaseQuantities qtoRemoved;
    EXPECT_EQ(qtoRemoved.getQtos().at(L"Length").name, QStringLiteral("Length"));
  }
}

// Runs the real lupdate over the generated sources and checks that each key and description of the
// data files can be extracted for translation. A text in a form that lupdate cannot read would
// otherwise stay untranslated without any error at run time.
TEST(GeneratedPsetsTest, LupdateFindsEveryKeyAndDescriptionUnderQObject)
{
  const QString lupdate = QStringLiteral(KVN_LUPDATE);
  // A path ending in NOTFOUND is what CMake stores when its search for a program has failed.
  if (lupdate.isEmpty() || lupdate.endsWith(QLatin1String("NOTFOUND")) || !QFileInfo::exists(lupdate))
    GTEST_SKIP() << "lupdate is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList arguments;
  const QDir generated(QStringLiteral(KVN_PSET_GENERATED_DIR));
  for (const QString& file : generated.entryList({QStringLiteral("kvnPsets_*.cpp"), QStringLiteral("kvnQtos.cpp")}))
    arguments << generated.filePath(file);
  // Eight property-set sources and kvnQtos.cpp. A different number means that the generated folder
  // is incomplete, or that the number of parts has changed and this line must follow.
  ASSERT_EQ(arguments.size(), 9);
  const QString ts = dir.filePath(QStringLiteral("all.ts"));
  arguments << QStringLiteral("-silent") << QStringLiteral("-ts") << ts;
  QProcess run;
  run.start(lupdate, arguments);
  // Allows five minutes. The result is also false if the program could not be started, so this
  // must be checked before the exit code means anything.
  ASSERT_TRUE(run.waitForFinished(300000));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

  QFile file(ts);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  std::set<QString> found;
  QString context;
  // Walks the elements of the ts file in order. A context gives its name before its messages, so
  // the last name read tells to which context a source text belongs, and texts outside QObject are
  // ignored.
  while (!xml.atEnd())
  {
    xml.readNext();
    if (!xml.isStartElement())
      continue;
    if (xml.name() == QLatin1String("name"))
      context = xml.readElementText();
    else if (xml.name() == QLatin1String("source") && context == QLatin1String("QObject"))
      found.insert(xml.readElementText());
  }
  // The loop also ends at a parse error, which leaves the list of found texts cut short. Checking
  // here reports the true cause, not a long row of missing texts.
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  size_t missing = 0;
  // Counts each text that was not found but reports just the first five, so that one general
  // failure does not flood the log with thousands of lines. Empty texts are passed over, as there
  // is nothing to translate.
  const auto expect = [&](const std::string& s) {
    if (!s.empty() && !found.count(text(s)) && ++missing <= 5)
      ADD_FAILURE() << "not found by lupdate: " << s.substr(0, 80);
  };
  for (const auto& set : dataRows())
    for (const DataRow& r : set.second)
    {
      expect(r.key);
      expect(r.description);
    }
  for (const std::vector<std::string>& c : dataLines("qtorows.tsv"))
  {
    expect(c.at(1));
    expect(unescaped(c.at(3)));
  }
  // Covers the misses beyond the first five, which were counted without a message.
  EXPECT_EQ(missing, 0u);
}

namespace {

// Small lists that satisfy the generator's own rules, used by tests that are about the other
// files. The enumeration has one item of its own and a closing OTHER; the type object ifcatype has
// its occurrence twin ifca.
const char* const kEnums = "PEnum_X\tA\nPEnum_X\tOTHER\n";
const char* const kClasses = "ifca\tPset_A\nifcatype\tPset_A\n";

// Runs the generator over small data files; returns its exit code and error text.
std::pair<int, std::string> generate(const std::string& names, const std::string& rows, const std::string& qtos,
                                     const std::string& enums = kEnums, const std::string& classes = kClasses)
{
  // Each run has a folder of its own, which is deleted when the function returns. Runs cannot see
  // each other's files, and nothing written there is left over.
  QTemporaryDir dir;
  // Writes one input file and returns its full path. The QFile is closed when the lambda returns,
  // so the content is on disk before the generator opens it; all five calls are evaluated before
  // the process starts.
  const auto write = [&](const char* file, const std::string& content) {
    QFile f(dir.filePath(QString::fromLatin1(file)));
    f.open(QIODevice::WriteOnly);
    f.write(content.data(), qint64(content.size()));
    return f.fileName();
  };
  QProcess run;
  run.start(QStringLiteral(KVN_PSET_GENERATOR),
            {write("names.txt", names), write("rows.tsv", rows), write("qtos.tsv", qtos), write("enums.tsv", enums),
             write("classes.tsv", classes), dir.path(), QStringLiteral("2")});
  run.waitForFinished(60000);
  std::string error = run.readAllStandardError().toStdString();
  for (const QString& file : {QStringLiteral("names.txt"), QStringLiteral("rows.tsv"), QStringLiteral("qtos.tsv"),
                              QStringLiteral("enums.tsv"), QStringLiteral("classes.tsv")})
  {
    const std::string path = dir.filePath(file).toStdString();
    // Replaces the path in the temporary folder by the bare file name, as that folder differs from
    // run to run. The tests can then expect fixed texts such as "enums.tsv:6:". The loop ends
    // because the replacement no longer contains the path it searches for.
    for (size_t at; (at = error.find(path)) != std::string::npos;)
      error.replace(at, path.size(), file.toStdString());
  }
  // A crash gives -1 instead of an exit code, so it cannot be mistaken for a refusal, for which
  // the tests expect exactly 1.
  return {run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1, error};
}

} // namespace

// Breaks one rule of the enumeration or class list at a time and expects exit code 1 with the
// file, the line and the reason. The names, rows and quantities stay the same in all cases, so a
// refusal can come just from the list under test.
TEST(PsetGeneratorTest, RefusesBrokenCatalogueListsWithFileLineAndReason)
{
  const std::string names = "Pset_A\nPset_B\n";
  const std::string rows = "Pset_A\tKey\t0\tIfcLabel\t\nPset_B\tKey\t1\tPEnum_X\t\nPset_B\tOther\t1\tPEnum_Y\t\n";
  const std::string qtos = "Qto_A\tLength\t0\t\n";
  // Has five lines, so a line appended in a case below is number 6. PEnum_X shows the accepted
  // closing order, OTHER before UNSET, and "?" marks a list whose items are unknown.
  const std::string enums = "PEnum_X\tA\nPEnum_X\tB\nPEnum_X\tOTHER\nPEnum_X\tUNSET\nPEnum_Y\t?\n";
  // Has four lines, so appended ones start at number 5. It also shows accepted forms: a type
  // object with its twin, a key with one "/", and "?" in place of a set.
  const std::string classes = "ifca\tPset_A\nifca\tPset_B\nifcatype\tPset_A\nifca/x\t?\n";
  // The unchanged data must pass first. Otherwise a case could be refused for a fault in the
  // shared base, and its message would say nothing about the rule being tested.
  const auto good = generate(names, rows, qtos, enums, classes);
  ASSERT_EQ(good.first, 0) << good.second;

  const struct
  {
    // Items are ordered as text and not as numbers: 124 followed by 1234 is refused, because "3"
    // sorts before "4" at the third character. A twin must match the whole key, so ifcbtype/c
    // needs ifcb/c, and having ifcb in the list is not enough.
    std::string enums, classes, error;
  } cases[] = {
    {enums + "PEnum_X\tC\n", classes, "enums.tsv:6: the enumeration PEnum_X is listed twice"},
    {enums + "PEnum_Z\tC\n", classes, "enums.tsv:6: no enumerated property has the type PEnum_Z"},
    {"PEnum_X\tA\n", classes, "enums.tsv: the enumeration PEnum_Y that a set row names is not listed"},
    {"PEnum_X\tA b\nPEnum_Y\t?\n", classes, "enums.tsv:1: the value is no identifier of A-Z, 0-9 and \"_\": A b"},
    {"PEnum_X\tlow\nPEnum_Y\t?\n", classes, "enums.tsv:1: the value is no identifier"},
    {"PEnum_X\tA\nPEnum_X\tA\nPEnum_Y\t?\n", classes, "enums.tsv:2: the value A stands twice in PEnum_X"},
    {"PEnum_X\tB\nPEnum_X\tA\nPEnum_Y\t?\n", classes, "enums.tsv:2: the own items of PEnum_X are not in ascending order: A"},
    {"PEnum_X\t124\nPEnum_X\t1234\nPEnum_Y\t?\n", classes, "enums.tsv:2: the own items of PEnum_X are not in ascending"},
    {"PEnum_X\tA\nPEnum_X\tUNSET\nPEnum_X\tOTHER\nPEnum_Y\t?\n", classes,
     "enums.tsv:3: the closing item OTHER stands out of order in PEnum_X"},
    {"PEnum_X\tA\nPEnum_X\tOTHER\nPEnum_X\tB\nPEnum_Y\t?\n", classes,
     "enums.tsv:3: an own item after the closing items in PEnum_X: B"},
    {"PEnum_X\tA\nPEnum_X\t?\nPEnum_Y\t?\n", classes, "enums.tsv:2: a list marked unknown holds items: PEnum_X"},
    {"PEnum_X\tA\tB\nPEnum_Y\t?\n", classes, "enums.tsv:1: a line has two tab-separated columns"},
    {enums, classes + "ifca\tPset_B\n", "classes.tsv:5: the key ifca is listed twice"},
    {enums, classes + "IfcB\tPset_A\n", "classes.tsv:5: the key is no \"ifc\" name in lower case with at most one \"/\": IfcB"},
    {enums, classes + "ifcb/c/d\tPset_A\n", "classes.tsv:5: the key is no \"ifc\" name in lower case"},
    {enums, classes + "ifcbtype\tPset_A\n", "classes.tsv:5: the type object ifcbtype has no occurrence twin ifcb"},
    {enums, classes + "ifcbtype/c\tPset_A\nifcb\tPset_A\n", "classes.tsv:5: the type object ifcbtype/c has no occurrence twin ifcb/c"},
    {enums, classes + "ifcb\tPset_C\n", "classes.tsv:5: not a set of the names file: Pset_C"},
    {enums, classes + "ifcb\tPset_A\nifcb\tPset_A\n", "classes.tsv:6: the set Pset_A stands twice in ifcb"},
    {enums, classes + "ifcb\tPset_B\nifcb\tPset_A\n", "classes.tsv:6: the sets of ifcb are not in ascending order ignoring case: Pset_A"},
    {enums, classes + "ifcb\tQto_A\n", "classes.tsv:5: a quantity set in the list of ifcb: Qto_A"},
  };
  for (const auto& c : cases)
  {
    const auto result = generate(names, rows, qtos, c.enums, c.classes);
    EXPECT_EQ(result.first, 1) << c.error;
    // Looks for the expected text anywhere in the output, which lets several cases give just the
    // beginning of a message. On failure both texts are printed, since the exit code alone would
    // not tell which rule was applied.
    EXPECT_NE(result.second.find(c.error), std::string::npos) << "expected: " << c.error << "\ngot: " << result.second;
  }
}

// Does the same for the names, set rows and quantity rows, using the default enumeration and class
// lists. Most cases append a single bad line to valid data, so the line number in the message is
// known in advance.
TEST(PsetGeneratorTest, RefusesBrokenDataWithFileLineAndReason)
{
  const std::string names = "Pset_A\nPset_B\n";
  const std::string rows = "# comment\nPset_A\tKey\t0\tIfcLabel\tA key\\nof two lines\nPset_B\tKey\t1\tPEnum_X\t\n";
  // The second line is a quantity set without a quantity, with its other cells left empty, and
  // this is valid. Appended lines are therefore number 3.
  const std::string qtos = "Qto_A\tLength\t0\t\nQto_B\t\t\t\n";
  const auto good = generate(names, rows, qtos);
  ASSERT_EQ(good.first, 0) << good.second;

  const struct
  {
    // Each case aims at one rule. A repeated key is refused even if its kind differs, a "PEnum_"
    // type is allowed for kind 1 alone, and a quantity must keep the same type in all sets: Length
    // with type 1 fails because Qto_A has it with type 0. A second line for Qto_A fails too, as a
    // set takes one quantity.
    std::string names, rows, qtos, error;
  } cases[] = {
    {"Pset_A\nPset_B\nPset_A\n", rows, qtos, "names.txt:3: Pset_A is listed twice"},
    {names, rows + "Pset_C\tKey\t0\tIfcLabel\t\n", qtos, "rows.tsv:4: a row of a set that the names file lacks: Pset_C"},
    {names + "Pset_C\n", rows, qtos, "names.txt:3: the set Pset_C has no row"},
    {names, rows + "Pset_A\tKey\t2\tIfcLabel\t\n", qtos, "rows.tsv:4: the key Key stands twice in Pset_A"},
    {names, rows + "Pset_A\tOther\t6\tIfcLabel\t\n", qtos, "rows.tsv:4: the kind is not 0 to 5: 6"},
    {names, rows + "Pset_A\tOther key\t0\tIfcLabel\t\n", qtos,
     "rows.tsv:4: the key is no identifier of ASCII letters, digits and underscores: Other key"},
    {names, rows + "Pset_A\tK\xc3\xa9y\t0\tIfcLabel\t\n", qtos, "rows.tsv:4: the key is no identifier"},
    {names, rows + "Pset_A\tOther\t0\tLabel\t\n", qtos, "rows.tsv:4: the type is no \"Ifc\" name: Label"},
    {names, rows + "Pset_A\tOther\t2\tPEnum_X\t\n", qtos, "rows.tsv:4: the type is no \"Ifc\" name: PEnum_X"},
    {names, rows + "Pset_A\tOther\t5\tIfc\t\n", qtos, "rows.tsv:4: the type is no \"Ifc\" name: Ifc"},
    {names, rows + "Pset_A\tOther\t1\tIfcLabel\t\n", qtos,
     "rows.tsv:4: an enumerated entry names no \"PEnum_\" enumeration: IfcLabel"},
    {names, rows + "Pset_A\tOther\t3\tIfcReal, IfcLabel\t\n", qtos,
     "rows.tsv:4: a table entry needs two \"Ifc\" names joined by one comma: IfcReal, IfcLabel"},
    {names, rows + "Pset_A\tOther\t3\tIfcReal,IfcLabel,IfcText\t\n", qtos,
     "rows.tsv:4: a table entry needs two \"Ifc\" names joined by one comma"},
    {names, rows + "Pset_A\tOther\t3\tIfcReal\t\n", qtos, "rows.tsv:4: a table entry needs two"},
    {names, rows + "Pset_A\tOther\t4\tIfcLabel\t\n", qtos,
     "rows.tsv:4: a reference entry names no entity that a set refers to: IfcLabel"},
    {names, rows + "Pset_A\tOther\t0\tIfcLabel\n", qtos, "rows.tsv:4: a row has five tab-separated columns"},
    {names, rows + "Pset_A\tOther\t0\tIfcLabel\ta\\qb\n", qtos, "rows.tsv:4: the description holds a backslash"},
    {names, rows, qtos + "Qto_A\tWidth\t0\t\n", "qtos.tsv:3: the quantity set Qto_A stands twice"},
    {names, rows, qtos + "Qto_C\tWidth\t4\t\n", "qtos.tsv:3: the quantity type is not 0 to 3: 4"},
    {names, rows, qtos + "Qto_C\tLength\t1\t\n", "qtos.tsv:3: the quantity Length has another type elsewhere"},
    {names, rows, qtos + "Pset_C\tLength\t0\t\n", "qtos.tsv:3: not a quantity-set name: Pset_C"},
  };
  for (const auto& c : cases)
  {
    const auto result = generate(c.names, c.rows, c.qtos);
    // The code must be exactly 1, so neither a successful run nor the -1 of a crash counts as a
    // refusal.
    EXPECT_EQ(result.first, 1) << c.error;
    EXPECT_NE(result.second.find(c.error), std::string::npos) << "expected: " << c.error << "\ngot: " << result.second;
  }
}
