// "Patio" and "Stair" typed at the console as a user types them.
#include "kvnPatioTestFixture.h"

#include "kvnOCTools.h"
#include "kvnPatiosCommands.h"

#include "IkvnAppSettings.h"
#include "OdDbObjectIterator.h"

#include <QSettings>

namespace {

// Feeds the Patio and Stair commands scripts of console lines, then checks the entity left in
// model space, the console history and the stored settings. A command takes its options from the
// application settings and writes them back when it ends, also after a cancel. Those settings and
// the static options of the command classes outlive a single test, so SetUp clears both before
// each one. Two tests leave the console out and call the command's panel or the point interface
// directly.
QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }

} // namespace

class PatiosCommandsTest : public PatioTest
{
protected:
  // Removing the group name drops the keys below it too. The static options are replaced as well,
  // since otherwise values from an earlier test would remain in memory.
  void SetUp() override
  {
    PatioTest::SetUp();
    settings().remove(QStringLiteral("kvnDbPatio"));
    settings().remove(QStringLiteral("kvnDbStair"));
    kvnPatioCommand::options() = kvnPatioCommandOptions();
    kvnStairCommand::options() = kvnStairCommandOptions();
  }
  QString transcript() const { return m_console->history().join(QLatin1Char('\n')); }

  // The one entity of its class the commands left in the drawing, open for read.
  template <class Entity>
  void onlyOne(OdDbDatabase* pDb, OdSmartPtr<Entity>& entity)
  {
    // ASSERT leaves only the function it stands in and needs a void one, so the entity is handed
    // back through the reference. Callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as
    // well.
    const std::vector<OdDbObjectId> ids = modelSpaceIdsOf<Entity>(pDb);
    ASSERT_EQ(ids.size(), 1u) << transcript().toStdString();
    entity = Entity::cast(ids[0].safeOpenObject());
  }
  // The fields follow the order of getParams: elevation, above ground, horizontal offset,
  // thickness, bottom thickness. The flag starts as true, so a false must have come from the
  // patio.
  struct Params
  {
    double e = 0.0, a = 0.0, h = 0.0, t = 0.0, b = 0.0;
    bool constrained = true;
  };
  // The one patio with its parameters.
  void onlyPatio(OdDbDatabase* pDb, kvnDbPatioPtr& patio, Params& p)
  {
    onlyOne(pDb, patio);
    // A failed count in onlyOne does not leave this function, and the pointer is then still null.
    if (!patio.isNull())
      patio->getParams(p.e, p.a, p.h, p.t, p.b, p.constrained);
  }
};

TEST_F(PatiosCommandsTest, APatioDrawnOnTheTerrainLiesClockwiseAtTheTerrainHeight)
{
  // The terrain has to be there before the command runs, because the elevation is read under the
  // first point picked.
  addBorder(m_pDb, square(40.0, 3.0), true);
  // Drawn counter-clockwise; without a view there is no owner to pick: a free patio.
  m_console->runScript(script({"Patio", "5,5", "15,5", "15,15", "5,15", ""}));
  kvnDbPatioPtr patio;
  ASSERT_NO_FATAL_FAILURE(onlyOne(m_pDb, patio));
  EXPECT_TRUE(kvnOCTools::isSplineClockWise(patio.get()));
  EXPECT_TRUE(patio->isClosed());
  EXPECT_NEAR(patio->getElevation(), 3.0, 1e-9) << "the first point's terrain height";
  EXPECT_TRUE(patio->isConstrained());
  EXPECT_FALSE(patio->getEntityOwner().isValid());
  EXPECT_GT(patio->meshes().getMeshCount(), 0) << "built when it was closed";
  // The outline runs from 5 to 15 both ways: 10 by 10 gives 100.
  EXPECT_NEAR(rowValue(patio->getBOMForRead(), "Surface"), 100.0, 1e-3);
  // The options went back to the settings with the drawing's unit.
  EXPECT_DOUBLE_EQ(settings().value(QStringLiteral("kvnDbPatio/Elevation")).toDouble(), 3.0);
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbPatio/DisplaysUnit")).toInt(), int(OdDb::kUnitsMeters));
  EXPECT_TRUE(settings().value(QStringLiteral("kvnDbPatio/Constrained")).toBool());
}

TEST_F(PatiosCommandsTest, ExitOrCancelLeavesNoPatioAndStillStoresTheOptions)
{
  struct Case
  {
    const char* name;
    QStringList lines;
  };
  const Case cases[] = {
    {"exit at the first point", script({"Patio", "Exit"})},
    {"the outline left open", script({"Patio", "5,5", "15,5"})},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the key found at the end was stored by this very run and not by
    // the one before.
    settings().remove(QStringLiteral("kvnDbPatio"));
    m_console->runScript(c.lines);
    EXPECT_TRUE(modelSpaceIdsOf<kvnDbPatio>(m_pDb).empty()) << transcript().toStdString();
    // The settings key is spelled Tickness; reading it under another spelling would find nothing.
    EXPECT_TRUE(settings().contains(QStringLiteral("kvnDbPatio/Tickness")));
  }
}

TEST_F(PatiosCommandsTest, OptionsStoredInMillimetresComeBackAsTheSameLengths)
{
  settings().setValue(QStringLiteral("kvnDbPatio/Tickness"), 80.0);
  settings().setValue(QStringLiteral("kvnDbPatio/BottomTickness"), 300.0);
  settings().setValue(QStringLiteral("kvnDbPatio/Elevation"), 1500.0);
  settings().setValue(QStringLiteral("kvnDbPatio/Constrained"), false);
  // Tells in which unit the lengths above were stored. In this metre drawing 1500 must come back
  // as 1.5, 80 as 0.08 and 300 as 0.3.
  settings().setValue(QStringLiteral("kvnDbPatio/DisplaysUnit"), int(OdDb::kUnitsMillimeters));
  // No terrain: the Elevation stays what the settings say.
  m_console->runScript(script({"Patio", "0,0", "0,4", "4,4", "4,0", ""}));
  kvnDbPatioPtr patio;
  Params p;
  ASSERT_NO_FATAL_FAILURE(onlyPatio(m_pDb, patio, p));
  EXPECT_NEAR(p.e, 1.5, 1e-9);
  EXPECT_NEAR(p.t, 0.08, 1e-9);
  EXPECT_NEAR(p.b, 0.3, 1e-9);
  EXPECT_FALSE(p.constrained);
  // The command stores the length again in the drawing's unit, so 0.08 has replaced the 80.
  EXPECT_NEAR(settings().value(QStringLiteral("kvnDbPatio/Tickness")).toDouble(), 0.08, 1e-12);
}

// The default patio drawn in a metre and in a millimetre drawing: the same
// slab, its bill of materials in the drawing's unit.
TEST_F(PatiosCommandsTest, TheDefaultPatioIsTheSameSlabInEveryUnit)
{
  const struct
  {
    OdDb::UnitsValue unit;
    double k; // drawing units per metre
  } cases[] = {{OdDb::kUnitsMeters, 1.0}, {OdDb::kUnitsMillimeters, 1000.0}, {OdDb::kUnitsCentimeters, 100.0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.k);
    settings().remove(QStringLiteral("kvnDbPatio"));
    // The options are static and would carry the lengths of the previous unit into this pass.
    kvnPatioCommand::options() = kvnPatioCommandOptions();
    OdDbDatabasePtr pDb = newDrawing();
    stampKvnDbVersion(pDb);
    pDb->setINSUNITS(c.unit);
    // The side is 4 metres in drawing units: 4, 4000 or 400.
    const QString s = QString::number(4 * c.k);
    m_console->runScript({QStringLiteral("Patio"), QStringLiteral("0,0"), s + QStringLiteral(",0"), s + QLatin1Char(',') + s,
                          QStringLiteral("0,") + s, QString()});
    kvnDbPatioPtr patio;
    Params p;
    ASSERT_NO_FATAL_FAILURE(onlyPatio(pDb, patio, p));
    const CBillOfMaterials& bom = patio->getBOMForRead();
    // Areas grow with the square of the unit, and the tolerance with them: in millimetres 16
    // square metres are 16000000, compared to within 1.
    EXPECT_NEAR(rowValue(bom, "Surface"), 16.0 * c.k * c.k, 1e-6 * c.k * c.k);
    // The perimeter of 16 times the default thickness of 0.05 gives 0.8 square metres.
    EXPECT_NEAR(rowValue(bom, "Lateral surface"), 0.8 * c.k * c.k, 1e-6 * c.k * c.k);
    EXPECT_NEAR(p.t, 0.05 * c.k, 1e-9 * c.k) << "the default thickness, 5 cm";
    EXPECT_NEAR(rowValue(bom, "Perimeter"), 16.0 * c.k, 1e-6 * c.k);
  }
}

TEST_F(PatiosCommandsTest, ThePanelIsRefusedWhileNoCommandRuns)
{
  // The command object is made on the stack and not started through the console, so there is no
  // running command for the panel to change. The keys carry the prefixes the commands are
  // registered with, PTP_ and STA_.
  OdStaticRxObject<kvnPatioCommand> patio;
  OdPropSource::Action_t action = OdPropSource::Action_t();
  EXPECT_FALSE(patio.setPropertyValue(OD_T("Patio_Parameters/PTP_Elevation"), OD_T("2"), action));
  OdStaticRxObject<kvnStairCommand> stair;
  EXPECT_FALSE(stair.setPropertyValue(OD_T("Stair_Parameters/STA_Height"), OD_T("2"), action));
  OdStringArray values, icons;
  EXPECT_FALSE(stair.getPropertyPossibleValues(OD_T("Stair_Parameters/STA_Height"), values, icons));
}

TEST_F(PatiosCommandsTest, AStairIsDrawnBuiltAndItsOptionsStored)
{
  // The blank line ahead of the points takes the command on to the outline; the last one ends it.
  m_console->runScript(script({"Stair", "", "0,0", "4,0", ""}));
  kvnDbStairPtr stair;
  ASSERT_NO_FATAL_FAILURE(onlyOne(m_pDb, stair));
  EXPECT_TRUE(stair->isBuilt());
  EXPECT_EQ(stair->meshes().getMeshCount(), 1);
  // With the settings and options cleared in SetUp, these are the command's own defaults.
  EXPECT_DOUBLE_EQ(stair->params().Height, 2.0);
  EXPECT_DOUBLE_EQ(stair->params().MaxRise, 0.18);
  EXPECT_FALSE(stair->getCutEntityObjectId().isValid());
  EXPECT_TRUE(historyHas(QStringLiteral("Stair time")));
  EXPECT_FALSE(historyHas(QStringLiteral("Select entity to attach"))) << "no pool argument: no pool prompt";
  EXPECT_DOUBLE_EQ(settings().value(QStringLiteral("kvnDbStair/Height")).toDouble(), 2.0);
}

TEST_F(PatiosCommandsTest, MultiInsertCarriesTheLayerAndACancelledPassLeavesNothing)
{
  // Set after SetUp has emptied the group, so the command finds this mode when it reads its
  // options.
  settings().setValue(QStringLiteral("kvnDbStair/InsertMode"), 2);
  // Three outlines are begun. The first two are ended by a blank line; the third has one point
  // when the script runs out, so two stairs must remain.
  m_console->runScript(script({"Stair", "", "0,0", "4,0", "", "0,5", "4,5", "", "0,10"}));
  const std::vector<OdDbObjectId> stairs = modelSpaceIdsOf<kvnDbStair>(m_pDb);
  ASSERT_EQ(stairs.size(), 2u) << transcript().toStdString();
  kvnDbStairPtr first = kvnDbStair::cast(stairs[0].safeOpenObject());
  kvnDbStairPtr second = kvnDbStair::cast(stairs[1].safeOpenObject());
  EXPECT_EQ(second->layerId(), first->layerId());
  EXPECT_EQ(second->color(), first->color());
}

TEST_F(PatiosCommandsTest, TheFirstPointOnTheTerrainSetsTheElevationOnce)
{
  // Unlike the terrain's height of 2, so that a value taken over from the terrain would show.
  double elevation = 7.0;
  // No terrain yet: nothing changes and the next point tries again.
  kvnFirstPointElevationInterface edit(m_pDb, &elevation);
  edit.newPoint(OdGePoint3d(5, 5, 0));
  EXPECT_DOUBLE_EQ(elevation, 7.0);
  EXPECT_TRUE(edit.firstPointPending());
  addBorder(m_pDb, square(20.0, 2.0), true);
  // Off the terrain: the value stays, but the first point has been taken.
  edit.newPoint(OdGePoint3d(50, 50, 0));
  EXPECT_DOUBLE_EQ(elevation, 7.0);
  EXPECT_FALSE(edit.firstPointPending());
  // This point is on the terrain at height 2, but the first point has been used up, so 7 stays.
  edit.newPoint(OdGePoint3d(5, 5, 0));
  EXPECT_DOUBLE_EQ(elevation, 7.0);
  // A new interface for the next outline takes the height under its first point.
  kvnStairSplineEditInterface stairEdit(m_pDb);
  stairEdit.newPoint(OdGePoint3d(5, 5, 0));
  // The stair's interface is given no variable; it writes to the command's static options.
  EXPECT_DOUBLE_EQ(kvnStairCommand::options().Elevation, 2.0);
}
