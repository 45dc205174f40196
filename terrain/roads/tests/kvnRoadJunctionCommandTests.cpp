// "RoadJunction" typed at the console as a user types it: one junction per
// picked point, junctions until cancel in multi insert, nothing left and
// nothing saved on cancel; its panel rebuilding the preview; the property
// pages of a placed junction.
#include "kvnBorderTestFixture.h"

#include "OdDbXmlPropRoadJunction.h"
#include "kvnDbRoad.h"
#include "kvnDbRoadJunction.h"
#include "kvnDbVersion.h"
#include "kvnOCMaterialManager.h"
#include "kvnRoadsCommands.h"
#include "kvnStepSource.h"

#include "IkvnAppSettings.h"
#include "OdStaticRxObject.h"
#include "OdDbObjectIterator.h"
#include "OdGeExtents3d.h"
#include "OdGiRecorder.h"
#include "../../builders/tests/kvnWrittenAndRead.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <set>
#include <vector>

namespace {

// Places junctions through the console or, where a test must act while the prompt is open, through
// a step source whose callbacks run inside the command. The insert mode is static and the last
// used parameters are kept in the settings, so both are put back around each test. Results are
// read from the junctions in model space and from the stored keys. The later tests go on from a
// placed junction to its property pages, to roads and terrain joined to it and to a saved file,
// and the last draws the preview with no command running.
class JunctionCommandTest : public BorderTest
{
protected:
  void SetUp() override
  {
    BorderTest::SetUp();
    kvnDbRoadJunctionCommand::insertMode() = kvnOdDbSplineStaticEx::InsertSingle;
    settings().remove(QStringLiteral("kvnDbRoadJunction"));
  }
  void TearDown() override
  {
    // Done before the base class takes its fixture down, while the settings service can still be
    // looked up.
    settings().remove(QStringLiteral("kvnDbRoadJunction"));
    BorderTest::TearDown();
  }

  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }

  kvnDbRoadJunctionCommand* command() { return moduleCommand<kvnDbRoadJunctionCommand>("RoadJunction"); }

  static std::vector<OdDbObjectId> junctionsIn(OdDbDatabase* pDb) { return modelSpaceIdsOf<kvnDbRoadJunction>(pDb); }

  // Runs the command against steps instead of typed text. command() is dereferenced here, so the
  // module's command has to exist.
  void run(OdStaticRxObject<kvnStepSource>& source, OdDbDatabase* pDb) { runCommandWith(*command(), source, pDb); }

  // Sets the units before anything is drawn; the distances the tests expect, such as the 7 from
  // centre to arm, are in metres.
  OdDbDatabasePtr metreDrawing()
  {
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    return pDb;
  }
};

} // namespace

TEST_F(JunctionCommandTest, SingleInsertPlacesOneJunctionAtThePickedPoint)
{
  OdDbDatabasePtr pDb = metreDrawing();
  // The point is the whole script: the junction type is not asked for but comes from the stored or
  // default parameters.
  m_console->runScript({QStringLiteral("RoadJunction"), QStringLiteral("20,30")});
  const std::vector<OdDbObjectId> made = junctionsIn(pDb);
  ASSERT_EQ(made.size(), 1u) << m_console->history().join("\n").toStdString();
  kvnDbRoadJunctionPtr j = kvnDbRoadJunction::cast(made[0].safeOpenObject());
  OdGePoint3d centre;
  j->getCenter(centre);
  EXPECT_TRUE(centre.isEqualTo(OdGePoint3d(20, 30, 0)));
  EXPECT_GT(j->getMeshManager().getMeshCount(), 0);
  // Join point 1 lies 7 up from the centre and 0.3 below it: 20,30,0 becomes 20,37,-0.3.
  EXPECT_TRUE(j->joinPoint(1).point.isEqualTo(OdGePoint3d(20, 37, -0.3)));
  ASSERT_TRUE(j->materialManager());
  EXPECT_EQ(j->materialManager()->getCount(), 7);
  // The record and the mode were saved with the picked centre.
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbRoadJunction/InsertMode")).toInt(), 1);
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbRoadJunction/JunctionType")).toInt(), 1);
  // The centre is stored as a list with x first. A missing key or an empty list would read as 0,
  // so 20 proves that it was written.
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbRoadJunction/JunctionCenter")).toList().value(0).toDouble(), 20.0);
  EXPECT_EQ(kvnDbRoadJunctionCommand::tracker().drawable(), nullptr) << "the run's drawable is let go";
}

TEST_F(JunctionCommandTest, MultiInsertUntilCancelAndCancelSavesNothing)
{
  OdDbDatabasePtr pDb = metreDrawing();
  // Cancelled at the first prompt: nothing placed, nothing saved.
  m_console->runScript({QStringLiteral("RoadJunction")});
  EXPECT_TRUE(junctionsIn(pDb).empty());
  EXPECT_FALSE(settings().contains(QStringLiteral("kvnDbRoadJunction/JunctionType")));

  // The stored values steer the next run: mode 2 is multi insert and type 2 is two sides. SetUp
  // left the static mode at single, so three junctions show that the settings were read.
  settings().setValue(QStringLiteral("kvnDbRoadJunction/InsertMode"), 2);
  settings().setValue(QStringLiteral("kvnDbRoadJunction/JunctionType"), 2);
  m_console->runScript({QStringLiteral("RoadJunction"), QStringLiteral("0,0"), QStringLiteral("50,0"),
                        QStringLiteral("100,0")});
  const std::vector<OdDbObjectId> made = junctionsIn(pDb);
  ASSERT_EQ(made.size(), 3u) << m_console->history().join("\n").toStdString();
  for (const OdDbObjectId& id : made)
  {
    kvnDbRoadJunctionPtr j = kvnDbRoadJunction::cast(id.safeOpenObject());
    EXPECT_EQ(j->params().JunctionType, JUNCTION_TWO_SIDES);
    EXPECT_TRUE(j->joinPoint(4).valid);
  }
  // The list holds the centre of the last junction placed, 100,0, although the run itself ended
  // with a cancel.
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbRoadJunction/JunctionCenter")).toList().value(0).toDouble(), 100.0);
}

TEST_F(JunctionCommandTest, ThePanelRebuildsThePreviewAndTheTrackerIgnoresSmallMoves)
{
  OdDbDatabasePtr pDb = metreDrawing();
  kvnDbRoadJunctionCommand* cmd = command();
  ASSERT_NE(cmd, nullptr);
  OdPropSource::Action_t action = 0;
  EXPECT_FALSE(cmd->setPropertyValue(OD_T("RoadJunction_Parameters/JunctionType"), OD_T("Two Sides"), action))
    << "no drawing outside a run";
  OdStringArray values, icons;
  // The choices can be listed outside a run, while setting a value is refused there.
  ASSERT_TRUE(cmd->getPropertyPossibleValues(OD_T("RoadJunction_Parameters/JunctionMode"), values, icons));
  EXPECT_EQ(values[0], OdString(OD_T("Road")));

  // At the prompt: panel edits, then cursor moves, then the pick.
  OdStaticRxObject<kvnStepSource> source;
  // Filled in by the step and checked after the run. The drawable must not be used once the run is
  // over, as the tracker lets it go, so what is needed from it is copied into the other two.
  RoadJunctionDrawable* drawable = nullptr;
  int buildsAfterEdit = 0;
  bool secondBranch = false;
  // The step is called while the command waits for its point, and the event it returns is the
  // answer to that prompt.
  source.steps.push_back([&]() {
    RoadJunctionTracker& tracker = kvnDbRoadJunctionCommand::tracker();
    drawable = tracker.drawable();
    EXPECT_NE(drawable, nullptr);
    // ASSERT cannot be used in a lambda that returns a value. Without a drawable the step cancels,
    // which ends the run instead of going on with a null pointer.
    if (!drawable)
      return OdEdInputEvent::makeCancel();
    EXPECT_TRUE(drawable->isReady());
    EXPECT_EQ(drawable->builds(), 1);
    OdString xml;
    EXPECT_TRUE(cmd->getPropertyValuesXml(xml));
    EXPECT_TRUE(xml.toQString().contains(QStringLiteral("RoadJunction_Parameters")));
    EXPECT_TRUE(xml.toQString().contains(QStringLiteral("expandable=\"true\"")));
    // The stored type was removed in SetUp, so the preview starts one-sided and the panel leaves
    // out the engagement radii.
    EXPECT_FALSE(xml.toQString().contains(QStringLiteral("EngagementRadiusLeft")));
    OdPropSource::Action_t a = 0;
    EXPECT_TRUE(cmd->setPropertyValue(OD_T("RoadJunction_Parameters/JunctionType"), OD_T("Two Sides"), a));
    EXPECT_EQ(a, OdPropSource::Action_t(12));
    EXPECT_FALSE(cmd->setPropertyValue(OD_T("RoadJunction_Parameters/Nothing"), OD_T("1"), a));
    // Read after both edits. The refused one must not build: the first build plus the accepted
    // change of type makes 2.
    buildsAfterEdit = drawable->builds();
    secondBranch = drawable->junction()->joinPoint(4).valid;
    // The preview follows the cursor, ignoring moves of 0.01 or less, and never rebuilds on a move.
    tracker.setValue(OdGePoint3d(5, 5, 0));
    EXPECT_TRUE(drawable->position().isEqualTo(OdGePoint3d(5, 5, 0)));
    // A move of 0.005 is below the limit, so the position stays at 5,5 and does not creep to
    // 5.005.
    tracker.setValue(OdGePoint3d(5.005, 5, 0));
    EXPECT_TRUE(drawable->position().isEqualTo(OdGePoint3d(5, 5, 0)));
    // A move of 1 from the last accepted position is well over the limit and is taken.
    tracker.setValue(OdGePoint3d(6, 5, 0));
    EXPECT_TRUE(drawable->position().isEqualTo(OdGePoint3d(6, 5, 0)));
    EXPECT_EQ(drawable->builds(), buildsAfterEdit);
    return OdEdInputEvent::makePick(OdGePoint3d(6, 5, 0));
  });
  run(source, pDb);
  EXPECT_EQ(buildsAfterEdit, 2);
  EXPECT_TRUE(secondBranch) << "the preview has the second branch";
  const std::vector<OdDbObjectId> made = junctionsIn(pDb);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(kvnDbRoadJunction::cast(made[0].safeOpenObject())->params().JunctionType, JUNCTION_TWO_SIDES);
  // The type chosen in the panel during the run is what gets stored, so the next run would start
  // with two sides.
  EXPECT_EQ(settings().value(QStringLiteral("kvnDbRoadJunction/JunctionType")).toInt(), 2);
}

TEST_F(JunctionCommandTest, ASecondDrawingGetsItsOwnCollector)
{
  OdDbDatabasePtr first = metreDrawing();
  m_console->runScript({QStringLiteral("RoadJunction"), QStringLiteral("0,0")});
  kvnDbRoadJunctionCommand* cmd = command();
  // The pointer is held for the whole test, so the collector of the second drawing cannot reuse
  // its address and pass for the same one.
  const std::shared_ptr<kvnMaterialUICollector> collector = cmd->materialCollector();
  ASSERT_TRUE(collector);
  m_console->runScript({QStringLiteral("RoadJunction"), QStringLiteral("30,0")});
  EXPECT_EQ(cmd->materialCollector(), collector) << "kept in the same drawing";
  OdDbDatabasePtr second = metreDrawing();
  m_console->runScript({QStringLiteral("RoadJunction"), QStringLiteral("0,0")});
  EXPECT_NE(cmd->materialCollector(), collector);
  EXPECT_EQ(cmd->materialCollectorDatabase(), second.get());
}

TEST_F(JunctionCommandTest, ThePagesOfAPlacedJunction)
{
  OdDbDatabasePtr pDb = metreDrawing();
  m_console->runScript({QStringLiteral("RoadJunction"), QStringLiteral("0,0")});
  const std::vector<OdDbObjectId> made = junctionsIn(pDb);
  ASSERT_EQ(made.size(), 1u);
  OdPropBasePtr page = OdDbXmlPropRoadJunction::createObject();
  page->setObjectStub(made[0]);
  OdString xml;
  ASSERT_TRUE(page->getPropertyValuesXml(xml));
  EXPECT_TRUE(xml.toQString().contains(QStringLiteral("Road Junction Params")));
  EXPECT_FALSE(xml.toQString().contains(QStringLiteral("EngagementRadiusLeft")));
  OdPropSource::Action_t action = 0;
  // Read through a temporary that is let go at the end of the line, so the junction is not held
  // open when the page changes it below.
  const OdUInt32 before = kvnDbRoadJunction::cast(made[0].safeOpenObject())->buildVersion();
  EXPECT_TRUE(page->setPropertyValue(OD_T("RoadJunctionParams/JunctionType"), OD_T("Two Sides"), action));
  {
    // The braces close the junction again before the page reads it for its new values.
    kvnDbRoadJunctionPtr j = kvnDbRoadJunction::cast(made[0].safeOpenObject());
    EXPECT_EQ(j->params().JunctionType, JUNCTION_TWO_SIDES);
    EXPECT_TRUE(j->joinPoint(4).valid);
    // One edit on the page makes exactly one build, not one for each parameter touched.
    EXPECT_EQ(j->buildVersion(), before + 1);
  }
  ASSERT_TRUE(page->getPropertyValuesXml(xml));
  // The radii are listed only for a two-sided junction, so they appear after the change of type
  // and were absent before it.
  EXPECT_TRUE(xml.toQString().contains(QStringLiteral("EngagementRadiusLeft")));
  // Text that is not a number is refused for a width.
  EXPECT_FALSE(page->setPropertyValue(OD_T("RoadJunctionParams/roadWayWidth"), OD_T("wide"), action));
  OdStringArray values, icons;
  ASSERT_TRUE(page->getPropertyPossibleValues(OD_T("RoadJunctionParams/JunctionType"), values, icons));
  EXPECT_EQ(values.size(), 3u);

  OdPropBasePtr materials = OdDbXmlPropRoadJunctionMaterial::createObject();
  materials->setObjectStub(made[0]);
  ASSERT_TRUE(materials->getPropertyValuesXml(xml));
  EXPECT_TRUE(xml.toQString().contains(QStringLiteral("Footpath")));
}

TEST_F(JunctionCommandTest, ATwoSidedJunctionWithTwoRoadsThroughTerrainSaveAndOpen)
{
  OdDbDatabasePtr pDb = metreDrawing();
  addBorder(pDb, square(100.0), true);
  settings().setValue(QStringLiteral("kvnDbRoadJunction/JunctionType"), 2);
  m_console->runScript({QStringLiteral("RoadJunction"), QStringLiteral("50,50")});
  // Two roads from the branch arms outwards.
  m_console->runScript({QStringLiteral("Road"), QStringLiteral("Road 2"), QStringLiteral("57,50"),
                        QStringLiteral("75,56"), QStringLiteral("95,50"), QString()});
  // This road starts at 43,50 and the one before it at 57,50, each 7 from the centre at 50,50 and
  // so exactly on a branch arm. A start away from the arm would not be a join.
  m_console->runScript({QStringLiteral("Road"), QStringLiteral("Road 2"), QStringLiteral("43,50"),
                        QStringLiteral("25,56"), QStringLiteral("5,50"), QString()});
  EXPECT_TRUE(m_console->runScript({QStringLiteral("buildterrain")}));
  const std::vector<OdDbObjectId> junctions = junctionsIn(pDb);
  ASSERT_EQ(junctions.size(), 1u) << m_console->history().join("\n").toStdString();
  std::vector<OdDbObjectId> roads;
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (it->objectId().safeOpenObject()->isKindOf(kvnDbRoad::desc()))
        roads.push_back(it->objectId());
  }
  ASSERT_EQ(roads.size(), 2u);
  // A set, because which road takes which arm does not matter. If both had joined the same arm it
  // would hold one number and the comparison with 3 and 4 would fail.
  std::set<int> arms;
  for (const OdDbObjectId& id : roads)
  {
    kvnDbRoadPtr road = kvnDbRoad::cast(id.safeOpenObject());
    EXPECT_EQ(road->startJoin().ownerId, junctions[0]);
    arms.insert(road->startJoin().end);
  }
  EXPECT_EQ(arms, (std::set<int>{3, 4}));
  // The terrain meets the junction's outline at its elevation.
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(kvnDbBorder::getMainBorderId(pDb).safeOpenObject());
    // Starts at 1 so that a call that succeeds without writing the elevation fails the check
    // against 0.
    double z = 1.0;
    ASSERT_TRUE(border->getElevation(50.0, 40.0, z, false));
    EXPECT_NEAR(z, 0.0, 1e-6);
  }

  QTemporaryDir dir;
  stampKvnDbVersion(pDb);
  OdDbDatabasePtr read = kvnWrittenAndRead(pDb, dir, "junction.dwg");
  ASSERT_FALSE(read.isNull());
  kvnDbRoadJunctionPtr source = kvnDbRoadJunction::cast(junctions[0].safeOpenObject());
  // Object ids belong to one database, so the junction is found in the drawing read back by its
  // handle, which the file keeps.
  kvnDbRoadJunctionPtr back =
    kvnDbRoadJunction::cast(read->getOdDbObjectId(junctions[0].getHandle()).safeOpenObject());
  ASSERT_FALSE(back.isNull());
  EXPECT_TRUE(back->params() == source->params());
  EXPECT_EQ(back->getMeshManager().getMeshCount(), source->getMeshManager().getMeshCount());
  EXPECT_TRUE(back->perimeter().isEqual(source->perimeter()));
  // The roads' ends stay on the arms (the road files no join records of its own).
  for (const OdDbObjectId& id : roads)
  {
    kvnDbRoadPtr road = kvnDbRoad::cast(read->getOdDbObjectId(id.getHandle()).safeOpenObject());
    OdGePoint3d first;
    road->getControlPointAt(0, first);
    // The arms are compared at z = 0 because join points carry a height of their own, such as the
    // -0.3 seen at join point 1. Either arm will do, so long as the road's first control point
    // lies within 1e-6 of it.
    const bool onArm = first.distanceTo(OdGePoint3d(back->joinPoint(3).point.x, back->joinPoint(3).point.y, 0)) < 1e-6 ||
                       first.distanceTo(OdGePoint3d(back->joinPoint(4).point.x, back->joinPoint(4).point.y, 0)) < 1e-6;
    EXPECT_TRUE(onArm) << first.x << "," << first.y;
  }
}

TEST_F(JunctionCommandTest, ThePreviewDrawsTheJunctionMovedToTheCursor)
{
  OdDbDatabasePtr pDb = metreDrawing();
  // The command's parameters are static, so defaults are set first. The centre of 500 is put in on
  // purpose: a preview that used it would be drawn about 500 too far to the right.
  kvnDbRoadJunctionCommand::commandParams().setDefaults(pDb);
  kvnDbRoadJunctionCommand::commandParams().centerX = 500.0;
  kvnDbRoadJunctionPtr pending = kvnDbRoadJunction::createObject();
  pending->setDatabaseDefaults(pDb, false);
  RoadJunctionDrawablePtr drawable = RoadJunctionDrawable::createObject();
  drawable->bind(pDb, pending);
  {
    // This recorder has its own scope and a new one is made below, so the extents checked at the
    // end come from one drawing only.
    OdGiRecorder recorder;
    recorder.record(drawable.get());
    EXPECT_FALSE(recorder.currentExtents().isValidExtents()) << "nothing before the first build";
  }
  // Builds the meshes of the pending junction, which is not in model space; setPosition afterwards
  // only says where they are drawn.
  drawable->update();
  ASSERT_GT(pending->getMeshManager().getMeshCount(), 0);
  drawable->setPosition(OdGePoint3d(100, 200, 0));
  OdGiRecorder recorder;
  recorder.record(drawable.get());
  const OdGeExtents3d& e = recorder.currentExtents();
  ASSERT_TRUE(e.isValidExtents());
  // Built at the origin whatever the stored centre, drawn at the cursor.
  EXPECT_NEAR(e.minPoint().x, 96.0, 0.05);
  EXPECT_NEAR(e.maxPoint().x, 107.0, 0.05);
  EXPECT_NEAR(e.minPoint().y, 193.0, 0.05);
  EXPECT_NEAR(e.maxPoint().y, 207.0, 0.05);
}
