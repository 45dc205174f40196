// The physics renderer loaded by name: its service renders the current
// drawing shaded into image files (or a picture of the settings without a
// drawing), completes its passes under polling, balances suspensions, keeps
// and stores its settings, reads images, converts material XML (refusing
// broken documents whole) and does drawing work only on the GUI thread.
#include "IkvnPhysicsRenderModule.h"
#include "kvnCallJournal.h"
#include "kvnClaimedPictures.h"
#include "kvnFakeConsole.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbLine.h"
#include "OdDbHostAppServices.h"
#include "OdDbMaterial.h"
#include "OdDbPolyFaceMesh.h"
#include "OdDbSolid.h"
#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The bare name without a suffix. SetUp loads the module as "kvnRender.dll", and the first test
// checks that both spellings lead to the same loaded module.
const OdString kModuleName(OD_T("kvnRender"));

// A console whose current drawing the test chooses, which decides whether the renderer draws a
// drawing or a picture of the settings.
class TestConsole : public kvnFakeConsole
{
public:
  // A raw pointer that takes no reference: the fixture's m_pDb keeps the drawing alive. Null
  // stands for no open drawing.
  OdRxObject* current = nullptr;
  OdRxObject* currentDatabase() const override { return current; }
};

// Records the threads objects are appended on.
class AppendThreads : public OdDbDatabaseReactor
{
public:
  void objectAppended(const OdDbDatabase*, const OdDbObject*) override
  {
    ++count;
    // The application object lives on the GUI thread, so its thread is the one to compare with.
    // The flag is never reset, so one append on a wrong thread stays visible to later checks.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
      offGuiThread = true;
  }
  // Atomic, because the callback runs on whichever thread appends while the test reads from its
  // own.
  std::atomic<int> count{0};
  std::atomic<bool> offGuiThread{false};
};

class RenderTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    m_journal = QDir(kvn::testing::currentHome()->path()).filePath(QStringLiteral("calls.jsonl"));
    // The journal opens before the module loads, so that the initApp entry is caught as the first
    // line.
    m_journalOn = std::make_unique<kvnCallJournal::ScopedFile>(m_journal);
    startPlatform();
    m_pDb = odDbCreateDatabase(&m_services, OdDb::kMetric);
    m_console.current = m_pDb.get();
    // The console must be there before the module loads, because loading can already print, for
    // example about a broken settings file.
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
    m_pModule = loadModule(OD_T("kvnRender.dll"));
    ASSERT_FALSE(m_pModule.isNull());
    m_render = service<IkvnPhysicsRenderModule>();
    ASSERT_NE(m_render, nullptr);
  }
  // Undoes SetUp backwards: the module goes while the console and the drawing still exist, the
  // drawing goes while the platform still runs, and the journal closes last so that the uninitApp
  // entry still reaches it.
  void TearDown() override
  {
    m_pModule = nullptr;
    unloadModules();
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    m_pDb = nullptr;
    stopPlatform();
    m_journalOn.reset();
  }

  QString path(const char* name) const
  {
    return QDir(kvn::testing::currentHome()->path()).filePath(QString::fromUtf8(name));
  }
  // Adds the entity to model space and answers its id. The colour is a drawing colour index (1
  // red, 3 green, 5 blue) and is set before the append, so that reactors see the entity in its
  // final colour. The caller's pointer keeps the entity open until it is released.
  OdDbObjectId append(OdDbEntity* pEnt, int color)
  {
    pEnt->setColorIndex(OdUInt16(color));
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return pSpace->appendOdDbEntity(pEnt);
  }
  // A red 3D face lying flat and a blue polyface box corner standing beside it.
  void addShadedEntities()
  {
    OdDbFacePtr pFace = OdDbFace::createObject();
    pFace->setVertexAt(0, OdGePoint3d(0, 0, 0));
    pFace->setVertexAt(1, OdGePoint3d(10, 0, 0));
    pFace->setVertexAt(2, OdGePoint3d(10, 10, 0));
    pFace->setVertexAt(3, OdGePoint3d(0, 10, 0));
    append(pFace, 1);
    OdDbPolyFaceMeshPtr pMesh = OdDbPolyFaceMesh::createObject();
    append(pMesh, 5);
    for (const OdGePoint3d& p : {OdGePoint3d(12, 0, 0), OdGePoint3d(20, 0, 0), OdGePoint3d(20, 8, 0),
                                 OdGePoint3d(12, 8, 0), OdGePoint3d(12, 0, 5), OdGePoint3d(20, 0, 5)})
      ASSERT_EQ(pMesh->appendVertex(p), eOk);
    // Faces name their vertices by number, counted from 1 in the order of the appends. This one is
    // the floor, from (12,0) to (20,8) at height 0.
    ASSERT_EQ(pMesh->appendFace(1, 2, 3, 4), eOk);
    // Vertices 1, 2, 6 and 5 are (12,0,0), (20,0,0), (20,0,5) and (12,0,5): the upright wall over
    // the edge y = 0.
    ASSERT_EQ(pMesh->appendFace(1, 2, 6, 5), eOk);
  }
  // Polls as the production code does, with the event loop running between polls.
  int pollUntilReady()
  {
    int polls = 0;
    QElapsedTimer clock;
    clock.start();
    // Gives up after five seconds without failing the test, so callers check readiness themselves.
    // The result counts the polls that found the render unfinished; 0 means it was ready at once.
    while (!m_render->isRenderReady() && clock.elapsed() < 5000)
    {
      ++polls;
      // A nested loop of about 10 ms lets the renderer's timers and queued events run. A plain
      // sleep would hold them back.
      QEventLoop loop;
      QTimer::singleShot(10, &loop, &QEventLoop::quit);
      loop.exec();
    }
    return polls;
  }
  // Reads the whole journal anew on each call, one JSON object per line. The empty piece after the
  // last line break is skipped; a line that does not parse would come back as an empty object.
  QList<QJsonObject> journalLines() const
  {
    QList<QJsonObject> lines;
    for (const QByteArray& line : kvn::testing::readFile(m_journal).split('\n'))
      if (!line.trimmed().isEmpty())
        lines << QJsonDocument::fromJson(line).object();
    return lines;
  }
  // Later entries overwrite earlier ones, so the newest call of that name wins. Without a match
  // the object is empty, and values read from it fall back to 0, false or an empty text.
  QJsonObject lastJournal(const QString& call) const
  {
    QJsonObject found;
    for (const QJsonObject& line : journalLines())
      if (line.value(QStringLiteral("call")).toString() == call)
        found = line;
    return found;
  }
  // Counts all entries of the dictionary, including those a new drawing starts with, so tests
  // compare with an earlier count and not with a fixed number.
  int materialCount() const
  {
    OdDbDictionaryPtr pDict = m_pDb->getMaterialDictionaryId().safeOpenObject();
    return int(pDict->numEntries());
  }

  QString m_journal;
  std::unique_ptr<kvnCallJournal::ScopedFile> m_journalOn;
  // Declared ahead of m_pDb, which is created with it: members are destroyed in reverse order, so
  // the services outlive the drawing even when TearDown did not release it.
  OdStaticRxObject<ExHostAppServices> m_services;
  OdRxModulePtr m_pModule;
  OdDbDatabasePtr m_pDb;
  TestConsole m_console;
  // Owned by the module and gone once it unloads. A test that reloads the module has to look the
  // service up again before using it.
  IkvnPhysicsRenderModule* m_render = nullptr;
};

// Its values are read back from the drawing material: red 0xa0 from the colour, 0.25 as shininess,
// and two-sided switched off.
const char* const kGoodMaterial = R"(<Material name="Oak" description="Floor boards">
  <Diffuse color="#a07040" map="oak.jpg"/>
  <Specular color="#ffffff" gloss="0.25"/>
  <Opacity value="0.75"/>
  <TwoSided value="false"/>
</Material>)";

} // namespace

TEST_F(RenderTest, ModuleRegistersServiceUntilUnloaded)
{
  // Loading a module that is already loaded answers the same object, so no second service tries to
  // register.
  EXPECT_EQ(odrxDynamicLinker()->loadModule(OD_T("kvnRender"), true).get(), m_pModule.get());
  QObject* pService = kvnTestApplication::instance()->findService(QStringLiteral("kvn.IPhysicsRender"));
  ASSERT_NE(pService, nullptr);
  EXPECT_EQ(m_render->viewRepresentationType(), 3);  // Render3D
  // The notifier's signal is connected by signature.
  QObject* pNotifier = m_render->pickNotifier();
  ASSERT_NE(pNotifier, nullptr);
  // indexOfSignal wants the normalised signature, in which the const of a by-value parameter is
  // dropped. Hence plain QString here, although the signal is declared with const QString.
  EXPECT_GE(pNotifier->metaObject()->indexOfSignal("onEntityPicked(QString,QString,QString)"), 0);
  QObject receiver;
  // The SIGNAL text keeps the const, as callers write it, and connect normalises it. Only the
  // match counts: nothing is picked here, so deleteLater never runs on the stack object.
  EXPECT_TRUE(QObject::connect(pNotifier, SIGNAL(onEntityPicked(const QString, const QString, const QString)),
                               &receiver, SLOT(deleteLater())));
  m_render->setRendererLanguage(QStringLiteral("de"));
  EXPECT_EQ(pService->property("rendererLanguage").toString(), QStringLiteral("de"));
  m_render->setRendererLanguage(QString());
  EXPECT_EQ(pService->property("rendererLanguage").toString(), QStringLiteral("en"));

  // The test's own reference goes first, so that it does not keep the module in use when the
  // unload is asked for.
  m_pModule = nullptr;
  ASSERT_TRUE(odrxDynamicLinker()->unloadModule(kModuleName));
  EXPECT_EQ(kvnFindService<IkvnPhysicsRenderModule>(), nullptr);
  // Loaded again so that a fresh registration is proved too, and TearDown finds the state it
  // expects.
  m_pModule = odrxDynamicLinker()->loadModule(kModuleName, false);
  EXPECT_NE(kvnFindService<IkvnPhysicsRenderModule>(), nullptr);
}

TEST_F(RenderTest, RendersTheDrawingShadedToAnImageOfTheRequestedSize)
{
  addShadedEntities();
  // What the image production sends: settings, production on, polling, file.
  m_render->setRenderSetting(QStringLiteral("ImageProductionTitle/ImageProduction/ImageWidth"), 320, false, false);
  // Neither setting is saved or applied, so no render is started yet; the production switch below
  // does that.
  m_render->setRenderSetting(QStringLiteral("ImageProductionTitle/ImageProduction/ImageHeight"), 200, false, false);
  m_render->setProductionMode(true, false, true);
  EXPECT_FALSE(m_render->isRenderReady());
  // At least one poll must find the render unfinished, otherwise the polling path would not have
  // been exercised.
  EXPECT_GE(pollUntilReady(), 1);
  ASSERT_TRUE(m_render->isRenderReady());
  const QString file = path("shot.png");
  ASSERT_TRUE(m_render->renderImageToFile(file, 90));

  const QImage image(file);
  ASSERT_FALSE(image.isNull());
  if (!qEnvironmentVariableIsEmpty("KVN_KEEP_IMAGES"))
    image.save(QDir(qEnvironmentVariable("KVN_KEEP_IMAGES")).filePath(QStringLiteral("render-shaded.png")));
  EXPECT_EQ(image.size(), QSize(320, 200));
  int red = 0, blue = 0, white = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
    {
      // The mask drops the alpha byte, so white is recognised whatever alpha the file was read
      // with.
      const QRgb c = image.pixel(x, y);
      if ((c & 0xFFFFFF) == 0xFFFFFF)
        ++white;
      else if (qRed(c) > 100 && qGreen(c) < 60 && qBlue(c) < 60)
        ++red;
      else if (qBlue(c) > 100 && qRed(c) < 60 && qGreen(c) < 60)
        ++blue;
    }
  // The bounds are far below the 64000 pixels of the image, so the exact fit of the view does not
  // matter, while a picture of bare background fails.
  EXPECT_GT(red, 1000) << "the shaded face";
  EXPECT_GT(blue, 500) << "the shaded mesh";
  EXPECT_GT(white, 1000) << "the background";
  // Only the finished file is left in the folder.
  EXPECT_EQ(QDir(kvn::testing::currentHome()->path()).entryList({QStringLiteral("shot*")}, QDir::Files),
            QStringList{QStringLiteral("shot.png")});

  // The frame output of an animation saves the same image.
  const QString frame = path("frame.jpg");
  ASSERT_TRUE(m_render->saveCurrentImage(frame, 80));
  EXPECT_EQ(QImage(frame).size(), QSize(320, 200));
  EXPECT_TRUE(m_render->isActive());
  m_render->setProductionMode(false, false, true);
  EXPECT_FALSE(m_render->isActive());
}

TEST_F(RenderTest, WithoutADrawingThePictureStatesTheSettings)
{
  m_console.current = nullptr;
  m_render->setRenderSetting(QStringLiteral("ImageProductionTitle/ImageProduction/ImageWidth"), 200, false, false);
  // The last argument starts a render with both sizes in place; the width above was only kept.
  m_render->setRenderSetting(QStringLiteral("ImageProductionTitle/ImageProduction/ImageHeight"), 100, false, true);
  pollUntilReady();
  EXPECT_TRUE(m_render->isRenderReady());
  const QString file = path("settings.png");
  // A quality of -1 is what Qt's image writers take as the format's default.
  ASSERT_TRUE(m_render->renderImageToFile(file, -1));
  const QImage image(file);
  EXPECT_EQ(image.size(), QSize(200, 100));
  // Both points lie in the same column, one near the top and one near the bottom, so a difference
  // shows that the fill changes downwards.
  EXPECT_NE(image.pixel(5, 5), image.pixel(5, 95)) << "a gradient";
  // The widget shows the last image.
  QLabel* pLabel = qobject_cast<QLabel*>(m_render->renderWidget());
  ASSERT_NE(pLabel, nullptr);
  // Asked for by value, a label without a picture answers an empty pixmap, which fails the size
  // check instead of dereferencing a null pointer.
  EXPECT_EQ(pLabel->pixmap(Qt::ReturnByValue).size(), QSize(200, 100));
}

TEST_F(RenderTest, FailedImageFilesAreReportedAndLeaveNoFile)
{
  const QString existing = path("keep.png");
  // Known bytes stand in the target file, so a render that truncates or replaces it before
  // noticing the bad size would be seen.
  kvn::testing::writeFile(existing, "old content");
  struct Case
  {
    const char* name;
    QString file;
    int width;
  };
  // Each case has one fault: the first three pair a usable width with an unusable name, the last
  // two a usable name with an unusable width.
  const Case cases[] = {
    {"missing folder", path("no/such/folder/a.png"), 64},
    {"unknown type", path("a.unknowntype"), 64},
    {"no name", QString(), 64},
    {"zero width keeps the old file", existing, 0},
    {"huge width keeps the old file", existing, 100000},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // This writes into the service's live settings, so a width stays in force until it is
    // replaced. That is why every case brings its own.
    m_render->imageProductionSettings()->insert(QStringLiteral("ImageWidth"), c.width);
    // Cleared per case, so a message of an earlier case cannot satisfy the check.
    m_console.printed.clear();
    EXPECT_FALSE(m_render->renderImageToFile(c.file, 90));
    EXPECT_FALSE(m_console.printed.isEmpty()) << "the failure is reported";
  }
  EXPECT_EQ(kvn::testing::readFile(existing), QByteArray("old content"));
  EXPECT_FALSE(QFileInfo::exists(path("a.unknowntype")));
  // A missing folder is not created on the way to the failure.
  EXPECT_FALSE(QFileInfo::exists(path("no")));
}

TEST_F(RenderTest, PassesCompleteUnderPollingAndWithoutAnEventLoop)
{
  // Nothing requested: ready at once, so that no poller waits for ever.
  EXPECT_TRUE(m_render->isRenderReady());
  EXPECT_TRUE(m_render->isFrameComplete());

  m_render->setProductionMode(true, false, true);
  EXPECT_FALSE(m_render->isFrameComplete());
  // Read straight after the start, the count is still at most 2. The check after polling wants
  // more than 2, so the two together show progress.
  EXPECT_LE(m_render->progressCount(), 2);
  pollUntilReady();
  EXPECT_TRUE(m_render->isFrameComplete());
  EXPECT_GT(m_render->progressCount(), 2);

  // A caller that never returns to the event loop still sees the end.
  m_render->applyRenderSettings();
  // A new request takes back the readiness of the finished render.
  EXPECT_FALSE(m_render->isRenderReady());
  // The sleep blocks this thread, so none of its timers or queued calls can run. Readiness
  // afterwards must therefore come from the query itself and not from a delivered event.
  QThread::msleep(700);
  EXPECT_TRUE(m_render->isRenderReady());
}

TEST_F(RenderTest, SuspensionsNestAndDeferChangesToTheLastResume)
{
  QObject* pService = kvnTestApplication::instance()->findService(QStringLiteral("kvn.IPhysicsRender"));
  addShadedEntities();
  ASSERT_TRUE(m_render->renderImageToFile(path("first.png"), 90));  // the session follows this drawing now
  // The render has to be finished here, so that an incomplete frame further down can only come
  // from a restart.
  pollUntilReady();

  m_render->suspendSessionDbReactors();
  m_render->suspendSessionDbReactors();
  EXPECT_EQ(pService->property("suspendCount").toInt(), 2);
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setEndPoint(OdGePoint3d(5, 5, 0));
  append(pLine, 3);
  // Releasing the pointer closes the line while the count is still 2, so whatever the close
  // reports falls within the suspension as well.
  pLine = nullptr;
  EXPECT_TRUE(m_render->isFrameComplete()) << "no restart while suspended";
  // The count goes from 2 to 1, and the change stays deferred.
  m_render->resumeSessionDbReactors();
  EXPECT_TRUE(m_render->isFrameComplete());
  m_render->resumeSessionDbReactors();
  EXPECT_EQ(pService->property("suspendCount").toInt(), 0);
  EXPECT_FALSE(m_render->isFrameComplete()) << "the change restarts the render at the last resume";
  // A resume too many does not unbalance the next suspension.
  m_render->resumeSessionDbReactors();
  // The count stops at 0. If it fell to -1, the next suspend would only bring it back to 0 and
  // changes would not be held back.
  EXPECT_EQ(pService->property("suspendCount").toInt(), 0);
  m_render->suspendSessionDbReactors();
  EXPECT_EQ(pService->property("suspendCount").toInt(), 1);
  m_render->resumeSessionDbReactors();

  // Without suspension a change restarts at once.
  pollUntilReady();
  pLine = OdDbLine::createObject();
  append(pLine, 3);
  // pLine is still held here, so the append itself has to cause the restart, not the closing of
  // the line.
  EXPECT_FALSE(m_render->isFrameComplete());
}

TEST_F(RenderTest, SettingsAreKeptStoredAndReadBack)
{
  m_render->setRenderSetting(QStringLiteral("ImageProductionTitle/ImageProduction/ImageWidth"), 640, false, false);
  m_render->setRenderSetting(QStringLiteral("ImageProductionTitle/ImageProduction/MaxIterations"), 12, false, false);
  // This key has neither production prefix, so it goes to the general settings under its full
  // text. Its save flag writes all the stores, including the two values above that were set
  // without saving; the reload below relies on that.
  m_render->setRenderSetting(QStringLiteral("Render/Quality/Preset"), QStringLiteral("High"), true, true);
  EXPECT_EQ(m_render->imageProductionSettings()->value(QStringLiteral("ImageWidth")).toInt(), 640);
  // The height was never set, so this is the default.
  EXPECT_EQ(m_render->imageProductionSettings()->value(QStringLiteral("ImageHeight")).toInt(), 720);

  // The objects are changed in place by callers.
  (*m_render->currentSceneSettings())[QStringLiteral("CameraTitle")] =
    QJsonObject{{QStringLiteral("DofEnabled"), QJsonObject{{QStringLiteral("value"), true}}}};
  // The accessor hands out the service's own object, not a copy, so an insert through one call is
  // seen by the next.
  EXPECT_TRUE(m_render->currentSceneSettings()->contains(QStringLiteral("CameraTitle")));
  (*m_render->animationProductionSettings())[QStringLiteral("ImageHeight")] = 300;

  // Sun settings: numbers (and an ISO date) are applied, text is refused by name.
  QJsonObject& sun = *m_render->renderSettings();
  sun[QStringLiteral("Sun/Environment/SunNorth")] = 15;
  sun[QStringLiteral("Sun/Environment/SunAzimut")] = 120.5;
  sun[QStringLiteral("Sun/Environment/SunDateTime")] = QStringLiteral("2024-06-21T12:00:00Z");
  sun[QStringLiteral("Sun/Environment/SunLatitude")] = QStringLiteral("north");
  // Only what applyRenderSettings prints may count for the check on SunLatitude.
  m_console.printed.clear();
  m_render->applyRenderSettings();
  EXPECT_TRUE(m_console.printed.contains(QStringLiteral("SunLatitude")));
  // The service interface has no call for the values taken, so they are read from the result in
  // the journal.
  const QJsonObject applied = lastJournal(QStringLiteral("applyRenderSettings")).value(QStringLiteral("result")).toObject();
  EXPECT_EQ(applied.value(QStringLiteral("Sun/Environment/SunNorth")).toInt(), 15);
  EXPECT_EQ(applied.value(QStringLiteral("Sun/Environment/SunAzimut")).toDouble(), 120.5);
  // The ISO date arrives as seconds since 1970 in UTC: 19895 days of 86400 seconds make
  // 1718928000, and twelve hours add 43200.
  EXPECT_EQ(applied.value(QStringLiteral("Sun/Environment/SunDateTime")).toDouble(), 1718971200.0);
  // The refused latitude is left out alone; the three good values beside it were still applied.
  EXPECT_FALSE(applied.contains(QStringLiteral("Sun/Environment/SunLatitude")));

  // The saved stores come back with the next start of the module.
  m_pModule = nullptr;
  ASSERT_TRUE(odrxDynamicLinker()->unloadModule(kModuleName));
  m_pModule = odrxDynamicLinker()->loadModule(kModuleName, false);
  // The reload creates a new service, so the old pointer must be replaced before the next call.
  m_render = kvnFindService<IkvnPhysicsRenderModule>();
  ASSERT_NE(m_render, nullptr);
  EXPECT_EQ(m_render->imageProductionSettings()->value(QStringLiteral("ImageWidth")).toInt(), 640);
  EXPECT_EQ(m_render->imageProductionSettings()->value(QStringLiteral("MaxIterations")).toInt(), 12);
  const QJsonObject stored = QJsonDocument::fromJson(kvn::testing::readFile(
                                                       QDir(kvn::testing::currentHome()->configPath())
                                                         .filePath(QStringLiteral("kvnRender/settings.json"))))
                               .object();
  // The whole key, slashes included, is a single name inside "settings"; it is not split into
  // nested objects.
  EXPECT_EQ(stored.value(QStringLiteral("settings")).toObject().value(QStringLiteral("Render/Quality/Preset")).toString(),
            QStringLiteral("High"));

  // A broken settings file is reported and ignored.
  kvn::testing::writeFile(QDir(kvn::testing::currentHome()->configPath()).filePath(QStringLiteral("kvnRender/settings.json")),
                          "{ broken");
  // The broken file must survive this unload for the next start to meet it, so the test relies on
  // unloading not saving the settings.
  m_pModule = nullptr;
  ASSERT_TRUE(odrxDynamicLinker()->unloadModule(kModuleName));
  // Cleared between unload and load, so the message found below comes from the start of the
  // module.
  m_console.printed.clear();
  m_pModule = odrxDynamicLinker()->loadModule(kModuleName, false);
  m_render = kvnFindService<IkvnPhysicsRenderModule>();
  ASSERT_NE(m_render, nullptr);
  EXPECT_TRUE(m_console.printed.contains(QStringLiteral("settings.json")));
  // With the file ignored, the width falls back to its default instead of the saved 640.
  EXPECT_EQ(m_render->imageProductionSettings()->value(QStringLiteral("ImageWidth")).toInt(), 1280);
}

TEST_F(RenderTest, ScenesPerDrawingAndTheSceneFile)
{
  OdDbDatabasePtr pOther = odDbCreateDatabase(&m_services, OdDb::kMetric);
  m_render->setCurrentScene(m_pDb.get(), 0x2A);
  EXPECT_EQ(m_render->currentScene(m_pDb.get()), 0x2Au);
  // A drawing for which no scene was set answers 0.
  EXPECT_EQ(m_render->currentScene(pOther.get()), 0u);
  // An unsaved drawing has no scene file.
  EXPECT_TRUE(m_render->renderSceneFileName(m_pDb.get()).isEmpty());

  const QString drawing = path("house.dwg");
  pOther->writeFile(OdString::fromQString(drawing));
  // The scene file is named after the drawing's file, so the write must have given the drawing its
  // name before the scene is set.
  ASSERT_FALSE(pOther->getFilename().isEmpty());
  m_render->setCurrentScene(pOther.get(), 7);
  const QString scene = m_render->renderSceneFileName(pOther.get());
  // The scene file lies beside the drawing, with .rscene in place of .dwg.
  EXPECT_EQ(scene, path("house.rscene"));
  // Setting the scene wrote the file at once, since this drawing has a name. The handle is stored
  // as a number.
  EXPECT_EQ(QJsonDocument::fromJson(kvn::testing::readFile(scene)).object().value(QStringLiteral("currentScene")).toInt(), 7);
  // A drawing that goes away takes its scene with it.
  pOther = nullptr;
  // Scenes are kept by database pointer, so dropping the entry of one drawing has to leave the
  // others untouched.
  EXPECT_EQ(m_render->currentScene(m_pDb.get()), 0x2Au);
}

TEST_F(RenderTest, LoadImageReadsGoodFilesAndAnswersNullForBrokenOnes)
{
  // The sides differ, so an image read with width and height swapped would fail the size check.
  QImage picture(16, 8, QImage::Format_RGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(path("good.png")));
  // The name and the first four bytes are those of a PNG, but the rest is text, so the reader has
  // to notice the damage in the content.
  kvn::testing::writeFile(path("broken.png"), "\x89PNG not really");
  const QPixmap good = m_render->loadImage(path("good.png"));
  EXPECT_EQ(good.size(), QSize(16, 8));
  EXPECT_TRUE(m_render->loadImage(path("broken.png")).isNull());
  EXPECT_TRUE(m_render->loadImage(path("missing.png")).isNull());
}

// A picture whose header claims a huge size is refused before a decode, the
// reason in the warning.
TEST_F(RenderTest, LoadImageRefusesAPictureClaimingAHugeSizeWithItsReason)
{
  const QString huge = kvn::testing::writeFile(path("huge.png"), kvnPngClaiming(100000, 100000));
  // Declared outside the lambda so that the result outlives the call whose warnings are collected.
  QPixmap image;
  const QStringList warnings = kvn::testing::warningsOf([&] { image = m_render->loadImage(huge); });
  EXPECT_TRUE(image.isNull());
  // The whole list is compared, so there must be exactly this one warning and no further one from
  // a decoder.
  EXPECT_EQ(warnings, QStringList(QStringLiteral("kvnRender: the image \"%1\" cannot be read: the picture of 100000 x "
                                                 "100000 pixels is larger than 65535 pixels on a side")
                                    .arg(huge)));
}

TEST_F(RenderTest, MaterialXmlMakesADrawingMaterialOrIsRefusedWhole)
{
  kvn::testing::writeFile(path("oak.xml"), kGoodMaterial);
  const int before = materialCount();
  OdDbObjectId id;
  ASSERT_TRUE(m_render->renderMaterialFromXML(m_pDb.get(), path("oak.xml"), id, false,
                                              {{QStringLiteral("oak.jpg"), QStringLiteral("/maps/oak.jpg")}}));
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(materialCount(), before + 1);
  OdDbMaterialPtr pMat = id.safeOpenObject();
  EXPECT_EQ(pMat->name(), OdString(OD_T("Oak")));
  EXPECT_EQ(pMat->description(), OdString(OD_T("Floor boards")));
  OdDbMaterialColor color;
  OdDbMaterialMap map;
  pMat->diffuse(color, map);
  EXPECT_EQ(color.method(), OdDbMaterialColor::kOverride);
  EXPECT_EQ(color.color().red(), 0xa0);
  EXPECT_EQ(map.sourceFileName(), OdString(OD_T("/maps/oak.jpg")));
  EXPECT_DOUBLE_EQ(pMat->shininess(), 0.25);
  EXPECT_FALSE(pMat->twoSided());
  // The material is open for reading through this pointer. It is released before the calls below,
  // one of which updates the same material.
  pMat = nullptr;

  // The same name again: a second material, or with the flag the first one updated.
  OdDbObjectId second;
  ASSERT_TRUE(m_render->renderMaterialFromXML(m_pDb.get(), path("oak.xml"), second, false, {}));
  EXPECT_NE(second, id);
  EXPECT_EQ(OdDbMaterialPtr(second.safeOpenObject())->name(), OdString(OD_T("Oak (2)")));
  OdDbObjectId replaced;
  // "Oak" and "Oak (2)" both exist now; the update has to find the exact name and so answers the
  // first id.
  ASSERT_TRUE(m_render->renderMaterialFromXML(m_pDb.get(), path("oak.xml"), replaced, true, {}));
  EXPECT_EQ(replaced, id);

  struct Case
  {
    const char* name;
    const char* xml;
  };
  // Each document fails at a different step: parsing, root element, name, characters of the name,
  // colour, number text and number range. The drawing must stay unchanged in every case.
  const Case broken[] = {
    {"not XML", "<Material name=\"Oak\"><Diffuse"},
    {"no material", "<Texture name=\"Oak\"/>"},
    {"no name", "<Material><Diffuse color=\"#ff0000\"/></Material>"},
    {"bad name", "<Material name=\"Oak|Pine\"/>"},
    {"bad colour", "<Material name=\"Pine\"><Diffuse color=\"woody\"/></Material>"},
    {"bad number", "<Material name=\"Pine\"><Opacity value=\"half\"/></Material>"},
    {"opacity out of range", "<Material name=\"Pine\"><Opacity value=\"3\"/></Material>"},
  };
  const int count = materialCount();
  for (const Case& c : broken)
  {
    SCOPED_TRACE(c.name);
    kvn::testing::writeFile(path("broken.xml"), c.xml);
    // Starts out as a valid id, so a null afterwards proves that the failing call cleared it.
    OdDbObjectId refused = id;
    m_console.printed.clear();
    EXPECT_FALSE(m_render->renderMaterialFromXML(m_pDb.get(), path("broken.xml"), refused, false, {}));
    EXPECT_TRUE(refused.isNull());
    EXPECT_FALSE(m_console.printed.isEmpty());
    EXPECT_EQ(materialCount(), count);
  }
  OdDbObjectId none;
  EXPECT_FALSE(m_render->renderMaterialFromXML(m_pDb.get(), path("missing.xml"), none, false, {}));
}

TEST_F(RenderTest, MapPreparationCopiesTheMapsIntoTheImagesFolderOnly)
{
  kvn::testing::writeFile(path("lib/oak.jpg"), "jpeg bytes");
  kvn::testing::writeFile(path("lib/oak.xml"), "<Material name=\"Oak\"><Diffuse map=\"oak.jpg\"/>"
                                                "<Bump map=\"../escape.png\"/><Opacity map=\"none.png\"/></Material>");
  kvn::testing::writeFile(path("escape.png"), "png bytes");
  const QString images = path("session/SessionImages_maps");
  const QMap<QString, QString> maps = m_render->prepareMaps(path("lib/oak.xml"), images);
  // The key is the map name as the XML writes it, and the value is the path of the copy, the form
  // in which the material calls take their maps.
  EXPECT_EQ(maps.value(QStringLiteral("oak.jpg")), QDir(images).filePath(QStringLiteral("oak.jpg")));
  EXPECT_EQ(kvn::testing::readFile(QDir(images).filePath(QStringLiteral("oak.jpg"))), QByteArray("jpeg bytes"));
  // A map named with a path is copied under its file name: no copy lands outside the folder.
  EXPECT_EQ(maps.value(QStringLiteral("../escape.png")), QDir(images).filePath(QStringLiteral("escape.png")));
  // The listing is sorted by name and compared whole, so a stray or half-written file in the
  // folder would fail it as well.
  EXPECT_EQ(QDir(images).entryList(QDir::Files), (QStringList{QStringLiteral("escape.png"), QStringLiteral("oak.jpg")}));
  // A map that is not there is left out.
  EXPECT_FALSE(maps.contains(QStringLiteral("none.png")));
}

TEST_F(RenderTest, MaterialBuildOnAWorkerDoesTheDrawingWorkOnTheGuiThread)
{
  QObject* pService = kvnTestApplication::instance()->findService(QStringLiteral("kvn.IPhysicsRender"));
  // A stack object that the drawing only points to, so it has to be removed from the drawing
  // before this test ends.
  OdStaticRxObject<AppendThreads> threads;
  m_pDb->addReactor(&threads);
  const int before = materialCount();

  // The GUI thread runs its event loop while the worker builds.
  std::atomic<bool> built{false};
  OdDbObjectId id;
  QEventLoop loop;
  std::thread worker([&]() {
    built = m_render->buildMaterial(m_pDb.get(), QString::fromUtf8(kGoodMaterial), &id, false, {});
    // Queued, the quit is posted to the thread of the loop and waits there. If the worker finishes
    // before exec starts, the event is still delivered; a direct quit at that moment would be lost
    // and the loop would never end.
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  loop.exec();
  // After the join the worker's write to id is complete and may be read here without a lock.
  worker.join();
  EXPECT_TRUE(built);
  EXPECT_FALSE(id.isNull());
  EXPECT_EQ(materialCount(), before + 1);
  // Without at least one recorded append, the thread check below would pass for nothing.
  EXPECT_GT(threads.count, 0);
  EXPECT_FALSE(threads.offGuiThread);

  // An id given to the build names the material it updates.
  std::thread updater([&]() {
    // The flag for updating by name is off, so only the id can lead to the existing material. The
    // unchanged count and the opacity of 0.5 confirm it.
    built = m_render->buildMaterial(m_pDb.get(), QStringLiteral("<Material name=\"Oak\"><Opacity value=\"0.5\"/></Material>"),
                                    &id, false, {});
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  loop.exec();
  updater.join();
  EXPECT_TRUE(built);
  EXPECT_EQ(materialCount(), before + 1);
  double opacity = 0;
  OdDbMaterialMap map;
  OdDbMaterialPtr(id.safeOpenObject())->opacity(opacity, map);
  EXPECT_DOUBLE_EQ(opacity, 0.5);

  // A GUI thread that waits for the worker cannot take the work: refused, nothing changed.
  pService->setProperty("guiCallTimeoutMs", 100);
  OdDbObjectId refused;
  std::thread blocked([&]() {
    built = m_render->buildMaterial(m_pDb.get(), QStringLiteral("<Material name=\"Pine\"/>"), &refused, false, {});
  });
  // Joining without running the event loop keeps this thread from taking the work, which is the
  // situation under test. It ends only because the worker gives up.
  blocked.join();
  // The flag was still true from the update before, so false must come from this call.
  EXPECT_FALSE(built);
  EXPECT_TRUE(refused.isNull());
  QCoreApplication::processEvents();  // the abandoned work must not run late
  EXPECT_EQ(materialCount(), before + 1);
  EXPECT_FALSE(threads.offGuiThread);
  // Unhooked while both sides still exist; the drawing would otherwise keep a pointer to a
  // destroyed stack object.
  m_pDb->removeReactor(&threads);
}

TEST_F(RenderTest, CallsAreJournalled)
{
  m_render->suspendSessionDbReactors();
  m_render->resumeSessionDbReactors();
  ASSERT_TRUE(m_render->renderImageToFile(path("j.png"), 50));
  QStringList calls;
  for (const QJsonObject& line : journalLines())
  {
    // Every entry carries the module's name, so the lines of one journal can be told apart by
    // their source.
    EXPECT_EQ(line.value(QStringLiteral("module")).toString(), QStringLiteral("kvnRender"));
    calls << line.value(QStringLiteral("call")).toString();
  }
  EXPECT_EQ(calls.first(), QStringLiteral("initApp"));
  EXPECT_TRUE(calls.contains(QStringLiteral("suspendSessionDbReactors")));
  EXPECT_TRUE(calls.contains(QStringLiteral("resumeSessionDbReactors")));
  const QJsonObject render = lastJournal(QStringLiteral("renderImageToFile"));
  EXPECT_EQ(render.value(QStringLiteral("args")).toObject().value(QStringLiteral("path")).toString(), path("j.png"));
  EXPECT_TRUE(render.value(QStringLiteral("result")).toBool());
}
