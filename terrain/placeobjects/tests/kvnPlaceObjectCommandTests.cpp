#include "kvnPlaceObjectsTestFixture.h"

#include "IkvnViewSystem.h"
#include "kvnDbXBlock.h"
#include "kvnDxfCheck.h"
#include "kvnTestContentLibrary.h"
#include "kvnFakeProjectManager.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnPlaceObjectsCommands.h"
#include "kvnRegisteredProject.h"

#include "OdDbBlockTable.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"
#include "OdGeExtents3d.h"
#include "OdGiRecorder.h"
#include "OdStaticRxObject.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QDomDocument>
#include <QProcess>

#include "OdPropContext.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A script's first two answers are the command's path and additional
// parameters: a key=value answer names no object path.
const QString kNoPath = QStringLiteral("k=v");

std::vector<OdDbObjectId> placedObjectsIn(OdDbDatabase* pDb)
{
  std::vector<OdDbObjectId> ids;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (it->objectId().safeOpenObject()->isKindOf(kvnDbPlaceObjectOnSurface::desc()))
      ids.push_back(it->objectId());
  return ids;
}

}

class PlaceObjectCommandTest : public PlaceObjectsTest
{
protected:
  void SetUp() override
  {
    PlaceObjectsTest::SetUp();
    m_options = kvnPlaceObjectCommand::options();
    kvnPlaceObjectCommand::options().blockName = OD_T("Bench");
    m_library.install();
  }
  void TearDown() override
  {
    m_library.remove();
    kvnPlaceObjectCommand::options() = m_options;
    m_views = nullptr;
    PlaceObjectsTest::TearDown();
  }
  void withViews()
  {
    m_views = loadModule(OD_T("kvnViewSystem"));
    ASSERT_FALSE(m_views.isNull());
  }
  // A drawing with a built terrain at z 3 over (0, 0)-(20, 20).
  OdDbDatabasePtr drawingWithTerrain()
  {
    OdDbDatabasePtr pDb = newDrawing();
    m_borderId = addBorder(pDb, square(20.0, 3.0), true);
    return pDb;
  }

  // An xBlock of the project, made in another drawing: its plan, in its
  // content folder, is one line of 2 by 1.
  void projectXBlock(const kvnFakeProjectManager& projects, const QString& name)
  {
    const QString folder = projects.m_root + QStringLiteral("/Objects/xBlocks/") + name;
    QDir().mkpath(folder);
    OdDbDatabasePtr plan = newDrawing();
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(2, 1, 0));
    OdDbBlockTableRecordPtr(plan->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(line);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".dwg");
    plan->writeFile(OdString::fromQString(path));
    OdDbDatabasePtr other = newDrawing();
    OdDbObjectId blockId, containerId;
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::createXBlock(other, OdString::fromQString(path),
                                                               OdString::fromQString(name), false, blockId, containerId);
    QDir().mkpath(block->localArchivePath().toQString());
    ASSERT_TRUE(block->exportInfoFile(block->localArchivePath() + OD_T("/xBlockInfo.dat")));
  }

  kvnPlaceObjectOptions m_options;
  kvnTestContentLibrary m_library;
  OdRxModulePtr m_views;
  OdDbObjectId m_borderId;
};

TEST_F(PlaceObjectCommandTest, WithoutAnActiveViewTheCommandEndsAtOnce)
{
  OdDbDatabasePtr pDb = drawingWithTerrain();
  m_console->clearHistory();
  m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), kNoPath, QString(), QStringLiteral("5,5")});
  EXPECT_FALSE(historyHas(QStringLiteral("Pick insert point")));
  EXPECT_TRUE(placedObjectsIn(pDb).empty());
}

TEST_F(PlaceObjectCommandTest, ASingleInsertPlacesOneObjectOnTheTerrainAndListsItWithTheBorder)
{
  withViews();
  OdDbDatabasePtr pDb = drawingWithTerrain();
  m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), kNoPath, QString(), QStringLiteral("5,5"), QStringLiteral("6,6")});
  const std::vector<OdDbObjectId> placed = placedObjectsIn(pDb);
  ASSERT_EQ(placed.size(), 1u);
  const OdGePoint3d at = insertOf(placed[0]);
  EXPECT_NEAR(at.x, 5.0, 1e-6);
  EXPECT_NEAR(at.y, 5.0, 1e-6);
  EXPECT_NEAR(at.z, 3.0, 1e-6);
  kvnDbBorderPtr border = kvnDbBorder::cast(m_borderId.safeOpenObject().get());
  EXPECT_TRUE(border->updateList().contains(placed[0]));
}

// The angle about the normal is stored but applied to nothing: the running
// command's panel shows it disabled, so that no value typed there is lost.
TEST_F(PlaceObjectCommandTest, ThePanelShowsTheAngleAboutTheNormalDisabled)
{
  withViews();
  OdDbDatabasePtr pDb = drawingWithTerrain();
  QString xml;
  const QMetaObject::Connection watch = QObject::connect(m_console, &kvnConsoleService::lineAdded, [&]() {
    if (!xml.isEmpty())
      return;
    for (OdPropSource* panel : m_console->toolPanels(pDb.get()))
    {
      OdString text;
      if (panel && panel->getPropertyValuesXml(text) && text.toQString().contains(QLatin1String("ExtraAngN")))
        xml = text.toQString();
    }
  });
  m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), kNoPath, QString(), QStringLiteral("5,5"), QStringLiteral("6,6")});
  QObject::disconnect(watch);
  ASSERT_FALSE(xml.isEmpty()) << "the panel was shown while the command ran";
  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(wrapDescription(OdString::fromQString(xml)).toQString()));
  const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
  int checked = 0;
  for (int i = 0; i < all.size(); ++i)
  {
    const QDomElement e = all.at(i).toElement();
    const QString name = e.attribute(QStringLiteral("Name"));
    if (name.endsWith(QLatin1String("ExtraAngN")) || name.endsWith(QLatin1String("ExtraAngZ")))
    {
      ++checked;
      EXPECT_EQ(e.attribute(QStringLiteral("Enabled"), QStringLiteral("true")).toLower() == QLatin1String("false"),
                name.endsWith(QLatin1String("ExtraAngN")))
        << name.toStdString();
    }
  }
  EXPECT_EQ(checked, 2);
}

TEST_F(PlaceObjectCommandTest, MultipleInsertPlacesOnePerClickAndTheCancelLeavesNothingBehind)
{
  withViews();
  OdDbDatabasePtr pDb = drawingWithTerrain();
  kvnPlaceObjectCommand::options().insertMode = kvnOdDbSplineStaticEx::InsertMulti;
  m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), kNoPath, QString(), QStringLiteral("2,2"), QStringLiteral("4,4"),
                        QStringLiteral("6,6")});
  EXPECT_EQ(placedObjectsIn(pDb).size(), 3u);
}

// A second run started while the first one asks for a point ends at once and
// leaves the first one placing with its own answers.
TEST_F(PlaceObjectCommandTest, ASecondRunWhileOneIsPlacingEndsAtOnce)
{
  withViews();
  OdDbDatabasePtr pDb = drawingWithTerrain();
  m_console->clearHistory();
  bool started = false;
  const QMetaObject::Connection watch =
    QObject::connect(m_console, &kvnConsoleService::lineAdded, [&](const QString& text, bool) {
      if (started || !text.contains(QLatin1String("Pick insert point")))
        return;
      started = true;
      m_console->runCommandNow(QStringLiteral("PlaceObjectOnSurface"), false, pDb.get());
    });
  m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), kNoPath, QString(), QStringLiteral("5,5"),
                        QStringLiteral("6,6")});
  QObject::disconnect(watch);
  ASSERT_TRUE(started);
  EXPECT_TRUE(historyHas(QStringLiteral("PlaceObjectOnSurface is already placing an object.")));
  const std::vector<OdDbObjectId> placed = placedObjectsIn(pDb);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_NEAR(insertOf(placed[0]).x, 5.0, 1e-6);
  EXPECT_NEAR(insertOf(placed[0]).y, 5.0, 1e-6);
}

TEST_F(PlaceObjectCommandTest, AClickWithoutABlockPlacesNothingAndSaysSo)
{
  withViews();
  OdDbDatabasePtr pDb = drawingWithTerrain();
  kvnPlaceObjectCommand::options().blockName = OdString();
  m_console->clearHistory();
  m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), kNoPath, QString(), QStringLiteral("5,5")});
  EXPECT_TRUE(placedObjectsIn(pDb).empty());
  EXPECT_TRUE(historyHas(QStringLiteral("no object is chosen")));
  EXPECT_TRUE(historyHas(QStringLiteral("the content catalog holds no objects yet"))) << "and where objects go";
  EXPECT_TRUE(historyHas(QStringLiteral("make an object package (.kvnObj) of a drawing with \"xblockstool\"")));

  // A plain drawing put there is no object: choosing it says what to make of it.
  ASSERT_TRUE(QDir().mkpath(QDir(m_library.folder.path()).filePath(QStringLiteral("Objects"))));
  QFile drawing(QDir(m_library.folder.path()).filePath(QStringLiteral("Objects/Bench.dwg")));
  ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
  drawing.close();
  m_console->clearHistory();
  m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), QStringLiteral("Objects/Bench.dwg"), QString(),
                        QStringLiteral("5,5")});
  EXPECT_TRUE(placedObjectsIn(pDb).empty());
  EXPECT_TRUE(historyHas(QStringLiteral("Bench.dwg is no object package: open it, make its package (.kvnObj) with "
                                        "\"xblockstool\"")));
  EXPECT_FALSE(historyHas(QStringLiteral("The project holds no xBlock")));

  // A catalog with a package: nothing to say before the click.
  QFile object(QDir(m_library.folder.path()).filePath(QStringLiteral("Objects/Bench.kvnObj")));
  ASSERT_TRUE(object.open(QIODevice::WriteOnly));
  object.close();
  m_console->clearHistory();
  m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), kNoPath, QString(), QStringLiteral("5,5")});
  EXPECT_FALSE(historyHas(QStringLiteral("the content catalog holds no objects yet")));
}

TEST_F(PlaceObjectCommandTest, ConstrainedPlacingOnAnOwnerListsTheObjectAtTheOwnersHeight)
{
  withViews();
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId ownerId = addOwner(pDb, 20.0);
  kvnPlaceObjectCommand::options().elevation = 1.5;
  m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), kNoPath, QString(), QStringLiteral("5,0")});
  const std::vector<OdDbObjectId> objects = placedObjectsIn(pDb);
  ASSERT_EQ(objects.size(), 1u);
  kvnTestPlacedObjectOwnerPtr o = owner(ownerId, OdDb::kForRead);
  ASSERT_EQ(o->placedObjectCount(), 1);
  EXPECT_EQ(o->placedObjectIdAt(0), objects[0]);
  EXPECT_EQ(placed(objects[0], OdDb::kForRead)->ownerEntityId(), ownerId);
  EXPECT_NEAR(insertOf(objects[0]).z, 6.5, 1e-6);
}

// An error in the pass that places an object takes that object away and ends
// the command; what the earlier passes placed stays.
TEST_F(PlaceObjectCommandTest, AnErrorWhilePlacingTakesAwayTheObjectOfThatPass)
{
  withViews();
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId ownerId = addOwner(pDb, 20.0);
  kvnPlaceObjectCommand::options().insertMode = kvnOdDbSplineStaticEx::InsertMulti;
  kvnTestPlacedObjectOwner::addsBeforeError = 1;
  m_console->clearHistory();
  m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), kNoPath, QString(), QStringLiteral("5,0"),
                        QStringLiteral("10,0"), QStringLiteral("15,0")});
  kvnTestPlacedObjectOwner::addsBeforeError = -1;
  EXPECT_TRUE(historyHas(QStringLiteral("PlaceObjectOnSurface: ")));
  const std::vector<OdDbObjectId> objects = placedObjectsIn(pDb);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_NEAR(insertOf(objects[0]).x, 5.0, 1e-6);
  EXPECT_EQ(owner(ownerId, OdDb::kForRead)->adds, 1);
}

TEST_F(PlaceObjectCommandTest, CommandStringPathsAndParametersAreReadAndPathsLeavingTheLibraryRefused)
{
  OdDbDatabasePtr pDb = newDrawing();
  struct Case
  {
    const char* line;
    const char* objectPath;
    bool refused;
    int parameters;
  };
  const Case cases[] = {
    {"Trees", "\"Objects/Trees\"", false, 0},
    {"Objects/Benches", "\"Objects/Benches\"", false, 0},
    {"a=1;b=2", "Objects", false, 2},
    {"../../etc", "Objects", true, 0},
    {"/etc/passwd", "Objects", true, 0},
    {"Trees\\Oak", "Objects", true, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.line);
    QString objectPath, blockName, filePath;
    bool isNewPath = false;
    QMap<QString, QString> parameters;
    m_console->clearHistory();
    // The probe command answers the options from its own command string.
    struct Probe : kvnOdEdCommand
    {
      OdString groupName() const override { return OD_T("test"); }
      OdString globalName() const override { return OD_T("ProbeObjectOptions"); }
      void executeCommand(OdEdCommandContext* ctx) override
      {
        kvnPlaceObjectCommand::getObjectOptionsInCommandContext(ctx, *objectPath, *blockName, *filePath, *isNewPath,
                                                                parameters);
      }
      QString* objectPath;
      QString* blockName;
      QString* filePath;
      bool* isNewPath;
      QMap<QString, QString>* parameters;
    };
    OdStaticRxObject<Probe> probe;
    probe.objectPath = &objectPath;
    probe.blockName = &blockName;
    probe.filePath = &filePath;
    probe.isNewPath = &isNewPath;
    probe.parameters = &parameters;
    odedRegCmds()->addCommand(&probe);
    m_console->runScript({QStringLiteral("ProbeObjectOptions"), QString::fromLatin1(c.line)});
    odedRegCmds()->removeCmd(OD_T("test"), OD_T("ProbeObjectOptions"));
    EXPECT_EQ(objectPath, QString::fromLatin1(c.objectPath));
    EXPECT_EQ(historyHas(QStringLiteral("is not inside the content library")), c.refused);
    EXPECT_EQ(parameters.size(), c.parameters);
    EXPECT_TRUE(filePath.isEmpty());
  }
}

TEST_F(PlaceObjectCommandTest, OnlyPathsInsideTheLibraryAreAccepted)
{
  const QTemporaryDir& library = m_library.folder;
  // A link inside the library to a folder outside it.
  QTemporaryDir outside;
  ASSERT_TRUE(QDir().mkpath(outside.path() + QStringLiteral("/Trees")));
  ASSERT_TRUE(QFile::link(outside.path(), library.path() + QStringLiteral("/Elsewhere")));
  struct Case
  {
    const char* path;
    bool accepted;
  };
  for (const Case& c : {Case{"Objects/Trees/Oak.kvnObj", true}, Case{"Objects", true}, Case{"../x", false},
                        Case{"Objects/../../x", false}, Case{"/abs", false}, Case{"C:/x", false},
                        Case{"Objects\\x", false}, Case{"", false}, Case{"Elsewhere/Trees", false}})
  {
    QString full, error;
    EXPECT_EQ(kvnPlaceObjectCommand::contentLibraryPath(QString::fromLatin1(c.path), full, error), c.accepted)
      << c.path;
    if (c.accepted)
    {
      EXPECT_TRUE(full.startsWith(QDir::cleanPath(library.path()) + QLatin1Char('/'))) << c.path;
    }
  }
}

// A folder in the command string opens the content catalog through "setob"
// there, with the slash inside the quotes; nothing chosen keeps the object,
// a chosen path leaving the library is refused with a line, and an item that
// cannot be imported leaves the command asking for the point.
TEST_F(PlaceObjectCommandTest, AFolderOpensTheCatalogThroughSetob)
{
  withViews();
  OdDbDatabasePtr pDb = drawingWithTerrain();
  OdStaticRxObject<kvnTestSetob> setob;
  odedRegCmds()->addCommand(&setob);
  struct Case
  {
    const char* answer;
    bool refused;
  };
  for (const Case& c : {Case{"", false}, Case{"../../etc/passwd", true}, Case{"Objects/Trees/Missing.kvnObj", false}})
  {
    SCOPED_TRACE(c.answer);
    setob.answer = QString::fromLatin1(c.answer);
    const int runs = setob.runs;
    m_console->clearHistory();
    takeCalls("runCommandNow");
    m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), QStringLiteral("Trees"), QString(), QString()});
    EXPECT_EQ(setob.runs, runs + 1);
    EXPECT_EQ(setob.argument.remove(QLatin1Char('"')), QStringLiteral("Objects/Trees/"));
    // The line as the console is given it: the folder's slash inside the quotes.
    const QStringList lines = takeCalls("runCommandNow");
    EXPECT_TRUE(lines.contains(QStringLiteral("setob \"Objects/Trees/\""))) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(historyHas(QStringLiteral("is not inside the content library")), c.refused);
    EXPECT_TRUE(historyHas(QStringLiteral("Pick insert point"))) << "an item that is not imported ends nothing";
    EXPECT_EQ(kvnPlaceObjectCommand::options().blockName, OD_T("Bench"));
    EXPECT_TRUE(placedObjectsIn(pDb).empty());
  }
  odedRegCmds()->removeCmd(OD_T("test"), OD_T("setob"));
}

// Every pass shows the insert toolbar for its object and takes it away when
// the pass ends, the cancelled last one too.
TEST_F(PlaceObjectCommandTest, EachPassShowsTheInsertToolbarAndTakesItAway)
{
  withViews();
  OdDbDatabasePtr pDb = drawingWithTerrain();
  kvnPlaceObjectCommand::options().insertMode = kvnOdDbSplineStaticEx::InsertMulti;
  // The toolbar is shown as a toolbar; the command's own panel not.
  auto count = [](const char* call, bool toolbarsOnly) {
    QFile file(kvnCallJournal::filePath());
    int n = 0;
    if (file.open(QIODevice::ReadOnly))
      for (const QByteArray& line : file.readAll().split('\n'))
      {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        n += o.value(QStringLiteral("call")).toString() == QLatin1String(call) &&
             (!toolbarsOnly || o.value(QStringLiteral("args")).toObject().value(QStringLiteral("toolbar")).toBool());
      }
    return n;
  };
  const int shown = count("showToolPanel", true), removed = count("removeToolPanel", false);
  m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), kNoPath, QString(), QStringLiteral("2,2"),
                        QStringLiteral("4,4")});
  EXPECT_EQ(placedObjectsIn(pDb).size(), 2u);
  // Two placing passes and the cancelled third; the command's own panel
  // goes at its end too.
  EXPECT_EQ(count("showToolPanel", true) - shown, 3);
  EXPECT_EQ(count("removeToolPanel", false) - removed, 4);
}

// A drag step traces the point it was given and the placement it ends with.
TEST_F(PlaceObjectCommandTest, ADragStepTracesTheClickAndThePlacement)
{
  withViews();
  OdDbDatabasePtr pDb = drawingWithTerrain();
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(1, 1, 0));
  kvnPlaceObjectTraces traces;
  placed(id)->updateDraggingObjectPosition(OdGePoint3d(5, 5, 0));
  const QString text = traces.text();
  EXPECT_TRUE(text.contains(QLatin1String("Received UpdateDrag: ClickedAt:"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QLatin1String("Received UpdateDrag: InsertPoint:"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QLatin1String("ExtraAng:")) && text.contains(QLatin1String("Scale:")));
}

// A drop on the terrain traces an object not yet drawn, the kind of entity it
// landed on and whether the object is in the drawing.
TEST_F(PlaceObjectCommandTest, ADropOnTheTerrainTracesWhatItLandedOn)
{
  withViews();
  OdDbDatabasePtr pDb = drawingWithTerrain();
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(1, 1, 0));
  kvnPlaceObjectTraces traces;
  placed(id)->dragFinished(OdGePoint3d(5, 5, 0));
  const QString text = traces.text();
  for (const char* line : {"GS_NULL - kvnDbPlaceObjectOnSurface", "Picked entity is not a placed objects manager. kvnDb",
                           "IdValid: true OwnerSet:"})
    EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
}

TEST_F(PlaceObjectCommandTest, TheTrackerPutsThePreviewOnTheTerrainAndOffItLeavesItUnderTheCursor)
{
  withViews();
  OdDbDatabasePtr pDb = drawingWithTerrain();
  const OdDbObjectId id = addPlaced(pDb, OdGePoint3d(1, 1, 0));
  kvnDbPlaceObjectOnSurfacePtr object = placed(id);
  OdStaticRxObject<PlaceObjctTracker> tracker;
  tracker.setObject(object.get());
  const double elevation = 0.0;
  const struct
  {
    OdGePoint3d cursor;
    OdGePoint3d expected;
  } cases[] = {{OdGePoint3d(5, 5, 0), OdGePoint3d(5, 5, 3)},       // on the terrain at z 3
               {OdGePoint3d(40, 30, 7), OdGePoint3d(40, 30, 7)}};  // beyond the border: no jump to the origin
  for (const auto& c : cases)
  {
    tracker.moveTo(c.cursor, &elevation);
    tagT_POINT3D p;
    OdGeVector3d n;
    object->getInsertPoint(p, n);
    const OdGePoint3d at = toGePoint(p);
    EXPECT_NEAR(at.distanceTo(c.expected), 0.0, 1e-6) << at.x << " " << at.y << " " << at.z;
  }
  tracker.setObject(nullptr);

  // The command's preview is not in the drawing while the point is asked: it follows the cursor all the same.
  kvnDbPlaceObjectOnSurfacePtr preview = kvnDbPlaceObjectOnSurface::createObject();
  preview->setDatabaseDefaults(pDb);
  tracker.setDatabase(pDb.get());
  tracker.setObject(preview.get());
  tracker.moveTo(OdGePoint3d(6, 4, 0), &elevation);
  tagT_POINT3D p;
  OdGeVector3d n;
  preview->getInsertPoint(p, n);
  EXPECT_NEAR(toGePoint(p).distanceTo(OdGePoint3d(6, 4, 3)), 0.0, 1e-6);
  EXPECT_FALSE(preview->objectId().isValid()) << "still only a preview";
  tracker.setObject(nullptr);
}

// With no object chosen the point prompt says so; Exit or an empty answer
// ends the command and nothing is placed.
TEST_F(PlaceObjectCommandTest, WithoutAnObjectExitOrEnterEndsTheCommand)
{
  withViews();
  OdDbDatabasePtr pDb = drawingWithTerrain();
  kvnPlaceObjectCommand::options().blockName = OdString();
  for (const char* answer : {"Exit", "", "eXit"})
  {
    SCOPED_TRACE(answer);
    m_console->clearHistory();
    m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), kNoPath, QString(), QStringLiteral("5,5"),
                          QString::fromLatin1(answer), QStringLiteral("6,6"), QStringLiteral("7,7")});
    EXPECT_TRUE(m_console->isIdle());
    EXPECT_TRUE(placedObjectsIn(pDb).empty());
    EXPECT_EQ(m_console->history().filter(QStringLiteral("no object is chosen")).size(), 1)
      << m_console->history().join(QLatin1Char('\n')).toStdString();
  }
}

// With no object named, the project's xBlock is taken: the placed object
// references it in the drawing and is drawn with its plan where it stands,
// upright on the side of the terrain the view looks at (the terrain of a
// clockwise border, as border_create makes it, answers a downward normal).
TEST_F(PlaceObjectCommandTest, TheProjectsXBlockIsPlacedAndDrawn)
{
  withViews();
  kvnRegisteredProject project;
  const kvnFakeProjectManager& projects = project.projects;
  projectXBlock(projects, QStringLiteral("Bench"));
  OdDbDatabasePtr pDb = drawingWithTerrain();
  ASSERT_TRUE(kvnOdDbXBlocksManager::getXBlocksInDb(pDb, ' ').isEmpty());
  kvnPlaceObjectCommand::options().blockName = OdString();
  m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), kNoPath, QString(), QStringLiteral("5,5")});
  const std::vector<OdDbObjectId> objects = placedObjectsIn(pDb);
  ASSERT_EQ(objects.size(), 1u);
  QCoreApplication::processEvents();
  kvnDbPlaceObjectOnSurfacePtr object = placed(objects[0], OdDb::kForRead);
  EXPECT_EQ(object->blockName(), OdString(OD_T("Bench")));
  const OdDbObjectId block = kvnOdDbXBlocksManager::getXBlocksInDb(pDb, ' ').value(QStringLiteral("Bench"));
  ASSERT_TRUE(block.isValid()) << "brought in from the project";
  EXPECT_EQ(object->getXBlockObjectId(), block);
  EXPECT_EQ(object->blockTableRecord(), block);
  OdGeExtents3d extents;
  ASSERT_EQ(object->getGeomExtents(extents), eOk);
  // The plan's line, upright at the point picked on the terrain, seen from above.
  EXPECT_NEAR(extents.minPoint().distanceTo(OdGePoint3d(5, 5, 3)), 0.0, 1e-6);
  EXPECT_NEAR(extents.maxPoint().distanceTo(OdGePoint3d(7, 6, 3)), 0.0, 1e-6);
}

// Placed on the terrain and saved as DXF, the drawing's header extents are the
// box ezdxf finds around what its entities draw, the placed object's among them.
TEST_F(PlaceObjectCommandTest, APlacedObjectSavedAsDxfIsInTheHeaderExtents)
{
  withViews();
  kvnRegisteredProject project;
  projectXBlock(project.projects, QStringLiteral("Bench"));
  OdDbDatabasePtr pDb = drawingWithTerrain();
  kvnPlaceObjectCommand::options().blockName = OdString();
  m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), kNoPath, QString(), QStringLiteral("19,10")});
  ASSERT_EQ(placedObjectsIn(pDb).size(), 1u);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("placed.dxf"));
  {
    const kvnOdDbXBlocksManager::DrawnRepresentation in3D(pDb, kvnDbXBlock::kCAD3D);
    ASSERT_TRUE(m_console->runScript({QStringLiteral("saveas"), file}));
  }
  const kvn::testing::DxfCheck check = kvn::testing::kvnDxfExtents({file}).value(file);
  KVN_DXF_CHECK_REQUIRED(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  const QJsonArray header = check.json.value("header").toArray(), drawn = check.json.value("drawn").toArray();
  ASSERT_EQ(header.size(), 2);
  ASSERT_EQ(drawn.size(), 2);
  // The plan's line of 2 from the point picked reaches beyond the terrain (0..20): the extents with it.
  EXPECT_NEAR(drawn[1].toArray()[0].toDouble(), 21.0, 1e-6);
  for (int corner = 0; corner < 2; ++corner)
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(header[corner].toArray()[axis].toDouble(), drawn[corner].toArray()[axis].toDouble(), 1e-6)
        << (corner ? "max " : "min ") << "xyz"[axis];
}

// A project's xBlock named at "Path:" is the one placed, whatever the case
// typed; a name that is nothing the catalog or the project holds is said and
// places nothing.
TEST_F(PlaceObjectCommandTest, AProjectsXBlockTypedAtThePathIsPlaced)
{
  withViews();
  kvnRegisteredProject project;
  const kvnFakeProjectManager& projects = project.projects;
  projectXBlock(projects, QStringLiteral("Bench"));
  projectXBlock(projects, QStringLiteral("Table"));
  const struct
  {
    const char* typed;
    const char* placed; // empty: nothing
  } cases[] = {{"Table", "Table"}, {"table", "Table"}, {"Bench", "Bench"}, {"Swing", ""}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.typed);
    OdDbDatabasePtr pDb = drawingWithTerrain();
    kvnPlaceObjectCommand::options().blockName = OdString();
    m_console->clearHistory();
    m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), QString::fromLatin1(c.typed), QString(),
                          QStringLiteral("5,5"), QString()});
    const std::vector<OdDbObjectId> objects = placedObjectsIn(pDb);
    if (!*c.placed)
    {
      EXPECT_TRUE(objects.empty());
      EXPECT_TRUE(historyHas(QStringLiteral("there is no object \"Swing\""))) << m_console->history().join('\n').toStdString();
      continue;
    }
    ASSERT_EQ(objects.size(), 1u) << m_console->history().join('\n').toStdString();
    EXPECT_EQ(placed(objects[0], OdDb::kForRead)->blockName(), OdString::fromQString(QString::fromLatin1(c.placed)));
  }
}

// A block the command brings in from the library goes again when the run is
// cancelled before anything is placed: the drawing is as it was, and the
// choice of that block goes with it. Placed, the block stays.
TEST_F(PlaceObjectCommandTest, ACancelledRunTakesTheBlockItBroughtInAway)
{
  withViews();
  kvnRegisteredProject project;
  const kvnFakeProjectManager& projects = project.projects;
  // The library's package of an xBlock made in another drawing: one line of 2 by 1.
  {
    const QString folder = projects.m_root + QStringLiteral("/Objects/xBlocks/Seat");
    QDir().mkpath(folder);
    OdDbDatabasePtr plan = newDrawing();
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(2, 1, 0));
    OdDbBlockTableRecordPtr(plan->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(line);
    const QString path = folder + QStringLiteral("/Seat.dwg");
    plan->writeFile(OdString::fromQString(path));
    OdDbDatabasePtr other = newDrawing();
    OdDbObjectId blockId, containerId;
    kvnDbXBlockPtr block =
      kvnOdDbXBlocksManager::createXBlock(other, OdString::fromQString(path), OD_T("Seat"), false, blockId, containerId);
    QDir().mkpath(block->localArchivePath().toQString());
    ASSERT_TRUE(block->exportInfoFile(block->localArchivePath() + OD_T("/xBlockInfo.dat")));
    block->exportToFile(OdString::fromQString(m_library.folder.path() + QStringLiteral("/Objects/Seats/Seat.kvnObj")));
    QDir(folder).removeRecursively();
  }
  const auto blockNames = [](OdDbDatabase* pDb) {
    QStringList names;
    OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
      names << it->getRecord()->getName().toQString();
    return names;
  };
  struct Case
  {
    const char* point;
    bool placed;
  };
  for (const Case& c : {Case{nullptr, false}, Case{"5,5", true}})
  {
    SCOPED_TRACE(c.point ? c.point : "cancelled");
    OdDbDatabasePtr pDb = drawingWithTerrain();
    kvnPlaceObjectCommand::options().blockName = OdString();
    kvnPlaceObjectCommand::options().objectFilePath = OdString();
    const QStringList before = blockNames(pDb);
    QStringList script = {QStringLiteral("PlaceObjectOnSurface"), QStringLiteral("Objects/Seats/Seat.kvnObj"), QString()};
    if (c.point)
      script << QString::fromLatin1(c.point);
    m_console->clearHistory();
    m_console->runScript(script);
    ASSERT_TRUE(historyHas(QStringLiteral("Pick insert point")));
    EXPECT_EQ(placedObjectsIn(pDb).size(), c.placed ? 1u : 0u);
    EXPECT_EQ(kvnOdDbXBlocksManager::getXBlocksInDb(pDb, ' ').contains(QStringLiteral("Seat")), c.placed);
    if (c.placed)
      EXPECT_GT(blockNames(pDb).size(), before.size());
    else
      EXPECT_EQ(blockNames(pDb), before);
    EXPECT_EQ(kvnPlaceObjectCommand::options().blockName, c.placed ? OdString(OD_T("Seat")) : OdString());
  }
}

namespace {

// The points and mesh vertices the entity draws.
size_t drawnVertices(const OdDbEntity* entity)
{
  const OdGiRecordedGeometry drawn = odgiRecordDrawable(entity, nullptr);
  size_t vertices = drawn.store().points.size();
  for (const auto& mesh : drawn.store().meshes)
    vertices += mesh->vertices.size();
  return vertices;
}

} // namespace

// A project's xBlock placed on the terrain, saved with qsave, and its drawing
// opened again from the project unpacked elsewhere (as the next start of the
// program unpacks it into a new working folder): the placed copy and the
// block's reference draw what they drew.
TEST_F(PlaceObjectCommandTest, APlacedXBlockDrawsAgainInTheReopenedProject)
{
  withViews();
  size_t drawnBefore = 0;
  QTemporaryDir moved;
  const QString movedRoot = moved.filePath(QStringLiteral("project"));
  {
    kvnRegisteredProject project;
    const kvnFakeProjectManager& projects = project.projects;
    projectXBlock(projects, QStringLiteral("Bench"));
    OdDbDatabasePtr pDb = drawingWithTerrain();
    kvnPlaceObjectCommand::options().blockName = OdString();
    m_console->runScript({QStringLiteral("PlaceObjectOnSurface"), kNoPath, QString(), QStringLiteral("5,5")});
    const std::vector<OdDbObjectId> objects = placedObjectsIn(pDb);
    ASSERT_EQ(objects.size(), 1u);
    QCoreApplication::processEvents();
    drawnBefore = drawnVertices(placed(objects[0], OdDb::kForRead).get());
    ASSERT_GT(drawnBefore, 0u);
    stampKvnDbVersion(pDb);
    pDb.release();
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qsave"), projects.m_root + QStringLiteral("/Models/site.dwg")}))
      << m_console->history().join('\n').toStdString();
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), projects.m_root, movedRoot}), 0);
    QDir(projects.m_root).removeRecursively();
  }
  kvnFakeProjectManager projects(movedRoot);
  IkvnServices::instance()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &projects);
  struct Unregister
  {
    kvnFakeProjectManager* p;
    ~Unregister() { IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), p); }
  } unregister{&projects};
  ASSERT_TRUE(m_console->runScript({QStringLiteral("open"), movedRoot + QStringLiteral("/Models/site.dwg")}))
    << m_console->history().join('\n').toStdString();
  OdDbDatabasePtr pDb = OdDbDatabase::cast(m_console->currentDatabase());
  const std::vector<OdDbObjectId> objects = placedObjectsIn(pDb);
  ASSERT_EQ(objects.size(), 1u);
  // The first draw asks for what it could not show, made once events run.
  drawnVertices(placed(objects[0], OdDb::kForRead).get());
  QCoreApplication::processEvents();
  kvnDbPlaceObjectOnSurfacePtr object = placed(objects[0], OdDb::kForRead);
  EXPECT_EQ(drawnVertices(object.get()), drawnBefore) << m_console->history().join('\n').toStdString();
  OdGeExtents3d extents;
  ASSERT_EQ(object->getGeomExtents(extents), eOk);
  EXPECT_NEAR(extents.minPoint().distanceTo(OdGePoint3d(5, 5, 3)), 0.0, 1e-6);
  EXPECT_NEAR(extents.maxPoint().distanceTo(OdGePoint3d(7, 6, 3)), 0.0, 1e-6);
}
