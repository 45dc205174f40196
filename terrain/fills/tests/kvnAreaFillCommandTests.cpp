// "AreaFill" through the console with scripted input and scripted catalog
// answers: the catalog for the first element, the object and key/value
// options of a scripted start, kept and reset values, cancel, multi insert,
// the panel and the material collector per drawing.
#include "kvnFillPagesFixture.h"

#include "kvnFillsCommands.h"
#include "kvnDbAssetsSpawner.h"
#include "kvnUndoneAndRedone.h"

#include "OdDbObjectIterator.h"

#include <QDir>
#include <QFile>

// Drives the command through scripted console lines. The command's values() outlive a run and are
// shared by the tests, so they are put back to their defaults before and after each one; the
// blocks "Oak" and "Birch" stand ready in the drawing.
class AreaFillCommandTest : public FillPagesTest
{
protected:
  void SetUp() override
  {
    FillPagesTest::SetUp();
    // Reset after the base set-up and before any script, or a test would start with the elements
    // and modes another one left.
    kvnAreaFillCommand::values() = kvnAreaFillCommandValues();
    addBlock("Oak");
    addBlock("Birch");
  }
  void TearDown() override
  {
    kvnAreaFillCommand::values() = kvnAreaFillCommandValues();
    FillPagesTest::TearDown();
  }
  kvnAreaFillCommand* command() { return moduleCommand<kvnAreaFillCommand>(); }
  std::vector<kvnDbAreaFillPtr> fills(OdDbDatabase* pDb = nullptr) { return fillsOf<kvnDbAreaFill>(pDb); }
  // The command with its object and options answers (and the catalog's line
  // when it opens), then one square outline per corner given.
  void run(const char* path, const char* options, std::initializer_list<double> corners, bool finish = false,
           bool catalogLine = false)
  {
    // The lines are consumed in order by the prompts, so each prompt needs its line even when the
    // answer is empty; one too few and a point would be taken as an option.
    QStringList script = {QStringLiteral("AreaFill"), QString::fromLatin1(path), QString::fromLatin1(options)};
    // An opened catalog uses up one more line, so the caller must say whether it will open.
    if (catalogLine)
      script << QString();
    // A corner of 20 gives "20,20", "30,20", "30,30" and "20,30"; the empty line after them ends
    // the outline.
    for (double at : corners)
    {
      const QString a = QString::number(at), b = QString::number(at + 10.0);
      script << a + ',' + a << b + ',' + a << b + ',' + b << a + ',' + b;
      script << QString();
    }
    // Without `finish` a cancel closes the script, which is what ends a multi-insert run after its
    // last outline.
    if (!finish)
      script << QStringLiteral("*Cancel*");
    m_console->runScript(script);
  }
  // Names in list order, one per item and not per placed copy.
  static QStringList names(const kvnDbAreaFillPtr& f)
  {
    FillItemList items;
    f->getItems(items);
    QStringList n;
    for (const FillItem& i : items)
      n << i.name.toQString();
    return n;
  }
};

TEST_F(AreaFillCommandTest, TheFirstRunAsksTheCatalogOnceAndFillsTheOutline)
{
  // The catalog's scripted answer; m_setob also counts the runs and keeps the argument it was
  // given.
  m_setob.answer = libraryItem("Oak");
  run("", "", {0.0}, true, true);
  EXPECT_EQ(m_setob.runs, 1);
  // Quotes are dropped before comparing, so the check holds however the argument was quoted.
  EXPECT_EQ(m_setob.argument.remove(QLatin1Char('"')), QStringLiteral("Objects/"));
  const auto made = fills();
  ASSERT_EQ(made.size(), 1u) << m_console->history().join('\n').toStdString();
  EXPECT_EQ(names(made[0]), QStringList({"Oak"}));
  EXPECT_FALSE(made[0]->placements().empty());
  AreaFillParameters p;
  made[0]->getParameters(p);
  // No option was typed, so these are the run's own defaults: a spacing of 5 and 90 percent
  // covered.
  EXPECT_EQ(p.RowDistance, 5.0);
  EXPECT_EQ(p.CoveredPartPercent, 90.0);
  EXPECT_TRUE(command()->materialManager());
  EXPECT_TRUE(made[0]->materialManager());
  // The list is kept: a second run asks nothing.
  run("", "", {20.0}, true);
  // The scripted answer is still set, so a catalog opened by mistake would raise the count to 2.
  EXPECT_EQ(m_setob.runs, 1);
  EXPECT_EQ(fills().size(), 2u);
}

// A script's object by name: one that finds nothing is refused by name and
// the command ends, the next lines taken neither as its options nor by the
// catalog; a point is no name, and after a name found it starts the outline.
TEST_F(AreaFillCommandTest, AScriptsObjectIsAskedByNameAndItsPointsGoToTheOutline)
{
  // The empty last string ends the outline; the same lines follow the command in all three cases.
  const QStringList square = {QStringLiteral("0,0"), QStringLiteral("10,0"), QStringLiteral("10,10"),
                              QStringLiteral("0,10"), QString()};
  // The library file of the drawing's xBlock "Oak".
  QDir().mkpath(m_library.folder.path() + "/Objects/Plants");
  // The file is left empty: the block "Oak" is in the drawing since SetUp, and the path just has
  // to exist in the library.
  QFile file(m_library.folder.path() + "/" + libraryItem("Oak"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  struct Case
  {
    const char* name;  // the line after the command; null: none
    const char* said;
    bool made;
  };
  for (const Case& c : {Case{"Rose", "AreaFill: there is no object \"Rose\"", false},
                        Case{nullptr, "AreaFill: no object to place", false},
                        Case{"Objects/Plants/Oak.kvnObj", nullptr, true}})
  {
    SCOPED_TRACE(c.name ? c.name : "no name");
    // Emptied for each case, or an element kept from an earlier run could fill the outline without
    // any name being found.
    kvnAreaFillCommand::values().elements.clear();
    m_console->clearHistory();
    m_setob.runs = 0;
    // The cases share one drawing, so a fill is recognised by the growth of the count.
    const size_t before = fills().size();
    QStringList script = {QStringLiteral("AreaFill")};
    if (c.name)
      script << QString::fromLatin1(c.name);
    // With no name the script goes straight from "AreaFill" to "0,0", so the first point stands
    // where the name is expected.
    m_console->runScript(script + square);
    const QString history = m_console->history().join('\n');
    if (c.said)
    {
      EXPECT_TRUE(historyHas(QString::fromLatin1(c.said))) << history.toStdString();
    }
    // None of the cases gets to the options prompt, not even the one that succeeds: after a name
    // is found, the next line is already a point.
    EXPECT_FALSE(history.contains(QStringLiteral("AdditionalParams:"))) << history.toStdString();
    EXPECT_EQ(m_setob.runs, 0);
    ASSERT_EQ(fills().size(), before + (c.made ? 1 : 0)) << history.toStdString();
    if (c.made)
    {
      EXPECT_EQ(names(fills().back()), QStringList({"Oak"}));
      // The closed outline through the four points, the first one included.
      const OdGePoint3dArray outline = fills().back()->getPassingPoints();
      ASSERT_GE(outline.size(), 4u) << history.toStdString();
      // Finding the origin at index 0 shows that the first point was not swallowed by another
      // prompt; index 2 shows that the order was kept.
      EXPECT_TRUE(outline[0].isEqualTo(OdGePoint3d(0, 0, 0))) << history.toStdString();
      EXPECT_TRUE(outline[2].isEqualTo(OdGePoint3d(10, 10, 0))) << history.toStdString();
    }
  }
}

TEST_F(AreaFillCommandTest, ObjectsNoneInAnyCaseEmptiesTheListWithoutTheCatalog)
{
  // The last spelling carries a further path part, so the match covers what lies below the folder
  // as well as its letter case.
  for (const char* path : {"Objects/None", "objects/none", "OBJECTS/NONE/x"})
  {
    SCOPED_TRACE(path);
    // Starts with an element in the list, so an empty list afterwards is the path's doing.
    kvnAreaFillCommand::values().elements = {item("Oak")};
    const size_t before = fills().size();
    run(path, "", {0.0}, true);
    EXPECT_EQ(m_setob.runs, 0);
    EXPECT_TRUE(kvnAreaFillCommand::values().elements.empty());
    // The fill is still made, only without items.
    ASSERT_EQ(fills().size(), before + 1);
    EXPECT_TRUE(names(fills().back()).isEmpty());
  }
}

TEST_F(AreaFillCommandTest, KeyValueOptionsApplyInKeyOrderWithTheirPathsChecked)
{
  // Options are key=value pairs parted by semicolons. The digit in front of AddElement does not
  // hide the key: Birch arrives as the fill's item.
  run("", "RowDistance=2;1AddElement=Objects/Plants/Birch.kvnObj;PositionType=Triangle", {0.0}, true);
  EXPECT_EQ(m_setob.runs, 0) << "an element came with the options";
  auto made = fills();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(names(made[0]), QStringList({"Birch"}));
  AreaFillParameters p;
  made[0]->getParameters(p);
  EXPECT_EQ(p.RowDistance, 2.0);
  // The word "Triangle" is stored as position type 1.
  EXPECT_EQ(p.PositionType, 1);

  // A path out of the library adds nothing and says so; the catalog then opens.
  kvnAreaFillCommand::values().elements.clear();
  // Cleared so that the message looked for below must come from this second run.
  m_console->clearHistory();
  // An empty answer makes the catalog choose nothing, so the list can end up empty after both the
  // refused path and the catalog.
  m_setob.answer.clear();
  run("", "AddElement=../../etc/Oak.kvnObj", {20.0}, true, true);
  EXPECT_TRUE(historyHas(QStringLiteral("is not inside the content library")));
  EXPECT_EQ(m_setob.runs, 1);
  EXPECT_TRUE(kvnAreaFillCommand::values().elements.empty());
}

TEST_F(AreaFillCommandTest, EachRunResetsTheDistancesInTheDrawingsUnitAndKeepsTheRest)
{
  // A reference to the command's own values: what is set here is what the next run starts from,
  // and what the run changes can be read back through it.
  kvnAreaFillCommandValues& v = kvnAreaFillCommand::values();
  v.elements = {item("Oak")};
  // The numbers and flags set here differ from what a reset gives, so kept and reset values can be
  // told apart afterwards.
  v.positionType = 2;
  v.rowDistance = v.elementsDistance = 1.0;
  v.rowAngle = 1.0;
  v.voidBorder = 3.0;
  v.coveredPercent = 10.0;
  v.applyMaterial = true;
  v.applySpawner = true;
  // The default distance is 5 metres, so a drawing in millimetres must get 5000.
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  run("", "", {0.0}, true);
  const auto made = fills();
  ASSERT_EQ(made.size(), 1u);
  AreaFillParameters p;
  made[0]->getParameters(p);
  EXPECT_NEAR(p.RowDistance, 5000.0, 1e-9);
  EXPECT_NEAR(p.ElementsDistance, 5000.0, 1e-9);
  EXPECT_EQ(p.RowAngle, 0.0);
  EXPECT_EQ(p.VoidBorder, 0.0);
  // Distances, angle, border, percentage and the material flag go back to their defaults; position
  // type, spawner flag and elements stay.
  EXPECT_EQ(p.CoveredPartPercent, 90.0);
  EXPECT_EQ(p.PositionType, 2);
  EXPECT_FALSE(made[0]->applyMaterial());
  EXPECT_TRUE(v.applySpawner);
  EXPECT_EQ(names(made[0]), QStringList({"Oak"}));
}

TEST_F(AreaFillCommandTest, ACancelDropsThePendingFillAndMultiInsertGoesOn)
{
  kvnAreaFillCommand::values().elements = {item("Oak")};
  // The cancel comes after a single point, while the fill is still pending.
  m_console->runScript({QStringLiteral("AreaFill"), QString(), QString(), QStringLiteral("0,0"),
                        QStringLiteral("*Cancel*")});
  EXPECT_TRUE(fills().empty());
  // The command must let go of the drawing too, not just of the fill.
  EXPECT_TRUE(command()->getDatabase().isNull());

  // In this mode the command goes straight on to another outline, so run() ends it with its
  // cancel; the two finished fills must survive that cancel.
  kvnAreaFillCommand::values().insertMode = kvnOdDbSplineStaticEx::InsertMulti;
  run("", "", {0.0, 20.0});
  const auto made = fills();
  ASSERT_EQ(made.size(), 2u);
  // The second fill must take over layer, colour and items, as its outline comes with no prompts
  // of its own.
  EXPECT_EQ(made[0]->layerId(), made[1]->layerId());
  EXPECT_EQ(made[0]->color(), made[1]->color());
  EXPECT_EQ(names(made[1]), QStringList({"Oak"}));
}

TEST_F(AreaFillCommandTest, ThePanelShowsItsRowsAndTakesItsEditsWhileTheCommandRuns)
{
  kvnAreaFillCommand* c = command();
  ASSERT_NE(c, nullptr);
  OdPropSource::Action_t action = OdPropSource::Action_t(5);
  OdString xml;
  // Without a run under way edits are refused and there is no XML to show.
  EXPECT_FALSE(c->setPropertyValue(OD_T("AreaFill_Parameters/AFL_RowDistance"), OD_T("2"), action));
  EXPECT_FALSE(c->getPropertyValuesXml(xml)) << "no run, no panel";

  QString before, after;
  m_setob.answer = libraryItem("Oak");
  // Runs while the catalog is open, the point at which the command is active and its panel can be
  // read and edited. It notes the XML before and after the edits for the checks further down.
  m_setob.during = [&] {
    // "Ghost" has no block in the drawing, which gives the panel an item without a picture.
    kvnAreaFillCommand::values().elements = {item("Oak"), item("Ghost"), item("Birch")};
    OdString text;
    c->getPropertyValuesXml(text);
    before = text.toQString();
    // The edits run in order and the indexes follow the list as it stands: Birch is turned right
    // at index 2, then Ghost is removed from index 1, which moves Birch down to 1. Index 5 lies
    // past the three items and is refused.
    expectPanelEdits(c, {
                          {"AreaFill_Parameters/AFL_RowDistance", "2.5", true, 5},
                          {"AreaFill_Parameters/AFL_RowDistance", "wide", false, 5},
                          {"AreaFill_Parameters/AFL_PositionType", "Random", true, 5},
                          {"XElements/2/AFL_OrientType", "Right", true, 5},
                          {"XElements/5/AFL_RemoveElement", "true", false, 5},
                          {"XElements/1/AFL_RemoveElement", "true", true, 12},
                          {"AreaFill_Parameters/AFL_Apply_Material", "TRUE", true, 12},
                          {"AreaFill_Parameters/AFL_Spawner", "true", true, 12},
                          {"AFL_SpawnerProperties/SpawnedObjects/x", "1", false, 5},
                        });
    OdString again;
    c->getPropertyValuesXml(again);
    after = again.toQString();
    m_setob.during = nullptr;
  };
  // The catalog opens from the panel's Add Element: the run is under way there.
  m_console->runScript({QStringLiteral("AreaFill"), QString(), QString(), QString(), QStringLiteral("*Cancel*")});
  c = command();
  // Proves that the callback ran; otherwise the checks on both texts would be looking at nothing.
  ASSERT_FALSE(before.isEmpty());
  // Material and spawner sections start hidden and show once the edits have switched on their two
  // flags.
  EXPECT_EQ(element(before, QStringLiteral("Entity"), QStringLiteral("Material")).value("Hidden"),
            QStringLiteral("true"));
  EXPECT_EQ(element(before, QStringLiteral("Entity"), QStringLiteral("AFL_SpawnerProperties")).value("Hidden"),
            QStringLiteral("true"));
  EXPECT_EQ(namesUnder(before, QStringLiteral("Entity/XElements/0")),
            QStringList({"AFL_ElemImage", "AFL_RemoveElement", "AFL_AbsAngle", "AFL_OrientType"}));
  const auto image = element(before, QStringLiteral("Entity/XElements/1"), QStringLiteral("AFL_ElemImage"));
  EXPECT_EQ(image.value("Value"), QString()) << "no xBlock of the name in the drawing";
  EXPECT_EQ(image.value("ImageHeight"), QStringLiteral("72"));
  EXPECT_EQ(element(after, QStringLiteral("Entity"), QStringLiteral("Material")).value("Hidden"),
            QStringLiteral("false"));
  EXPECT_EQ(element(after, QStringLiteral("Entity"), QStringLiteral("AFL_SpawnerProperties")).value("Hidden"),
            QStringLiteral("false"));
  EXPECT_EQ(element(after, QStringLiteral("Entity/AreaFill_Parameters"), QStringLiteral("AFL_PositionType"))
              .value("Value"),
            QStringLiteral("Random"));
  const FillItemList& kept = kvnAreaFillCommand::values().elements;
  // Three items less Ghost, plus the Oak that the catalog adds when it closes.
  ASSERT_EQ(kept.size(), 3u) << "the catalog's choice comes after the edits";
  EXPECT_EQ(kept[1].name, OdString(OD_T("Birch")));
  EXPECT_EQ(kept[1].orientation, kOrientRight);
  EXPECT_EQ(kept[2].name, OdString(OD_T("Oak")));

  OdStringArray values, icons;
  // The list of choices is still answered after the run was cancelled, unlike the edits refused
  // before it.
  EXPECT_TRUE(c->getPropertyPossibleValues(OD_T("XElements/0/AFL_OrientType"), values, icons));
  EXPECT_EQ(values.size(), 5u);
}

TEST_F(AreaFillCommandTest, ASecondDrawingGetsItsOwnMaterialCollector)
{
  kvnAreaFillCommand::values().elements = {item("Oak")};
  run("", "", {0.0}, true);
  kvnAreaFillCommand* c = command();
  const auto first = c->materialCollector();
  ASSERT_TRUE(first);
  EXPECT_EQ(c->materialCollectorDatabase(), m_pDb.get());
  run("", "", {20.0}, true);
  // Another run in the same drawing must reuse the collector.
  EXPECT_EQ(c->materialCollector(), first);
  OdDbDatabasePtr other = newDrawing();
  kvnAreaFillCommand::values().elements.clear();
  // The new drawing has had no blocks added, so the run takes "Objects/None" and makes a fill
  // without items.
  run("Objects/None", "", {0.0}, true);
  EXPECT_NE(c->materialCollector(), first);
  // The collector is tied to a drawing, so the command must drop the first one when the drawing
  // changes.
  EXPECT_EQ(c->materialCollectorDatabase(), other.get());
  EXPECT_EQ(fills(other).size(), 1u);
}

// The run's pending spawner: with "Apply Spawner" off it goes, a cancelled
// run leaves none, and with it on the first fill takes it while each further
// fill of a multi-insert run gets one of its own.
TEST_F(AreaFillCommandTest, ThePendingSpawnerGoesToTheFirstFillAndFurtherFillsGetTheirOwn)
{
  // Counts the spawners in the model space, so one left over without a fill shows up as well.
  const auto spawners = [this]() {
    int count = 0;
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (!kvnDbAssetsSpawner::cast(it->objectId().safeOpenObject().get()).isNull())
        ++count;
    return count;
  };
  kvnAreaFillCommand::values().elements = {item("Oak")};
  run("", "", {0.0}, true);
  EXPECT_EQ(spawners(), 0);
  ASSERT_EQ(fills().size(), 1u);
  // The flag is off after SetUp's reset, so the finished fill refers to no spawner.
  EXPECT_TRUE(fills()[0]->assetsSpawnerId().isNull());
  m_console->runScript({QStringLiteral("AreaFill"), QString(), QString(), QStringLiteral("*Cancel*")});
  EXPECT_EQ(spawners(), 0) << "a cancelled run leaves no spawner";

  kvnAreaFillCommand::values().insertMode = kvnOdDbSplineStaticEx::InsertMulti;
  // Two outlines, then run()'s cancel, which must not leave a third spawner for the outline that
  // was never drawn.
  run("", "Spawner=true", {20.0, 40.0});
  const auto made = fills();
  // One fill from the first run and two from this one; the loop below starts at 1 because the
  // first has no spawner.
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(spawners(), 2);
  EXPECT_NE(made[1]->assetsSpawnerId(), made[2]->assetsSpawnerId());
  for (size_t i = 1; i < made.size(); ++i)
  {
    kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::cast(made[i]->assetsSpawnerId().safeOpenObject().get());
    ASSERT_FALSE(spawner.isNull());
    // Each spawner lists its own fill and nothing else, so the link holds in both directions.
    EXPECT_EQ(spawner->associatedEntities(), QVector<OdDbObjectId>{made[i]->objectId()});
  }
}

// An area fill typed on a built terrain, with the copies it lays out, is
// taken back whole by "u" and brought back exactly by "redo".
TEST_F(AreaFillCommandTest, AFillWithItsCopiesIsUndoneAndRedoneExactly)
{
  // The border runs from -10 to 40 and ends on its first corner; the fill's square from 0 to 10
  // lies well inside it.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("border_create"), QStringLiteral("-10,-10"),
                                    QStringLiteral("40,-10"), QStringLiteral("40,40"), QStringLiteral("-10,40"),
                                    QStringLiteral("-10,-10")}));
  kvnAreaFillCommand::values().elements = {item("Oak")};
  // Taken after the terrain is built, so the undo is expected to stop there and leave the terrain
  // standing.
  const kvn::testing::DrawnSite before = kvn::testing::drawnSite(m_pDb);
  run("", "", {0.0}, true);
  const auto made = fills();
  ASSERT_EQ(made.size(), 1u) << m_console->history().join('\n').toStdString();
  EXPECT_GE(made[0]->placements().size(), 4u);
  kvn::testing::expectUndoneAndRedone(m_console, m_pDb, before, kvn::testing::drawnSite(m_pDb));
  // The check above ends with the redo, so the fill is in the drawing again.
  ASSERT_EQ(fills().size(), 1u);
  EXPECT_EQ(fills()[0]->placements().size(), made[0]->placements().size());
}
