// The smart selection's record: its names and parsers, the ticked rows made
// keys, and the ticked rows in the settings.
#include "kvnSelectSmartData.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace kvn::selection::smart;

TEST(SelectSmartDataTest, ValuesAfterConstruction)
{
  // Null is passed for all three arguments, so the record can be built and its defaults read
  // without a drawing or a selection.
  const SelectSmartDialogData data(nullptr, nullptr, nullptr);
  EXPECT_TRUE(data.context.isNull());
  EXPECT_TRUE(data.addToWorkingSet);
  EXPECT_EQ(data.method, kPropertiesOnly);
  EXPECT_EQ(data.subMethod, kInside);
  EXPECT_FALSE(data.color.info || data.hyperlink.info || data.layer.info || data.linetype.info ||
               data.lineWeight.info || data.type.info);
  EXPECT_FALSE(data.color.prepared || data.layer.prepared || data.type.prepared || data.text.prepared);
  EXPECT_TRUE(data.text.search.isEmpty());
  EXPECT_EQ(int(data.text.options), 0);
  for (const TickedRows& rows : data.tickedRows)
    EXPECT_TRUE(rows.isEmpty());
}

TEST(SelectSmartDataTest, NamesAndParsersBothWays)
{
  // A text's position in its list is the number it stands for, so the order here has to match the
  // constants. In the third table, for instance, 2 must give "Hyperlink", and both "Hyperlink" and
  // "HYPERLINK" must parse back to 2.
  const struct
  {
    OdString (*name)(OdInt32);
    std::optional<OdInt32> (*parse)(const OdString&);
    std::vector<const char*> texts;
    // The name given for a number outside the list. It is the first text for methods and filters
    // but the last one, "Intersection Only", for sub-methods.
    const char* fallThrough;
  } tables[] = {
      {selectionMethodName, parseSelectionMethod,
       {"Properies Only", "Draw Polygon", "Select Curve", "Fence", "Entity Type Sample"}, "Properies Only"},
      {subSelectionMethodName, parseSubSelectionMethod,
       {"Inside", "Inside and Intersection", "Outside", "Outside and Intersection", "Intersection Only"},
       "Intersection Only"},
      {propertyFilterName, parsePropertyFilter,
       {"None", "Color", "Hyperlink", "Layer", "Linetype", "LineWeight", "Entity Type", "Text"}, "None"},
  };
  for (const auto& table : tables)
  {
    SCOPED_TRACE(table.fallThrough);
    for (std::size_t i = 0; i < table.texts.size(); ++i)
    {
      EXPECT_EQ(table.name(OdInt32(i)), OdString(table.texts[i]));
      EXPECT_EQ(table.parse(OdString(table.texts[i])), OdInt32(i));
      EXPECT_EQ(table.parse(OdString::fromQString(QString::fromLatin1(table.texts[i]).toUpper())), OdInt32(i))
          << "letter case aside";
    }
    // Names and parsers treat bad input differently. One past the end and -1 still yield a name,
    // while an unknown or empty text yields no value, so a caller can tell a failed parse from a
    // real choice.
    EXPECT_EQ(table.name(OdInt32(table.texts.size())), OdString(table.fallThrough));
    EXPECT_EQ(table.name(-1), OdString(table.fallThrough));
    EXPECT_FALSE(table.parse(OD_T("Oak")).has_value());
    EXPECT_FALSE(table.parse(OdString()).has_value());
  }
  // Correcting the spelling in the name table would leave settings already saved as "Properies
  // Only" without a match.
  EXPECT_FALSE(parseSelectionMethod(OD_T("Properties Only")).has_value()) << "the stored text is kept as it is";
}

TEST(SelectSmartDataTest, TickedRowsBecomeTheKeysOfThoseRows)
{
  // Rows are numbered by position in the map: 0 is Lawn, 1 is Paving and 2 is Trees. The second
  // number of each pair is how often the value was counted.
  GridFilter<OdString> layer;
  layer.info = std::make_shared<GridFilter<OdString>::Info>(
      GridFilter<OdString>::Info{{OD_T("Lawn"), 2}, {OD_T("Paving"), 5}, {OD_T("Trees"), 1}});
  // This key belongs to no row, so it shows whether a call left the keys alone or rewrote them.
  layer.keys.insert(OD_T("Before"));
  const TickedRows ticked{0, 2, 7};

  collectTickedKeys(layer.info.get(), ticked, layer);
  EXPECT_EQ(layer.keys, QSet<OdString>{OD_T("Before")}) << "not prepared: left as it is";

  layer.prepared = true;
  collectTickedKeys<OdString>(nullptr, ticked, layer);
  EXPECT_EQ(layer.keys, QSet<OdString>{OD_T("Before")}) << "no values counted";

  // Rows 0 and 2 give Lawn and Trees, and row 7 is skipped. "Before" is gone as well: a successful
  // call replaces the keys and does not add to them.
  collectTickedKeys(layer.info.get(), ticked, layer);
  EXPECT_EQ(layer.keys, (QSet<OdString>{OD_T("Lawn"), OD_T("Trees")})) << "row 7 is beyond the map";
}

class TickedRowsStoreTest : public ::testing::Test
{
protected:
  // The directory has to be declared before the settings. Members are built in this order and
  // destroyed in reverse, so the settings can still write their file before the directory is
  // removed.
  QTemporaryDir m_dir;
  QSettings m_settings{m_dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat};
};

TEST_F(TickedRowsStoreTest, SavedAndLoadedTheOlderEntriesLeftUnread)
{
  saveGridTickedRows(&m_settings, TickedRows{4, 1, 9});
  EXPECT_EQ(m_settings.value(QStringLiteral("SelectSmartDialog/FilterGridDataSelectedCount")).toUInt(), 3u);
  TickedRows loaded;
  // The last argument is the number of rows in the grid. With 10 rows, row 9 is the highest that
  // can be ticked.
  loadGridTickedRows(&m_settings, loaded, 10);
  EXPECT_EQ(loaded, (TickedRows{1, 4, 9}));

  // Saving one row after three lowers the count to 1 but leaves entry 2 in the store. The load
  // goes by the count, so the leftover rows do not come back.
  saveGridTickedRows(&m_settings, TickedRows{6});
  EXPECT_EQ(m_settings.value(QStringLiteral("SelectSmartDialog/FilterGridDataSelectedCount")).toUInt(), 1u);
  EXPECT_TRUE(m_settings.contains(QStringLiteral("SelectSmartDialog/FilterGridDataSelected_2")));
  // Loading inserts into the set it is given. A caller that wants just the saved rows must pass an
  // empty set.
  TickedRows again{3};
  loadGridTickedRows(&m_settings, again, 10);
  EXPECT_EQ(again, (TickedRows{3, 6})) << "added to what was ticked";
}

TEST_F(TickedRowsStoreTest, DamagedEntriesTickNothing)
{
  const QString count = QStringLiteral("SelectSmartDialog/FilterGridDataSelectedCount");
  const QString entry = QStringLiteral("SelectSmartDialog/FilterGridDataSelected_%1");
  const struct
  {
    const char* name;
    // An invalid QVariant, here or among the entries, means that the key is not written at all.
    QVariant count;
    QVariantList entries;
    OdUInt32 gridRows;
    TickedRows expected;
  } cases[] = {
      {"no count", QVariant(), {1, 2}, 5, {}},
      {"a count that is no number", QStringLiteral("three"), {1, 2}, 5, {}},
      {"an entry missing", 3, {1, QVariant(), 2}, 5, {1, 2}},
      {"an entry that is no number", 2, {QStringLiteral("oak"), 3}, 5, {3}},
      {"more entries than rows", 5, {0, 1, 2, 3, 4}, 3, {0, 1, 2}},
      {"a huge count", QStringLiteral("4000000000"), {2}, 3, {2}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The cases share one store. Without the clear, "an entry missing" would find entry 1 left by
    // the case before it and pass without ever meeting a gap.
    m_settings.clear();
    if (c.count.isValid())
      m_settings.setValue(count, c.count);
    for (int n = 0; n < c.entries.size(); ++n)
      if (c.entries[n].isValid())
        m_settings.setValue(entry.arg(n), c.entries[n]);
    TickedRows loaded;
    // A bad entry is skipped without ending the load: count 3 with entry 1 absent still gives rows
    // 1 and 2. Rows outside the grid are dropped, so five entries against 3 rows leave 0, 1 and 2.
    // The count 4000000000 fits an unsigned 32-bit number but not a signed one, and entry 0 is
    // still read.
    loadGridTickedRows(&m_settings, loaded, c.gridRows);
    EXPECT_EQ(loaded, c.expected);
  }
}

} // namespace
