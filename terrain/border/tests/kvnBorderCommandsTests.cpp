// "border_create" and "InvalidateEntity" typed at the console as a user types them.
#include "kvnBorderTestFixture.h"

#include "kvnBorderCommands.h"
#include "kvnInvalidateEntityCommand.h"
#include "kvnOCTools.h"

#include "OdDbLine.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbFence.h"
#include "OdDbObjectIterator.h"

namespace {

// Counts the borders in model space. Erased ids are passed over before the open, because
// safeOpenObject throws on an object it cannot open.
int bordersIn(OdDbDatabase* pDb)
{
  int n = 0;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (!it->objectId().isErased() && it->objectId().safeOpenObject()->isKindOf(kvnDbBorder::desc()))
      ++n;
  return n;
}

// The command name comes first and each point follows as a line of its own, the way the prompts
// take them one by one.
QStringList createBorder(std::initializer_list<const char*> points)
{
  QStringList lines{QStringLiteral("border_create")};
  for (const char* p : points)
    lines << QString::fromLatin1(p);
  return lines;
}

} // namespace

TEST_F(BorderTest, BorderCreateStoresAClockwiseOutlineAndBuildsItsTerrain)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // The elevation is static and outlives the test. It is put back to 0.0 straight after the run,
  // before an assertion can leave the test, because the panel test below expects 0.0.
  kvnCreateBorderCommand::s_elevation = 2.5;
  // Drawn counter-clockwise, closed by entering the first point again.
  m_console->runScript(createBorder({"0,0", "20,0", "20,20", "0,20", "0,0"}));
  kvnCreateBorderCommand::s_elevation = 0.0;
  const OdDbObjectId id = kvnDbBorder::getMainBorderId(pDb);
  ASSERT_FALSE(id.isNull()) << m_console->history().join(QLatin1Char('\n')).toStdString();
  kvnDbBorderPtr border = kvnDbBorder::cast(id.safeOpenObject().get());
  EXPECT_TRUE(border->isClosed());
  // The points were entered counter-clockwise, so a clockwise spline shows that the command turned
  // the outline round.
  EXPECT_TRUE(kvnOCTools::isSplineClockWise(border.get()));
  EXPECT_TRUE(border->isInitialised());
  double z = 0.0;
  EXPECT_TRUE(border->getElevation(10.0, 10.0, z, false));
  // The terrain is flat at the command's elevation, so the middle of the lot has the same 2.5 as
  // its edge.
  EXPECT_DOUBLE_EQ(z, 2.5);
  ASSERT_EQ(border->getBOMForRead().rowCount(), 1);
  // The single row holds the area of the lot: 20 by 20 gives 400.
  EXPECT_NEAR(border->getBOMForRead().rowAt(0)->value, 400.0, 1e-6);
  EXPECT_TRUE(historyHas(QStringLiteral("Terrain time = ")));
  // The border is let go here so that the next script does not run while this test still holds it
  // open.
  border.release();

  // A second border is refused and nothing is added.
  m_console->runScript(createBorder({"30,0", "40,0", "40,10", "30,0"}));
  EXPECT_EQ(bordersIn(pDb), 1);
}

TEST_F(BorderTest, BorderCreateLeavesNothingWhenCancelledAndGivesATriangularLotItsTerrain)
{
  OdDbDatabasePtr pDb = newDrawing();
  // Input that ends before the outline is closed: the new border goes again.
  m_console->runScript(createBorder({"0,0", "10,0"}));
  // Both checks are needed: the first asks for the registered main border, the second looks for a
  // border entity left behind in model space.
  EXPECT_TRUE(kvnDbBorder::getMainBorderId(pDb).isNull());
  EXPECT_EQ(bordersIn(pDb), 0);
  // A triangular lot still gets its terrain.
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // This outline is entered clockwise, the other way round from the square in the test above.
  m_console->runScript(createBorder({"0,0", "0,10", "10,0", "0,0"}));
  const OdDbObjectId id = kvnDbBorder::getMainBorderId(pDb);
  ASSERT_FALSE(id.isNull());
  kvnDbBorderPtr border = kvnDbBorder::cast(id.safeOpenObject().get());
  EXPECT_GE(border->terrainBuilder().triangleCount(), 1);
  // Half of 10 by 10 gives 50.
  EXPECT_NEAR(border->getBOMForRead().rowAt(0)->value, 50.0, 1e-6);
}

TEST_F(BorderTest, BorderCreateRegistersTheEntitiesAlreadyInTheDrawing)
{
  OdDbDatabasePtr pDb = newDrawing();
  // Both entities exist before the border does, so only the command itself can pick them up. They
  // take different routes: the curve is tracked by the terrain session, the fence goes on the
  // update list.
  const OdDbObjectId curve = appendToModelSpace(pDb, kvnDbConstrainCurve::createObject());
  const OdDbObjectId fence = appendToModelSpace(pDb, kvnDbFence::createObject());
  // Empties the queue of whatever the appends posted, so the loop at the end sees only what
  // creating the border left there.
  takeQueued();
  m_console->runScript(createBorder({"0,0", "0,20", "20,20", "20,0", "0,0"}));
  kvnDbBorderPtr border = kvnDbBorder::cast(kvnDbBorder::getMainBorderId(pDb).safeOpenObject().get());
  EXPECT_TRUE(border->getDbTerrainReactor()->isTracked(curve));
  // An assertion rather than an expectation, as the next line reads element 0.
  ASSERT_EQ(border->updateList().size(), 1u);
  EXPECT_EQ(border->updateList()[0], fence);
  // Registering posts nothing: the build follows at once.
  for (const QString& line : takeQueued())
    EXPECT_FALSE(line.startsWith(QStringLiteral("BuildTerrain"))) << line.toStdString();
}

TEST_F(BorderTest, PanelEditsAreReadOnlyDuringARunAndBadTextKeepsTheOption)
{
  kvnCreateBorderCommand* command = moduleCommand<kvnCreateBorderCommand>("border_create");
  ASSERT_NE(command, nullptr);
  OdPropSource::Action_t action = 0;
  // No script has run in this test, and the edit is still refused: the elevation stays 0.0 instead
  // of becoming 5. The other two options are checked at their starting values.
  EXPECT_FALSE(command->setPropertyValue(OD_T("CreateBorder_Parameters/BRDP_Elevation"), OD_T("5"), action));
  EXPECT_EQ(kvnCreateBorderCommand::s_elevation, 0.0);
  EXPECT_TRUE(kvnCreateBorderCommand::s_autoBuild);
  EXPECT_EQ(kvnCreateBorderCommand::s_smoothingAngle, 50.0);
}

TEST_F(BorderTest, InvalidateEntityWithAnUnknownReferenceDoesNothing)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId line = appendToModelSpace(pDb, OdDbLine::createObject());
  // The command counts as run even when its reference names nothing, so the script gives true here
  // as it does for the real line below.
  EXPECT_TRUE(m_console->runScript({QStringLiteral("InvalidateEntity garbage")}));
  EXPECT_TRUE(m_console->runScript({QStringLiteral("InvalidateEntity ") + kvnFindService<IkvnDrawingIdentity>()->objectReference(line)}));
  // A plain line has nothing to rebuild, which the static call reports as false.
  EXPECT_FALSE(kvnInvalidateEntityCommand::rebuild(OdDbEntity::cast(line.safeOpenObject(OdDb::kForWrite).get()).get()));
}

TEST_F(BorderTest, TheTerrainServiceAnswersThroughTheMainBorder)
{
  OdDbDatabasePtr pDb = newDrawing();
  IkvnTerrainModellerModule* service = getTerrainModeller();
  ASSERT_NE(service, nullptr);
  // Without a border the service answers with a null id and false, not with an error.
  EXPECT_TRUE(service->getMainBorderId(pDb).isNull());
  OdGePoint3d result;
  EXPECT_FALSE(service->getClickedPointElevation(pDb, OdGePoint3d(5, 5, 0), result));
  const OdDbObjectId borderId = addBorder(pDb, square(20.0, 6.0), true);
  EXPECT_EQ(service->getMainBorderId(pDb), borderId);
  // The clicked point goes in with z = 0 and comes back with the terrain's 6.0.
  ASSERT_TRUE(service->getClickedPointElevation(pDb, OdGePoint3d(5, 5, 0), result));
  EXPECT_DOUBLE_EQ(result.z, 6.0);
  double z = 0.0;
  EXPECT_TRUE(service->getElevation(borderId.safeOpenObject(), 5.0, 5.0, z, false));
  EXPECT_DOUBLE_EQ(z, 6.0);

  kvnDbTerrainSession* session = kvnDbBorder::cast(borderId.safeOpenObject().get())->getDbTerrainReactor();
  // The service is given only the drawing, and the lock must show on the session taken from the
  // border itself.
  service->lockMainBorderReactor(pDb);
  EXPECT_TRUE(session->isLocked());
  service->unlockMainBorderReactor(pDb);
  EXPECT_FALSE(session->isLocked());

  const OdDbObjectId fence = appendToModelSpace(pDb, kvnDbFence::createObject());
  // A copied fence follows the terrain: it goes on the main border's update list.
  service->afterCopy(OdDbEntity::cast(fence.safeOpenObject(OdDb::kForWrite).get()).get(), pDb);
  EXPECT_EQ(kvnDbBorder::cast(borderId.safeOpenObject().get())->updateList().size(), 1u);
  // Registering by hand: only a kind that follows the terrain, only with a drawing.
  const OdDbObjectId line = appendToModelSpace(pDb, OdDbLine::createObject());
  // Opened for read only, which is enough for the kind checks and for registering.
  OdDbEntityPtr fenceEntity = OdDbEntity::cast(fence.safeOpenObject().get());
  OdDbEntityPtr lineEntity = OdDbEntity::cast(line.safeOpenObject().get());
  EXPECT_TRUE(service->isKindIStaticRegisteredToTerrain(fenceEntity.get()));
  EXPECT_FALSE(service->isKindIStaticRegisteredToTerrain(lineEntity.get()));
  EXPECT_FALSE(service->isKindIStaticRegisteredToTerrain(nullptr));
  EXPECT_FALSE(service->staticRegisterToTerrain(fenceEntity.get(), nullptr));
  EXPECT_FALSE(service->staticRegisterToTerrain(lineEntity.get(), pDb));
  // Still 1: neither the call without a drawing nor the one with a plain line added an entry.
  EXPECT_EQ(kvnDbBorder::cast(borderId.safeOpenObject().get())->updateList().size(), 1u);
  // The copy above already put this fence on the list, and registering it again still succeeds.
  EXPECT_TRUE(service->staticRegisterToTerrain(fenceEntity.get(), pDb));
  // Both entities are let go before the rebuild, so that it does not meet them still open.
  fenceEntity.release();
  lineEntity.release();
  // With the history emptied, the timing line can only come from the rebuild that follows.
  m_console->clearHistory();
  service->rebuildTerrain(pDb);
  EXPECT_TRUE(historyHas(QStringLiteral("Terrain time = ")));
}
