// The IFC record of a wall part: its sets from the catalogue, their defaults,
// and its filing (identity and texts only).
#include "kvnDbWallIfcData.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace kvn::ifc::v4_3_TC1;

namespace {

std::vector<std::wstring> namesOf(const kvnDbWallIfcData::PropertySets& sets)
{
  std::vector<std::wstring> out;
  for (const auto& entry : sets)
    out.push_back(entry.first);
  return out;
}

} // namespace

// Both parts ask for the same element and product classes, so 17 and 3 sets are expected in either
// case; the class sets alone differ.
TEST(WallIfcData, BodyAndCopingCarryTheSetsOfTheirClassesInNameOrder)
{
  struct Case
  {
    const wchar_t* cls;
    const char* type;
    std::vector<std::wstring> sets;
  } cases[] = {
    { L"ifcwall", "RETAININGWALL",
      { L"Pset_ConcreteElementGeneral", L"Pset_PrecastConcreteElementFabrication",
        L"Pset_PrecastConcreteElementGeneral", L"Pset_ReinforcementBarPitchOfWall", L"Pset_WallCommon" } },
    { L"ifccovering", "COPING", { L"Pset_CoveringCommon", L"Pset_Tiling" } },
  };
  for (const Case& c : cases)
  {
    kvnDbWallIfcData record;
    initWallIfcData(record, { c.cls, L"ifcelement", L"ifcproduct" }, c.type);
    EXPECT_TRUE(record.globalId.isValid());
    EXPECT_EQ(record.predefinedType, OdAnsiString(c.type));
    EXPECT_EQ(namesOf(record.classPropertySets), c.sets);
    EXPECT_EQ(record.elementPropertySets.size(), 17u);
    EXPECT_EQ(namesOf(record.productPropertySets),
              (std::vector<std::wstring>{ L"Pset_Risk", L"Pset_Tolerance", L"Pset_Uncertainty" }));
    EXPECT_TRUE(record.name.isEmpty());
    EXPECT_TRUE(record.tag.isEmpty());
    for (const auto* sets : { &record.classPropertySets, &record.elementPropertySets, &record.productPropertySets })
      for (const auto& entry : *sets)
      {
        // Fatal, since the two lines after it dereference the set.
        ASSERT_TRUE(entry.second) << OdString(entry.first.c_str()).toUtf8().c_str();
        EXPECT_TRUE(entry.second->getDoEnable());
        EXPECT_FALSE(entry.second->getProps().empty());
      }
  }
}

// A property whose type is two names joined by a comma gets both defaults joined the same way. A
// single type is compared with its default directly.
TEST(WallIfcData, EveryValueTakesTheDefaultOfItsTypeAndAPairJoinsTwo)
{
  kvnDbWallIfcData record;
  initWallIfcData(record, { L"ifcwall", L"ifcelement", L"ifcproduct" }, "RETAININGWALL");
  const DwgSerializableProps& kinematics = *record.elementPropertySets.at(L"Pset_ElementKinematics");
  const Prop& pair = kinematics.getProps().at(L"LinearPath");
  ASSERT_EQ(pair.ifcType, OdString(OD_T("IfcTimeMeasure,IfcLengthMeasure")));
  EXPECT_EQ(pair.value, getDefaultValueForPSetType(OD_T("IfcTimeMeasure")) + OD_T(",") +
                          getDefaultValueForPSetType(OD_T("IfcLengthMeasure")));
  EXPECT_GE(pair.value.find(L','), 0);
  // Pairs are passed over here; their value is made of two defaults, as checked above.
  for (const auto& entry : record.classPropertySets)
    for (const auto& prop : entry.second->getProps())
      if (prop.second.ifcType.find(L',') < 0)
      {
        EXPECT_EQ(prop.second.value, getDefaultValueForPSetType(prop.second.ifcType));
      }
}

// Filling goes map by map: the class map with its one set stays at one, while the empty element
// map of the same record still gets its 17.
TEST(WallIfcData, AMapThatHoldsSetsIsLeftAndAnUnknownClassIsOutOfRange)
{
  kvnDbWallIfcData record;
  record.classPropertySets[L"Mine"] = std::unique_ptr<DwgSerializableProps>(new DwgSerializableProps);
  record.classPropertySets[L"Mine"]->setDoEnable(false);
  initWallIfcData(record, { L"ifcwall", L"ifcelement", L"ifcproduct" }, "RETAININGWALL");
  ASSERT_EQ(record.classPropertySets.size(), 1u);
  EXPECT_FALSE(record.classPropertySets.at(L"Mine")->getDoEnable());
  EXPECT_EQ(record.elementPropertySets.size(), 17u);

  kvnDbWallIfcData other;
  // An unknown class throws instead of leaving its map empty, so a misspelt name shows at once.
  EXPECT_THROW(initWallIfcData(other, { L"nosuchclass", L"ifcelement", L"ifcproduct" }, "X"), std::out_of_range);
}

TEST(WallIfcData, FilingKeepsTheIdentityAndTextsButNotTheSetsOrTheirFlags)
{
  // Declared before the database and therefore destroyed after it.
  OdDbRuntimeScope runtime;
  OdDbDatabasePtr db = odDbCreateDatabase(&runtime.services(), OdDb::kMetric);
  kvnDbWallIfcData record;
  initWallIfcData(record, { L"ifcwall", L"ifcelement", L"ifcproduct" }, "RETAININGWALL");
  record.name = OD_T("North wall");
  record.description = OD_T("Dry stone");
  record.objectType = OD_T("Retaining");
  record.tag = OD_T("W-1");
  // Switched off before filing, to show further down that the flag does not travel.
  record.classPropertySets.begin()->second->setDoEnable(false);
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, db);
  writeWallIfcData(record, f);
  f->rewind();
  // The first two fields are read by hand, so a change of the filed form shows even when writer
  // and reader change together. The filer is rewound afterwards, since the reader starts from the
  // beginning.
  EXPECT_EQ(f->rdInt32(), 442558006);
  EXPECT_EQ(f->rdString(), OdString(record.globalId.c_str()));
  f->rewind();

  kvnDbWallIfcData back;
  // Set up as a coping on purpose: had the predefined type been filed, the wall's would replace
  // it.
  initWallIfcData(back, { L"ifccovering", L"ifcelement", L"ifcproduct" }, "COPING");
  readWallIfcData(back, f);
  EXPECT_EQ(back.globalId, record.globalId);
  EXPECT_EQ(back.name, record.name);
  EXPECT_EQ(back.description, record.description);
  EXPECT_EQ(back.objectType, record.objectType);
  EXPECT_EQ(back.tag, record.tag);
  EXPECT_EQ(back.predefinedType, OdAnsiString("COPING")) << "the reading object's own type";
  // The reader's own first set is still on, although the writer's first one was off.
  EXPECT_TRUE(back.classPropertySets.begin()->second->getDoEnable());
}
