// A fence in a drawing with a main terrain border, the module loaded as the
// program loads it: the fence stands on the terrain, joins the border's update
// list and leaves it when erased; the Fence command's panel at the console.
#include "kvnBorderTestFixture.h"

#include "TTerrainAccess.h"
#include "kvnDbFence.h"
#include "kvnOCMaterialManager.h"
#include "kvnRecordingViewSystem.h"
#include "kvnTestApplication.h"

#include "OdError.h"

#include <QSettings>

namespace {

class FenceOnTerrainTest : public BorderTest
{
protected:
  // A built fence from a to b in model space, raised by elevation.
  static OdDbObjectId addFence(OdDbDatabase* pDb, const OdGePoint3d& a, const OdGePoint3d& b, double elevation)
  {
    kvnDbFencePtr fence = kvnDbFence::createObject();
    OdGePoint3dArray points;
    points.append(a);
    points.append(b);
    kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(fence.get()));
    fence->setDatabaseDefaults(pDb);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(fence);
    // The fence joins model space before its parameters are set, so the build that setParams runs
    // at the end already happens inside the drawing and can meet its terrain.
    fence->resetUnits(pDb);
    SFenceParameters p;
    p.setDefaults(pDb);
    p.Elevation = elevation;
    fence->setParams(p, true);
    return id;
  }
};

// A view system that keeps the objects it was asked to redraw.
class RedrawRecordingViews : public kvnRecordingViewSystem
{
public:
  OdDbObjectIdArray redrawn;
  // Only the id is kept and nothing is drawn, so a test can ask afterwards which objects a command
  // wanted redrawn.
  void redrawObject(const OdDbObjectId& id, OdRxObject*) override { redrawn.append(id); }
};

// Opens the border afresh and walks its whole list, so the answer reflects the drawing at the
// moment of the call. An id that cannot be opened throws instead of answering false.
bool listed(const OdDbObjectId& borderId, const OdDbObjectId& id)
{
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
  for (const OdDbObjectId& entry : border->updateList())
    if (entry == id)
      return true;
  return false;
}

} // namespace

TEST_F(FenceOnTerrainTest, AFenceStandsOnTheTerrainAndLeavesTheUpdateListWhenErased)
{
  OdDbDatabasePtr pDb = newDrawing();
  ASSERT_FALSE(pDb.isNull());
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId borderId = addBorder(pDb, square(40.0, 2.0), true);
  ASSERT_EQ(kvnDbBorder::getMainBorderId(pDb), borderId);

  // Both points are given at height 0 on a border at height 2, so a column that kept the height of
  // the spline would miss the expected 2 + 0.25 = 2.25.
  const OdDbObjectId fenceId = addFence(pDb, OdGePoint3d(5, 5, 0), OdGePoint3d(15, 5, 0), 0.25);
  {
    // The inner scope lets go of this write-open pointer before the erase below opens the fence
    // again.
    kvnDbFencePtr fence = kvnDbFence::cast(fenceId.safeOpenObject(OdDb::kForWrite).get());
    kvnDbBorder::StaticAddToUpdateList(pDb, fenceId);
    // This has to stop the test when it fails, since the next line reads the column at index 1.
    ASSERT_GT(fence->columns().size(), 1u);
    EXPECT_NEAR(fence->columns()[1].position.z, 2.25, 1e-6) << "on the terrain at 2, raised by the elevation";
    EXPECT_GE(fence->terrainPath().points().size(), 2u) << "the path is draped";
    EXPECT_FALSE(fence->didSpineChanged());
  }
  EXPECT_TRUE(listed(borderId, fenceId));
  fenceId.safeOpenObject(OdDb::kForWrite)->erase(true);
  EXPECT_FALSE(listed(borderId, fenceId)) << "erased: the list lets go of it";
  // The second argument allows an erased object to be opened; without it the open itself would
  // fail and the fence could not be brought back.
  fenceId.safeOpenObject(OdDb::kForWrite, true)->erase(false);
  EXPECT_TRUE(listed(borderId, fenceId)) << "unerased: back in the list";
}

TEST_F(FenceOnTerrainTest, FenceGateAtTheConsolePlacesTheGateOnThePreselectedFenceAndRunsAgain)
{
  OdDbDatabasePtr pDb = newDrawing();
  ASSERT_FALSE(pDb.isNull());
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId fenceId = addFence(pDb, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), 0.0);
  // Reads the gates from the drawing at each call, so the same lambda serves before and after a
  // run.
  const auto gates = [&] {
    OdArray<SFenceGate> list;
    kvnDbFence::cast(fenceId.safeOpenObject().get())->getGates(list);
    return list;
  };
  // Nothing selected and no view to pick in: the command ends, nothing added.
  m_console->runScript({ QStringLiteral("FenceGate"), QStringLiteral("4,0.4,0") });
  EXPECT_TRUE(gates().isEmpty());

  OdDbSelectionSetPtr selection = m_console->workingSelectionSet(pDb);
  ASSERT_FALSE(selection.isNull());
  selection->append(fenceId);
  // Drops what is queued so far, so that the check for a queued FenceGate below can only be met by
  // the second run.
  takeQueued();
  RedrawRecordingViews views;
  kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IViewSystem"), &views);
  m_console->runScript({ QStringLiteral("FenceGate"), QStringLiteral("4,0.4,0") });
  // The service is a local object, so it is unregistered right after the run and before any
  // assertion that could leave the test early with the application still pointing at it.
  kvnTestApplication::instance()->unregisterService(QStringLiteral("kvn.IViewSystem"), &views);
  EXPECT_TRUE(views.redrawn.contains(fenceId)) << "the fence is drawn again with its gate";
  const OdArray<SFenceGate> placed = gates();
  ASSERT_EQ(placed.size(), 1u);
  // The typed point (4, 0.4) lies 0.4 beside a fence that runs along y = 0 from the origin.
  // Snapping it gives station 4 and a centre with y = 0.
  EXPECT_NEAR(placed[0].station, 4.0, 1e-6);
  EXPECT_NEAR(placed[0].centre.y, 0.0, 1e-6) << "snapped onto the fence";
  EXPECT_TRUE(takeQueued().contains(QStringLiteral("FenceGate"))) << "ready for the next gate";
  EXPECT_EQ(m_console->workingSelectionSet(pDb)->numEntities(), 0u) << "the selection is cleared";
}

namespace {

// Stands in for the terrain lookup and throws at the first height asked for, which breaks a build
// off after it has begun.
bool failingTerrain(OdDbDatabase*, double, double, double&) { throw OdError(eInvalidInput); }

} // namespace

TEST_F(FenceOnTerrainTest, EveryBuildResumesTheTerrainAndTheRenderSessionsItSuspended)
{
  OdDbDatabasePtr pDb = newDrawing();
  ASSERT_FALSE(pDb.isNull());
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  addBorder(pDb, square(40.0, 2.0), true);
  kvnTestApplication& app = *kvnTestApplication::instance();
  struct Case
  {
    const char* name;
    bool fail;
  };
  for (const Case& c : { Case{ "a build", false }, Case{ "a failing build", true } })
  {
    SCOPED_TRACE(c.name);
    // The application object is shared by the tests, so its counters are compared as differences
    // from here and not as absolute values.
    const int suspended = app.renderSuspensions(), resumed = app.renderResumptions();
    const int pending = kvnDbBorder::getTransactionsCount();
    if (c.fail)
      TTerrainAccess::setElevationFunction(failingTerrain);
    // No try block surrounds this call: in the failing case the build has to deal with the
    // exception itself and still undo its suspensions, or the test ends here.
    const OdDbObjectId fenceId = addFence(pDb, OdGePoint3d(5, 5, 0), OdGePoint3d(15, 5, 0), 0.0);
    // The elevation function is global. It is reset before the checks so that no later lookup or
    // test meets the failing one.
    TTerrainAccess::setElevationFunction(nullptr);
    // At least one suspension must have happened, otherwise the equality on the next line would
    // also hold for a build that suspended nothing, as 0 = 0.
    EXPECT_GE(app.renderSuspensions() - suspended, 1);
    EXPECT_EQ(app.renderResumptions() - resumed, app.renderSuspensions() - suspended) << "each rest ends";
    EXPECT_EQ(kvnDbBorder::getTransactionsCount(), pending) << "the terrain's reactor is resumed";
    EXPECT_FALSE(kvnDbBorder::doesHavePendingTransactions());
    kvnDbFencePtr fence = kvnDbFence::cast(fenceId.safeOpenObject().get());
    EXPECT_FALSE(fence->isBuilding());
  }
}

// The site taken into millimetres as "units" takes it: the new unit, then every
// object of model space scaled. The fence on the terrain is laid out with its
// converted lengths: the same columns and draped path, a thousand times larger.
TEST_F(FenceOnTerrainTest, AConversionToMillimetresLaysTheFenceOutWithItsConvertedLengths)
{
  OdDbDatabasePtr pDb = newDrawing();
  ASSERT_FALSE(pDb.isNull());
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  addBorder(pDb, square(40.0, 2.0), true);
  const OdDbObjectId fenceId = addFence(pDb, OdGePoint3d(5, 5, 0), OdGePoint3d(15, 5, 0), 0.25);
  // Captures the column stations and the number of points on the draped path, the two figures that
  // are compared across the conversion.
  const auto layout = [&]() {
    kvnDbFencePtr fence = kvnDbFence::cast(fenceId.safeOpenObject().get());
    std::vector<double> stations;
    for (const SFenceColumn& c : fence->columns())
      stations.push_back(c.station);
    return std::make_pair(stations, size_t(fence->terrainPath().points().size()));
  };
  const auto metres = layout();
  ASSERT_GT(metres.first.size(), 2u);
  // The unit changes before the objects are scaled, so each transformBy already runs in a drawing
  // that is in millimetres.
  pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    // The loop scales the border along with the fence. Scaling the fence alone would leave it far
    // outside a terrain still 40 units wide.
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      ASSERT_EQ(it->entity(OdDb::kForWrite)->transformBy(OdGeMatrix3d::scaling(1000.0)), eOk);
  }
  const auto millimetres = layout();
  ASSERT_EQ(millimetres.first.size(), metres.first.size());
  // A column at station 2.5 has to come out at 2500, within a thousandth of a millimetre.
  for (size_t i = 0; i < metres.first.size(); ++i)
    EXPECT_NEAR(millimetres.first[i], 1000.0 * metres.first[i], 1e-3) << i;
  // Doubling plus 8 leaves room for rounding at the ends: 11 points may become at most 30. A
  // spacing left in metres would put about a thousand times as many points on a path now 10000
  // long.
  EXPECT_LE(millimetres.second, 2 * metres.second + 8) << "the path draped at the converted spacing";
}

// The Fence command's panel shows the run's material slots after the fence
// page: a slot typed at the prompt goes into the fence drawn, and the next run
// on the same drawing still offers it.
TEST_F(FenceOnTerrainTest, AMaterialSlotTypedAtTheFencePromptGoesIntoThisAndTheNextFence)
{
  OdDbDatabasePtr pDb = newDrawing();
  ASSERT_FALSE(pDb.isNull());
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // QSettings persists between program runs, so the section is emptied first and the insert mode
  // is then fixed; a value saved earlier could otherwise change how the script's points are taken.
  QSettings().remove(QStringLiteral("kvnDbFence"));
  QSettings().setValue(QStringLiteral("kvnDbFence/InsertMode"), 1);
  m_console->runScript({ QStringLiteral("Fence"), QStringLiteral("0,0"), QStringLiteral("Scale X=3"),
                         QStringLiteral("10,0"), QString() });
  EXPECT_TRUE(m_console->history().contains(QStringLiteral("Scale X = 3"))) << "the panel took the slot";
  // The second run does not type the slot. If its fence has the scale as well, the value came from
  // what the command kept.
  m_console->runScript({ QStringLiteral("Fence"), QStringLiteral("0,5"), QStringLiteral("10,5"), QString() });
  std::vector<kvnDbFencePtr> fences;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    // The cast gives null for objects that are not fences, so anything else in model space is
    // passed over.
    kvnDbFencePtr fence = kvnDbFence::cast(it->objectId().safeOpenObject().get());
    if (!fence.isNull())
      fences.push_back(fence);
  }
  ASSERT_EQ(fences.size(), 2u);
  for (const kvnDbFencePtr& fence : fences)
  {
    ASSERT_TRUE(fence->materialManager());
    double rotation, scaleX, scaleY, shiftX, shiftY;
    bool mirrorX, mirrorY;
    // Slot 0 is read from both fences. The Y scale of 1 shows that typing the X scale left its
    // neighbour alone.
    fence->materialManager()->getData(0, rotation, scaleX, scaleY, shiftX, shiftY, mirrorX, mirrorY);
    EXPECT_DOUBLE_EQ(scaleX, 3.0) << "the Boards slot as typed";
    EXPECT_DOUBLE_EQ(scaleY, 1.0);
  }
}
