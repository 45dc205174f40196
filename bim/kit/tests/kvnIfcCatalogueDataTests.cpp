// The catalogue's data files against what the catalogue's text states: the
// names and keys, the complete lists and telling rows, the lists the built maps
// hold, every listed set made by createPSet, and the keys against the IFC 4.3
// schema tables.
#include "kvnIfcConstMaps.h"
#include "kvnIfcRecords.h"

#include "OdDAISchema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using kvn::ifc::v4_3_TC1::ConstMaps;
typedef std::vector<std::string> Texts;

// order keeps each name once, by first appearance in the file; items holds the name's entries in
// file order. The map alone would sort the names and lose which one came first.
struct Lists
{
  std::vector<std::string> order;
  std::map<std::string, Texts> items;
  // A list whose single item is "?" counts as not known. at() throws for a name that is not in the
  // file, so ask only about names taken from order or items.
  bool known(const std::string& name) const { return items.at(name) != Texts{"?"}; }
};

// Reads one name, a tab and one item per line, skipping empty lines and those that start with #.
// Lines with the same name add to one list, so a name with five items takes five lines. A file
// that cannot be opened gives empty lists and no error here.
Lists readLists(const char* file)
{
  Lists lists;
  std::ifstream in(std::string(KVN_PSET_DATA_DIR) + "/" + file);
  for (std::string line; std::getline(in, line);)
  {
    if (line.empty() || line[0] == '#')
      continue;
    const size_t tab = line.find('\t');
    const std::string name = line.substr(0, tab);
    // This test has to come before items[name] below, which creates the entry; after it each name
    // would look already seen and order would stay empty.
    if (!lists.items.count(name))
      lists.order.push_back(name);
    // Without a tab, find answers npos, npos + 1 wraps to 0, and the whole line becomes both the
    // name and its item.
    lists.items[name].push_back(line.substr(tab + 1));
  }
  return lists;
}

// Widens byte by byte, which is right for ASCII names only; a multi-byte character would come out
// as several wide ones.
std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

TEST(CatalogueDataTest, EveryNameAndKeyOfTheCatalogueIsListedOnce)
{
  const Lists enums = readLists("psetenums.tsv");
  EXPECT_EQ(enums.order.size(), 342u);
  EXPECT_EQ(enums.items.size(), 342u);
  EXPECT_EQ(enums.order.front(), "PEnum_AccidentResponse");

  const Lists classes = readLists("psetclasses.tsv");
  EXPECT_EQ(classes.order.size(), 876u);
  EXPECT_EQ(classes.items.size(), 876u);
  // A key is an entity alone, or an entity and a predefined type parted by a slash. The two counts
  // must add up to the keys: 270 + 606 = 876.
  size_t bare = 0, typed = 0;
  std::set<std::string> entities, typeObjects;
  for (const std::string& key : classes.order)
  {
    const size_t slash = key.find('/');
    (slash == std::string::npos ? bare : typed) += 1;
    const std::string entity = key.substr(0, slash);
    entities.insert(entity);
    // The length test keeps size() - 4 from wrapping for short names. For "ifcwalltype", 11
    // characters, the comparison starts at index 7 and matches.
    if (entity.size() > 4 && entity.compare(entity.size() - 4, 4, "type") == 0)
      typeObjects.insert(entity);
  }
  EXPECT_EQ(bare, 270u);
  EXPECT_EQ(typed, 606u);
  EXPECT_EQ(entities.size(), 300u);
  // "ifctypeproduct" and "ifctypeprocess" end in "type" only as names of their own.
  EXPECT_EQ(typeObjects.size(), 127u);
  for (const char* key : {"ifcfacilitypartcommon/junction", "ifcsensor/co2sensor", "ifcfooting/pad_footing",
                          "ifcdistributionsystem/overhead_contactline_system", "ifcwalltype", "ifczone"})
    EXPECT_EQ(classes.items.count(key), 1u) << key;
  EXPECT_EQ(classes.items.count("ifcfacilitypart"), 0u);
}

TEST(CatalogueDataTest, CompleteListsAndTellingRowsStandAsGiven)
{
  const Lists enums = readLists("psetenums.tsv");
  // Rows are compared whole, so the order of the items counts as well. The inlet patterns sort as
  // text, which puts "1234" before "2".
  const std::map<std::string, Texts> enumRows = {
    {"PEnum_ElementStatus", {"DEMOLISH", "EXISTING", "NEW", "TEMPORARY", "OTHER", "NOTKNOWN", "UNSET"}},
    {"PEnum_FailPosition", {"FAILCLOSED", "FAILOPEN", "OTHER", "NOTKNOWN", "UNSET"}},
    {"PEnum_InletPatternType",
     {"1", "12", "123", "1234", "124", "13", "134", "14", "2", "23", "234", "24", "3", "34", "4", "NONE"}},
    {"PEnum_AcquisitionMethod",
     {"GPS", "LASERSCAN_AIRBORNE", "LASERSCAN_GROUND", "SONAR", "THEODOLITE", "NOTKNOWN", "UNSET", "USERDEFINED"}},
    {"PEnum_LRMType", {"LRM_ABSOLUTE", "LRM_INTERPOLATIVE", "LRM_RELATIVE", "LRM_USERDEFINED"}},
    {"PEnum_TransitionSuperelevationType", {"LINEAR"}},
    {"PEnum_UncertaintyBasis",
     {"ASSESSMENT", "ESTIMATE", "INTERPRITATION", "MEASUREMENT", "OBSERVATION", "NOTKNOWN", "USERDEFINED",
      "NOTDEFINED"}},
  };
  for (const auto& row : enumRows)
    EXPECT_EQ(enums.items.at(row.first), row.second) << row.first;
  EXPECT_EQ(enums.items.at("PEnum_RiskType").size(), 54u);

  const Lists classes = readLists("psetclasses.tsv");
  const Texts wall = {"Pset_ConcreteElementGeneral", "Pset_PrecastConcreteElementFabrication",
                      "Pset_PrecastConcreteElementGeneral", "Pset_ReinforcementBarPitchOfWall", "Pset_WallCommon"};
  const std::map<std::string, Texts> classRows = {
    {"ifcwall", wall},
    {"ifcwalltype", wall},
    {"ifccovering", {"Pset_CoveringCommon", "Pset_Tiling"}},
    {"ifcactuatortype",
     {"Pset_ActuatorTypeCommon", "Pset_ActuatorTypeLinearActuation", "Pset_ActuatorTypeRotationalActuation"}},
    {"ifcproduct", {"Pset_Risk", "Pset_Tolerance", "Pset_Uncertainty"}},
    {"ifcspace", {"Pset_ProcessCapacity"}},
    {"ifcgeographicelement/vegetation", {"Pset_VegetationCommon"}},
    {"ifcdiscreteaccessory/insulator",
     {"Pset_DiscreteAccessoryTypeInsulator", "Pset_SectioningDevice", "Pset_SectionInsulator"}},
    {"ifcwall/parapet", {"Pset_RoadGuardElement"}},
  };
  for (const auto& row : classRows)
    EXPECT_EQ(classes.items.at(row.first), row.second) << row.first;
  EXPECT_EQ(classes.items.at("ifcelement").size(), 17u);
  EXPECT_EQ(classes.items.at("ifcelementtype").size(), 13u);
  EXPECT_EQ(classes.items.at("ifcmaterial").size(), 19u);
  // The bare entity has no list of its own although ifcgeographicelement/vegetation has one, so a
  // key with a predefined type does not imply the bare key.
  EXPECT_EQ(classes.items.count("ifcgeographicelement"), 0u);
}

TEST(CatalogueDataTest, TheMapsHoldTheKnownListsOnlyAndLookUpExactly)
{
  const ConstMaps& maps = ConstMaps::getInstance();
  const Lists enums = readLists("psetenums.tsv");
  size_t known = 0;
  for (const std::string& name : enums.order)
  {
    const auto found = maps.getEnumTypes().find(wide(name));
    // A "?" list must be absent from the built map, not present and empty, so that a lookup
    // misses.
    if (!enums.known(name))
    {
      EXPECT_TRUE(found == maps.getEnumTypes().end()) << name;
      continue;
    }
    ++known;
    ASSERT_TRUE(found != maps.getEnumTypes().end()) << name;
    Texts values;
    for (const auto& v : found->second)
      values.push_back(std::string(v.first.begin(), v.first.end()));
    EXPECT_EQ(values, enums.items.at(name));
  }
  // Each known name was found above, so equal sizes prove that the map holds nothing beyond the
  // file.
  EXPECT_EQ(maps.getEnumTypes().size(), known);

  const Lists classes = readLists("psetclasses.tsv");
  known = 0;
  for (const std::string& key : classes.order)
  {
    const auto found = maps.getApplicableClasses().find(wide(key));
    if (!classes.known(key))
    {
      EXPECT_TRUE(found == maps.getApplicableClasses().end()) << key;
      continue;
    }
    ++known;
    ASSERT_TRUE(found != maps.getApplicableClasses().end()) << key;
    std::vector<std::wstring> expected;
    for (const std::string& s : classes.items.at(key))
      expected.push_back(wide(s));
    EXPECT_EQ(found->second, expected);
  }
  EXPECT_EQ(maps.getApplicableClasses().size(), known);
  // Lookups fold no case, trim no blanks and do not fall back to the bare entity:
  // "ifcwall/retainingwall" misses although "ifcwall" is a key.
  for (const wchar_t* key : {L"IfcWall", L"ifcwall/retainingwall", L"ifccovering/coping", L"ifcwall ", L"ifcwall/"})
    EXPECT_EQ(maps.getApplicableClasses().count(key), 0u);
  EXPECT_EQ(maps.getEnumTypes().count(L"pennum_elementstatus"), 0u);
  EXPECT_EQ(maps.getEnumTypes().count(L"ElementStatus"), 0u);
  EXPECT_THROW(maps.getApplicableClasses().at(L"IfcWall"), std::out_of_range);
  EXPECT_EQ(&maps.getApplicableClasses(), &ConstMaps::getInstance().getApplicableClasses());
}

// Every list filled: the totals and list lengths the catalogue states, and
// lists that once had no source looked up in the built maps.
TEST(CatalogueDataTest, EveryListIsFilledAsTheCatalogueCountsIt)
{
  // Counts how many lists have each length and writes the sum of all lengths to total. The check
  // inside is an EXPECT because a fatal ASSERT returns void and would not compile in a lambda that
  // returns a map.
  const auto lengths = [](const Lists& lists, size_t& total) {
    std::map<size_t, size_t> byLength;
    total = 0;
    for (const auto& entry : lists.items)
    {
      // A "?" list would otherwise pass as a list of length 1.
      EXPECT_TRUE(lists.known(entry.first)) << entry.first;
      ++byLength[entry.second.size()];
      total += entry.second.size();
    }
    return byLength;
  };
  size_t values = 0, names = 0;
  // Each pair is a list length and the number of lists that long. The second numbers add up to the
  // 342 names, and the products 1 x 1, 2 x 6, 3 x 6 and so on to the 2529 values.
  const std::map<size_t, size_t> enumLengths = {
    {1, 1},   {2, 6},   {3, 6},   {4, 9},   {5, 96},  {6, 80},  {7, 40},  {8, 28},
    {9, 19},  {10, 16}, {11, 10}, {12, 3},  {13, 2},  {14, 7},  {15, 3},  {16, 3},
    {17, 3},  {18, 2},  {19, 1},  {21, 3},  {24, 1},  {28, 1},  {29, 1},  {54, 1}};
  EXPECT_EQ(lengths(readLists("psetenums.tsv"), values), enumLengths);
  EXPECT_EQ(values, 2529u);
  const Lists classes = readLists("psetclasses.tsv");
  // Here 688 lists hold one set, 85 hold two, and so on up to one list of 19: together 876 keys
  // and 1332 entries.
  const std::map<size_t, size_t> classLengths = {{1, 688}, {2, 85}, {3, 38}, {4, 35}, {5, 10}, {6, 7}, {7, 6},
                                                 {8, 2},   {9, 1},  {12, 1}, {13, 1}, {17, 1}, {19, 1}};
  EXPECT_EQ(lengths(classes, names), classLengths);
  EXPECT_EQ(names, 1332u);
  // Keys share sets, so the 1332 entries come down to 640 different names.
  std::set<std::string> distinct;
  for (const auto& entry : classes.items)
    distinct.insert(entry.second.begin(), entry.second.end());
  EXPECT_EQ(distinct.size(), 640u);

  const ConstMaps& maps = ConstMaps::getInstance();
  const std::map<std::string, Texts> enumRows = {
    {"PEnum_AddressType", {"DISTRIBUTIONPOINT", "HOME", "OFFICE", "SITE", "OTHER", "NOTKNOWN", "UNSET"}},
    {"PEnum_AntennaType", {"CEILING", "PANEL", "YAGI", "OTHER", "NOTKNOWN", "UNSET"}},
    {"PEnum_BranchLineDirection",
     {"LEFTDEVIATION", "LEFT_LEFTDEVIATION", "LEFT_RIGHTDEVIATION", "RIGHTDEVIATION", "RIGHT_LEFTDEVIATION",
      "RIGHT_RIGHTDEVIATION", "SYMETRIC", "OTHER", "NOTKNOWN", "UNSET"}},
  };
  for (const auto& row : enumRows)
  {
    Texts found;
    for (const auto& value : maps.getEnumTypes().at(wide(row.first)))
      found.push_back(std::string(value.first.begin(), value.first.end()));
    EXPECT_EQ(found, row.second) << row.first;
  }
  const std::map<std::string, Texts> classRows = {
    {"ifcannotation/superelevationevent", {"Pset_Superelevation"}},
    {"ifcrailwaypart/trackstructure", {"Pset_RailwayTrackStructurePart"}},
    {"ifcreferent", {"Pset_ReferentCommon", "Pset_Stationing"}},
    {"ifcreferent/position", {"Pset_LinearReferencingMethod"}},
    {"ifccommunicationsappliancetype/antenna", {"Pset_CommunicationsApplianceTypeAntenna"}},
  };
  for (const auto& row : classRows)
  {
    std::vector<std::wstring> expected;
    for (const std::string& name : row.second)
      expected.push_back(wide(name));
    EXPECT_EQ(maps.getApplicableClasses().at(wide(row.first)), expected) << row.first;
  }
}

TEST(CatalogueDataTest, EveryListedSetIsOneCreatePSetMakes)
{
  std::set<std::wstring> names;
  for (const auto& entry : ConstMaps::getInstance().getApplicableClasses())
    names.insert(entry.second.begin(), entry.second.end());
  // An empty catalogue would let the loop below pass without checking anything.
  EXPECT_GT(names.size(), 0u);
  for (const std::wstring& name : names)
    EXPECT_TRUE(kvn::ifc::v4_3_TC1::createPSet(name)) << std::string(name.begin(), name.end());
}

// Each key's entity in the IFC 4.3 tables, and its predefined type an item of
// that entity's predefined-type enumeration; the keys the tables lack are
// listed beside this test.
TEST(CatalogueDataTest, KeysAgainstTheSchemaTables)
{
  std::set<std::string> expectedUnknown;
  {
    std::ifstream in(KVN_CATALOGUE_KEYS_UNKNOWN_FILE);
    // An unreadable file must stop the test here, or each unknown key would be reported as
    // unlisted.
    ASSERT_TRUE(in);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#')
        expectedUnknown.insert(line);
  }
  const OdDAI::Schema* schema = OdDAI::Schema::ifc4x3();
  ASSERT_NE(schema, nullptr);
  std::set<std::string> unknown;
  for (const std::string& key : readLists("psetclasses.tsv").order)
  {
    const size_t slash = key.find('/');
    // For "ifcwall/parapet" this looks up "ifcwall", and "parapet" is sought among the
    // enumeration's items further down. For a bare key slash is npos, so substr takes the key
    // whole.
    const OdDAI::Entity* entity = schema->findEntity(key.substr(0, slash).c_str());
    if (!entity)
    {
      unknown.insert(key);
      continue;
    }
    if (slash == std::string::npos)
      continue;
    const OdDAI::Attribute* predefined = entity->findAttribute("predefinedtype");
    // The attribute, its domain or the domain's named type may be missing; type is then null and
    // the key counts as unknown.
    const OdDAI::NamedType* type = predefined && predefined->domain() ? predefined->domain()->named : nullptr;
    // The kind is tested before the static_cast, which is valid only for an enumeration. A
    // negative find means that the item is absent.
    if (!type || type->namedKind() != OdDAI::NamedType::kEnumeration ||
        static_cast<const OdDAI::EnumerationType*>(type)->find(key.substr(slash + 1).c_str()) < 0)
      unknown.insert(key);
  }
  for (const std::string& key : unknown)
    EXPECT_EQ(expectedUnknown.count(key), 1u) << "not in the schema tables, not listed: " << key;
  // The check the other way round keeps the list from going stale: an entry that the schema tables
  // do know makes the test fail.
  for (const std::string& key : expectedUnknown)
    EXPECT_EQ(unknown.count(key), 1u) << "listed, yet the schema tables know it: " << key;
}

} // namespace
