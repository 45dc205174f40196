/*
 * Runs the waterfall command from console scripts and compares the entities left in the drawing
 * with the application settings. Values put into the settings before a run stand for what an
 * earlier session stored, and the script supplies the points. One test skips the console and calls
 * the load and save of waterfallParams directly. Settings must be in place before the script or
 * the load, since both start from them.
 */
#include "kvnDbWaterFall.h"
#include "kvnOCMaterialManager.h"
#include "kvnSiteObjectTestFixture.h"
#include "kvnSiteObjectsCommands.h"

namespace {

// Asks the curve for its end through the parameter, so the tests check the geometry the entity
// reports and not the points that were typed.
OdGePoint3d pointOf(const kvnDbWaterFall* fall, bool first)
{
  double param = 0.0;
  first ? fall->getStartParam(param) : fall->getEndParam(param);
  OdGePoint3d p;
  fall->getPointAtParam(param, p);
  return p;
}

} // namespace

class WaterFallCommandTest : public SiteObjectCommandTest
{
protected:
  WaterFallCommandTest() : SiteObjectCommandTest("kvnDbWaterFall") {}
  kvnDbWaterFallCommand* command() const { return commandOf<kvnDbWaterFallCommand>(); }
};

// The panel's values live for the process; stored zeros stand for a first run.
TEST_F(WaterFallCommandTest, ARunMakesOneWaterfallWithTheLeastHeightAndRemembersIt)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // The zero height is below the least height and must come out as 0.1; the other three zeros must
  // come through unchanged.
  for (const char* key : {"Elevation", "Height", "HorizontalOffset", "Curvature"})
    settings().setValue(QStringLiteral("kvnDbWaterFall/") + QLatin1String(key), 0.0);
  ASSERT_NE(command(), nullptr);
  OdPropContext::Buffer buffer(new OdString);
  EXPECT_FALSE(command()->getPropertyValuesXml(*buffer)) << "no panel while the command is not running";
  // The two points differ in z, 3 and 7, so the checks below can tell which of them gave the
  // waterfall its height.
  m_console->runScript({QStringLiteral("waterfall"), QStringLiteral("2,2,3"), QStringLiteral("12,2,7")});
  const std::vector<kvnDbWaterFallPtr> falls = objectsIn<kvnDbWaterFall>(pDb);
  ASSERT_EQ(falls.size(), 1u);
  const waterfallParams p = falls[0]->getParams();
  EXPECT_DOUBLE_EQ(p.elevation, 0.0);
  EXPECT_DOUBLE_EQ(p.height, 0.1);
  EXPECT_DOUBLE_EQ(p.horizontalOffset, 0.0);
  EXPECT_DOUBLE_EQ(p.curvature, 0.0);
  // Without a terrain the first point keeps its height; the last takes it.
  EXPECT_TRUE(pointOf(falls[0], true).isEqualTo(OdGePoint3d(2, 2, 3)));
  EXPECT_TRUE(pointOf(falls[0], false).isEqualTo(OdGePoint3d(12, 2, 3)));
  EXPECT_GT(falls[0]->meshManager().getMeshCount(), 0);
  ASSERT_TRUE(falls[0]->materialManager());
  EXPECT_EQ(falls[0]->materialManager()->getCount(), 1);
  EXPECT_TRUE(falls[0]->rebuildsOnClose());
  // The raised height is what gets stored, not the zero the run started from.
  EXPECT_DOUBLE_EQ(settings().value(QStringLiteral("kvnDbWaterFall/Height")).toDouble(), 0.1);
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbWaterFall/DisplaysUnit")).toInt(), int(OdDb::kUnitsMeters));
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbWaterFall/InsertMode")).toInt(), 1);
  // The collector must be gone once the run is over.
  EXPECT_EQ(command()->materialCollector(), nullptr);
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(WaterFallCommandTest, OnTheTerrainTheElevationIsTheTerrainsHeightUnderTheFirstPoint)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // The terrain lies at 1.5, the stored elevation is 4 and the typed z is 9, so a wrong source of
  // height shows up as a different number.
  addBorder(pDb, square(30.0, 1.5), true);
  settings().setValue(QStringLiteral("kvnDbWaterFall/Elevation"), 4.0);
  settings().setValue(QStringLiteral("kvnDbWaterFall/Height"), 2.0);
  settings().setValue(QStringLiteral("kvnDbWaterFall/HorizontalOffset"), 1.0);
  // The stored unit equals the drawing's, so no conversion blurs the numbers below.
  settings().setValue(QStringLiteral("kvnDbWaterFall/DisplaysUnit"), int(OdDb::kUnitsMeters));
  // Beside the terrain the panel's elevation stays and the points take it.
  m_console->runScript({QStringLiteral("waterfall"), QStringLiteral("40,40,9"), QStringLiteral("50,40")});
  // This start lies on the terrain: the typed heights 9 and 0 both give way to 1.5.
  m_console->runScript({QStringLiteral("waterfall"), QStringLiteral("2,2,9"), QStringLiteral("12,2,0")});
  const std::vector<kvnDbWaterFallPtr> falls = objectsIn<kvnDbWaterFall>(pDb);
  ASSERT_EQ(falls.size(), 2u);
  EXPECT_DOUBLE_EQ(falls[0]->getParams().elevation, 4.0);
  EXPECT_NEAR(pointOf(falls[0], false).z, 4.0, 1e-9);
  EXPECT_NEAR(falls[1]->getParams().elevation, 1.5, 1e-9);
  EXPECT_NEAR(pointOf(falls[1], true).z, 1.5, 1e-9);
  EXPECT_NEAR(pointOf(falls[1], false).z, 1.5, 1e-9);
  // The terrain's height has also replaced the stored 4, so a later run starts from 1.5.
  EXPECT_NEAR(settings().value(QStringLiteral("kvnDbWaterFall/Elevation")).toDouble(), 1.5, 1e-9);
}

// Lengths saved in a metre drawing are millimetres times a thousand in a millimetre one.
TEST_F(WaterFallCommandTest, StoredValuesAreConvertedFromTheUnitTheyWereSavedIn)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  settings().setValue(QStringLiteral("kvnDbWaterFall/Elevation"), 0.5);
  // 0.05 m is 50 mm, under the least height of 0.1 m, so the load must give 100 in this drawing.
  settings().setValue(QStringLiteral("kvnDbWaterFall/Height"), 0.05);
  settings().setValue(QStringLiteral("kvnDbWaterFall/HorizontalOffset"), 1.0);
  // The curvature is not a length and must stay 30 whatever the units are.
  settings().setValue(QStringLiteral("kvnDbWaterFall/Curvature"), 30.0);
  settings().setValue(QStringLiteral("kvnDbWaterFall/DisplaysUnit"), int(OdDb::kUnitsMeters));
  waterfallParams p;
  p.loadFromIni(pDb);
  EXPECT_DOUBLE_EQ(p.elevation, 500.0);
  EXPECT_DOUBLE_EQ(p.height, 100.0) << "raised to 0.1 m";
  EXPECT_DOUBLE_EQ(p.horizontalOffset, 1000.0);
  EXPECT_DOUBLE_EQ(p.curvature, 30.0);
  // The save must store the unit along with the values. If metres stayed on record, the second
  // load would scale the elevation again, from 500 to 500000.
  p.saveToIni(pDb);
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbWaterFall/DisplaysUnit")).toInt(), int(OdDb::kUnitsMillimeters));
  waterfallParams again;
  again.loadFromIni(pDb);
  EXPECT_EQ(again, p);
}

TEST_F(WaterFallCommandTest, MultiInsertGoesOnUntilACancelWhichLeavesNothingPending)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // The script ends after the first point, so the run must leave no waterfall and store no height.
  m_console->runScript({QStringLiteral("waterfall"), QStringLiteral("0,0")});
  EXPECT_TRUE(objectsIn<kvnDbWaterFall>(pDb).empty());
  EXPECT_FALSE(settings().contains(QStringLiteral("kvnDbWaterFall/Height")));
  EXPECT_TRUE(m_console->isIdle());

  settings().setValue(QStringLiteral("kvnDbWaterFall/InsertMode"), 2);
  // Five points in multi-insert mode make two waterfalls from the first two pairs; the fifth point
  // opens a third, which must vanish with the cancel.
  m_console->runScript({QStringLiteral("waterfall"), QStringLiteral("0,0"), QStringLiteral("10,0"),
                        QStringLiteral("0,5"), QStringLiteral("10,5"), QStringLiteral("0,9")});
  const std::vector<kvnDbWaterFallPtr> falls = objectsIn<kvnDbWaterFall>(pDb);
  ASSERT_EQ(falls.size(), 2u);
  EXPECT_TRUE(pointOf(falls[1], true).isEqualTo(OdGePoint3d(0, 5, 0)));
  EXPECT_EQ(falls[1]->layerId(), falls[0]->layerId());
  EXPECT_EQ(falls[1]->color(), falls[0]->color());
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbWaterFall/InsertMode")).toInt(), 2);
  EXPECT_EQ(command()->materialCollector(), nullptr);
  EXPECT_TRUE(m_console->isIdle());
}
