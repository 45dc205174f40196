// "exportIfc" typed in the console of the loaded BIM module, its file named at
// the prompt: the file written and read back, a cancelled prompt and a
// failed write leaving no file, a wall without body counted, and one undo
// taking back what the export stored on the walls.
#include "kvnIfcExportTestWall.h"

#include "kvnBimKit.h"
#include "kvnDbBimSpatial.h"

#include "IkvnConsole.h"
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"
#include "OdPropServicesImpl.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdIfcFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{
// Runs real console commands against a fresh drawing for each test. Tests talk to the export
// through run() and look at its effects through readBack() for the file and bimOf() for the walls.
class IfcExportCommandTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    registerPropServices();
    // The test wall's class is registered before any command can create one, and unregistered in
    // TearDown only after the editor has stopped.
    kvnIfcExportTestWall::rxInit();
    startEditor(OD_T("kvnIfcExportCommandTests"));
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnBimKit.dll")).isNull());
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    ASSERT_NE(m_console, nullptr);
    // The test's own drawing command: one wall, its body given or not.
    addCommand(QStringLiteral("testwall"), [this](OdEdCommandContext* ctx) {
      // The lambda captures the fixture, so m_withBody is read when the command runs: a test can
      // change it between two "testwall" runs and get one wall of each sort.
      OdDbDatabase* pDb = OdDbCommandContextPtr(ctx)->database();
      kvnIfcExportTestWallPtr wall = kvnIfcExportTestWall::createObject();
      wall->setBox(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0.25, 1.2));
      wall->setGivesSurface(m_withBody);
      OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      // Ids are kept in creation order, so m_walls[0] is the first wall and back() the latest.
      m_walls.push_back(space->appendOdDbEntity(wall));
    });
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    m_pDb = OdDbDatabase::cast(m_console->currentDatabase()).get();
    ASSERT_NE(m_pDb, nullptr);
    m_target = QDir(m_dir.path()).filePath(QStringLiteral("garden.ifc"));
  }
  void TearDown() override
  {
    // The raw pointers are dropped first, since what they point to belongs to the modules and
    // editor stopped below; the rest undoes SetUp in reverse.
    m_pDb = nullptr;
    m_console = nullptr;
    unloadModules();
    stopEditor();
    kvnIfcExportTestWall::rxUninit();
    unregisterPropServices();
    stopPlatform();
  }

  // Returns only the lines this script added: with 12 lines in the history before and 15 after,
  // the last 3. ok receives runScript's own result, which is separate from what was printed.
  QStringList run(const QStringList& script, bool* ok = nullptr)
  {
    const int before = m_console->history().size();
    const bool done = m_console->runScript(script);
    if (ok)
      *ok = done;
    return m_console->history().mid(before);
  }
  // Null when the file can't be read, so callers assert on it before using the model.
  OdIfcFilePtr readBack(const QString& path)
  {
    OdIfcFilePtr file = m_services.createDatabase();
    return file->readFile(OdString::fromQString(path)) == eOk ? file : OdIfcFilePtr();
  }
  // The pointer returned is good only while hold keeps the object open. Release hold before
  // running a command that has to open the same wall for write.
  kvnADbBimWall* bimOf(const OdDbObjectId& id, OdDbObjectPtr& hold)
  {
    hold = id.safeOpenObject();
    return dynamic_cast<kvnADbBimWall*>(hold.get());
  }

  kvnConsoleService* m_console = nullptr;
  OdDbDatabase* m_pDb = nullptr;
  OdStaticRxObject<OdExIfcHostAppServices> m_services;
  QTemporaryDir m_dir;
  QString m_target;
  bool m_withBody = true;
  std::vector<OdDbObjectId> m_walls;
};
} // namespace

// Two walls are drawn, the second without a body: one IfcWall is expected in the file and one wall
// in the left-out count.
TEST_F(IfcExportCommandTest, TheFileNamedAtThePromptHoldsTheProjectAndItsWalls)
{
  run({QStringLiteral("testwall")});
  m_withBody = false;
  run({QStringLiteral("testwall")});
  bool ok = false;
  const QStringList said = run({QStringLiteral("exportIfc"), m_target}, &ok);
  EXPECT_TRUE(ok) << said.join(QLatin1Char('\n'));
  EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("without a surface model, left out: 1")))
    << said.join(QLatin1Char('\n'));
  OdIfcFilePtr file = readBack(m_target);
  ASSERT_FALSE(file.isNull());
  OdDAI::ModelPtr model = file->getModel();
  EXPECT_EQ(model->getEntityExtent("ifcproject").size(), 1u);
  EXPECT_EQ(model->getEntityExtent("ifcsite").size(), 1u);
  EXPECT_EQ(model->getEntityExtent("ifcbuilding").size(), 1u);
  EXPECT_EQ(model->getEntityExtent("ifcbuildingstorey").size(), 1u);
  ASSERT_EQ(model->getEntityExtent("ifcwall").size(), 1u);
  OdAnsiString guid;
  model->getEntityExtent("ifcwall").front().openObject()->getAttr("globalid") >> guid;
  OdDbObjectPtr hold;
  // The id is read from the drawing after the export, so this shows that the id in the file is
  // also the one stored on the wall.
  EXPECT_EQ(OdString(guid), kvn::bim::getGloballyUniqueIdAsOdString(bimOf(m_walls[0], hold)->getGlobalId()));
  EXPECT_EQ(file->getHeaderSection()->fileName()->author[0], OdAnsiString("KVN Bim Plugin"));
}

TEST_F(IfcExportCommandTest, ACancelledPromptEndsQuietlyAndAFailedWriteSaysSo)
{
  run({QStringLiteral("testwall")});
  bool ok = false;
  // The script ends before naming a file, which cancels the prompt. That counts as success: ok
  // stays true and the folder stays empty.
  QStringList said = run({QStringLiteral("exportIfc")}, &ok);
  EXPECT_TRUE(ok) << said.join(QLatin1Char('\n'));
  EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
  OdDbObjectPtr hold;
  EXPECT_FALSE(kvn::bim::getOdIfcGUID(bimOf(m_walls[0], hold)->getGlobalId()).isValid()) << "nothing exported";
  hold.release();

  // A folder that is a file: one line naming the file and why, and no file.
  const QString blocker = QDir(m_dir.path()).filePath(QStringLiteral("plans"));
  // "plans" becomes a plain file, so "plans/garden.ifc" can't be created below it. The temporary
  // QFile closes itself at the end of the statement.
  QFile(blocker).open(QIODevice::WriteOnly);
  const QString target = blocker + QStringLiteral("/garden.ifc");
  said = run({QStringLiteral("exportIfc"), target});
  const QStringList lines = said.filter(QStringLiteral("was not written"));
  ASSERT_EQ(lines.size(), 1) << said.join(QLatin1Char('\n'));
  EXPECT_TRUE(lines[0].contains(target)) << lines[0];
  EXPECT_FALSE(QFileInfo(target).exists());

  // A file already there stays as it was when the new one fails.
  ASSERT_TRUE(run({QStringLiteral("exportIfc"), m_target}).filter(QStringLiteral("was not written")).isEmpty());
  // Read inside a lambda so that the QFile is closed before the next export works on the same
  // path.
  const QByteArray before = [&] {
    QFile f(m_target);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  ASSERT_FALSE(before.isEmpty());
  // The second export fails on a storey element that is gone.
  OdDbObjectId storeyId;
  {
    // The block closes project, site and building again before the commands that follow; only the
    // storey's id leaves it.
    kvnDbBimProjectPtr project =
      kvnDbBimProject::cast(service<IkvnBimModule>()->getBimProjectId(m_pDb).safeOpenObject());
    kvnDbBimSitePtr site = kvnDbBimSite::cast(project->getSite().safeOpenObject());
    kvnDbBimBuildingPtr building = kvnDbBimBuilding::cast(site->getBuildings().front().safeOpenObject());
    storeyId = building->getBuildingStoreys().front();
  }
  run({QStringLiteral("testwall")});
  // Order matters: the wall joins the storey's set while it still exists and is erased afterwards,
  // leaving the storey with the id of an erased element.
  kvnDbBimBuildingStorey::cast(storeyId.safeOpenObject(OdDb::kForWrite))->appendBuildingElement(m_walls.back());
  m_walls.back().safeOpenObject(OdDb::kForWrite)->erase();
  said = run({QStringLiteral("exportIfc"), m_target}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(said.filter(QStringLiteral("exportIfc")).isEmpty()) << said.join(QLatin1Char('\n'));
  QFile after(m_target);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  // Byte for byte the earlier file: the export failed while building the model, before anything
  // was written to the path.
  EXPECT_EQ(after.readAll(), before);
}

TEST_F(IfcExportCommandTest, OneUndoTakesBackWhatTheExportStoredOnTheWalls)
{
  run({QStringLiteral("testwall")});
  OdDbObjectPtr hold;
  // A copy, so it outlives the release of the wall and can be compared after the undo.
  const kvn::bim::GlobalId before = bimOf(m_walls[0], hold)->getGlobalId();
  hold.release();
  run({QStringLiteral("exportIfc"), m_target});
  kvnADbBimWall* wall = bimOf(m_walls[0], hold);
  // These two checks prove that the export did change the wall; without them the undo checks could
  // pass on a wall never touched.
  EXPECT_TRUE(kvn::bim::getOdIfcGUID(wall->getGlobalId()).isValid());
  EXPECT_FALSE(wall->getParentSpacialStructure().isNull());
  hold.release();

  run({QStringLiteral("undo")});
  // Opened afresh, as the pointer from before the undo went with hold.
  wall = bimOf(m_walls[0], hold);
  EXPECT_EQ(wall->getGlobalId(), before);
  EXPECT_TRUE(wall->getParentSpacialStructure().isNull());
  EXPECT_TRUE(wall->getName().isEmpty());
  // "testwall" was a command of its own, so a single undo reaches back over the export only.
  EXPECT_FALSE(m_walls[0].isErased()) << "the wall itself stays";
}
