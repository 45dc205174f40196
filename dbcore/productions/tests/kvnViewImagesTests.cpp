// Rendered view images and star images against a recording renderer, and
// the "rendercrossimages" command at the console.
#include "kvnCaptureTestFixture.h"
#include "kvnClaimedPictures.h"
#include "kvnProductionCommandSet.h"
#include "kvnDbStarImagePolygon.h"
#include "kvnFakePhysicsRender.h"
#include "kvnFakeProjectManager.h"
#include "kvnProductionCommands.h"
#include "kvnViewProductions.h"

#include "ExDbCommandContext.h"
#include "kvnServices.h"
#include "IkvnDrawingUnits.h"
#include "IkvnEngineRender.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnViewSystem.h"
#include "OdAbstractViewPE.h"
#include "OdDbDictionary.h"
#include "OdDbObjectIterator.h"
#include "OdDbRasterImage.h"
#include "OdDbRasterImageDef.h"
#include "OdDbViewTable.h"
#include "OdDbViewTableRecord.h"
#include "OdDbViewportTableRecord.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdRxDynamicLinker.h"
#include "kvnTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

// A physics renderer that records what it is told and writes a picture of the
// set size, coloured by the active viewport's direction.
class RecordingRenderer : public kvnFakePhysicsRender
{
public:
  // One call of setRenderSetting as it came in; flag is the call's third argument, which the tests
  // expect to be true on the last setting of a group.
  struct Setting
  {
    QString key;
    QVariant value;
    bool flag;
  };
  // kNeverReady stays unready without an error, so a caller can end the wait just by its time
  // limit; kFails is unready too but gives an error text at once.
  enum Behaviour
  {
    kReady,
    kNeverReady,
    kFails
  };
  Behaviour behaviour = kReady;
  // When null, no target is recorded and the direction stays the zero vector, which gives a plain
  // grey picture (127, 127, 127).
  OdDbDatabase* drawing = nullptr;
  std::vector<Setting> settings;
  // One entry for each setProductionMode call; a production that cleans up after itself leaves the
  // pair true, false.
  std::vector<bool> productionSwitches;
  std::vector<OdGeVector3d> renderedDirections;
  std::vector<OdGePoint3d> renderedTargets;
  // The list's length numbers the next picture. Clearing it restarts the count at 0, and with it
  // the meaning of brokenPicture and of the number passed to onRender.
  QStringList files;
  int brokenPicture = -1;             // this picture's file holds brokenBytes
  QByteArray brokenBytes = "not a picture";
  std::function<void(int)> onRender;  // called with the picture's number

  int viewRepresentationType() const override { return 3; }
  void setProductionMode(bool production, bool, bool) override { productionSwitches.push_back(production); }
  void setRenderSetting(const QString& key, const QVariant& value, bool save, bool) override
  {
    settings.push_back({key, value, save});
  }
  bool isRenderReady() const override { return behaviour == kReady; }
  QString renderError() const override { return behaviour == kFails ? QStringLiteral("no light") : QString(); }
  // Records the view at the moment of the call, runs the callback, then writes the file. The tests
  // therefore see the camera that the production had set up for this very picture.
  bool renderImageToFile(const QString& path, int quality) override
  {
    EXPECT_EQ(quality, 90);
    const int n = int(files.size());
    files << path;
    OdGeVector3d direction;
    if (drawing)
    {
      OdDbViewportTableRecordPtr viewport = drawing->activeViewportId().safeOpenObject();
      direction = viewport->viewDirection().normal();
      renderedTargets.push_back(viewport->target());
    }
    renderedDirections.push_back(direction);
    // Called after the direction is recorded and before the file exists, so a test can read
    // progress or raise a cancel in the middle of a picture.
    if (onRender)
      onRender(n);
    // Still reports success after writing the bytes, so the fault shows up when the picture is
    // read back and not as a failed render.
    if (n == brokenPicture)
    {
      QFile file(path);
      return file.open(QIODevice::WriteOnly) && file.write(brokenBytes) > 0;
    }
    // The size comes from the settings received so far. If none came, both sides are 0, the image
    // is null and save returns false.
    QImage image(int(value(QStringLiteral("ImageWidth"))), int(value(QStringLiteral("ImageHeight"))),
                 QImage::Format_RGB32);
    // Each part of a unit direction lies in -1 to 1, so a channel stays within 7 to 247. A view
    // along z gives (127, 127, 247).
    image.fill(QColor(int(127 + 120 * direction.x), int(127 + 120 * direction.y), int(127 + 120 * direction.z)));
    return image.save(path);
  }
  bool isFrameComplete() const override { return true; }
  bool isActive() const override { return true; }

  // The last value written under the image production's key.
  double value(const QString& name) const
  {
    // Settings pile up over several pictures, so the search runs from the end to find the value
    // that holds now.
    for (auto it = settings.rbegin(); it != settings.rend(); ++it)
      if (it->key == QStringLiteral("ImageProductionTitle/ImageProduction/") + name)
        return it->value.toDouble();
    return 0.0;
  }
};

// Stands in for the second render service and notes the keys it gets. Q_INTERFACES lets
// qobject_cast find the interface on the object, and Q_OBJECT is why the .moc file is included at
// the end.
class RecordingEngine : public QObject, public IkvnEngineRender
{
  Q_OBJECT
  Q_INTERFACES(IkvnEngineRender)

public:
  // The key and the "last" argument of each call, in order; the value itself is not kept.
  std::vector<std::pair<QString, bool>> settings;
  QString assetsLibraryPath() override { return QString(); }
  void setSceneSettings(const QString& key, const QVariant&, bool, bool last) override
  {
    settings.emplace_back(key, last);
  }
};

const OdChar* const kViewModule = OD_T("kvnViewSystem");

// Sets up a drawing with the view system loaded and the fake renderer and project manager
// registered as services. After each test it also checks that no working folder was left in the
// temporary directory.
class ViewImagesTest : public CaptureDrawingTest
{
protected:
  void SetUp() override
  {
    CaptureDrawingTest::SetUp();
    odedInitialize();
    // The star class may already be registered, and a second rxInit must not run then.
    if (!kvnDbStarImagePolygon::desc())
      kvnDbStarImagePolygon::rxInit();
    // The folder of the test binaries has to be known before the module is loaded by its bare
    // name; getViewSystem below gives null if that load did not work.
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    m_viewModule = odrxDynamicLinker()->loadModule(kViewModule, false);
    ASSERT_NE(getViewSystem(), nullptr);
    m_renderer.drawing = m_pDb.get();
    app()->registerService(QStringLiteral(KVN_IPHYSICSRENDER_IID), &m_renderer);
    m_projects.reset(new kvnFakeProjectManager(m_root.path()));
    app()->registerService(QStringLiteral("kvn.IProjMan"), m_projects.get());
    // renderWaitLimitMs returns a reference to a value shared by all tests, so it is kept here and
    // put back in TearDown.
    m_limit = kvnViewProductions::renderWaitLimitMs();
    m_pattern = QStringList{QCoreApplication::applicationName() + QStringLiteral("-*")};
    // Needs m_pattern, which the line before sets. Folders that other runs have already left are
    // in this list too, so they do not count against the test.
    m_temporary = temporaryFolders();
  }
  // Undoes SetUp in an order that matters: services first, then the command context and its input,
  // then the views while their module is still loaded, then the module, and after it the drawing.
  // The star class goes after the drawing, so that no object in it outlasts its class.
  void TearDown() override
  {
    EXPECT_EQ(temporaryFolders(), m_temporary) << "a working folder was left";
    kvnViewProductions::renderWaitLimitMs() = m_limit;
    if (m_engine)
      app()->unregisterService(QStringLiteral(KVN_IUNREALRENDER_IID), m_engine.get());
    app()->unregisterService(QStringLiteral("kvn.IProjMan"), m_projects.get());
    app()->unregisterService(QStringLiteral(KVN_IPHYSICSRENDER_IID), &m_renderer);
    m_context.release();
    m_source.release();
    // The views belong to the module that is unloaded below, so they must be let go for this
    // drawing first.
    if (IkvnViewSystem* views = getViewSystem())
      views->releaseViews(m_pDb.get());
    m_viewModule.release();
    odrxDynamicLinker()->unloadModule(kViewModule);
    odedUninitialize();
    m_pDb.release();
    if (kvnDbStarImagePolygon::desc())
      kvnDbStarImagePolygon::rxUninit();
    CaptureDrawingTest::TearDown();
  }
  static IkvnServices* app() { return IkvnServices::instance(); }
  // Names of the folders in the system's temporary directory that begin with the application's
  // name and a dash.
  QStringList temporaryFolders() const
  {
    return QDir::temp().entryList(m_pattern, QDir::Dirs | QDir::NoDotAndDotDot);
  }
  // Points the active viewport, which stands for the user's own view. The field is used as both
  // width and height, so tests can compare viewport->height() with it afterwards.
  void look(const OdGeVector3d& direction, const OdGePoint3d& target = OdGePoint3d::kOrigin, double field = 20.0)
  {
    OdDbObjectPtr viewport = m_pDb->activeViewportId().safeOpenObject(OdDb::kForWrite);
    OdAbstractViewPEPtr pe = OdAbstractViewPE::cast(viewport);
    // The up vector must not run along the view direction. For a view straight up or down z the y
    // axis takes its place.
    const OdGeVector3d up = direction.isParallelTo(OdGeVector3d::kZAxis) ? OdGeVector3d::kYAxis : OdGeVector3d::kZAxis;
    pe->setView(viewport, target, direction, up, field, field, false);
  }
  // A named view looking along the direction, with an image frame when width > 0.
  OdDbObjectId addView(const OdString& name, const OdGeVector3d& direction, int width = 0, int height = 0,
                       const double* rect = nullptr, bool partial = false)
  {
    OdDbViewTablePtr table = m_pDb->getViewTableId().safeOpenObject(OdDb::kForWrite);
    OdDbViewTableRecordPtr record = OdDbViewTableRecord::createObject();
    record->setName(name);
    record->setTarget(OdGePoint3d::kOrigin);
    record->setViewDirection(direction);
    record->setWidth(12);
    record->setHeight(8);
    const OdDbObjectId id = table->add(record);
    // Record and table are open for writing; both are closed here before the view system is handed
    // the id.
    record.release();
    table.release();
    // The frame's rectangle in percent of the picture, as left, lower, right and upper edge; this
    // one covers the whole picture.
    const double full[4] = {0, 0, 100, 100};
    if (width > 0)
    {
      EXPECT_TRUE(getViewSystem()->setViewImageFrame(id, width, height, rect ? rect : full, partial));
    }
    return id;
  }
  // Builds a command context that answers prompts from the script in order. The members own both
  // objects, so the returned pointer holds until the next call or TearDown, and m_source shows the
  // prompts and output of the latest script alone.
  ExDbCommandContext* context(std::initializer_list<const OdChar*> script)
  {
    m_source = OdEdScriptedInputSource::createObject(script);
    m_context = ExDbCommandContext::createObject(m_source.get(), m_pDb.get());
    return m_context.get();
  }
  // Tests that do not call this run without the second render service; TearDown unregisters it if
  // it was made.
  void useEngine()
  {
    m_engine.reset(new RecordingEngine);
    app()->registerService(QStringLiteral(KVN_IUNREALRENDER_IID), m_engine.get());
  }
  // Counts every entity in model space, not just images, so a stray entity fails the test. Null
  // comes back if the space is empty or its last entity is not an image.
  static OdDbRasterImagePtr onlyImage(OdDbDatabase* db)
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    OdDbRasterImagePtr found;
    int count = 0;
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step(), ++count)
      found = OdDbRasterImage::cast(it->entity().get());
    EXPECT_EQ(count, 1);
    return found;
  }
  // Looks at the first entity alone; null if the space is empty or that entity is of another
  // class.
  static OdSmartPtr<kvnDbStarImagePolygon> onlyStar(OdDbDatabase* db)
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    OdDbObjectIteratorPtr it = space->newIterator();
    return it->done() ? OdSmartPtr<kvnDbStarImagePolygon>() : kvnDbStarImagePolygon::cast(it->entity().get());
  }

  // Registered by address, so it must be unregistered before the fixture is destroyed.
  RecordingRenderer m_renderer;
  std::unique_ptr<RecordingEngine> m_engine;
  QTemporaryDir m_root;
  std::unique_ptr<kvnFakeProjectManager> m_projects;
  OdRxModulePtr m_viewModule;
  OdEdScriptedInputSourcePtr m_source;
  ExDbCommandContextPtr m_context;
  // The wait limit found by SetUp, in milliseconds.
  int m_limit = 0;
  QStringList m_pattern, m_temporary;
};

} // namespace

TEST(ImageFrameTest, TheLongerSideBecomesTheSizeAndTheSettingsFollow)
{
  // The frame before scaling, the size asked for, and the whole frame and section expected after
  // it.
  struct Case
  {
    double width, height;
    double rect[4];
    bool partial;
    int size;
    double scaledWidth, scaledHeight;
    int sub[4];  // width, height, offset x, offset y
  };
  // In the second case the section is the middle half each way, 960 x 540. Its longer side becomes
  // 512, a factor of 512 / 960, so the whole frame grows to 1024 x 576 and the offsets are a
  // quarter of that, 256 and 144. Without a section the whole frame is scaled: 1920 x 1080 by 512
  // / 1920 gives 512 x 288.
  const Case cases[] = {
    {1920, 1080, {0, 0, 100, 100}, false, 512, 512, 288, {512, 288, 0, 0}},
    {1920, 1080, {25, 25, 75, 75}, true, 512, 1024, 576, {512, 288, 256, 144}},
    {1080, 1920, {0, 0, 100, 100}, false, 512, 288, 512, {288, 512, 0, 0}},
    {700, 700, {0, 0, 100, 100}, false, 350, 350, 350, {350, 350, 0, 0}},     // a tie goes by the width
    {512, 300, {0, 0, 100, 100}, false, 512, 512, 300, {512, 300, 0, 0}},     // already at size
    {300, 512, {0, 0, 100, 100}, false, 512, 300, 512, {300, 512, 0, 0}},     // upright, already at size
  };
  for (const Case& c : cases)
  {
    kvnImageFrame frame;
    frame.width = c.width;
    frame.height = c.height;
    std::copy(c.rect, c.rect + 4, frame.rect);
    frame.partial = c.partial;
    frame.scaleTo(c.size);
    EXPECT_DOUBLE_EQ(frame.width, c.scaledWidth) << c.width << " x " << c.height;
    EXPECT_DOUBLE_EQ(frame.height, c.scaledHeight) << c.width << " x " << c.height;
    const auto settings = frame.productionSettings();
    // Stops here on a wrong count, since the checks below index all seven settings.
    ASSERT_EQ(settings.size(), 7u);
    const char* const keys[] = {"ImageWidth", "ImageHeight", "PartialImage", "SubImageWidth",
                                "SubImageHeight", "SubImageOffsetX", "SubImageOffsetY"};
    for (int k = 0; k < 7; ++k)
      EXPECT_EQ(settings[k].first, QStringLiteral("ImageProductionTitle/ImageProduction/") + keys[k]);
    // The types matter as well as the values: the whole size goes out as double, the section's
    // size and offsets as int.
    EXPECT_EQ(settings[0].second.type(), QVariant::Double);
    EXPECT_EQ(settings[2].second, QVariant(c.partial));
    for (int k = 0; k < 4; ++k)
    {
      EXPECT_EQ(settings[3 + k].second.type(), QVariant::Int);
      EXPECT_EQ(settings[3 + k].second.toInt(), c.sub[k]) << keys[3 + k];
    }
  }
  // The ratio is that of the section, not of the whole frame: the left half of 1000 x 500 is 500 x
  // 500, so 1.0 and not 2.0.
  kvnImageFrame half;
  half.width = 1000;
  half.height = 500;
  half.rect[2] = 50;
  half.partial = true;
  EXPECT_DOUBLE_EQ(half.ratio(), 1.0);
}

TEST_F(ViewImagesTest, WithoutARendererNothingHappens)
{
  app()->unregisterService(QStringLiteral(KVN_IPHYSICSRENDER_IID), &m_renderer);
  try
  {
    kvnViewProductions::generateImage(m_pDb, 512, OD_T("Default"));
    ADD_FAILURE() << "no exception";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ(e.what(), "IPhysicsRender is not loaded");
  }
  // Registered again so that TearDown finds the service as SetUp left it.
  app()->registerService(QStringLiteral(KVN_IPHYSICSRENDER_IID), &m_renderer);
  // The exception comes before production mode is switched on, so there is nothing to switch back.
  EXPECT_TRUE(m_renderer.productionSwitches.empty());
}

// The picture lies over the model in every unit: only extents past 10 km
// (or none) count as none.
TEST_F(ViewImagesTest, TheModelsExtentsHoldInEveryUnitUpToTenKilometres)
{
  // Sizes and corners are given in metres and turned into drawing units by perMetre, so the same
  // house can be tried in two units.
  const struct
  {
    const char* what;
    OdDb::UnitsValue unit;
    double perMetre;
    double size;  // metres; 0: nothing drawn
    OdGePoint3d corner;  // metres
    bool kept;
  } cases[] = {
    {"an empty model space", OdDb::kUnitsMeters, 1.0, 0.0, OdGePoint3d::kOrigin, false},
    {"a 20 m house in metres", OdDb::kUnitsMeters, 1.0, 20.0, OdGePoint3d(5, 5, 0), true},
    {"a 20 m house in millimetres", OdDb::kUnitsMillimeters, 1000.0, 20.0, OdGePoint3d(5, 5, 0), true},
    {"the same at survey coordinates", OdDb::kUnitsMillimeters, 1000.0, 20.0, OdGePoint3d(2600000, 1200000, 400),
     true},
    {"a 20 km spread in metres", OdDb::kUnitsMeters, 1.0, 20000.0, OdGePoint3d::kOrigin, false},
    {"a 20 km spread in millimetres", OdDb::kUnitsMillimeters, 1000.0, 20000.0, OdGePoint3d::kOrigin, false},
  };
  for (const auto& c : cases)
  {
    // Each case gets a fresh drawing, so neither unit nor solids carry over.
    OdDbDatabasePtr db = m_pDb->appServices()->createDatabase(true, OdDb::kMetric);
    kvnChangeDrawingUnit(db, c.unit, false);
    ASSERT_EQ(kvnDrawingUnit(db), c.unit) << c.what;
    // The number alone must not decide: 20000 is a 20 m house in millimetres and is kept, while
    // 20000 in metres is a 20 km spread and is dropped.
    const double s = c.size * c.perMetre;
    if (s > 0.0)
    {
      OdDb3dSolidPtr solid = box(s, s, s / 4, OdGePoint3d(c.corner.x * c.perMetre, c.corner.y * c.perMetre,
                                                          c.corner.z * c.perMetre));
      solid->setDatabaseDefaults(db);
      OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      space->appendOdDbEntity(solid);
    }
    const OdGeExtents3d extents = kvnViewProductions::modelExtents(db);
    // Extents that do not count are replaced by a small fixed box about the origin, from (-1, -1,
    // 0) to (1, 1, 1).
    if (!c.kept)
    {
      EXPECT_TRUE(extents.minPoint().isEqualTo(OdGePoint3d(-1, -1, 0))) << c.what;
      EXPECT_TRUE(extents.maxPoint().isEqualTo(OdGePoint3d(1, 1, 1))) << c.what;
      continue;
    }
    const OdGePoint3d low(c.corner.x * c.perMetre, c.corner.y * c.perMetre, c.corner.z * c.perMetre);
    // The tolerance grows with the solid, as an absolute one would be too strict at survey
    // coordinates, where millimetre values reach 2.6e9.
    EXPECT_TRUE(extents.minPoint().isEqualTo(low, OdGeTol(1e-6 * s))) << c.what;
    EXPECT_TRUE(extents.maxPoint().isEqualTo(low + OdGeVector3d(s, s, s / 4), OdGeTol(1e-6 * s))) << c.what;
  }
}

TEST_F(ViewImagesTest, AnEmptyModelSpaceGivesAPictureFlatOverTheOriginAndTheUsersViewComesBack)
{
  useEngine();
  // Target and field differ from those of the view "Plan", so a view that was not restored would
  // show in the checks at the end.
  look(OdGeVector3d(0, 0, 5), OdGePoint3d(3, 4, 0), 12);
  addView(OD_T("Plan"), OdGeVector3d::kZAxis, 1920, 1080);
  IkvnView* view = getViewSystem()->viewOfDatabase(m_pDb.get(), 0, 0, true);
  ASSERT_NE(view, nullptr);
  // Another renderer's name is set on the view beforehand, to prove that the production gives it
  // back.
  view->setRenderer(QStringLiteral("RadeonRender"));
  const OdGePoint3d position = view->position();
  const double fieldWidth = view->fieldWidth();

  OdDbDatabasePtr result = kvnViewProductions::generateImage(m_pDb, 512, OD_T("Plan"));
  ASSERT_FALSE(result.isNull());
  // Production mode is switched on once and off once.
  EXPECT_EQ(m_renderer.productionSwitches, (std::vector<bool>{true, false}));
  ASSERT_EQ(m_renderer.settings.size(), 7u);
  // The flag is false for the first six settings and true for the seventh, which closes the group.
  for (size_t i = 0; i < 7; ++i)
    EXPECT_EQ(m_renderer.settings[i].flag, i == 6) << i;
  EXPECT_EQ(m_renderer.value(QStringLiteral("ImageWidth")), 512);
  EXPECT_EQ(m_renderer.value(QStringLiteral("ImageHeight")), 288);
  ASSERT_EQ(m_engine->settings.size(), 7u);
  // The second render service must get the same keys, with its "last" flag on the seventh as well.
  EXPECT_EQ(m_engine->settings[6], std::make_pair(m_renderer.settings[6].key, true));
  EXPECT_FALSE(m_engine->settings[5].second);

  // Model extents (-1, -1, 0) - (1, 1, 1): centred on (0, 0), at height 0.01, spanning the view's 12 x 8.
  OdDbRasterImagePtr image = onlyImage(result);
  ASSERT_FALSE(image.isNull());
  OdGePoint3dArray corners;
  image->getVertices(corners);
  ASSERT_EQ(corners.size(), 4u);
  OdGeExtents3d spread;
  for (const OdGePoint3d& p : corners)
    spread.addPoint(p);
  // Lowest plus highest is 0 when the centre lies on 0, whatever the size.
  EXPECT_NEAR(spread.minPoint().x + spread.maxPoint().x, 0.0, 1e-9);
  EXPECT_NEAR(spread.minPoint().y + spread.maxPoint().y, 0.0, 1e-9);
  EXPECT_NEAR(spread.maxPoint().x - spread.minPoint().x, 12.0, 1e-9);
  EXPECT_NEAR(spread.maxPoint().y - spread.minPoint().y, 8.0, 1e-9);
  EXPECT_NEAR(spread.minPoint().z, 0.01, 1e-12);
  EXPECT_NEAR(spread.maxPoint().z, 0.01, 1e-12);
  EXPECT_TRUE(image->isSetDisplayOpt(OdDbRasterImage::kTransparent));
  EXPECT_FALSE(image->isClipped());
  // The picture kept in the Images folder, named after the drawing.
  OdDbRasterImageDefPtr definition = image->imageDefId().safeOpenObject();
  // The image must refer to the copy in the project's folder, because the working folder is gone
  // by the end of the test.
  const QString kept = definition->sourceFileName().toQString();
  EXPECT_TRUE(kept.startsWith(m_root.path())) << kept.toStdString();
  EXPECT_EQ(QImage(kept).size(), QSize(512, 288));

  // The user's renderer, viewport and view as they were.
  EXPECT_EQ(view->rendererName(), QStringLiteral("RadeonRender"));
  EXPECT_TRUE(view->position().isEqualTo(position, OdGeTol(1e-9)));
  EXPECT_NEAR(view->fieldWidth(), fieldWidth, 1e-9);
  OdDbViewportTableRecordPtr viewport = m_pDb->activeViewportId().safeOpenObject();
  EXPECT_TRUE(viewport->target().isEqualTo(OdGePoint3d(3, 4, 0)));
  EXPECT_NEAR(viewport->height(), 12.0, 1e-9);
}

// A picture already kept in the Images folder under the drawing's name is used
// as it is: one that holds a picture far larger than itself (an SVG named as a
// PNG, from another's project) gives no image, its held picture not decoded
// (a decoder reached by it says that it cannot be made).
TEST_F(ViewImagesTest, AKeptPictureHoldingAPictureBeyondTheBoundGivesNoImage)
{
  OdDbDatabasePtr first = kvnViewProductions::generateImage(m_pDb, 64, OD_T("Default"));
  ASSERT_FALSE(first.isNull());
  // The path is read from the finished image, so the test does not depend on how the kept file is
  // named.
  const QString kept = OdDbRasterImageDefPtr(onlyImage(first)->imageDefId().safeOpenObject())->sourceFileName().toQString();
  // The first result is let go before the file it refers to is overwritten.
  first.release();
  kvn::testing::writeFile(kept, kvnSvgLinking(kvnDataUri(kvnPngClaiming(30000, 30000))));
  OdDbDatabasePtr second;
  const QStringList warnings =
    kvn::testing::warningsOf([&] { second = kvnViewProductions::generateImage(m_pDb, 64, OD_T("Default")); });
  EXPECT_TRUE(second.isNull());
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// 1600 x 900 at size 288 gives 288 x 162, as 900 * 288 / 1600 = 162; the upright view gives the
// same numbers swapped.
TEST_F(ViewImagesTest, AThumbnailTakesTheLongerSideOfItsViewsFrame)
{
  addView(OD_T("Wide"), OdGeVector3d::kZAxis, 1600, 900);
  addView(OD_T("Tall"), OdGeVector3d::kXAxis, 900, 1600);
  struct Case
  {
    const OdChar* view;
    int width, height;
  };
  for (const Case& c : {Case{OD_T("Wide"), 288, 162}, Case{OD_T("Tall"), 162, 288}})
  {
    SCOPED_TRACE(OdString(c.view).toQString().toStdString());
    const QString path = m_root.filePath(OdString(c.view).toQString() + QStringLiteral(".jpg"));
    ASSERT_TRUE(kvnViewProductions::renderThumbnail(m_pDb, 288, path, c.view));
    EXPECT_EQ(m_renderer.value(QStringLiteral("ImageWidth")), c.width);
    EXPECT_EQ(m_renderer.value(QStringLiteral("ImageHeight")), c.height);
    EXPECT_EQ(QImage(path).size(), QSize(c.width, c.height));
  }
  // A renderer that reports an error makes the call return false with a single note, not throw.
  m_renderer.behaviour = RecordingRenderer::kFails;
  QStringList notes;
  EXPECT_FALSE(kvnViewProductions::renderThumbnail(m_pDb, 288, m_root.filePath(QStringLiteral("x.jpg")),
                                                   OD_T("Wide"), &notes));
  EXPECT_EQ(notes.size(), 1);
}

TEST_F(ViewImagesTest, ARendererThatNeverGetsReadyEndsTheWaitAndRestoresTheView)
{
  append(box(2, 2, 2));
  look(OdGeVector3d(1, 1, 1), OdGePoint3d(1, 1, 1), 9);
  addView(OD_T("Side"), OdGeVector3d::kXAxis);
  // Cuts the wait to 300 ms so that the never-ready pass ends soon; TearDown restores the limit.
  kvnViewProductions::renderWaitLimitMs() = 300;
  for (RecordingRenderer::Behaviour behaviour : {RecordingRenderer::kNeverReady, RecordingRenderer::kFails})
  {
    m_renderer.behaviour = behaviour;
    m_renderer.productionSwitches.clear();
    QStringList notes;
    EXPECT_TRUE(kvnViewProductions::generateImage(m_pDb, 256, OD_T("Side"), &notes).isNull());
    EXPECT_TRUE(m_renderer.files.isEmpty());
    // Production mode must be switched off again even though no picture was made.
    EXPECT_EQ(m_renderer.productionSwitches, (std::vector<bool>{true, false}));
    ASSERT_EQ(notes.size(), 1);
    // The renderer's own error text is passed on if there is one; otherwise the note says that it
    // was not ready.
    EXPECT_TRUE(notes[0].contains(behaviour == RecordingRenderer::kFails ? QStringLiteral("no light")
                                                                          : QStringLiteral("not ready")))
        << notes[0].toStdString();
    OdDbViewportTableRecordPtr viewport = m_pDb->activeViewportId().safeOpenObject();
    EXPECT_TRUE(viewport->viewDirection().isEqualTo(OdGeVector3d(1, 1, 1))) << "the named view stayed";
    EXPECT_NEAR(viewport->height(), 9.0, 1e-9);
  }
}

TEST_F(ViewImagesTest, StarImagesTurnAboutTheVerticalAndAboutXForAViewDownIt)
{
  append(box(2, 2, 2));
  look(OdGeVector3d(0, 0, 1));
  // 1280 x 720 and 1920 x 1080 are both 16:9, which star images need, as all their frames must
  // share one aspect.
  addView(OD_T("Front view"), OdGeVector3d(0, -1, 0), 1280, 720);
  addView(OD_T("Top"), OdGeVector3d(0, 0, 1), 1920, 1080);
  kvnProductionProgress progress;
  progress.setText(QStringLiteral("Block 1:"));
  QStringList texts;
  // The text is read while each picture is being rendered, so it shows what a user would see at
  // that time.
  m_renderer.onRender = [&](int) { texts << progress.text(); };
  // The counts go with the views by position: one picture of "Top", then eight of "Front view",
  // nine in all.
  OdDbDatabasePtr result = kvnViewProductions::generateStarImage(m_pDb, 64, {OD_T("Top"), OD_T("Front view")},
                                                                 {1, 8}, nullptr, &progress);
  ASSERT_FALSE(result.isNull());
  ASSERT_EQ(m_renderer.renderedDirections.size(), 9u);
  EXPECT_TRUE(m_renderer.renderedDirections[0].isEqualTo(OdGeVector3d::kZAxis));
  for (int k = 0; k < 8; ++k)
  {
    // Steps of 45 degrees, starting from the view's own direction (0, -1, 0). For k = 2 the angle
    // is 90 degrees and the direction (1, 0, 0), which is checked again below as element 3, after
    // the one "Top" picture.
    const double a = 2 * 3.14159265358979323846 / 8 * k;
    const OdGeVector3d expected(std::sin(a), -std::cos(a), 0);
    EXPECT_TRUE(m_renderer.renderedDirections[1 + k].isEqualTo(expected, OdGeTol(1e-9))) << k;
  }
  EXPECT_EQ(texts.front(), QStringLiteral("Block 1: Top Image 1/1"));
  EXPECT_EQ(texts.back(), QStringLiteral("Block 1: Front view Image 8/8"));
  EXPECT_EQ(progress.text(), QStringLiteral("Block 1: Assembling Star Image..."));
  OdSmartPtr<kvnDbStarImagePolygon> star = onlyStar(result);
  ASSERT_FALSE(star.isNull());
  ASSERT_EQ(star->numElements(), 9);
  // A view with a single picture is to be seen from both sides; the pictures of a full turn face
  // one way each.
  EXPECT_TRUE(star->elementAtIndex(0)->doubleFace);
  EXPECT_FALSE(star->elementAtIndex(1)->doubleFace);
  EXPECT_TRUE(star->elementAtIndex(3)->normal.isEqualTo(OdGeVector3d(1, 0, 0), OdGeTol(1e-9)));
  // The box runs from (0, 0, 0) to (2, 2, 2), so the star stands at its centre in plan and at its
  // base in height.
  EXPECT_TRUE(star->position().isEqualTo(OdGePoint3d(1, 1, 0)));
  EXPECT_NEAR(star->viewSize().x, 12.0, 1e-9);

  // A view straight down z turns about x; the pictures of a view down z about x.
  m_renderer.renderedDirections.clear();
  EXPECT_FALSE(kvnViewProductions::generateStarImage(m_pDb, 64, {OD_T("Top")}, {4}, nullptr, nullptr).isNull());
  ASSERT_EQ(m_renderer.renderedDirections.size(), 4u);
  // The second of four pictures is a quarter turn on: z turned by 90 degrees about x is (0, -1,
  // 0).
  EXPECT_TRUE(m_renderer.renderedDirections[1].isEqualTo(OdGeVector3d(0, -1, 0), OdGeTol(1e-9)));
  OdDbViewportTableRecordPtr viewport = m_pDb->activeViewportId().safeOpenObject();
  EXPECT_TRUE(viewport->viewDirection().isEqualTo(OdGeVector3d::kZAxis)) << "the user's view came back";
}

// The camera turns about the model, wherever it lies: at survey coordinates
// as at the origin, in metres and in millimetres.
TEST_F(ViewImagesTest, StarImagesTurnAboutTheModelsCentre)
{
  const struct
  {
    const char* what;
    OdDb::UnitsValue unit;
    double perMetre;
    OdGePoint3d corner;  // metres
  } cases[] = {
    {"at the origin in metres", OdDb::kUnitsMeters, 1.0, OdGePoint3d(0, 0, 0)},
    {"at survey coordinates in metres", OdDb::kUnitsMeters, 1.0, OdGePoint3d(2600000, 1200000, 400)},
    {"at survey coordinates in millimetres", OdDb::kUnitsMillimeters, 1000.0, OdGePoint3d(2600000, 1200000, 400)},
  };
  for (const auto& c : cases)
  {
    {
      // The cases share m_pDb, since the renderer reads its viewport, so the last case's solid is
      // erased first. The braces close model space before append needs it.
      OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
      for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
        it->objectId().safeOpenObject(OdDb::kForWrite)->erase();
    }
    kvnChangeDrawingUnit(m_pDb, c.unit, false);
    const double s = 10.0 * c.perMetre;
    const OdGePoint3d low = OdGePoint3d::kOrigin + c.corner.asVector() * c.perMetre;
    append(box(s, s, s, low));
    const OdGePoint3d centre = low + OdGeVector3d(s, s, s) / 2.0;
    // The view is aimed at the model's centre with a field twice its side, in the unit of the
    // case.
    look(OdGeVector3d(0, -1, 0), centre, 2 * s);
    const OdDbObjectId record = addView(OD_T("Round"), OdGeVector3d(0, -1, 0), 1280, 720);
    // addView puts the target at the origin, which would be far from a model at survey
    // coordinates.
    OdDbViewTableRecordPtr(record.safeOpenObject(OdDb::kForWrite))->setTarget(centre);
    m_renderer.renderedTargets.clear();
    ASSERT_FALSE(kvnViewProductions::generateStarImage(m_pDb, 64, {OD_T("Round")}, {4}, nullptr, nullptr).isNull())
      << c.what;
    ASSERT_EQ(m_renderer.renderedTargets.size(), 4u) << c.what;
    // Four pictures round the vertical must all keep the target on the axis through the centre, so
    // x and y are compared. The tolerance follows the size: 1e-5 for 10 m in metres, 0.01 in
    // millimetres.
    for (const OdGePoint3d& target : m_renderer.renderedTargets)
    {
      EXPECT_NEAR(target.x, centre.x, 1e-6 * s) << c.what;
      EXPECT_NEAR(target.y, centre.y, 1e-6 * s) << c.what;
    }
    // Erased so that the next case can add a view of the same name.
    record.safeOpenObject(OdDb::kForWrite)->erase();
  }
}

// 1920 x 1080 and 1280 x 720 both have the ratio 1.78 and go together; 1024 x 768 has 1.33 and is
// refused with an exception.
TEST_F(ViewImagesTest, StarImageFramesMustShareTheirAspect)
{
  addView(OD_T("Wide"), OdGeVector3d::kZAxis, 1920, 1080);
  addView(OD_T("Also wide"), OdGeVector3d::kXAxis, 1280, 720);
  addView(OD_T("Square-ish"), OdGeVector3d::kYAxis, 1024, 768);
  EXPECT_FALSE(
      kvnViewProductions::generateStarImage(m_pDb, 32, {OD_T("Wide"), OD_T("Also wide")}, {1, 1}, nullptr, nullptr)
          .isNull());
  try
  {
    kvnViewProductions::generateStarImage(m_pDb, 32, {OD_T("Wide"), OD_T("Square-ish")}, {1, 1}, nullptr, nullptr);
    ADD_FAILURE() << "no exception";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ(e.what(), "Starimage production error. The image aspect ratio of all images must be equal. "
                           "Please use the same frame sizes or ratios!");
  }
}

// A picture that does not read, or whose header claims more than the bound
// (read whole it would take 40 GB), is left out with its reason.
TEST_F(ViewImagesTest, APictureThatDoesNotLoadIsLeftOutWithItsDirection)
{
  append(box(1, 1, 1));
  look(OdGeVector3d(1, 0, 0));
  struct Case
  {
    QByteArray bytes;
    const char* reason;
  } cases[] = {{"not a picture", "Unsupported image format"},
               {kvnPngClaiming(100000, 100000), "the picture of 100000 x 100000 pixels is larger than 65535 pixels on a side"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.reason);
    // Restarts the numbering, so picture 1 below is again the second of this star; brokenPicture
    // is set anew because the end of the loop body changes it.
    m_renderer.files.clear();
    m_renderer.brokenPicture = 1;
    m_renderer.brokenBytes = c.bytes;
    QStringList notes;
    OdDbDatabasePtr result =
        kvnViewProductions::generateStarImage(m_pDb, 32, {OD_T("Default")}, {4}, nullptr, nullptr, &notes);
    ASSERT_FALSE(result.isNull());
    OdSmartPtr<kvnDbStarImagePolygon> star = onlyStar(result);
    // Of the directions x, y, -x and -y the second is lost. The rest move up but keep their own
    // normals, so index 1 now holds -x.
    ASSERT_EQ(star->numElements(), 3);
    EXPECT_TRUE(star->elementAtIndex(0)->normal.isEqualTo(OdGeVector3d::kXAxis, OdGeTol(1e-9)));
    EXPECT_TRUE(star->elementAtIndex(1)->normal.isEqualTo(OdGeVector3d(-1, 0, 0), OdGeTol(1e-9)));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].endsWith(QStringLiteral(": %1.").arg(QLatin1String(c.reason)))) << notes[0].toStdString();

    // A thumbnail of such a picture is no thumbnail.
    m_renderer.brokenPicture = int(m_renderer.files.size());
    notes.clear();
    EXPECT_FALSE(kvnViewProductions::renderThumbnail(m_pDb, 64, m_root.filePath(QStringLiteral("t.png")),
                                                     OD_T("Default"), &notes));
    EXPECT_EQ(notes, QStringList(QStringLiteral("The renderer gave no picture (%1).").arg(QLatin1String(c.reason))));
  }
}

TEST_F(ViewImagesTest, CancelFromAnotherThreadDuringTheThirdPictureGivesNothing)
{
  append(box(1, 1, 1));
  look(OdGeVector3d(1, 0, 0));
  std::atomic<bool> cancel{false};
  std::thread canceller;
  // Runs inside generateStarImage during the third picture (number 2), while the flag is set from
  // a thread of its own, as a user interface would do it.
  m_renderer.onRender = [&](int n) {
    if (n == 2)
      canceller = std::thread([&cancel] { cancel = true; });
  };
  const OdDbDatabasePtr result =
      kvnViewProductions::generateStarImage(m_pDb, 32, {OD_T("Default")}, {8}, &cancel, nullptr);
  // The thread must be joined before it goes out of scope, as std::thread ends the program
  // otherwise; there is a thread to join because the third picture was reached.
  canceller.join();
  EXPECT_TRUE(result.isNull());
  // Not exactly 3: the flag may be set a little late, after the next picture has begun.
  EXPECT_LT(m_renderer.files.size(), 8);
  // The last switch must be off, however the production ended.
  EXPECT_EQ(m_renderer.productionSwitches.back(), false);
  OdDbViewportTableRecordPtr viewport = m_pDb->activeViewportId().safeOpenObject();
  EXPECT_TRUE(viewport->viewDirection().isEqualTo(OdGeVector3d::kXAxis)) << "the view came back";
}

TEST_F(ViewImagesTest, RenderCrossImagesAsksForViewsAndAddsTheDrawingToTheProject)
{
  append(box(2, 2, 2));
  look(OdGeVector3d(1, -1, 1));
  addView(OD_T("Front view"), OdGeVector3d(0, -1, 0));
  const QString objects = m_root.path() + QStringLiteral("/Objects");
  // The import into the project (a new identity through the application) is a plain copy here.
  QStringList imported;
  // Kept for the end of the test: the replacement refers to a local of this test and must not be
  // called after it.
  const kvnDrawingImporter importer = kvnDrawingImporterInUse();
  kvnDrawingImporterInUse() = [&](OdEdUserIO*, const QString& written, const QString& target, const QString&) {
    imported << QFileInfo(written).fileName();
    // The command writes the drawing outside the project first; the importer is what brings it in.
    EXPECT_FALSE(written.startsWith(m_root.path()));
    // QFile::copy does not overwrite, so the second run would fail if the first run's file stayed.
    QFile::remove(target);
    QDir().mkpath(QFileInfo(target).absolutePath());
    EXPECT_TRUE(QFile::copy(written, target));
  };

  // "None" at once: nothing rendered.
  _rendercrossimages_func(context({OD_T("crossed"), OD_T(""), OD_T("None")}));
  EXPECT_TRUE(m_renderer.files.isEmpty());
  ASSERT_FALSE(m_source->output().empty());
  EXPECT_EQ(m_source->output().back(), OD_T("No Images Exported!"));

  // Names with a path are asked again; a view with a blank goes by its keyword; run twice with one name.
  for (int run = 0; run < 2; ++run)
  {
    m_renderer.files.clear();
    // "../up" is refused as a name, so "crossed" answers the repeated question. Then come the size
    // 128, four pictures of "Front view", and "Default" with an empty answer for its count, which
    // gives one picture: five in all.
    _rendercrossimages_func(context({OD_T("../up"), OD_T("crossed"), OD_T("128"), OD_T("Front_view"), OD_T("4"),
                                     OD_T("Default"), OD_T(""), OD_T("None")}));
    EXPECT_EQ(m_renderer.files.size(), 5) << run;
    // m_source was made anew for this run, so these are its prompts alone.
    const QStringList prompts = [&] {
      QStringList texts;
      for (const OdEdPromptInfo& p : m_source->prompts())
        texts << p.prompt.toQString();
      return texts;
    }();
    EXPECT_TRUE(prompts.contains(QStringLiteral(
        "Select a view to add or None to Finish. [None/Default/Front_view]")))
        << prompts.join(QLatin1Char('|')).toStdString();
    // After the second run there is still one file, so the same name replaces the drawing and adds
    // no numbered copy.
    EXPECT_EQ(QDir(objects).entryList(QDir::Files), QStringList{QStringLiteral("crossed.dwg")});


  }
  EXPECT_EQ(m_renderer.value(QStringLiteral("ImageWidth")), 128);
  // Read back from the disk, so the star's pictures must have survived being saved and imported,
  // not just exist in memory.
  OdDbDatabasePtr back = m_pDb->appServices()->readFile(OdString::fromQString(objects + "/crossed.dwg"));
  OdSmartPtr<kvnDbStarImagePolygon> star = onlyStar(back);
  ASSERT_FALSE(star.isNull());
  EXPECT_EQ(star->numElements(), 5);
  // One import for each run; the script that answered "None" at once has not reached the importer.
  EXPECT_EQ(imported, (QStringList{QStringLiteral("crossed.dwg"), QStringLiteral("crossed.dwg")}));
  kvnDrawingImporterInUse() = importer;
}

#include "kvnViewImagesTests.moc"
