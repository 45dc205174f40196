// The main border record, the session's posts, the suspension brackets, the
// update list, the build and the queries of the terrain border.
#include "kvnBorderTestFixture.h"
#include "kvnFakeConsole.h"
#include "kvnFakeIfcProject.h"
#include "../../builders/tests/kvnClassRegistration.h"
#include "../../builders/tests/kvnCountedPaletteRefreshes.h"

#include "kvnDbAreaFill.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbFence.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbRoad.h"
#include "kvnIElevation.h"
#include "kvnNurbsData.h"

#include "OdDbDictionary.h"
#include "OdRxClass.h"
#include "OdDbField.h"
#include "OdDbHostAppServices.h"
#include "OdDbLine.h"
#include "OdGiRecorder.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbXRefMan.h"
#include "OdDbSelectionSet.h"
#include "kvnDbVersion.h"
#include <QTemporaryDir>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Sums plan areas: half the absolute cross product of two edges, with z left out, so a sloping
// triangle counts as its footprint. The absolute value makes the winding irrelevant. The triangle
// (0,0), (20,0), (20,20) gives 0.5 * |20 * 20 - 20 * 0| = 200, so two of them cover a 20 x 20
// square with 400. A mesh without triangles gives 0.
double triangleAreaSum(const TMeshBuilder& mesh)
{
  double sum = 0.0;
  // Triangles are numbered from 1, so the loop runs up to and including the count.
  for (int t = 1; t <= mesh.triangleCount(); ++t) {
    TMeshVertex a, b, c;
    mesh.getTriangleVertices(t, a, b, c);
    sum += 0.5 * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  }
  return sum;
}

// Stands on the main border's terrain: each update reads the height under its position.
class kvnStandingProbe : public OdDbEntity, public kvnIElevation
{
public:
  ODDB_DECLARE_MEMBERS(kvnStandingProbe);
  OdGePoint3d position;
  // Handed out by buildVersion(). The test changes it together with the colour to show that
  // neither makes the session post a build.
  OdUInt32 version = 0;
  int updates = 0;
  OdUInt32 buildVersion() const override { return version; }
  // Looks up the main border of its own drawing on every call instead of keeping a pointer, so it
  // follows a change of the main border. The object must be open for write. The counter rises even
  // when no height is found, so it tells that the call was made, not that the object moved.
  void updateElevation() override
  {
    assertWriteEnabled();
    ++updates;
    // openObject gives a null pointer where safeOpenObject would throw, so a drawing without a
    // main border simply leaves the position as it is.
    kvnDbBorderPtr border = kvnDbBorder::cast(kvnDbBorder::getMainBorderId(database()).openObject().get());
    double z = position.z;
    // The height goes through a local z, and position.z is written only after a hit: outside the
    // terrain the object keeps its old height.
    if (!border.isNull() && border->getElevation(position.x, position.y, z, false))
      position.z = z;
  }
};
typedef OdSmartPtr<kvnStandingProbe> kvnStandingProbePtr;

} // namespace

ODRX_DEFINE_MEMBERS_EX(kvnStandingProbe, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNSTANDINGPROBE"), OD_T("kvnTest"))

TEST_F(BorderTest, AnObjectStandingOnTheTerrainFollowsEachBuildAndNeverPostsOne)
{
  // Declared before the drawing, so it is destroyed after it: the class stays registered for as
  // long as the drawing holds an object of it.
  const kvnScopedRegistration<kvnStandingProbe> registered;
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0, 1.0), true);
  // Drops what adding the border has queued, so the counts below belong to the probe alone.
  takeQueued();
  OdDbObjectId probeId;
  {
    // Placed at z 0 while the ground lies at 1, and closed at the end of this block. The checks on
    // tracking and on the queue come after that close.
    kvnStandingProbePtr probe = kvnStandingProbe::createObject();
    probe->position = OdGePoint3d(10, 10, 0);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    probeId = space->appendOdDbEntity(probe);
  }
  EXPECT_TRUE(kvnDbBorder::cast(borderId.safeOpenObject().get())->getDbTerrainReactor()->isTracked(probeId));
  EXPECT_EQ(takeQueued().size(), 1) << "appended, as every object of the terrain";
  // Its own rebuilds and edits post nothing.
  {
    // The same kind of edit, a new colour, does post for a constrain curve in a later test; for an
    // object that stands on the terrain it must not, or each build that moves it would ask for the
    // next one.
    kvnStandingProbePtr probe = kvnStandingProbe::cast(probeId.safeOpenObject(OdDb::kForWrite).get());
    probe->version = 5;
    probe->setColorIndex(2);
  }
  EXPECT_TRUE(takeQueued().isEmpty());
  // The terrain is raised: the build puts the object on the new ground, read after the build is finished.
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get());
    OdGePoint3dArray raised = square(20.0, 3.0);
    // The smart pointer built from border.get() refers to the same object, so the new points
    // replace the outline of this border instead of going into a new spline.
    kvnDbXSpline::fromPassingPoints(raised, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(border.get()));
    border->BuildTerrain(OdDbObjectId(), false);
  }
  {
    kvnStandingProbePtr probe = kvnStandingProbe::cast(probeId.safeOpenObject().get());
    // At least one update, not exactly one: the test does not fix how often a build may call it,
    // only that the height ends on the raised ground.
    EXPECT_GE(probe->updates, 1);
    EXPECT_NEAR(probe->position.z, 3.0, 1e-9);
  }
  // Empties the queue of whatever the outline edit and the build left there, so that the single
  // entry checked next comes from the erase.
  takeQueuedBuilds(pDb);
  // Erasing it posts, and builds after that leave it alone.
  probeId.safeOpenObject(OdDb::kForWrite)->erase(true);
  EXPECT_EQ(takeQueued().size(), 1);
  // The second argument true opens an erased object too; without it the probe could no longer be
  // read here.
  const int updates = kvnStandingProbe::cast(probeId.safeOpenObject(OdDb::kForRead, true).get())->updates;
  kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get())->BuildTerrain(OdDbObjectId(), false);
  EXPECT_EQ(kvnStandingProbe::cast(probeId.safeOpenObject(OdDb::kForRead, true).get())->updates, updates);
}

// The main border is the first one that gets a session, and the place is not handed on by itself.
// Once the first border is erased and its session removed, the drawing has no main border,
// although the second still exists. The second takes the place only when createReactor is called
// on it again.
TEST_F(BorderTest, FirstBorderWithASessionBecomesTheMainBorderUntilItIsErased)
{
  OdDbDatabasePtr pDb = newDrawing();
  ASSERT_FALSE(pDb.isNull());
  EXPECT_TRUE(kvnDbBorder::getMainBorderId(pDb).isNull());
  // A null drawing is a valid question and gives a null id.
  EXPECT_TRUE(kvnDbBorder::getMainBorderId(nullptr).isNull());
  const OdDbObjectId first = addBorder(pDb, square(20.0), false);
  const OdDbObjectId second = addBorder(pDb, square(10.0), false);
  EXPECT_EQ(kvnDbBorder::getMainBorderId(pDb), first);
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(second.safeOpenObject().get());
    // Every border gets its session, attached in a drawing never saved too.
    EXPECT_FALSE(border->isDbTerrainReactorNull());
  }
  first.safeOpenObject(OdDb::kForWrite)->erase(true);
  {
    // The border is already erased at this point, so it has to be opened with the erased flag
    // before its session can be removed.
    kvnDbBorderPtr border = kvnDbBorder::cast(first.openObject(OdDb::kForWrite, true).get());
    border->removeReactor();
  }
  EXPECT_TRUE(kvnDbBorder::getMainBorderId(pDb).isNull());
  kvnDbBorder::cast(second.safeOpenObject(OdDb::kForWrite).get())->createReactor();
  EXPECT_EQ(kvnDbBorder::getMainBorderId(pDb), second);
}

TEST_F(BorderTest, AnErasedBorderComesBackWithUndo)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addBorder(pDb, square(10.0), true);
  const OdGePoint3dArray before = kvnNurbsData(kvnDbBorder::cast(id.safeOpenObject().get()).get()).points;
  // Sets the mark that undo() goes back to. It comes after the border was added, so only the erase
  // is taken back and not the border itself.
  pDb->startUndoRecord();
  id.safeOpenObject(OdDb::kForWrite)->erase(true);
  ASSERT_TRUE(id.isErased());
  // undo() reports trouble by throwing an OdError; caught here, the failure shows its description
  // instead of ending the test with a bare exception.
  try {
    pDb->undo();
  } catch (const OdError& e) {
    FAIL() << "undo: " << e.description().toUtf8();
  }
  ASSERT_FALSE(id.isErased());
  const OdGePoint3dArray after = kvnNurbsData(kvnDbBorder::cast(id.safeOpenObject().get()).get()).points;
  // Compares the number of outline points only, not their coordinates.
  EXPECT_EQ(after.size(), before.size());
}

// The main border is recorded in the named objects dictionary under a fixed key. When that key
// already holds an object of another class, the new border must neither overwrite the entry nor be
// reported as main.
TEST_F(BorderTest, AMainBorderEntryOfAnotherClassIsLeftAlone)
{
  OdDbDatabasePtr pDb = newDrawing();
  OdDbObjectId entry;
  {
    // Opened for write in its own block, so the dictionary is closed again before the border is
    // added.
    OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    entry = nod->setAt(OD_T("DbMainBorderId"), OdDbDictionary::createObject());
  }
  addBorder(pDb, square(20.0), false);
  EXPECT_TRUE(kvnDbBorder::getMainBorderId(pDb).isNull());
  OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
  // The id must be the very one stored before, which also rules out an entry replaced by another
  // dictionary.
  EXPECT_EQ(nod->getAt(OD_T("DbMainBorderId")), entry);
}

// Each suspendReactor hands out a code that the matching resumeReactor must bring back. The open
// brackets form a stack counted by static functions, and only the innermost code closes with true.
// The count here goes 2, then 1 after the refused outer code, then 0 after the inner one.
TEST_F(BorderTest, SuspensionBracketsUnwindAlsoWhenClosedInTheWrongOrder)
{
  OdDbDatabasePtr pDb = newDrawing();
  OdString code = OD_T("untouched");
  // An empty name and a null drawing are both refused, and a refused call leaves the caller's code
  // string as it was.
  EXPECT_FALSE(kvnDbBorder::suspendReactor(pDb, OdString(), code));
  EXPECT_FALSE(kvnDbBorder::suspendReactor(nullptr, OD_T("kvnDbFence::BuildFence"), code));
  EXPECT_EQ(code, OdString(OD_T("untouched")));
  EXPECT_FALSE(kvnDbBorder::doesHavePendingTransactions());
  EXPECT_FALSE(kvnDbBorder::resumeReactor(pDb, code, false)); // nothing open

  OdString outer, inner;
  ASSERT_TRUE(kvnDbBorder::suspendReactor(pDb, OD_T("kvnDbRoad::BuildRoad"), outer));
  ASSERT_TRUE(kvnDbBorder::suspendReactor(pDb, OD_T("kvnDbFence::BuildFence"), inner));
  // The code is the given name followed by a part in braces. Only the frame is checked, since the
  // part between the braces is not fixed by the test.
  EXPECT_TRUE(outer.toQString().startsWith(QStringLiteral("kvnDbRoad::BuildRoad_{")));
  EXPECT_TRUE(outer.toQString().endsWith(QLatin1Char('}')));
  EXPECT_EQ(kvnDbBorder::getTransactionsCount(), 2);
  // Without a drawing nothing is closed, even though the code is the right one: the count stays at
  // 2.
  EXPECT_FALSE(kvnDbBorder::resumeReactor(nullptr, inner, false));
  EXPECT_EQ(kvnDbBorder::getTransactionsCount(), 2);
  // The outer code first: refused, and taken out where it stands.
  EXPECT_FALSE(kvnDbBorder::resumeReactor(pDb, outer, false));
  EXPECT_EQ(kvnDbBorder::getTransactionsCount(), 1);
  EXPECT_TRUE(kvnDbBorder::resumeReactor(pDb, inner, false));
  EXPECT_FALSE(kvnDbBorder::doesHavePendingTransactions());
}

// Two brackets work together here: suspend and resume by code, and lock and unlock, during which
// the session counts requests instead of posting them. The test covers both orders of closing,
// first the unlock before the resume and then the resume before the unlock.
TEST_F(BorderTest, OutermostResumeQueuesOneBuildForChangesCountedWhileLocked)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0), true);
  OdString code;
  ASSERT_TRUE(kvnDbBorder::suspendReactor(pDb, OD_T("kvnDbFence::BuildFence"), code));
  kvnDbBorder::LockUpdateReactor(pDb);
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
    border->getDbTerrainReactor()->queueTerrainBuild(pDb, OdDbObjectId());
    border->getDbTerrainReactor()->queueTerrainBuild(pDb, OdDbObjectId());
    // Both requests are counted although they are alike; merging them into one build happens
    // later, when the bracket closes.
    EXPECT_EQ(border->getDbTerrainReactor()->pendingChanges(), 2u);
  }
  // Cleared before the unlock, so an entry seen after the resume could only have come from the
  // closing itself.
  takeQueued();
  // Unlocked without a build the count stays until the resume reads it: none.
  kvnDbBorder::UnlockUpdateReactor(pDb, true);
  EXPECT_TRUE(kvnDbBorder::resumeReactor(pDb, code, false));
  EXPECT_TRUE(takeQueued().isEmpty());

  // The code string is used again: a successful suspend overwrites it with a new code, and the old
  // one was used up by the resume above.
  ASSERT_TRUE(kvnDbBorder::suspendReactor(pDb, OD_T("kvnDbFence::BuildFence"), code));
  kvnDbBorder::LockUpdateReactor(pDb);
  kvnDbBorder::cast(borderId.safeOpenObject().get())->getDbTerrainReactor()->queueTerrainBuild(pDb, OdDbObjectId());
  // Resumed while the session still counts: the build asked for is counted too.
  EXPECT_TRUE(kvnDbBorder::resumeReactor(pDb, code, false));
  kvnDbBorder::UnlockUpdateReactor(pDb, false);
  // The build posted for counted changes names no object: the command is followed by a space and
  // an empty reference, whatever the number of changes was.
  EXPECT_EQ(takeQueued(), QStringList{QStringLiteral("BuildTerrain ")});
}

// Locks nest. The inner unlock posts nothing, and only the outermost one turns the counted changes
// into a single build.
TEST_F(BorderTest, LockLockUnlockUnlockPostsOneBuildWithAnEmptyReference)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0), true);
  // The session pointer is used long after the border was closed again, so the border has to stay
  // in the drawing and keep its session until the last check.
  kvnDbTerrainSession* session = kvnDbBorder::cast(borderId.safeOpenObject().get())->getDbTerrainReactor();
  takeQueued();
  kvnDbBorder::LockUpdateReactor(pDb);
  session->queueTerrainBuild(pDb, borderId);
  session->queueTerrainBuild(pDb, borderId);
  kvnDbBorder::LockUpdateReactor(pDb);
  session->queueTerrainBuild(pDb, borderId);
  kvnDbBorder::UnlockUpdateReactor(pDb, false);
  EXPECT_TRUE(takeQueued().isEmpty());
  // Three requests were made, two before the inner lock and one inside it, yet after the inner
  // unlock exactly one change is pending.
  EXPECT_EQ(session->pendingChanges(), 1u);
  kvnDbBorder::UnlockUpdateReactor(pDb, false);
  // The requests named the border, but the posted line carries no reference.
  EXPECT_EQ(takeQueued(), QStringList{QStringLiteral("BuildTerrain ")});
  EXPECT_FALSE(session->isLocked());
}

TEST_F(BorderTest, ADrawingGoneBeforeItsQueuedBuildRanTakesItsRequestAlong)
{
  // A console that keeps nothing it is given: the drawing goes with its build still queued.
  kvnFakeConsole dropping;
  const QString consoleId = QString::fromLatin1(IkvnConsole::serviceId());
  // The fixture's console is taken out before the other one is registered under the same id, and
  // put back at the end. The checks in between are EXPECTs and not ASSERTs, so a failed one does
  // not return early and leave the local console registered after it is gone.
  app()->unregisterService(consoleId, m_console);
  app()->registerService(consoleId, &dropping);
  OdStaticRxObject<ExHostAppServices> services;
  OdDbDatabasePtr pDb = services.createDatabase(true, OdDb::kMetric);
  kvnDbBorder::requestTerrainBuild(pDb);
  EXPECT_EQ(dropping.history, QStringList{QStringLiteral("BuildTerrain ")});
  EXPECT_TRUE(kvnDbBorder::isTerrainBuildRequested(pDb));
  // Only the address is kept, never read: a drawing made there later must ask anew.
  OdDbDatabase* const gone = pDb.get();
  pDb.release();
  EXPECT_FALSE(kvnDbBorder::isTerrainBuildRequested(gone));
  app()->unregisterService(consoleId, &dropping);
  app()->registerService(consoleId, m_console);
}

// An object that shapes the terrain posts a build with its own reference when it is appended,
// edited or erased. The test follows one constrain curve through all three, with a plain line and
// a switched-off AutoBuild as the cases that must stay silent.
TEST_F(BorderTest, TrackedObjectsPostTheirReferenceInAnUnsavedDrawing)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0), true);
  takeQueued();
  OdDbObjectId curveId;
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbEntityPtr curve = kvnDbConstrainCurve::createObject();
    curveId = space->appendOdDbEntity(curve);
    // Appended while open for write: left to its close.
    EXPECT_TRUE(takeQueued().isEmpty());
  }
  // Fetched while the curve still exists; the line posted by the erase further down is compared
  // with this same text.
  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(curveId);
  // An empty reference would make the expected line equal to a build without a trigger, and the
  // checks below would then prove nothing about the object.
  ASSERT_FALSE(reference.isEmpty());
  EXPECT_EQ(takeQueuedBuilds(pDb), QStringList{QStringLiteral("BuildTerrain ") + reference});
  OdDbEntity::cast(curveId.safeOpenObject(OdDb::kForWrite).get())->setColorIndex(3);
  EXPECT_EQ(takeQueuedBuilds(pDb), QStringList{QStringLiteral("BuildTerrain ") + reference});
  // A line does not shape the terrain.
  appendToModelSpace(pDb, OdDbLine::createObject());
  EXPECT_TRUE(takeQueued().isEmpty());
  // Without AutoBuild nothing is posted.
  kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get())->SetAutoBuild(false);
  // The same edit that posted before, with another colour so that the value really changes.
  OdDbEntity::cast(curveId.safeOpenObject(OdDb::kForWrite).get())->setColorIndex(4);
  EXPECT_TRUE(takeQueued().isEmpty());
  kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get())->SetAutoBuild(true);
  curveId.safeOpenObject(OdDb::kForWrite)->erase(true);
  // Erasing still posts the curve's reference, and the session stops tracking it.
  EXPECT_EQ(takeQueued(), QStringList{QStringLiteral("BuildTerrain ") + reference});
  EXPECT_FALSE(kvnDbBorder::cast(borderId.safeOpenObject().get())->getDbTerrainReactor()->isTracked(curveId));
}

// The list keeps the order of first adding. Fence, line and fence again give two entries, fence
// then line. The entry of the erased line is gone after UpdateAllEntityLinked.
TEST_F(BorderTest, UpdateListKeepsEachIdOnceAndPrunesErasedEntries)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId fence = appendToModelSpace(pDb, kvnDbFence::createObject());
  const OdDbObjectId line = appendToModelSpace(pDb, OdDbLine::createObject());
  kvnDbBorder::StaticAddToUpdateList(pDb, fence); // no main border: nothing
  const OdDbObjectId borderId = addBorder(pDb, square(20.0), false);
  kvnDbBorder::StaticAddToUpdateList(pDb, fence);
  kvnDbBorder::StaticAddToUpdateList(pDb, line);
  kvnDbBorder::StaticAddToUpdateList(pDb, fence);
  {
    // Opened in its own block so that the border is closed before it is opened for write below.
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
    ASSERT_EQ(border->updateList().size(), 2u);
    EXPECT_EQ(border->updateList()[0], fence);
    EXPECT_EQ(border->updateList()[1], line);
  }
  line.safeOpenObject(OdDb::kForWrite)->erase(true);
  kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get())->UpdateAllEntityLinked(OdDbObjectId());
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
  ASSERT_EQ(border->updateList().size(), 1u);
  EXPECT_EQ(border->updateList()[0], fence);
  // Walking the list must leave the session unlocked, or later edits would be counted and never
  // posted.
  EXPECT_FALSE(border->getDbTerrainReactor()->isLocked());
  kvnDbBorder::StaticRemoveFromUpdateList(pDb, fence);
  EXPECT_TRUE(kvnDbBorder::cast(borderId.safeOpenObject().get())->updateList().isEmpty());
}

// The outline is flat, so its height of 5 adds nothing: the row must equal both the sum over the
// mesh and 20 * 20 = 400. Checking the two apart tells a wrong mesh from a wrong row.
TEST_F(BorderTest, ABorderAloneGivesOneAreaRowEqualToItsTriangles)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0, 5.0), true);
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
  ASSERT_GT(border->terrainBuilder().triangleCount(), 0);
  const CBillOfMaterials& bom = border->getBOMForRead();
  ASSERT_EQ(bom.rowCount(), 1);
  EXPECT_EQ(bom.rowAt(0)->name, OdString(OD_T("Area")));
  EXPECT_EQ(bom.rowAt(0)->kind, kBomArea);
  EXPECT_NEAR(bom.rowAt(0)->value, triangleAreaSum(border->terrainBuilder()), 1e-6);
  EXPECT_NEAR(bom.rowAt(0)->value, 400.0, 1e-6);
  EXPECT_EQ(bom.getId(), OdString(OD_T("T.1")));
  EXPECT_TRUE(historyHas(QStringLiteral("Terrain time = ")));
}

// The same build runs twice, with the border in the working selection and with an empty selection;
// only the first may refresh the palette.
TEST_F(BorderTest, ABuildRefreshesThePaletteOnlyWhileTheBorderIsSelected)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0, 5.0), true);
  for (const bool selected : {true, false}) {
    SCOPED_TRACE(selected ? "selected" : "not selected");
    OdDbSelectionSetPtr selection = OdDbSelectionSet::createObject(pDb);
    if (selected)
      selection->append(borderId);
    m_console->setWorkingSelectionSet(pDb, selection);
    // Created anew in each pass and after the selection is set, so refreshes caused by the
    // selection change itself are not counted.
    kvnCountedPaletteRefreshes props;
    kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get())->BuildTerrain(OdDbObjectId(), false);
    // Tests whether there was a refresh at all, not how many there were.
    EXPECT_EQ(props.refreshes > 0, selected);
  }
  // Leaves an empty selection behind, so the border's id does not stay in the console's working
  // set.
  m_console->setWorkingSelectionSet(pDb, OdDbSelectionSet::createObject(pDb));
}

// A point on a corner of the outline counts as inside. Outside, the call returns false and the
// caller's z must come back untouched, which the start value -1 makes visible. Both values of the
// last argument give the same answers on this terrain.
TEST_F(BorderTest, HeightsAnswerInsideAndLeaveZAsPassedOutside)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0, 7.5), true);
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
  struct Case { const char* name; double x, y; bool found; double z; };
  const Case cases[] = {
    {"vertex", 0.0, 20.0, true, 7.5},
    {"inside", 9.0, 11.0, true, 7.5},
    {"outside", 30.0, 5.0, false, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool useBase : {false, true}) {
      double z = -1.0;
      EXPECT_EQ(border->getElevation(c.x, c.y, z, useBase), c.found);
      EXPECT_DOUBLE_EQ(z, c.z);
    }
  }
  // The path starts 5 units before the square and ends 5 units after it, so the profile has to
  // cope with ends that lie off the terrain.
  TPolyline path, profile;
  path.appendPoint(OdGePoint3d(-5.0, 10.0, 0.0));
  path.appendPoint(OdGePoint3d(25.0, 10.0, 0.0));
  ASSERT_TRUE(border->getElevationProfile(path, profile, false));
  double last = -1e9;
  for (TVertex* v = profile.firstVertex(); v; v = profile.nextVertex(v)) {
    // Strictly greater: the profile must run along the path and hold no point twice. The start
    // value -1e9 lets the first vertex pass.
    EXPECT_GT(v->x(), last);
    last = v->x();
    EXPECT_NEAR(v->z(), 7.5, 1e-9);
  }
}

// The spawner asks one border open for read for heights from several threads
// at once; the first queries build the border's index. Run before any other
// query, the threads' answers are those of one thread.
TEST_F(BorderTest, HeightsFromManyThreadsAtOnceAreThoseOfOneThread)
{
  OdDbDatabasePtr pDb = newDrawing();
  // Five corners at different heights, so neighbouring sample points get different answers and a
  // mix-up between threads would show.
  OdGePoint3dArray outline;
  outline.append(OdGePoint3d(0.0, 0.0, 0.0));
  outline.append(OdGePoint3d(40.0, 0.0, 4.0));
  outline.append(OdGePoint3d(40.0, 30.0, 9.0));
  outline.append(OdGePoint3d(20.0, 45.0, 2.0));
  outline.append(OdGePoint3d(0.0, 30.0, 6.0));
  const OdDbObjectId borderId = addBorder(pDb, outline, true);
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
  const int side = 120;
  // Preset to -1, which stays wherever a point lies outside, so the comparison also covers the
  // rule that z is left alone there.
  std::vector<double> parallel(side * side, -1.0), serial(side * side, -1.0);
  // char and not bool: std::vector<bool> packs several elements into one word, and threads writing
  // neighbouring elements would disturb each other.
  std::vector<char> parallelFound(side * side, 0), serialFound(side * side, 0);
#pragma omp parallel num_threads(8)
  {
    // Declared inside the parallel region, so each thread has its own scope, open before its first
    // query and until its last.
    OdDbSharedReadScope shared;
#pragma omp for schedule(dynamic, 7)
    // The index is unfolded into a 120 x 120 grid: i = 121 gives column 1 and row 1, the point
    // (-4.6, -4.55). The grid runs from -5 to 42.6 in x and to 48.55 in y, past the outline on all
    // sides, so hits and misses are both sampled.
    for (int i = 0; i < side * side; ++i)
      parallelFound[i] = border->getElevation(-5.0 + 0.4 * (i % side), -5.0 + 0.45 * (i / side), parallel[i], false);
  }
  for (int i = 0; i < side * side; ++i)
    serialFound[i] = border->getElevation(-5.0 + 0.4 * (i % side), -5.0 + 0.45 * (i / side), serial[i], false);
  EXPECT_EQ(parallelFound, serialFound);
  // Compared exactly, without a tolerance: the order in which threads ask must not change even the
  // last digit.
  EXPECT_EQ(parallel, serial);
  // More than 4800 of the 14400 points must lie on the terrain, otherwise two equal lists of
  // misses would pass the test.
  EXPECT_GT(std::count(serialFound.begin(), serialFound.end(), 1), side * side / 3);
}

TEST_F(BorderTest, BuildTerrainCommandRebuildsAndTakesOnlyTerrainFollowersAsTrigger)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId line = appendToModelSpace(pDb, OdDbLine::createObject());
  // Without a border nothing is built.
  EXPECT_TRUE(m_console->runScript({QStringLiteral("buildterrain")}));
  EXPECT_FALSE(historyHas(QStringLiteral("Terrain time = ")));
  const OdDbObjectId borderId = addBorder(pDb, square(20.0), true);
  // Kept as text, so it can be compared after the builds below have renewed the bill.
  const QString id1 = kvnDbBorder::cast(borderId.safeOpenObject().get())->getBOMForRead().getId().toQString();
  // A word that is no reference is said, and the build runs as one without a
  // trigger; a reference of an object gone since it was posted is passed over.
  for (const QString& reference : {kvnFindService<IkvnDrawingIdentity>()->objectReference(line),
                                   QStringLiteral("nothing_kvnDbWall_FFFFF"), QStringLiteral("garbage")}) {
    SCOPED_TRACE(reference.toStdString());
    // The history is cleared in each pass, so the time line that is looked for comes from this
    // build and not from an earlier one.
    m_console->clearHistory();
    const bool word = reference == QLatin1String("garbage");
    // The command reports failure only for the unreadable word, yet the next check shows that the
    // terrain was built in that case too.
    EXPECT_EQ(m_console->runScript({QStringLiteral("BuildTerrain ") + reference}), !word);
    EXPECT_TRUE(historyHas(QStringLiteral("Terrain time = ")));
    EXPECT_EQ(historyHas(QStringLiteral("\"garbage\" names no object of the drawing")), word);
  }
  // The line a locked session posts for its counted changes.
  m_console->clearHistory();
  // Goes through the console's queue, as a posted line does, instead of runScript; nothing has run
  // until runQueueNow.
  m_console->executeCommandString(QStringLiteral("BuildTerrain "));
  m_console->runQueueNow();
  EXPECT_TRUE(historyHas(QStringLiteral("Terrain time = "))) << m_console->history().join(QLatin1Char('\n')).toStdString();
  const QString id4 = kvnDbBorder::cast(borderId.safeOpenObject().get())->getBOMForRead().getId().toQString();
  EXPECT_EQ(id1, QStringLiteral("T.1"));
  EXPECT_EQ(id4, id1) << "three builds later, the bill's id stays";
  // A bracket left open: the build still runs and the warning does not block.
  OdString code;
  ASSERT_TRUE(kvnDbBorder::suspendReactor(pDb, OD_T("kvnDbFence::BuildFence"), code));
  EXPECT_TRUE(m_console->runScript({QStringLiteral("buildterrain")}));
  // The code must still close its bracket afterwards, which shows that the build did not remove
  // it.
  EXPECT_TRUE(kvnDbBorder::resumeReactor(pDb, code, true));
}

// Both cases describe a square of 20 m, once as 20 and once as 20000 drawing units, and must get
// the same number of new vertices.
TEST_F(BorderTest, RefineAddsAGridEveryTwoMetresInTheDrawingsUnits)
{
  struct Case { const char* name; OdDb::UnitsValue units; double size; };
  const Case cases[] = {{"metres", OdDb::kUnitsMeters, 20.0}, {"millimetres", OdDb::kUnitsMillimeters, 20000.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr pDb = newDrawing();
    // Set before the border is added, so the first build and the refinement work in the same
    // units.
    pDb->setINSUNITS(c.units);
    const OdDbObjectId borderId = addBorder(pDb, square(c.size), true);
    const int before = kvnDbBorder::cast(borderId.safeOpenObject().get())->terrainBuilder().vertexCount();
    EXPECT_TRUE(m_console->runScript({QStringLiteral("border_refine")}));
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
    // A 10 x 10 grid, not one every 2 drawing units.
    EXPECT_GE(border->terrainBuilder().vertexCount(), before + 64);
    // Ten cells a side have 11 * 11 = 121 grid points with the edges and 9 * 9 = 81 strictly
    // inside, so the range leaves open what happens to points on or near the outline.
    EXPECT_LE(border->terrainBuilder().vertexCount(), before + 121);
    // Refining adds vertices but must not change the area. The tolerance grows with the area:
    // 0.0004 for the 20 unit square and 400 for the 20000 unit one.
    EXPECT_NEAR(border->getBOMForRead().rowAt(0)->value, c.size * c.size, 1e-6 * c.size * c.size);
  }
}

TEST_F(BorderTest, ExtractSectionAddsASplineThroughTheProfile)
{
  OdDbDatabasePtr pDb = newDrawing();
  // Without a border the command must end successfully without asking for points, as the script
  // supplies none.
  EXPECT_TRUE(m_console->runScript({QStringLiteral("extractsection")}));
  const OdDbObjectId borderId = addBorder(pDb, square(20.0, 2.0), true);
  // Taken after the border was added, so a different newest entity can only be what the command
  // has made.
  const OdDbObjectId newest = m_console->newestEntity(pDb);
  EXPECT_TRUE(m_console->runScript({QStringLiteral("extractsection"), QStringLiteral("1,1"), QStringLiteral("19,15")}));
  const OdDbObjectId added = m_console->newestEntity(pDb);
  ASSERT_NE(added, newest);
  kvnDbXSplinePtr spline = kvnDbXSpline::cast(added.safeOpenObject().get());
  ASSERT_FALSE(spline.isNull());
  const OdGePoint3dArray points = spline->getPassingPoints();
  ASSERT_GE(points.size(), 2u);
  // The ends are those of the picked line, from (1,1) to (19,15), and the order is from the first
  // pick to the second. All heights are 2 because the terrain is flat.
  EXPECT_NEAR(points.first().x, 1.0, 1e-9);
  EXPECT_NEAR(points.last().y, 15.0, 1e-9);
  for (const OdGePoint3d& p : points)
    EXPECT_NEAR(p.z, 2.0, 1e-9);
  (void)borderId;
}

TEST_F(BorderTest, TriangleInfoWritesTheLogIntoTheProgramsDataFolder)
{
  OdDbDatabasePtr pDb = newDrawing();
  const QString path = kvnTriangleInfoCommand::logPath();
  EXPECT_EQ(QFileInfo(path).absolutePath(), QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
  // The slash is added so that only a path inside the temporary folder matches, not one in a
  // folder whose name merely begins the same way.
  EXPECT_FALSE(path.startsWith(QDir::tempPath() + QLatin1Char('/'))) << path.toStdString();
  // Removes a log left by an earlier run, so that the existence checks speak about this one.
  QFile::remove(path);
  EXPECT_TRUE(m_console->runScript({QStringLiteral("triangleinfo")}));
  // Without a border the command succeeds but writes no file.
  EXPECT_FALSE(QFile::exists(path));
  addBorder(pDb, square(20.0), true);
  EXPECT_TRUE(m_console->runScript({QStringLiteral("triangleinfo"), QStringLiteral("5,6")}));
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_TRUE(kvn::testing::readFile(path).startsWith("Trg: "));
  // The user is told where the log went: the full path appears in the console history.
  EXPECT_TRUE(historyHas(path));
  QFile::remove(path);
}

TEST_F(BorderTest, AnEditedOutlineRebuildsAtItsCloseAndUndoBringsTheOldTerrainBack)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId borderId = addBorder(pDb, square(20.0), true);
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get());
    border->setParams(0.0, false); // initialised: edits rebuild from now on
  }
  // The mark is set after setParams, so the undo takes back the moved corner and leaves the border
  // initialised.
  pDb->startUndoRecord();
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get());
    // With (0,0), (20,0) and (0,20) as the other corners, the outline then covers 600, well above
    // the 450 asked for below. The point (24,24) lies inside it but outside the old square, so it
    // tells the two terrains apart.
    border->setPassingPointAt(2, OdGePoint3d(30.0, 30.0, 0.0));
  }
  {
    // No command is run in between: the rebuild has to be done by the time the block above has
    // closed the border.
    kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
    EXPECT_GT(border->getBOMForRead().rowAt(0)->value, 450.0);
    double z = 0.0;
    EXPECT_TRUE(border->getElevation(24.0, 24.0, z, false));
  }
  pDb->undo();
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
  EXPECT_NEAR(border->getBOMForRead().rowAt(0)->value, 400.0, 1e-6);
  double z = 0.0;
  // The mesh must be back as well as the bill: (24,24) is off the terrain again.
  EXPECT_FALSE(border->getElevation(24.0, 24.0, z, false));
}

TEST_F(BorderTest, OnlyTheMainBorderDrawsOnceItIsInADrawing)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId main = addBorder(pDb, square(20.0), true);
  const OdDbObjectId second = addBorder(pDb, square(10.0), false);
  // Never appended to a drawing, so there is no main border to compare it with, and it draws.
  kvnDbBorderPtr loose = kvnDbBorder::createObject();
  kvnDbXSpline::fromPassingPoints(square(5.0), kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(loose.get()));
  struct Case { const char* name; const OdDbObject* object; bool draws; };
  kvnDbBorderPtr a = kvnDbBorder::cast(main.safeOpenObject().get());
  kvnDbBorderPtr b = kvnDbBorder::cast(second.safeOpenObject().get());
  const Case cases[] = {{"main", a.get(), true}, {"second", b.get(), false}, {"not in a drawing", loose.get(), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGiRecorder recorder;
    recorder.record(c.object);
    // The recorder's extents stay invalid as long as nothing was drawn, so this is the test for
    // drawing at all.
    EXPECT_EQ(recorder.currentExtents().isValidExtents(), c.draws);
  }
  ASSERT_EQ(a->meshManager().getMeshCount(), 1);
  EXPECT_EQ(a->meshManager().findMeshByTag(1), 0);
}

// A border in an external reference's drawing is judged against the drawing
// that holds the reference, and an external drawing's terrain draws nothing:
// the holding drawing's own terrain takes its place.
TEST_F(BorderTest, ABorderInAnExternalReferenceDrawsNothing)
{
  QTemporaryDir dir;
  const QString site = dir.filePath(QStringLiteral("site.dwg"));
  {
    // In its own block, so the external drawing is released once it is written and is read from
    // the file when attached.
    OdDbDatabasePtr external = newDrawing();
    stampKvnDbVersion(external);
    external->setINSUNITS(OdDb::kUnitsMeters);
    addBorder(external, square(20.0), true);
    external->writeFile(OdString::fromQString(site));
  }
  // The case without a host terrain matters as well: the external terrain must not step in where
  // the holding drawing has none.
  for (const bool hostHasTerrain : {false, true})
  {
    SCOPED_TRACE(hostHasTerrain ? "the holding drawing has a terrain" : "the holding drawing has none");
    OdDbDatabasePtr host = newDrawing();
    host->setINSUNITS(OdDb::kUnitsMeters);
    if (hostHasTerrain)
      addBorder(host, square(30.0), true);
    host->writeFile(OdString::fromQString(dir.filePath(QStringLiteral("host.dwg"))));
    const OdDbObjectId record = OdDbXRefMan::attach(host, OdString::fromQString(site), OD_T("site"), false);
    ASSERT_FALSE(record.isNull());
    OdDbDatabase* attached = OdDbXRefMan::xrefDatabase(OdDbBlockTableRecordPtr(record.safeOpenObject()));
    ASSERT_NE(attached, nullptr);
    const OdDbObjectId inside = kvnDbBorder::getMainBorderId(attached);
    ASSERT_FALSE(inside.isNull()) << "the external drawing's own main border";
    kvnDbBorderPtr border = kvnDbBorder::cast(inside.safeOpenObject().get());
    // Makes sure there is something to draw; without meshes the empty recordings below would prove
    // nothing.
    ASSERT_GT(border->meshManager().getMeshCount(), 0);
    OdGiRecorder recorder;
    recorder.record(border.get());
    EXPECT_FALSE(recorder.currentExtents().isValidExtents());
    OdGiRecorder meshes;
    // Calls the mesh drawing directly, past the route that record() takes, because the rule has to
    // hold there too.
    border->draw(&meshes.worldDraw(), false);
    EXPECT_FALSE(meshes.currentExtents().isValidExtents()) << "its meshes neither";
  }
}

TEST_F(BorderTest, AMarkerNamesOneClassSubentityOfTheBorder)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0), true);
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
  OdDbFullSubentPathArray paths;
  // A face is asked for, but the path that comes back is of the class type, with the marker as its
  // index and the border as its only object.
  ASSERT_EQ(border->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, 2, OdGePoint3d(), OdGeMatrix3d::kIdentity, paths),
            eOk);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].subentId().type(), OdDb::kClassSubentType);
  EXPECT_EQ(paths[0].subentId().index(), 2);
  ASSERT_EQ(paths[0].objectIds().size(), 1u);
  EXPECT_EQ(paths[0].objectIds()[0], borderId);
  // A marker of no mesh has no sub-entity.
  EXPECT_TRUE(border->subentPtr(OdDbFullSubentPath(borderId, OdDb::kClassSubentType, 100000)).isNull());
}

TEST_F(BorderTest, LinkedEntitiesAreAskedToRebuildEachByItsOwnTest)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0), true);
  const OdDbObjectId placed = appendToModelSpace(pDb, kvnDbPlaceObjectOnSurface::createObject());
  const OdDbObjectId fence = appendToModelSpace(pDb, kvnDbFence::createObject());
  kvnDbBorder::StaticAddToUpdateList(pDb, placed);
  kvnDbBorder::StaticAddToUpdateList(pDb, fence);
  // Drops the calls recorded while the objects were added, so that only those of the update below
  // are compared.
  takeCalls("runCommandNow");
  kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get())->UpdateAllEntityLinked(OdDbObjectId());
  // The fence, walked first, does not decide for the placed object after it.
  EXPECT_EQ(takeCalls("runCommandNow"), QStringList{QStringLiteral("InvalidateEntity ") + kvnFindService<IkvnDrawingIdentity>()->objectReference(placed)});
}


// A road is judged by its build counter: an edit that leaves the counter alone, such as a new
// colour, is not a change of the terrain.
TEST_F(BorderTest, ARoadWhoseBuildCounterDidNotChangePostsNothing)
{
  OdDbDatabasePtr pDb = newDrawing();
  addBorder(pDb, square(20.0), true);
  const OdDbObjectId road = appendToModelSpace(pDb, kvnDbRoad::createObject());
  // Appending the road may have queued a build; it is taken out before the edit is tested.
  takeQueuedBuilds(pDb);
  OdDbEntity::cast(road.safeOpenObject(OdDb::kForWrite).get())->setColorIndex(2);
  EXPECT_TRUE(takeQueued().isEmpty());
  // Erasing a road always posts.
  road.safeOpenObject(OdDb::kForWrite)->erase(true);
  EXPECT_EQ(takeQueued().size(), 1);
}

// The border is the terrain in the default IFC project: appended with its
// block, taken out when erased, back at the close of an undo; a border the project lists
// without an IFC instance gets its terrain rebuilt at the undo instead.
TEST_F(BorderTest, TheDefaultIfcProjectHoldsTheTerrain)
{
  OdDbDatabasePtr pDb = newDrawing();
  ASSERT_FALSE(pDb.isNull());
  // Opened before the border is added, so that the project is there when the border appends
  // itself.
  kvnIfcProjectScope scope(pDb);
  const OdDbObjectId id = addBorder(pDb, square(20.0), false);
  ASSERT_TRUE(scope.project()->holds(id));
  EXPECT_EQ(scope.project()->nodes[0].name, OdString(OD_T("terrain")));
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(id.safeOpenObject().get());
    EXPECT_EQ(border->getSubentVisName(0), OdString(OD_T("Terrain")));
    EXPECT_EQ(OdString(border->getGUID(0)), border->ifcGlobalId());
    // A null project is refused with an error code and not with an exception.
    EXPECT_EQ(border->appendToProject(nullptr), eNullPtr);
  }

  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite)->erase(true), eOk);
  EXPECT_FALSE(scope.project()->holds(id));
  // Unerasing alone does not restore the entry. The object is opened with the erased flag, since
  // it is still erased at that moment.
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite, true)->erase(false), eOk);
  EXPECT_FALSE(scope.project()->holds(id)) << "the close of the undo puts it back";
  kvnCloseAsUndone(id);
  EXPECT_TRUE(scope.project()->holds(id));

  // Clears any request left from the steps above, so the one checked below comes from the second
  // close.
  kvnDbBorder::clearTerrainBuildRequest(pDb);
  scope.project(true)->withoutIfcInstance.push_back(id);
  // Remembered to show that the border is not appended a second time: it is already listed, so
  // only its build is asked for.
  const size_t nodes = scope.project()->nodes.size();
  kvnCloseAsUndone(id);
  EXPECT_TRUE(kvnDbBorder::isTerrainBuildRequested(pDb));
  EXPECT_EQ(scope.project()->nodes.size(), nodes);
}
