// The IFC property-set framework: sets by name, their tables, copying and
// moving, the catalogue and the default values.
#include "kvnIfcConstMaps.h"
#include "kvnPsets.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <thread>
#include <typeinfo>

using namespace kvn::ifc::v4_3_TC1;

namespace {

// Names the object's real class, since typeid on a reference to a polymorphic type answers for the
// dynamic type. The namespace is cut off, so the result can be compared with a plain set name.
std::string className(const DwgSerializableProps& set)
{
  int status = 0;
  // The buffer comes from malloc and belongs to the caller, hence the free below. On failure the
  // answer is null, which gives an empty name, and free accepts null.
  char* text = abi::__cxa_demangle(typeid(set).name(), nullptr, nullptr, &status);
  std::string name = text ? text : "";
  std::free(text);
  const std::string prefix = "kvn::ifc::v4_3_TC1::";
  return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}

// One set name per line. A file that cannot be read gives an empty list, which the caller's size
// check of 640 turns into a failure.
std::vector<std::string> allNames()
{
  std::ifstream in(KVN_PSET_NAMES_FILE);
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);)
    if (!line.empty())
      names.push_back(line);
  return names;
}

TEST(PropertySetsTest, EveryNameCreatesItsOwnClassAndNothingElseDoes)
{
  const std::vector<std::string> names = allNames();
  ASSERT_EQ(names.size(), 640u);
  for (const std::string& name : names)
  {
    std::unique_ptr<DwgSerializableProps> set = createPSet(std::wstring(name.begin(), name.end()));
    ASSERT_TRUE(set) << name;
    // Comparing the class name catches a name wired to another set's class, which a non-null check
    // would miss.
    EXPECT_EQ(className(*set), name);
    EXPECT_TRUE(set->getDoEnable());
  }
  // Names match exactly: changed case, added blanks, a shortened name and a Qto_ name all miss.
  // The last one differs from a real name only in the case of the c in "Telecommunications", as
  // the next check shows.
  for (const wchar_t* wrong : {L"", L"pset_wallcommon", L"PSET_WALLCOMMON", L" Pset_WallCommon", L"Pset_WallCommon ",
                               L"Pset_Wall", L"Qto_WallBaseQuantities",
                               L"Pset_MobileTelecommunicationsApplianceTypeRemoteRadioUnit"})
    EXPECT_FALSE(createPSet(wrong)) << std::string(wrong, wrong + wcslen(wrong));
  EXPECT_TRUE(createPSet(L"Pset_MobileTeleCommunicationsApplianceTypeRemoteRadioUnit"));

  // Two calls give two objects with tables of their own, so a value filled in on one must not show
  // on the other.
  std::unique_ptr<DwgSerializableProps> one = createPSet(L"Pset_WallCommon");
  std::unique_ptr<DwgSerializableProps> two = createPSet(L"Pset_WallCommon");
  ASSERT_NE(one.get(), two.get());
  one->getProps().at(L"Reference").value = OD_T("W-1");
  EXPECT_TRUE(two->getProps().at(L"Reference").value.isEmpty());
}

TEST(PropertySetsTest, TheWallsSetsHoldTheirTables)
{
  // Each row gives a set, its number of properties and one property to look at closely. With a
  // null key only the count and the general checks apply, and kind and type go unused.
  const struct { const wchar_t* set; size_t count; const wchar_t* key; TypeProperty kind; const char* type; } cases[] = {
    {L"Pset_ConcreteElementGeneral", 13, L"CastingMethod", EnumeratedValue, "PEnum_ConcreteCastingMethod"},
    {L"Pset_PrecastConcreteElementFabrication", 7, L"TypeDesignation", SingleValue, "IfcLabel"},
    {L"Pset_PrecastConcreteElementGeneral", 20, L"CornerChamfer", SingleValue, "IfcPositiveLengthMeasure"},
    {L"Pset_ReinforcementBarPitchOfWall", 6, nullptr, SingleValue, nullptr},
    {L"Pset_WallCommon", 11, L"Status", EnumeratedValue, "PEnum_ElementStatus"},
    {L"Pset_CoveringCommon", 11, L"FlammabilityRating", SingleValue, "IfcLabel"},
    {L"Pset_Tiling", 3, L"Permeability", SingleValue, "IfcNormalisedRatioMeasure"},
    {L"Pset_Condition", 8, L"AssessmentMethod", ReferenceValue, "IfcDocumentReference"},
    {L"Pset_ConstructionAdministration", 3, nullptr, SingleValue, nullptr},
    {L"Pset_ConstructionOccurence", 4, nullptr, SingleValue, nullptr},
    {L"Pset_ElementKinematics", 7, L"CyclicPath", TableValue, "IfcTimeMeasure,IfcPlaneAngleMeasure"},
    {L"Pset_EnvironmentalCondition", 11, nullptr, SingleValue, nullptr},
    {L"Pset_EnvironmentalImpactIndicators", 19, L"Reference", SingleValue, "IfcIdentifier"},
    {L"Pset_EnvironmentalImpactValues", 17, L"LeadInTime", SingleValue, "IfcDuration"},
    {L"Pset_InstallationOccurrence", 3, L"AcceptanceDate", SingleValue, "IfcDate"},
    {L"Pset_MaintenanceStrategy", 5, L"AssetCriticality", EnumeratedValue, "PEnum_AssetRating"},
    {L"Pset_MaintenanceTriggerCondition", 4, nullptr, EnumeratedValue, nullptr},
    {L"Pset_MaintenanceTriggerDuration", 4, nullptr, SingleValue, nullptr},
    {L"Pset_MaintenanceTriggerPerformance", 4, nullptr, SingleValue, nullptr},
    {L"Pset_ManufacturerOccurrence", 6, nullptr, SingleValue, nullptr},
    {L"Pset_ManufacturerTypeInformation", 10, nullptr, SingleValue, nullptr},
    {L"Pset_RepairOccurrence", 3, nullptr, SingleValue, nullptr},
    {L"Pset_ServiceLife", 2, nullptr, SingleValue, nullptr},
    {L"Pset_Warranty", 7, L"WarrantyPeriod", SingleValue, "IfcDuration"},
    {L"Pset_Risk", 15, L"RiskType", EnumeratedValue, "PEnum_RiskType"},
    {L"Pset_Tolerance", 18, L"ToleranceDescription", SingleValue, "IfcText"},
    {L"Pset_Uncertainty", 6, nullptr, SingleValue, nullptr},
  };
  const ConstMaps::ApplicableClasses& classes = ConstMaps::getInstance().getApplicableClasses();
  // The table must cover the four classes' lists in full: 5 + 2 + 17 + 3 = 27 rows. A set added to
  // one of those lists fails here until it gets a row.
  size_t listed = 0;
  for (const wchar_t* key : {L"ifcwall", L"ifccovering", L"ifcelement", L"ifcproduct"})
  {
    const auto found = classes.find(key);
    ASSERT_NE(found, classes.end());
    listed += found->second.size();
  }
  EXPECT_EQ(listed, std::size(cases));
  for (const auto& c : cases)
  {
    const std::wstring name(c.set);
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    std::unique_ptr<DwgSerializableProps> set = createPSet(name);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->getProps().size(), c.count);
    for (const auto& entry : set->getProps())
    {
      EXPECT_TRUE(entry.second.value.isEmpty());
      EXPECT_EQ(entry.second.name.toStdWString(), entry.first) << "untranslated without a translation";
    }
    // Has to come before the find, which would build a std::wstring from a null pointer.
    if (!c.key)
      continue;
    const auto prop = set->getProps().find(c.key);
    ASSERT_NE(prop, set->getProps().end());
    EXPECT_EQ(prop->second.typeProperty, c.kind);
    EXPECT_EQ(prop->second.ifcType, OdString(c.type));
  }
}

TEST(PropertySetsTest, KeysRunByCharacterCodeAndCopiesAndMovesKeepTheirOwnFlags)
{
  DwgSerializableProps set;
  for (const wchar_t* key : {L"Status", L"Reference", L"NominalHeight", L"ABc", L"ABC", L"LengthRatio", L"Length"})
    set.getProps().emplace(key, Prop(QString::fromWCharArray(key), QString(), SingleValue, OD_T("IfcLabel"), OdString()));
  // The keys went in unsorted. ABC comes out before ABc because 'C' is 67 and 'c' is 99, and
  // Length before LengthRatio because a prefix sorts first.
  std::vector<std::wstring> order;
  for (const auto& entry : set.getProps())
    order.push_back(entry.first);
  EXPECT_EQ(order, (std::vector<std::wstring>{L"ABC", L"ABc", L"Length", L"LengthRatio", L"NominalHeight", L"Reference",
                                               L"Status"}));
  // False differs from the enabled state of a set fresh from createPSet, so a copy that lost the
  // flag can be noticed.
  set.setDoEnable(false);

  DwgSerializableProps copy(set);
  EXPECT_FALSE(copy.getDoEnable());
  copy.getProps().at(L"Status").value = OD_T("x");
  EXPECT_TRUE(set.getProps().at(L"Status").value.isEmpty());

  // The source is read after the move on purpose: its table must be empty while its flag stays.
  DwgSerializableProps moved(std::move(copy));
  EXPECT_EQ(moved.getProps().size(), 7u);
  EXPECT_TRUE(copy.getProps().empty());
  EXPECT_FALSE(copy.getDoEnable()) << "the source keeps its own flag";

  DwgSerializableProps target;
  // The extra key shows that assignment replaces the target's table instead of merging into it.
  target.getProps().emplace(L"Other", Prop());
  target = set;
  EXPECT_EQ(target.getProps().size(), 7u);
  EXPECT_EQ(target.getProps().count(L"Other"), 0u);
  EXPECT_FALSE(target.getDoEnable());
  // Through this reference target is assigned to itself, which must not clear the table before it
  // is copied.
  DwgSerializableProps& self = target;
  target = self;
  EXPECT_EQ(target.getProps().size(), 7u);
  DwgSerializableProps fresh;
  fresh = std::move(target);
  EXPECT_EQ(fresh.getProps().size(), 7u);
  EXPECT_TRUE(target.getProps().empty());

  // A generated set copies as its own class; filing keeps nothing and changes nothing.
  std::unique_ptr<DwgSerializableProps> wall = createPSet(L"Pset_WallCommon");
  // The cast is valid because createPSet made this object as a Pset_WallCommon. A copy made as the
  // base type would be sliced to a DwgSerializableProps.
  Pset_WallCommon wallCopy(*static_cast<Pset_WallCommon*>(wall.get()));
  EXPECT_EQ(className(wallCopy), "Pset_WallCommon");
  wall->dwgOutFiler(nullptr);
  wall->dwgInFiler(nullptr);
  EXPECT_EQ(wall->getProps().size(), 11u);

  DwgSerializableQtos qtos;
  qtos.getQtos().emplace(L"Width", Qto(QStringLiteral("Width"), QString(), Length, OdString()));
  DwgSerializableQtos qtosMoved(std::move(qtos));
  EXPECT_TRUE(qtos.getQtos().empty());
  EXPECT_TRUE(qtosMoved.getQtos().at(L"Width").value.isEmpty());
}

TEST(CatalogueTest, BuiltOnceForEveryThreadAndLooksUpExactly)
{
  // Each thread writes its own slot and the joins come before the reads, so the array needs no
  // lock. i is captured by value because the loop goes on changing it.
  const ConstMaps* seen[4] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&seen, i] { seen[i] = &ConstMaps::getInstance(); });
  for (std::thread& t : threads)
    t.join();
  for (const ConstMaps* s : seen)
    EXPECT_EQ(s, &ConstMaps::getInstance());
  EXPECT_EQ(ConstMaps::buildCount(), 1);

  const ConstMaps& maps = ConstMaps::getInstance();
  EXPECT_EQ(maps.getApplicableClasses().count(L"IfcWall"), 0u);
  const auto parapet = maps.getApplicableClasses().find(L"ifcwall/parapet");
  ASSERT_NE(parapet, maps.getApplicableClasses().end());
  EXPECT_EQ(parapet->second, (std::vector<std::wstring>{L"Pset_RoadGuardElement"}));
  const auto status = maps.getEnumTypes().find(L"PEnum_ElementStatus");
  ASSERT_NE(status, maps.getEnumTypes().end());
  std::vector<std::wstring> values;
  for (const auto& v : status->second)
    values.push_back(v.first);
  EXPECT_EQ(values, (std::vector<std::wstring>{L"DEMOLISH", L"EXISTING", L"NEW", L"TEMPORARY", L"OTHER", L"NOTKNOWN",
                                                L"UNSET"}));
  const auto rating = maps.getEnumTypes().find(L"PEnum_AssetRating");
  ASSERT_NE(rating, maps.getEnumTypes().end());
  ASSERT_EQ(rating->second.size(), 5u);
  EXPECT_EQ(rating->second.front().first, L"HIGH");
  EXPECT_EQ(rating->second.front().second, QStringLiteral("HIGH")) << "untranslated without a translation";
  EXPECT_EQ(maps.getApplicableClasses().at(L"ifcwalltype"), maps.getApplicableClasses().at(L"ifcwall"));
  EXPECT_EQ(maps.getApplicableClasses().at(L"ifcactor"), (std::vector<std::wstring>{L"Pset_ActorCommon", L"Pset_Address"}));
  EXPECT_EQ(maps.getEnumTypes().count(L"pEnum_AssetRating"), 0u);
  // Every set the catalogue lists can be created.
  for (const auto& entry : maps.getApplicableClasses())
    for (const std::wstring& set : entry.second)
      EXPECT_TRUE(createPSet(set));
}

TEST(DefaultValuesTest, EveryGroupGivesItsTextAndTheClockIsLocal)
{
  EXPECT_EQ(defaultTableSize(), 425u);
  // Type names match exactly here too: "PEnum_ElementStatus" gives "UNSET", while its two miscased
  // forms give an empty text, as do a pair of types, an empty name and a leading blank.
  const struct { const char* type; const char* value; } cases[] = {
    {"IfcLengthMeasure", "0"}, {"IfcNonNegativeLengthMeasure", "0"}, {"IfcTimeMeasure", "0"},
    {"IfcPositiveLengthMeasure", "1"}, {"IfcPositiveRatioMeasure", "1"}, {"IfcBoolean", "FALSE"},
    {"IfcLogical", "UNKNOWN"}, {"IfcComplexNumber", "(0, i)"}, {"PEnum_ElementStatus", "UNSET"},
    {"pennum_elementstatus", ""}, {"PEnum_elementstatus", ""}, {"IfcLabel", ""}, {"IfcText", ""},
    {"IfcIdentifier", ""}, {"IfcDuration", ""}, {"IfcTimeSeries", ""}, {"IfcSoundPowerMeasure", ""},
    {"IfcReal,IfcLengthMeasure", ""}, {"", ""}, {" IfcReal", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(getDefaultValueForPSetType(OdString(c.type)), OdString(c.value)) << c.type;

  // A zone far from UTC, so that a UTC text would show.
  const char* oldTz = std::getenv("TZ");
  // Copied before the setenv below, which may change or free the memory that getenv pointed to.
  const std::string saved = oldTz ? oldTz : "";
  // A POSIX TZ offset is what is added to local time to reach UTC, so -9:30 is a zone nine and a
  // half hours ahead: 00:00 UTC reads 09:30.
  setenv("TZ", "KVN-9:30", 1);
  tzset();
  // The clock may tick during the calls, so the time is taken on both sides and the loop below
  // accepts any second from before to after.
  const std::time_t before = std::time(nullptr);
  const OdString date = getDefaultValueForPSetType(OD_T("IfcDate"));
  const OdString dateTime = getDefaultValueForPSetType(OD_T("IfcDateTime"));
  const OdString time = getDefaultValueForPSetType(OD_T("IfcTime"));
  const std::time_t after = std::time(nullptr);
  EXPECT_EQ(date.getLength(), 10);
  ASSERT_EQ(dateTime.getLength(), 19);
  // The date takes indexes 0 to 9, the T sits at 10 and the eight characters of the time follow,
  // 19 in all.
  EXPECT_EQ(dateTime.c_str()[10], L'T');
  EXPECT_EQ(time.getLength(), 8);
  bool matched = false;
  for (std::time_t t = before; t <= after && !matched; ++t)
  {
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", &local);
    matched = dateTime == OdString(text);
  }
  EXPECT_TRUE(matched) << dateTime.toQString().toStdString();
  // An unset TZ is not the same as an empty one, so it is removed again rather than set to the
  // empty saved text. The tzset after it makes the C library take up the restored zone.
  if (oldTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

} // namespace
