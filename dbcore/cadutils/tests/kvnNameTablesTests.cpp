// The layer and dimension style tables of a drawing with erased records, the
// place of a text in a list, and the parameter texts of macros.
#include "kvnCommandParams.h"
#include "kvnNameTables.h"

#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbLayerTable.h"
#include "OdDbTextStyleTable.h"
#include "OdDbTextStyleTableRecord.h"
#include "OdDbServicesTestUtils.h"

#include <gtest/gtest.h>

using namespace kvn::utils;
using namespace kvn::utils::db;

namespace {

// Offers a new drawing whose symbol tables the tests fill and then thin out by erasing records.
// The ids returned by add stay in the tests' hands after the erase, so they can be looked up in
// the name-to-id and id-to-name maps that the helpers build from the same tables.
class NameTablesTest : public ::testing::Test
{
protected:
  void SetUp() override { m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric); }
  template <class Table, class Record> OdDbObjectId add(const OdDbObjectId& tableId, const char* name)
  {
    OdSmartPtr<Table> table = tableId.safeOpenObject(OdDb::kForWrite);
    OdSmartPtr<Record> record = Record::createObject();
    // The name is set before the record joins the table, which files its records by name.
    record->setName(OdString(name));
    return table->add(record);
  }
  OdDbObjectId addLayer(const char* name)
  {
    return add<OdDbLayerTable, OdDbLayerTableRecord>(m_pDb->getLayerTableId(), name);
  }
  OdDbObjectId addStyle(const char* name)
  {
    return add<OdDbDimStyleTable, OdDbDimStyleTableRecord>(m_pDb->getDimStyleTableId(), name);
  }
  // Erasing only marks the record and its id stays non-null, so leaving such records out is up to
  // the helpers that walk the table.
  static void erase(const OdDbObjectId& id) { id.safeOpenObject(OdDb::kForWrite)->erase(); }

  // Destroyed after m_pDb, as members go in reverse order, so the drawing never outlives its
  // runtime.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
};

TEST_F(NameTablesTest, LayerTablesInTableOrderWithoutErasedLayers)
{
  const OdDbObjectId walls = addLayer("Walls");
  const OdDbObjectId gone = addLayer("Gone");
  const OdDbObjectId beds = addLayer("Beds");
  erase(gone);
  std::unique_ptr<LayerNameTables> tables = getLayerTables(m_pDb);
  ASSERT_TRUE(tables);
  // Layer "0" is there from the start: 1 + 3 added - 1 erased = 3.
  ASSERT_EQ(tables->names.size(), 3u);
  EXPECT_EQ(tables->names[0], OD_T("0"));
  EXPECT_EQ(tables->names[1], OD_T("Walls"));
  EXPECT_EQ(tables->names[2], OD_T("Beds")) << "table order, not name order";
  EXPECT_EQ(tables->idsByName.at(OD_T("Beds")), beds);
  EXPECT_EQ(tables->namesById.at(walls), OD_T("Walls"));
  EXPECT_EQ(tables->namesById.count(gone), 0u);
  // A null drawing gives a null pointer here, so this result must be tested before use.
  EXPECT_FALSE(layerNameTables(nullptr));
}

TEST_F(NameTablesTest, DimensionStylesByNameWithFiltersAndErasedOnesSkipped)
{
  const OdDbObjectId iso = addStyle("ISO-25");
  const OdDbObjectId annotative = addStyle("Annotative");
  erase(addStyle("Old"));
  std::unique_ptr<OdArray<OdString>> names = getDimStyleNames(m_pDb);
  // Sorted by name, unlike the layers: "ISO-25" was added before "Annotative" but comes after it.
  // "Standard" is already in a new drawing.
  ASSERT_EQ(names->size(), 3u);
  EXPECT_EQ((*names)[0], OD_T("Annotative"));
  EXPECT_EQ((*names)[1], OD_T("ISO-25"));
  EXPECT_EQ((*names)[2], OD_T("Standard"));

  NameToId ids;
  IdToName byId;
  auto only = std::make_shared<std::unordered_set<OdDbObjectId>>(std::unordered_set<OdDbObjectId>{iso, annotative});
  // The annotative style is in both sets. Being excluded outweighs being asked for, so only
  // "ISO-25" is left.
  auto except = std::make_shared<std::unordered_set<OdDbObjectId>>(std::unordered_set<OdDbObjectId>{annotative});
  EXPECT_TRUE(getDimStyleTables(m_pDb, ids, byId, only, except));
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids.at(OD_T("ISO-25")), iso);
  EXPECT_EQ(byId.at(iso), OD_T("ISO-25"));
  EXPECT_FALSE(getDimStyleTables(nullptr, ids, byId));

  // With a map given, the names come from its keys and not from the drawing: two names instead of
  // the drawing's three, sorted again.
  auto given = std::make_shared<NameToId>(NameToId{{OD_T("b"), iso}, {OD_T("a"), annotative}});
  names = dimStyleNames(m_pDb, given);
  ASSERT_EQ(names->size(), 2u);
  EXPECT_EQ((*names)[0], OD_T("a"));
  EXPECT_TRUE(dimStyleNames(nullptr)->empty());
}

TEST_F(NameTablesTest, TextStyleTablesBothWaysWithoutErasedStyles)
{
  const OdDbObjectId bold = add<OdDbTextStyleTable, OdDbTextStyleTableRecord>(m_pDb->getTextStyleTableId(), "Bold");
  const OdDbObjectId gone = add<OdDbTextStyleTable, OdDbTextStyleTableRecord>(m_pDb->getTextStyleTableId(), "Gone");
  erase(gone);
  std::unique_ptr<TextStyleNameTables> tables = getTextStyleTables(m_pDb);
  EXPECT_EQ(tables->namesById.size(), 2u) << "Standard and Bold";
  EXPECT_EQ(tables->namesById.at(m_pDb->getTextStyleStandardId()), OD_T("Standard"));
  EXPECT_EQ(tables->idsByName.at(OD_T("Bold")), bold);
  EXPECT_EQ(tables->idsByName.count(OD_T("Gone")), 0u);
  // Unlike the layer tables, a null drawing gives an object with empty maps, so the result can be
  // dereferenced without a test.
  EXPECT_TRUE(textStyleNameTables(nullptr)->namesById.empty());
}

TEST(NameLists, TheFirstPlaceOfATextCaseSensitive)
{
  OdArray<OdString> list;
  list.push_back(OD_T("b"));
  list.push_back(OD_T("a"));
  list.push_back(OD_T("a"));
  // Places count from zero and the first of the two equal texts wins. A missing text gives an
  // empty optional, because 0 is a valid place.
  EXPECT_EQ(findStringIndex(list, OD_T("a")), std::optional<unsigned>(1));
  EXPECT_FALSE(findStringIndex(list, OD_T("A")));
  EXPECT_TRUE(nameInList(OD_T("b"), list));
  EXPECT_FALSE(nameInList(OD_T("B"), list));
  EXPECT_FALSE(indexOfText(OD_T("a"), OdArray<OdString>()));
}

TEST(CommandParams, EntriesLowerCasedAndVoidedByASecondEqualsSign)
{
  struct Case
  {
    const char* text;
    bool valid;
    std::map<OdString, OdString> values;
  };
  // Entries are split at semicolons. One without an equals sign is skipped, so "no entries" is
  // valid but empty, while one with two equals signs voids the whole text, including the good
  // "mode=rotated" before it. Spaces are kept in keys and values, and a repeated key keeps its
  // last value: "k=1;k=2" gives 2.
  const Case cases[] = {
    {"", false, {}},
    {"Mode=Rotated;RotationAngle=30", true, {{OD_T("mode"), OD_T("rotated")}, {OD_T("rotationangle"), OD_T("30")}}},
    {"mode=aligned", true, {{OD_T("mode"), OD_T("aligned")}}},
    {"no entries", true, {}},
    {"mode=rotated;a=b=c", false, {}},
    {"a==b", false, {}},
    {" key = value ;skip;key2=", true, {{OD_T(" key "), OD_T(" value ")}, {OD_T("key2"), OD_T("")}}},
    {"k=1;k=2", true, {{OD_T("k"), OD_T("2")}}},
  };
  for (const Case& c : cases)
  {
    const CommandParams params = parseCommandParams(QString::fromLatin1(c.text));
    EXPECT_EQ(params.valid, c.valid) << c.text;
    // Compared for invalid texts too, so entries read before the bad one must not be left behind.
    EXPECT_EQ(params.values, c.values) << c.text;
  }
}

TEST_F(NameTablesTest, CurrentLayerAndLinetypeNames)
{
  EXPECT_FALSE(getCurrentLayerName(nullptr).has_value());
  EXPECT_FALSE(getCurrentLinetypeName(nullptr).has_value());
  const OdDbObjectId pond = addLayer("Pond");
  m_pDb->setCLAYER(pond);
  EXPECT_EQ(getCurrentLayerName(m_pDb)->toUtf8(), "Pond");
  m_pDb->setCELTYPE(m_pDb->getLinetypeContinuousId());
  EXPECT_EQ(getCurrentLinetypeName(m_pDb)->toUtf8(), "Continuous");
  // With a drawing at hand the helper falls back to layer "0"; the empty optional is its answer to
  // a null drawing.
  m_pDb->setCLAYER(OdDbObjectId());
  EXPECT_EQ(getCurrentLayerName(m_pDb)->toUtf8(), "0") << "no current layer named";
}

TEST(NameTables, EqualsNoCaseComparesWholeTextsWithoutCase)
{
  // There is no trimming and no prefix match: "Hedge " differs from "hedge" by its trailing space,
  // and "Kerb" from "Kerbs" by its length.
  const struct
  {
    const OdChar* a;
    const OdChar* b;
    bool equal;
  } cases[] = {{OD_T("ByLayer"), OD_T("bylayer"), true}, {OD_T("Continuous"), OD_T("CONTINUOUS"), true},
               {OD_T(""), OD_T(""), true},           {OD_T("Hedge "), OD_T("hedge"), false},
               {OD_T("a"), OD_T("b"), false},        {OD_T("Kerb"), OD_T("Kerbs"), false}};
  for (const auto& c : cases)
    EXPECT_EQ(equalsNoCase(c.a, c.b), c.equal) << OdString(c.a).toUtf8() << " / " << OdString(c.b).toUtf8();
}

TEST(CommandSupport, TheUnitsFormatterOfADrawingAndNoParentWindow)
{
  EXPECT_EQ(kvn::utils::unitsFormatter(nullptr), nullptr);
  OdDbRuntimeScope runtime;
  OdDbDatabasePtr pDb = runtime.services().createDatabase(true, OdDb::kMetric);
  OdDbUnitsFormatter* formatter = kvn::utils::unitsFormatter(pDb);
  ASSERT_NE(formatter, nullptr);
  // The pointer refers to the drawing's own formatter and not to a copy, so it must not be used
  // after the drawing is released.
  EXPECT_EQ(formatter, &pDb->formatter());
  // The result is null whether or not a drawing is passed.
  EXPECT_EQ(kvn::utils::noParentWindow(pDb.get()), nullptr);
  EXPECT_EQ(kvn::utils::noParentWindow(), nullptr);
}

} // namespace
