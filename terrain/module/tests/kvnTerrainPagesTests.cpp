// The module's property sources as the property services get them from the
// start-up table: a row of its folder for every factory (the folders check
// their rows), the primaries' prefixes and page kinds, and the titles.
#include "kvnTerrainModellerTables.h"
#include "kvnTerrainPages.h"

#include "../../border/tests/kvnBorderKindRows.h"
#include "../../zones/tests/kvnZonesKindRows.h"
#include "../../walls/tests/kvnWallsKindRows.h"
#include "../../siteobjects/tests/kvnSiteObjectsKindRows.h"
#include "../../buildings/moduletests/kvnBuildingsKindRows.h"
#include "../../patios/tests/kvnPatiosKindRows.h"
#include "../../pools/moduletests/kvnPoolsKindRows.h"
#include "../../fills/tests/kvnFillsKindRows.h"
#include "../../roads/tests/kvnRoadsKindRows.h"
#include "../../solids/tests/kvnSolidsKindRows.h"
#include "../../profilesolids/tests/kvnProfileSolidsKindRows.h"
#include "../../placeobjects/tests/kvnPlaceObjectsKindRows.h"
#include "../../fences/moduletests/kvnFencesKindRows.h"
#include "../../exchange/tests/kvnExchangeKindRows.h"

#include "OdDbXmlPropGridTerrainZone.h"
#include "OdDbXmlPropPlaceObjectOnSurface.h"
#include "OdDbXmlPropSwimPool.h"
#include "OdDbXmlPropWall.h"
#include "OdDbXmlPropXZone.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// What each folder states of its classes' pages.
const std::vector<kvnSourceRow> kSourceRows = kvnJoinedRows(kBorderSourceRows, kZonesSourceRows, kWallsSourceRows,
  kSiteObjectsSourceRows, kBuildingsSourceRows, kPatiosSourceRows, kPoolsSourceRows, kFillsSourceRows,
  kRoadsSourceRows, kSolidsSourceRows, kProfileSolidsSourceRows, kPlaceObjectsSourceRows, kFencesSourceRows,
  kExchangeSourceRows);

std::string text(const OdString& s) { return s.toQString().toStdString(); }

// Every factory the module registers has its folder's row: as many rows for
// each class as the class has factories.
TEST(TerrainPagesTest, EveryFactoryHasItsFoldersRow)
{
  // The factories map counts rows per class name. A name enters order only while its count is
  // still 0, so order lists the classes by first appearance and order.front() is the class of the
  // table's first row.
  std::map<std::string, size_t> factories, stated;
  std::vector<std::string> order;
  for (const kvnTerrainSourceRow& row : kvnTerrainSourceTable())
    if (factories[row.className]++ == 0)
      order.push_back(row.className);
  for (const kvnSourceRow& row : kSourceRows)
    ++stated[row.className];
  // Comparing whole maps catches a mismatch in either direction: a class with three factories and
  // two stated rows fails, and so does a stated class that has no factory.
  EXPECT_EQ(factories, stated);
  // Every class the module registers shows pages, but for its helper objects.
  const std::set<std::string> helpers = {"XZoneInternalGripAppData", "kvnDbEntitiesReactor"};
  // The class table gives the names that should have pages and the factory table the names that
  // do. Equal sets mean that a newly registered class needs either a factory or an entry in
  // helpers.
  std::set<std::string> shown, named;
  for (const kvnTerrainClassRow& row : kvnTerrainClassTable())
    if (row.registeredHere && !helpers.count(row.className))
      shown.insert(row.className);
  for (const auto& entry : factories)
    named.insert(entry.first);
  EXPECT_EQ(named, shown);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "kvnDbBorder");
  EXPECT_EQ(named.count("kvnDbOffsetTerrainZone"), 1u) << "a standalone offset zone shows its pages";
}

// The material and edges sources have no prefix of their own to test. The accessor is reached by
// casting each source to its primary's class, which works only while they derive from it.
TEST(TerrainPagesTest, PrefixesComeFromThePrimary)
{
  const struct { OdPropBasePtr source; const char* prefix; } cases[] = {
    {OdDbXmlPropXZoneMaterial::createObject(), "TZP_"},
    {OdDbXmlPropSwimPool::createObject(), "TZP_"},
    {OdDbXmlPropSwimPoolEdges::createObject(), "TZP_"},
  };
  for (const auto& c : cases)
  {
    // The pointer stays null when neither cast succeeds, so the assertion stops the test before
    // the prefix is dereferenced.
    const OdString* prefix = nullptr;
    if (auto* s = dynamic_cast<OdDbXmlPropXZone*>(c.source.get())) prefix = &s->propertyPrefix();
    if (auto* s = dynamic_cast<OdDbXmlPropSwimPool*>(c.source.get())) prefix = &s->propertyPrefix();
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(text(*prefix), c.prefix);
  }
}

TEST(TerrainPagesTest, WallPrimaryStandsForTheBimPageWhenForced)
{
  OdPropBasePtr primary = OdDbXmlPropWall::createObject();
  OdPropBasePtr material = OdDbXmlPropWallMaterial::createObject();
  auto* wall = dynamic_cast<OdDbXmlPropWall*>(primary.get());
  auto* page = dynamic_cast<OdDbXmlPropWall*>(material.get());
  ASSERT_NE(wall, nullptr);
  ASSERT_NE(dynamic_cast<IPropBasePageBimInfo*>(primary.get()), nullptr);
  // Each step gives the flag and the kind, index and title expected of the primary. The third step
  // repeats the first to show that clearing the flag brings back kind 0, index 0 and "Wall", and
  // that nothing sticks from the forced state.
  const struct { bool force; int kind; int index; const char* title; } steps[] = {
    {false, 0, 0, "Wall"}, {true, 7, 70, "Bim"}, {false, 0, 0, "Wall"}};
  for (const auto& step : steps)
  {
    // Both sources get the same flag, so the unchanged 1, 50 and "Materials" of the material page
    // show that only the primary reacts to it.
    wall->setForceBimDataPageIndex(step.force);
    page->setForceBimDataPageIndex(step.force);
    EXPECT_EQ(wall->getPageId(), step.kind);
    EXPECT_EQ(wall->getPageIndex(), step.index);
    EXPECT_EQ(text(wall->getDisplayName()), step.title);
    EXPECT_EQ(page->getPageId(), 1) << "pages keep their own kind";
    EXPECT_EQ(page->getPageIndex(), 50);
    EXPECT_EQ(text(page->getDisplayName()), "Materials");
  }
}

TEST(TerrainPagesTest, PlaceObjectTitleIsOneTextAndKindTitlesFallBackToTheName)
{
  OdPropBasePtr a = OdDbXmlPropPlaceObjectOnSurface::createObject();
  OdPropBasePtr b = OdDbXmlPropPlaceObjectOnSurface::createObject();
  const OdString& first = dynamic_cast<IPropBasePageInfo*>(a.get())->getDisplayName();
  const OdString& second = dynamic_cast<IPropBasePageInfo*>(b.get())->getDisplayName();
  // The addresses are compared, not the characters: two separate sources must hand out a reference
  // to the same string object.
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(dynamic_cast<IPropBasePageInfo*>(a.get())->getPageIndex(), 5);

  const char* titles[] = {"Site", "Materials", "BoM", "Edges", "Spawner", "Report", "Roof", "Bim"};
  // The loop runs one step past both ends of the eight titles. Kinds -1 and 8 have no title and
  // must give the name passed in, "Site"; kind 3 must give "Edges".
  for (int kind = -1; kind <= 8; ++kind)
  {
    // The result starts as "old" so that a call which leaves it unwritten fails the text check.
    // The returned reference must be this same object.
    OdString result(OD_T("old"));
    OdString& back = getPageDisplayName(OD_T("Site"), result, kind);
    EXPECT_EQ(&back, &result);
    EXPECT_EQ(text(result), kind >= 0 && kind <= 7 ? titles[kind] : "Site") << kind;
  }
}

// A translation of the context "QObject" for three titles.
class TestTranslator : public QTranslator
{
public:
  // A QTranslator with no loaded file reports itself empty, and installTranslator returns false
  // for an empty one. This override lets a translator made in code be installed.
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override
  {
    // A null QString tells Qt that this translator has no entry, so the lookup goes on and ends at
    // the source text. Only the context "QObject" is answered, which also checks that the titles
    // are looked up under it.
    if (QByteArray(context) != "QObject")
      return QString();
    if (QByteArray(source) == "Materials")
      return QStringLiteral("Materialien");
    if (QByteArray(source) == "Grid Zone")
      return QStringLiteral("Rasterzone");
    if (QByteArray(source) == "PlaceObjectOnSurface")
      return QStringLiteral("Objekt auf Fläche");
    return QString();
  }
};

TEST(TerrainPagesTest, TitlesFollowTheLoadedTranslation)
{
  OdPropBasePtr zone = OdDbXmlPropGridTerrainZone::createObject();
  OdPropBasePtr zoneMaterial = OdDbXmlPropGridTerrainZoneMaterial::createObject();
  // The return type is deduced without a reference, so each call yields its own copy of the title
  // and a later call cannot change one already taken.
  const auto title = [](const OdPropBasePtr& s) { return dynamic_cast<IPropBasePageInfo*>(s.get())->getDisplayName(); };
  EXPECT_EQ(text(title(zone)), "Grid Zone");
  EXPECT_EQ(text(title(zoneMaterial)), "Materials");
  TestTranslator translator;
  // The sources are created and read once before the translator is installed. A title cached at
  // construction or on first use would therefore still be English in the next two checks.
  ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
  EXPECT_EQ(title(zone).toQString(), QStringLiteral("Rasterzone"));
  EXPECT_EQ(title(zoneMaterial).toQString(), QStringLiteral("Materialien"));
  QCoreApplication::removeTranslator(&translator);
  EXPECT_EQ(text(title(zone)), "Grid Zone") << "computed afresh on every call";
}

} // namespace
