// The hidden-line drawing of the current view through the saver stand-in,
// and the two commands that write files from a drawing's view.
#include "kvnCaptureTestFixture.h"
#include "kvnProductionCommandSet.h"
#include "kvnDisplayUnitsRecord.h"
#include "kvnFakeProjectManager.h"
#include "kvnProductionCommands.h"
#include "kvnViewProductions.h"

#include "ExDbCommandContext.h"
#include "IkvnAppSettings.h"
#include "kvnServices.h"
#include "OdAbstractViewPE.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdGeExtents3d.h"
#include "OdRxDynamicLinker.h"
#include "kvnTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace {

class HiddenLinesTest : public CaptureDrawingTest
{
protected:
  void SetUp() override
  {
    CaptureDrawingTest::SetUp();
    odedInitialize();
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    ASSERT_FALSE(kvnViewProductions::flatViewSaverLibrary().isEmpty());
  }
  void TearDown() override
  {
    kvnAbcWriterInUse() = m_writer;
    odedUninitialize();
    CaptureDrawingTest::TearDown();
  }
  void look(const OdGeVector3d& direction, bool perspective = false, double field = 20.0)
  {
    OdDbObjectPtr viewport = m_pDb->activeViewportId().safeOpenObject(OdDb::kForWrite);
    OdAbstractViewPEPtr pe = OdAbstractViewPE::cast(viewport);
    const OdGeVector3d up = direction.isParallelTo(OdGeVector3d::kZAxis) ? OdGeVector3d::kYAxis : OdGeVector3d::kZAxis;
    pe->setView(viewport, OdGePoint3d(1, 1.5, 0.5), direction, up, field, field, perspective);
  }
  // Lines of the drawing by block name and layer name.
  struct Lines
  {
    std::map<std::string, int> byLayer, byBlock;
    int references = 0;
    OdGeExtents3d extents;
  };
  // Each line of each block the drawing's model space inserts, with its block;
  // the number of references.
  static int forEachLine(OdDbDatabase* db, const std::function<void(const OdDbLine&, const OdDbBlockTableRecord&)>& f)
  {
    int references = 0;
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    {
      OdDbBlockReferencePtr reference = OdDbBlockReference::cast(it->entity().get());
      if (reference.isNull())
        continue;
      ++references;
      OdDbBlockTableRecordPtr block = reference->blockTableRecord().safeOpenObject();
      for (OdDbObjectIteratorPtr line = block->newIterator(); !line->done(); line->step())
        if (OdDbLinePtr l = OdDbLine::cast(line->entity().get()))
          f(*l, *block);
    }
    return references;
  }
  static Lines linesOf(OdDbDatabase* db)
  {
    Lines result;
    result.references = forEachLine(db, [&](const OdDbLine& l, const OdDbBlockTableRecord& block) {
      ++result.byBlock[block.getName().toUtf8()];
      OdDbLayerTableRecordPtr layer = l.layerId().safeOpenObject();
      ++result.byLayer[layer->getName().toUtf8()];
      result.extents.addPoint(l.startPoint());
      result.extents.addPoint(l.endPoint());
    });
    return result;
  }
  kvnAbcWriter m_writer = kvnAbcWriterInUse();
};

} // namespace

TEST(HiddenLineWindowTest, TheWholeFieldFitsTheFrameAndThePartialRectangle)
{
  struct Case
  {
    double fw, fh;
    int w, h;
    double rect[4];
    bool partial;
    double left, bottom, right, top, half;
  };
  const Case cases[] = {
    // A wide frame widens the field, the field's height kept whole.
    {10, 10, 1600, 900, {0, 0, 100, 100}, false, -0.545 * 160 / 9, -5.45, 0.545 * 160 / 9, 5.45, 0.545 * 160 / 9},
    {10, 10, 1600, 900, {25, 25, 75, 75}, true, -0.2725 * 160 / 9, -2.725, 0.2725 * 160 / 9, 2.725, 0.545 * 160 / 9},
    {10, 10, 100, 100, {0, 0, 100, 100}, false, -5.45, -5.45, 5.45, 5.45, 5.45},
    // A field narrower than the frame keeps its height.
    {4, 10, 100, 100, {0, 0, 100, 100}, false, -5.45, -5.45, 5.45, 5.45, 5.45},
    // A field wider than the frame keeps its width.
    {20, 10, 100, 200, {0, 0, 100, 100}, false, -10.9, -21.8, 10.9, 21.8, 10.9},
    // A frame without size (no named view's, no view's) keeps the field as it is.
    {120, 80, 0, 0, {0, 0, 100, 100}, false, -65.4, -43.6, 65.4, 43.6, 65.4},
  };
  for (const Case& c : cases)
  {
    const kvnHiddenLineWindow w = kvnViewProductions::hiddenLineWindow(c.fw, c.fh, c.w, c.h, c.rect, c.partial);
    EXPECT_NEAR(w.left, c.left, 1e-9);
    EXPECT_NEAR(w.bottom, c.bottom, 1e-9);
    EXPECT_NEAR(w.right, c.right, 1e-9);
    EXPECT_NEAR(w.top, c.top, 1e-9);
    EXPECT_NEAR(w.halfWidth, c.half, 1e-9);
  }
}

TEST_F(HiddenLinesTest, ABoxSeenFromAboveIsItsOutlineOnTheFeatureLayer)
{
  append(box(2, 3, 1));
  look(OdGeVector3d(0, 0, 10));
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  OdDbDatabasePtr drawing = kvnViewProductions::renderHiddenLines(m_pDb, false);
  ASSERT_FALSE(drawing.isNull());
  // The view drawing takes the unit of its source, display units recorded with it.
  EXPECT_EQ(drawing->getINSUNITS(), OdDb::kUnitsMillimeters);
  EXPECT_EQ(kvnDisplayUnitsRecord(drawing), QStringLiteral("4"));
  Lines lines = linesOf(drawing);
  EXPECT_EQ(lines.references, 1);
  ASSERT_EQ(lines.byBlock.size(), 1u);
  EXPECT_EQ(lines.byBlock.begin()->first, "Block_0");
  EXPECT_GE(lines.byLayer["1"], 4);
  EXPECT_EQ(lines.byLayer.count("2"), 0u);
  // In the view's plane, centred on the target: the 2 x 3 rectangle.
  EXPECT_NEAR(lines.extents.maxPoint().x - lines.extents.minPoint().x, 2.0, 1e-5);
  EXPECT_NEAR(lines.extents.maxPoint().y - lines.extents.minPoint().y, 3.0, 1e-5);
}

TEST_F(HiddenLinesTest, HiddenEdgesGoAndASphereGivesItsSilhouetteOnLayerTwo)
{
  append(box(2, 2, 2));
  look(OdGeVector3d(1, 1, 1));
  Lines cube = linesOf(kvnViewProductions::renderHiddenLines(m_pDb, false));
  // Of the cube's twelve edges, the nine in front show.
  EXPECT_GE(cube.byLayer["1"], 9);
  EXPECT_LE(cube.byLayer["1"], 12);

  m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  OdDb3dSolidPtr sphere = OdDb3dSolid::createObject();
  sphere->createSphere(3);
  append(sphere);
  look(OdGeVector3d(1, 0.3, 0.2));
  Lines ball = linesOf(kvnViewProductions::renderHiddenLines(m_pDb, false));
  EXPECT_GT(ball.byLayer["2"], 8);
  // Smooth triangle edges give no line (only the collapsed quads at a pole read as features).
  EXPECT_LT(ball.byLayer["1"], ball.byLayer["2"]);
  // The outline is a circle of the sphere's radius about the target's projection.
  EXPECT_NEAR(ball.extents.maxPoint().y - ball.extents.minPoint().y, 6.0, 0.3);
}

TEST_F(HiddenLinesTest, EachOwnerGetsItsBlockInsertedOnce)
{
  append(box(1, 1, 1));
  const OdDbObjectId planter = newBlock(OD_T("Planter"));
  append(box(1, 1, 1), planter);
  insert(planter, OdGeMatrix3d::translation(OdGeVector3d(4, 0, 0)));
  look(OdGeVector3d(0, 0, 1));
  Lines lines = linesOf(kvnViewProductions::renderHiddenLines(m_pDb, false));
  EXPECT_EQ(lines.references, 2);
  EXPECT_EQ(lines.byBlock.size(), 2u);
  EXPECT_EQ(lines.byBlock.count("Block_0") + lines.byBlock.count("Block_1"), 2u);
}

namespace {

class ProductionCommandTest : public HiddenLinesTest
{
protected:
  ExDbCommandContext* context(std::initializer_list<const OdChar*> script)
  {
    m_source = OdEdScriptedInputSource::createObject(script);
    m_context = ExDbCommandContext::createObject(m_source.get(), m_pDb.get());
    return m_context.get();
  }
  void TearDown() override
  {
    if (m_projects)
      IkvnServices::instance()->unregisterService(QStringLiteral("kvn.IProjMan"), m_projects.get());
    m_context.release();
    m_source.release();
    HiddenLinesTest::TearDown();
  }
  void openProject()
  {
    m_projects.reset(new kvnFakeProjectManager(m_root.path()));
    IkvnServices::instance()->registerService(QStringLiteral("kvn.IProjMan"), m_projects.get());
  }
  QStringList written(const QString& folder) const { return QDir(folder).entryList(QDir::Files); }

  QTemporaryDir m_root;
  std::unique_ptr<kvnFakeProjectManager> m_projects;
  OdEdScriptedInputSourcePtr m_source;
  ExDbCommandContextPtr m_context;
};

} // namespace

TEST_F(ProductionCommandTest, FlatViewSaverWritesTheDefaultNameIntoTheObjectsFolderAndRefusesPaths)
{
  append(box(2, 3, 1));
  look(OdGeVector3d(0, 0, 1));
  openProject();
  const QString objects = m_root.path() + QStringLiteral("/Objects");
  const QStringList pattern{QCoreApplication::applicationName() + QStringLiteral("-*")};
  const QStringList before = QDir::temp().entryList(pattern, QDir::Dirs | QDir::NoDotAndDotDot);
  // A name with "/" or ".." is asked again; then the default is taken.
  _kvnFlatViewSaver_func(context({OD_T("../../escape"), OD_T("a/b"), OD_T("")}));
  EXPECT_EQ(QDir::temp().entryList(pattern, QDir::Dirs | QDir::NoDotAndDotDot), before) << "the working folder went";
  EXPECT_EQ(written(objects), QStringList{QStringLiteral("Drawing_hiddenLines.dwg")});
  EXPECT_EQ(m_source->prompts().size(), 3u);
  // Read back through the platform's reader: lines in a block.
  OdDbDatabasePtr back = m_pDb->appServices()->readFile(OdString::fromQString(objects + "/Drawing_hiddenLines.dwg"));
  Lines lines = linesOf(back);
  EXPECT_EQ(lines.references, 1);
  EXPECT_GE(lines.byLayer["1"], 4);
}

// An object out of view gives no lines: the command says so and writes no empty drawing.
TEST_F(ProductionCommandTest, FlatViewSaverOfNothingInViewSaysSoAndWritesNothing)
{
  append(box(1, 1, 1, OdGePoint3d(1000, 1000, 0)));
  look(OdGeVector3d(0, 0, 1));
  openProject();
  _kvnFlatViewSaver_func(context({OD_T("")}));
  EXPECT_TRUE(written(m_root.path() + QStringLiteral("/Objects")).isEmpty());
  ASSERT_FALSE(m_source->errors().empty());
  EXPECT_TRUE(m_source->errors().back().toQString().contains(QStringLiteral("nothing of the drawing is in the current view")))
    << m_source->errors().back().toQString().toStdString();
}

TEST_F(ProductionCommandTest, WithoutAProjectTheFilesGoToTheDocumentsFolder)
{
  append(box(1, 1, 1));
  look(OdGeVector3d(0, 0, 1));
  _kvnFlatViewSaver_func(context({OD_T("Terrace plan.dwg")}));
  const QString documents = kvnFindService<IkvnAppSettings>()->documentsFolder();
  EXPECT_TRUE(written(documents).contains(QStringLiteral("Terrace plan.dwg"))) << documents.toStdString();
}

TEST_F(ProductionCommandTest, SaveAbcSaysWhyNothingIsWrittenAndHandsOverTheMeshes)
{
  append(box(1, 1, 1));
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  ASSERT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2}, 30));
  mesh->setupVisualization(1, false, true, false);
  const OdDbObjectId planter = newBlock(OD_T("Planter"));
  append(mesh, planter);
  insert(planter, OdGeMatrix3d::translation(OdGeVector3d(7, 0, 0)));
  openProject();
  _saveAbc_func(context({OD_T("")}));
  EXPECT_TRUE(written(m_root.path() + QStringLiteral("/Objects")).isEmpty());
  ASSERT_FALSE(m_source->output().empty());
  EXPECT_TRUE(m_source->output().back().toQString().contains(QLatin1String("Alembic files cannot be written on this system")));

  // A writer that records what it is given.
  struct Seen
  {
    int faces, solid;
    double x;
  };
  std::vector<Seen> seen;
  QString path;
  kvnAbcWriterInUse() = [&](ISolidData2* const* items, unsigned count, const QString& file, QString&) {
    path = file;
    for (unsigned i = 0; i < count; ++i)
    {
      IVector* p = items[i]->pointAt(items[i]->cornerVertex(0, 0));
      p->addRef();
      seen.push_back({items[i]->faceCount(), items[i]->solidFlag(), p->component(0)});
      p->release();
    }
    return true;
  };
  _saveAbc_func(context({OD_T("garden")}));
  EXPECT_EQ(path, m_root.path() + QStringLiteral("/Objects/garden.abc"));
  ASSERT_EQ(seen.size(), 2u);
  std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.faces < b.faces; });
  EXPECT_EQ(seen[0].faces, 1);
  EXPECT_EQ(seen[0].solid, 0);          // the open polygon mesh
  EXPECT_NEAR(seen[0].x, 7.0, 1e-9);    // through its reference's transform
  EXPECT_EQ(seen[1].faces, 12);
  EXPECT_EQ(seen[1].solid, 255);        // not a polygon mesh
  // Accepting the default gives the drawing's base name in the same folder.
  _saveAbc_func(context({OD_T("")}));
  EXPECT_EQ(path, m_root.path() + QStringLiteral("/Objects/Drawing.abc"));
}
// Faces folding sharply meet in a line though the captured mesh calls their
// edge smooth (a fold under the shading's feature angle): a pyramid seen from
// above shows its four hips, each from the apex.
TEST_F(HiddenLinesTest, FacesFoldingSharplyMeetInALine)
{
  OdDb3dSolidPtr pyramid = OdDb3dSolid::createObject();
  pyramid->createPyramid(3, 4, 5, 0.0);
  append(pyramid);
  look(OdGeVector3d(0, 0, 10));
  OdDbDatabasePtr drawing = kvnViewProductions::renderHiddenLines(m_pDb, false);
  ASSERT_FALSE(drawing.isNull());
  EXPECT_EQ(linesOf(drawing).byLayer["1"], 8);
  // The apex at the origin, seen about the target (1, 1.5).
  int fromApex = 0;
  forEachLine(drawing, [&](const OdDbLine& l, const OdDbBlockTableRecord&) {
    for (const OdGePoint3d& end : {l.startPoint(), l.endPoint()})
      fromApex += end.distanceTo(OdGePoint3d(-1, -1.5, 0)) < 1e-5;
  });
  EXPECT_EQ(fromApex, 4);
}

// One object hides another: a wide box and a tall thin one before or behind
// it (the thin one also placed as a block), seen from the front and from the
// back, in a parallel and a perspective view: no line lies inside the nearer
// one's outline; the farther one's edges crossing it are drawn on both sides.
TEST_F(HiddenLinesTest, AnObjectInFrontHidesTheEdgesOfAnotherBehindIt)
{
  const struct
  {
    double side;  // the eye's side along y
    bool placed;  // the thin box a block's reference
    bool perspective;
    double x0, y0, x1, y1;  // the nearer box's outline in the view's plane about the target (1, 1.5, 0.5)
  } cases[] = {{-1, false, false, -0.5, -1.5, 0.5, 2.5},
               {1, false, false, -2, -0.5, 2, 1.5},
               {-1, true, false, -0.5, -1.5, 0.5, 2.5},
               {-1, false, true, -0.5, -1.5, 0.5, 2.5}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.side) + (c.placed ? " placed" : "") + (c.perspective ? " perspective" : ""));
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    append(box(4, 1, 2, OdGePoint3d(-1, 3, 0)));  // x -1..3, z 0..2
    if (c.placed)
    {
      const OdDbObjectId post = newBlock(OD_T("Post"));
      append(box(1, 1, 4), post);
      insert(post, OdGeMatrix3d::translation(OdGeVector3d(0.5, -2, -1)));
    }
    else
      append(box(1, 1, 4, OdGePoint3d(0.5, -2, -1)));  // x 0.5..1.5, z -1..3
    look(OdGeVector3d(0, 10 * c.side, 0), c.perspective);
    OdDbDatabasePtr drawing = kvnViewProductions::renderHiddenLines(m_pDb, false);
    ASSERT_FALSE(drawing.isNull());
    int lines = 0;
    forEachLine(drawing, [&](const OdDbLine& l, const OdDbBlockTableRecord&) {
      ++lines;
      const OdGePoint3d mid = l.startPoint() + (l.endPoint() - l.startPoint()) * 0.5;
      EXPECT_FALSE(mid.x > c.x0 + 1e-6 && mid.x < c.x1 - 1e-6 && mid.y > c.y0 + 1e-6 && mid.y < c.y1 - 1e-6)
        << mid.x << " " << mid.y;
    });
    // The nearer box's four, the farther one's four with two of them in two pieces.
    EXPECT_EQ(lines, 10);
  }
}
