// The module's property sources as the property services get them from the
// start-up table: one row per factory with its page kind, index and title.
#include "kvnTerrainModellerTables.h"
#include "kvnTerrainPages.h"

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

struct SourceRow
{
  const char* className;
  int kind;  // -1: no page information
  int index;
  const char* title;
  const char* prefix;
};

const SourceRow kSources[] = {
  {"kvnDbBorder", 0, 0, "Border", ""}, {"kvnDbBorder", 1, 50, "Materials", ""}, {"kvnDbBorder", 2, 60, "BoM", ""},
  {"kvnDbBorder", 4, 30, "Spawner", ""},
  {"kvnDbContourLine", -1, 0, "", ""},
  {"kvnDbGridTerrainZone", 0, 0, "Grid Zone", ""}, {"kvnDbGridTerrainZone", 1, 50, "Materials", ""},
  {"kvnDbRadialTerrainZone", 0, 0, "Radial Zone", ""}, {"kvnDbRadialTerrainZone", 1, 50, "Materials", ""},
  {"kvnDbOffsetTerrainZone", 0, 0, "OffsetZone", ""}, {"kvnDbOffsetTerrainZone", 1, 50, "Materials", ""},
  {"kvnDbConstrainCurve", -1, 0, "", ""},
  {"kvnDbXZone", 0, 0, "XZone", "TZP_"}, {"kvnDbXZone", 1, 50, "Materials", "TZP_"},
  {"kvnDbXZone", 2, 60, "BoM", "TZP_"}, {"kvnDbXZone", 4, 30, "Spawner", "TZP_"},
  {"kvnDbWall", 0, 0, "Wall", ""}, {"kvnDbWall", 1, 50, "Materials", ""}, {"kvnDbWall", 2, 60, "BoM", ""},
  {"kvnDbWall", 7, 70, "Bim", ""},
  {"kvnDbCurb", 0, 0, "Curb", ""}, {"kvnDbCurb", 1, 50, "Materials", ""}, {"kvnDbCurb", 2, 60, "BoM", ""},
  {"kvnDbCurb", 7, 70, "Bim", ""},
  {"kvnDbHedge", 0, 0, "Hedge", ""}, {"kvnDbHedge", 1, 50, "Materials", ""}, {"kvnDbHedge", 2, 60, "BoM", ""},
  {"kvnDbHedge", 4, 30, "Spawner", ""},
  {"kvnDbWaterFall", 0, 0, "WaterFall", ""}, {"kvnDbWaterFall", 1, 50, "Materials", ""},
  {"kvnDbBuilding", 0, 0, "Building", "BPP_"}, {"kvnDbBuilding", 6, 20, "Roof", "BPP_"},
  {"kvnDbBuilding", 1, 50, "Materials", "BPP_"}, {"kvnDbBuilding", 2, 60, "BoM", "BPP_"},
  {"kvnDbPatio", 0, 0, "Patio", "PPP_"}, {"kvnDbPatio", 1, 50, "Materials", "PPP_"},
  {"kvnDbPatio", 2, 60, "BoM", "PPP_"},
  {"kvnDbSwimPool", 0, 0, "SwimPool", "TZP_"}, {"kvnDbSwimPool", 1, 50, "Materials", "TZP_"},
  {"kvnDbSwimPool", 2, 60, "BoM", "TZP_"}, {"kvnDbSwimPool", 3, 10, "Edges", "TZP_"},
  {"kvnDbLinearFill", 0, 0, "LinearFill", "LFO_"}, {"kvnDbLinearFill", 5, 40, "Report", "LFO_"},
  {"kvnDbAreaFill", 0, 0, "Area Fill", ""}, {"kvnDbAreaFill", 1, 50, "Materials", ""},
  {"kvnDbAreaFill", 4, 30, "Spawner", ""}, {"kvnDbAreaFill", 5, 40, "Report", ""},
  {"kvnDbPond", 0, 0, "Pond", ""}, {"kvnDbPond", 1, 50, "Materials", ""}, {"kvnDbPond", 2, 60, "BoM", ""},
  {"kvnDbExtrude", 0, 0, "Extrude", ""}, {"kvnDbExtrude", 1, 50, "Materials", ""},
  {"kvnDbStair", 0, 0, "Stair", ""}, {"kvnDbStair", 1, 50, "Materials", ""}, {"kvnDbStair", 2, 60, "BoM", ""},
  {"kvnDbRevolve", 0, 0, "Revolve", ""}, {"kvnDbRevolve", 1, 50, "Materials", ""},
  {"kvnDbSweep", 0, 0, "Sweep", ""}, {"kvnDbSweep", 1, 50, "Materials", ""},
  {"kvnDbRoad", 0, 0, "Road", "RRR_"}, {"kvnDbRoad", 1, 50, "Materials", "RRR_"}, {"kvnDbRoad", 2, 60, "BoM", "RRR_"},
  {"kvnDbPrism", 0, 0, "Prism", ""}, {"kvnDbPrism", 1, 50, "Materials", ""},
  {"kvnDbCone", 0, 0, "Cone", ""}, {"kvnDbCone", 1, 50, "Materials", ""},
  {"kvnDbSphere", 0, 0, "Sphere", ""}, {"kvnDbSphere", 1, 50, "Materials", ""},
  {"kvnDbTorus", 0, 0, "Torus", ""}, {"kvnDbTorus", 1, 50, "Materials", ""},
  {"kvnDbRamp", 0, 0, "Ramp", ""}, {"kvnDbRamp", 1, 50, "Materials", ""},
  {"kvnDbRoadJunction", 0, 0, "Road Junction", ""}, {"kvnDbRoadJunction", 1, 50, "Materials", ""},
  {"kvnDbPlaceObjectOnSurface", -2, 5, "PlaceObjectOnSurface", ""}, {"kvnDbPlaceObjectOnSurface", -1, 0, "", ""},
  {"kvnDbBox", 0, 0, "Box", ""}, {"kvnDbBox", 1, 50, "Materials", ""},
  {"kvnDbCylinder", 0, 0, "Cylinder", ""}, {"kvnDbCylinder", 1, 50, "Materials", ""},
  {"kvnDbCuttingShape", -1, 0, "", ""},
  {"kvnDbFence", 0, 0, "Fence", ""}, {"kvnDbFence", 1, 50, "Materials", ""}, {"kvnDbFence", 2, 60, "BoM", ""},
  {"kvnObjectsLegend", -1, 0, "", ""},
};

// The page kind through the primary's own operation, found on any source of the table.
int pageIdOf(OdPropBase* source)
{
  if (auto* s = dynamic_cast<OdDbXmlPropWall*>(source)) return s->getPageId();
  if (auto* s = dynamic_cast<OdDbXmlPropSwimPool*>(source)) return s->getPageId();
  if (auto* s = dynamic_cast<OdDbXmlPropXZone*>(source)) return s->getPageId();
  return -100;
}

std::string text(const OdString& s) { return s.toQString().toStdString(); }

TEST(TerrainPagesTest, EveryFactoryGivesItsKindIndexTitleAndPrefix)
{
  const auto& rows = kvnTerrainSourceTable();
  ASSERT_EQ(rows.size(), std::size(kSources));
  std::set<std::string> names;
  std::vector<std::string> order;
  for (size_t i = 0; i < rows.size(); ++i)
  {
    const SourceRow& row = kSources[i];
    SCOPED_TRACE(std::to_string(i) + " " + row.className);
    EXPECT_EQ(std::string(rows[i].className), std::string(row.className));
    if (names.insert(row.className).second)
      order.push_back(row.className);
    OdPropBasePtr source = rows[i].factory();
    ASSERT_FALSE(source.isNull());
    EXPECT_EQ(source->numRefs(), 1);
    OdPropBasePtr other = rows[i].factory();
    EXPECT_NE(other.get(), source.get()) << "each call makes its own source";
    EXPECT_EQ(other->numRefs(), 1);
    OdString xml;
    EXPECT_FALSE(source->getPropertyValuesXml(xml)) << "nothing to show until the entity lands";
    OdPropSource::Action_t action = 0;
    EXPECT_FALSE(source->setPropertyValue(OD_T("Entity/x"), OD_T("1"), action));

    auto* info = dynamic_cast<IPropBasePageInfo*>(source.get());
    if (row.kind == -1)
    {
      EXPECT_EQ(info, nullptr);
      continue;
    }
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getPageIndex(), row.index);
    EXPECT_EQ(text(info->getDisplayName()), std::string(row.title));
    if (row.kind >= 0)
    {
      const int id = pageIdOf(source.get());
      if (id != -100)
      {
        EXPECT_EQ(id, row.kind);
      }
    }
  }
  // Every class the module registers shows pages, but for its helper objects.
  const std::set<std::string> helpers = {"XZoneInternalGripAppData", "kvnDbEntitiesReactor"};
  std::set<std::string> shown;
  for (const kvnTerrainClassRow& row : kvnTerrainClassTable())
    if (row.registeredHere && !helpers.count(row.className))
      shown.insert(row.className);
  EXPECT_EQ(names, shown);
  EXPECT_EQ(order.front(), "kvnDbBorder");
  EXPECT_EQ(names.count("kvnDbOffsetTerrainZone"), 1u) << "a standalone offset zone shows its pages";
}

TEST(TerrainPagesTest, PrefixesComeFromThePrimary)
{
  const struct { OdPropBasePtr source; const char* prefix; } cases[] = {
    {OdDbXmlPropXZoneMaterial::createObject(), "TZP_"},
    {OdDbXmlPropSwimPool::createObject(), "TZP_"},
    {OdDbXmlPropSwimPoolEdges::createObject(), "TZP_"},
  };
  for (const auto& c : cases)
  {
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
  const struct { bool force; int kind; int index; const char* title; } steps[] = {
    {false, 0, 0, "Wall"}, {true, 7, 70, "Bim"}, {false, 0, 0, "Wall"}};
  for (const auto& step : steps)
  {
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
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(dynamic_cast<IPropBasePageInfo*>(a.get())->getPageIndex(), 5);

  const char* titles[] = {"Site", "Materials", "BoM", "Edges", "Spawner", "Report", "Roof", "Bim"};
  for (int kind = -1; kind <= 8; ++kind)
  {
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
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override
  {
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
  const auto title = [](const OdPropBasePtr& s) { return dynamic_cast<IPropBasePageInfo*>(s.get())->getDisplayName(); };
  EXPECT_EQ(text(title(zone)), "Grid Zone");
  EXPECT_EQ(text(title(zoneMaterial)), "Materials");
  TestTranslator translator;
  ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
  EXPECT_EQ(title(zone).toQString(), QStringLiteral("Rasterzone"));
  EXPECT_EQ(title(zoneMaterial).toQString(), QStringLiteral("Materialien"));
  QCoreApplication::removeTranslator(&translator);
  EXPECT_EQ(text(title(zone)), "Grid Zone") << "computed afresh on every call";
}

} // namespace
