// "exportlayoutstopdf" and "exporttesttable" run from a console script, the
// file name typed after them: the layouts that become pages, each page's geometry, placeholders as 3D
// annotations of their own PRC files with seven views, each from the tree
// as built with its own configuration, placed over the placeholder on the
// rendered page for both orientations; the drawing, the BIM dock and the
// folder left as they were after success and after each failure; the
// sample document. Every PDF is checked with qpdf and poppler.
#include "kvnExportLayoutsToPdf.h"
#include "kvnExportToPDFDialog.h"
#include "kvnPdfRender.h"
#include "kvnPublishingTestSupport.h"

#include "IkvnViewSystem.h"
#include "kvnDbCameraViewPlaceholder.h"
#include "kvnFakeIfcProject.h"
#include "kvnRecordingFiler.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"
#include "OdPrcTestSupport.h"

#include "OdDbBlockTable.h"
#include "OdDbDictionary.h"
#include "OdDbLayout.h"
#include "OdDbLine.h"
#include "OdDbMaterial.h"
#include "OdDbObjectIterator.h"
#include "OdDbPolyline.h"
#include "OdDbViewTable.h"
#include "OdDbViewTableRecord.h"
#include "OdDbViewport.h"
#include "OdPdfPublishDocument.h"
#include "OdPrcFile.h"
#include "OdRxModule.h"
#include "IkvnAppSettings.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

using namespace kvn::pdf;

namespace {

typedef std::shared_ptr<kvn::ifc::model::RepresentationNode> NodePtr;

// A BIM module with a dock; "Walls only" hides every node but the walls and
// their parents, "Nothing" the project. Records each configuration applied with the dock's state.
class PublishingBimModule : public kvnFakeBimModule
{
public:
  QDockWidget dock;
  QStringList applied;
  std::vector<bool> dockEnabledWhileApplied;
  QDockWidget* getBimVisDockWidget() override { return &dock; }
  bool setVisibilityConf(OdDbDatabase*, const OdString& name, bool, std::shared_ptr<kvnIBimRepresentationTree> tree,
                         OdSmartPtr<kvnDbIfcProjectInstance>) override
  {
    applied << name.toQString();
    dockEnabledWhileApplied.push_back(dock.isEnabled());
    if (name == OD_T("Nothing") && tree)
      tree->getRoot()->getChildren()[0]->setVisible(Qt::Unchecked);
    if (name == OD_T("Walls only") && tree)
      for (const auto& child : tree->getRoot()->getChildren()[0]->getChildren())
        if (child->getType() != OD_T("wall"))
          child->setVisible(Qt::Unchecked);
    return true;
  }
};

class ExportLayoutsTest : public PublishingTest
{
protected:
  void SetUp() override
  {
    PublishingTest::SetUp();
    if (HasFatalFailure())
      return;
    odrxRegisterBuiltInModule(OD_T("PdfPublish"));
    ASSERT_FALSE(loadModule(OD_T("kvnExporter")).isNull());
    m_answer = m_dir.filePath(QStringLiteral("plan.pdf"));
    settings().remove(layoutsToPdfLastFolderKey());
    settings().remove(testTableLastFolderKey());

    // The IFC model: a wall and a slab, each one triangle, as a new tree for every page.
    const OdDbObjectId wall = drawnTriangle(0), slab = drawnTriangle(3);
    setPublishingTreeBuilder([this, wall, slab](OdDbDatabase*, IkvnBimModule&) {
      if (m_treeError != eOk)
        throw OdError(m_treeError);
      NodePtr project = node(OD_T("project"), OD_T("Garden"));
      adopt(project, node(OD_T("wall"), OD_T("W-01"), wall));
      adopt(project, node(OD_T("slab"), OD_T("S-01"), slab));
      NodePtr root = kvn::ifc::model::RepresentationNode::create();
      root->setDataType(kvnIBimRepresentationNode::Root);
      adopt(root, project);
      PublishingTree tree;
      tree.tree = std::make_shared<kvn::ifc::model::RepresentationTree>(root);
      return tree;
    });
  }
  void TearDown() override
  {
    setPublishingTreeBuilder(PublishingTreeBuilder());
    settings().remove(layoutsToPdfLastFolderKey());
    settings().remove(testTableLastFolderKey());
    unloadModules();
    PublishingTest::TearDown();
  }

  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }

  OdDbObjectId drawnTriangle(double x)
  {
    kvnTestIfcEntityPtr entity = kvnTestIfcEntity::createObject();
    kvnTestIfcEntity::Part part;
    const std::vector<OdGeVector3d> z(3, OdGeVector3d::kZAxis);
    part.data.push_back(visData({OdGePoint3d(x, 0, 0), OdGePoint3d(x + 1, 0, 0), OdGePoint3d(x, 1, 1)}, z, {3, 0, 1, 2}));
    entity->parts = {part};
    return appendToModel(entity);
  }

  // A paper layout of w x h millimetres, margins left and bottom, with a viewport.
  OdDbObjectId addLayout(const OdString& name, double w, double h, double left, double bottom,
                         OdDbPlotSettings::PlotRotation rotation, int tab,
                         OdDbPlotSettings::PlotPaperUnits units = OdDbPlotSettings::kMillimeters)
  {
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OdString(OD_T("*Paper_Space")) + name);
    const OdDbObjectId blockId = table->add(block);
    OdDbLayoutPtr layout = OdDbLayout::createObject();
    layout->setLayoutName(name);
    layout->setBlockTableRecordId(blockId);
    layout->setTabOrder(tab);
    layout->setPlotPaperSize(w, h);
    layout->setPlotPaperMargins(left, bottom, left, bottom);
    layout->setPlotRotation(rotation);
    layout->setPlotPaperUnits(units);
    OdDbDictionaryPtr layouts = m_pDb->getLayoutDictionaryId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = layouts->setAt(name, layout);
    block->setLayoutId(id);
    OdDbViewportPtr viewport = OdDbViewport::createObject();
    viewport->setCenterPoint(OdGePoint3d(w / 2, h / 2, 0));
    viewport->setWidth(w);
    viewport->setHeight(h);
    const OdDbObjectId viewportId = block->appendOdDbEntity(viewport);
    OdDbObjectIdArray viewports;
    viewports.append(viewportId);
    layout->setViewportArray(viewports);
    return id;
  }
  OdDbObjectId blockOf(const OdDbObjectId& layoutId)
  {
    return OdDbLayoutPtr(layoutId.safeOpenObject())->getBlockTableRecordId();
  }
  // A placeholder with marks at its lower-left and upper-right corners.
  OdDbObjectId addPlaceholder(const OdDbObjectId& layoutId, const OdGePoint2d& a, const OdGePoint2d& b,
                              const OdChar* conf, OdInt16 color)
  {
    kvnDbCameraViewPlaceholderPtr p = kvnDbCameraViewPlaceholder::createObject();
    p->set(a, b);
    p->setNamedView(OD_T("Garden"));
    if (*conf)
      p->setIfcVisibilityConf(conf);
    const OdDbObjectId id = append(blockOf(layoutId), p);
    OdDbEntityPtr(id.safeOpenObject(OdDb::kForWrite))->setColorIndex(color);
    for (const OdGePoint2d& corner : {a, b})
    {
      OdDbPolylinePtr mark = OdDbPolyline::createObject();
      mark->addVertexAt(0, OdGePoint2d(corner.x - 2, corner.y));
      mark->addVertexAt(1, OdGePoint2d(corner.x + 2, corner.y));
      mark->setConstantWidth(1.5);
      append(blockOf(layoutId), mark);
    }
    return id;
  }

  // The named view "Garden" shown in the drawing's view, the module serving
  // as the BIM module (the test takes it back), and at the console a
  // viewport and a placeholder of that view on the paper layout.
  void placeGardenPlaceholderAtTheConsole(PublishingBimModule& module)
  {
    ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
    {
      OdDbViewTablePtr table = m_pDb->getViewTableId().safeOpenObject(OdDb::kForWrite);
      OdDbViewTableRecordPtr record = OdDbViewTableRecord::createObject();
      record->setName(OD_T("Garden"));
      table->add(record);
    }
    IkvnViewSystem* views = getViewSystem();
    ASSERT_NE(views, nullptr);
    IkvnView* view = views->viewOfDatabase(m_pDb.get(), 0, 0, true);
    ASSERT_NE(view, nullptr);
    view->activate(true);
    ASSERT_TRUE(
      kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnBimModule::serviceId()), &module));
    m_console->runScript({QStringLiteral("view Restore Garden"), QStringLiteral("tilemode 0"),
                          QStringLiteral("mview 20,20 280,190"),
                          QStringLiteral("CameraViewPlaceholder_create 30,30 130,100")});
  }

  // The command in a script, the answer (when there is one) typed at its file prompt.
  QStringList run(const char* command)
  {
    const int before = m_console->history().size();
    QStringList script{QString::fromLatin1(command)};
    if (!m_answer.isEmpty())
      script.append(m_answer);
    m_console->runScript(script);
    return m_console->history().mid(before);
  }
  static bool asked(const QStringList& lines)
  {
    return lines.join('\n').contains(QStringLiteral("Enter the name of the PDF file to write"));
  }

  // Every field of every object of the drawing's layouts and blocks.
  QStringList state()
  {
    QStringList out;
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    {
      OdDbBlockTableRecordPtr block = it->getRecordId().safeOpenObject();
      std::vector<OdDbObjectId> ids{block->getLayoutId(), block->objectId()};
      for (OdDbObjectIteratorPtr e = block->newIterator(true, false); !e->done(); e->step(true, false))
        ids.push_back(e->objectId());
      for (const OdDbObjectId& id : ids)
        if (!id.isNull())
          for (const kvnFiledField& f : kvnRecordFields(id.safeOpenObject(OdDb::kForRead, true), m_pDb))
            out.append(kvnFieldText(f));
    }
    return out;
  }

  QStringList filesInDir() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

  static QByteArray output(const char* program, const QStringList& arguments)
  {
    return kvn::testing::runTool(kvn::testing::toolPath(program), arguments);
  }
  // qpdf's JSON: each page's object key, its /Rotate and its annotations' dictionaries.
  struct PageInfo
  {
    int rotate = 0;
    std::vector<QJsonObject> annotations;
  };
  static std::vector<PageInfo> pagesOf(const QJsonObject& json)
  {
    std::vector<PageInfo> pages;
    const QJsonObject objects = json.value(QStringLiteral("qpdf")).toArray().at(1).toObject();
    auto value = [&](const QString& ref) {
      return objects.value(QStringLiteral("obj:") + ref).toObject().value(QStringLiteral("value")).toObject();
    };
    for (const QJsonValue& p : json.value(QStringLiteral("pages")).toArray())
    {
      const QJsonObject page = value(p.toObject().value(QStringLiteral("object")).toString());
      PageInfo info;
      info.rotate = page.value(QStringLiteral("/Rotate")).toInt();
      const QJsonValue annots = page.value(QStringLiteral("/Annots"));
      const QJsonArray list = annots.isString() ? objects.value(QStringLiteral("obj:") + annots.toString())
                                                    .toObject().value(QStringLiteral("value")).toArray()
                                                : annots.toArray();
      for (const QJsonValue& a : list)
        info.annotations.push_back(value(a.toString()));
      pages.push_back(info);
    }
    return pages;
  }
  static std::vector<double> rectOf(const QJsonObject& annotation)
  {
    std::vector<double> r;
    for (const QJsonValue& v : annotation.value(QStringLiteral("/Rect")).toArray())
      r.push_back(v.toDouble());
    return r;
  }

  kvn::testing::PdfPageImage render(const QString& file, int page)
  {
    return kvn::testing::renderPdfPage(file, page, m_dir.path());
  }

  OdResult m_treeError = eOk;
  QTemporaryDir m_dir;
  QString m_answer;
};

// The drawing of the user's first run: an upright layout plotted a quarter
// turn with one placeholder, a turned one with two, an empty third layout.
class PublishedDrawingTest : public ExportLayoutsTest
{
protected:
  void SetUp() override
  {
    ExportLayoutsTest::SetUp();
    if (HasFatalFailure())
      return;
    m_upright = addLayout(OD_T("Upright"), 210, 297, 10, 5, OdDbPlotSettings::k90degrees, 2);
    m_turned = addLayout(OD_T("Turned"), 297, 210, 10, 5, OdDbPlotSettings::k0degrees, 3);
    m_empty = addLayout(OD_T("Empty"), 297, 210, 10, 5, OdDbPlotSettings::k0degrees, 4);
    {
      // The empty layout's viewport is its only entity: erased it holds nothing.
      OdDbLayoutPtr layout = m_empty.safeOpenObject();
      OdDbEntityPtr(layout->getViewportArray()[0].safeOpenObject(OdDb::kForWrite))->erase();
    }
    {
      // The turned layout does not list its viewport; the upright one does.
      OdDbLayoutPtr layout = m_turned.safeOpenObject(OdDb::kForWrite);
      layout->setViewportArray(OdDbObjectIdArray());
    }
    m_placeholders.push_back(addPlaceholder(m_upright, OdGePoint2d(20.9, 30.4), OdGePoint2d(121.6, 80.6),
                                            OD_T("Walls only"), 3));
    m_placeholders.push_back(addPlaceholder(m_turned, OdGePoint2d(30, 20), OdGePoint2d(130, 90), OD_T("Walls only"), 5));
    m_placeholders.push_back(addPlaceholder(m_turned, OdGePoint2d(150, 100), OdGePoint2d(250, 180), OD_T(""), 1));
  }

  OdDbObjectId m_upright, m_turned, m_empty;
  std::vector<OdDbObjectId> m_placeholders;
};

std::vector<std::string> viewNames(const QJsonObject& json, const QJsonObject& annotation)
{
  const QJsonObject objects = json.value(QStringLiteral("qpdf")).toArray().at(1).toObject();
  auto value = [&](const QString& ref) {
    return objects.value(QStringLiteral("obj:") + ref).toObject();
  };
  const QJsonObject stream = value(annotation.value(QStringLiteral("/3DD")).toString());
  std::vector<std::string> names;
  for (const QJsonValue& v : stream.value(QStringLiteral("stream")).toObject().value(QStringLiteral("dict")).toObject()
                               .value(QStringLiteral("/VA")).toArray())
    names.push_back(value(v.toString()).value(QStringLiteral("value")).toObject().value(QStringLiteral("/XN"))
                      .toString().mid(2).toStdString());
  return names;
}

} // namespace

TEST_F(ExportLayoutsTest, PaperLayoutsWithAnEntityArePublishedInTabOrder)
{
  struct Case
  {
    const char* what;
    int entities;  // 0 none, 1 one, 2 one erased
    bool taken;
  };
  const Case cases[] = {{"an empty layout", 0, false}, {"erased entities only", 2, false}, {"one entity", 1, true}};
  std::vector<OdDbObjectId> expected;
  int tab = 10;
  for (const Case& c : cases)
  {
    const OdDbObjectId id = addLayout(OdString::fromQString(QString::fromLatin1(c.what)), 297, 210, 0, 0,
                                      OdDbPlotSettings::k0degrees, tab--);
    OdDbLayoutPtr layout = id.safeOpenObject();
    OdDbEntityPtr viewport = layout->getViewportArray()[0].safeOpenObject(OdDb::kForWrite);
    if (c.entities != 1)
      viewport->erase();
    if (c.taken)
      expected.insert(expected.begin(), id);
  }
  appendToModel(OdDbLine::createObject());
  const OdDbObjectIdArray found = collectPaperLayouts(m_pDb);
  EXPECT_EQ(std::vector<OdDbObjectId>(found.begin(), found.end()), expected)
    << "the model layout and the layouts without entities give no page";
  EXPECT_TRUE(collectPaperLayouts(nullptr).empty());
}

TEST(PublishedPageGeometry, UprightAndTurnedLayoutsAndTheirPlaceholders)
{
  const PublishedPage upright = publishedPageOf(1, 210, 297, 10, 5);
  EXPECT_TRUE(upright.upright);
  EXPECT_EQ(upright.paperWidth, 297);
  EXPECT_EQ(upright.paperHeight, 210);
  EXPECT_EQ(upright.orientation, OdPdfPublish::Page::kPortrait);
  EXPECT_EQ(upright.mediaWidth, 287);
  EXPECT_EQ(upright.mediaHeight, 190);
  EXPECT_EQ((std::vector<long>{upright.wp, upright.hp, upright.lp, upright.bp}), (std::vector<long>{595, 842, 28, 14}));
  EXPECT_EQ(upright.cadRect, OdGsDCRect(OdGsDCPoint(14, 28), OdGsDCPoint(828, 567)));
  EXPECT_EQ(upright.frameCorner, OdGePoint2d(287, 190));

  const PublishedPage turned = publishedPageOf(1, 297, 210, 10, 5);
  EXPECT_FALSE(turned.upright);
  EXPECT_EQ(turned.paperWidth, 210);
  EXPECT_EQ(turned.paperHeight, 297);
  EXPECT_EQ(turned.orientation, OdPdfPublish::Page::kLandscape);
  EXPECT_EQ(turned.mediaWidth, 277);
  EXPECT_EQ(turned.mediaHeight, 200);
  EXPECT_EQ(turned.cadRect, OdGsDCRect(OdGsDCPoint(28, 14), OdGsDCPoint(814, 581)));
  EXPECT_EQ(turned.frameCorner, OdGePoint2d(277, 200.5));

  EXPECT_EQ(placeholderRectOf(upright, OdGePoint2d(20.9, 30.4), 100.7, 50.2),
            OdGsDCRect(OdGsDCPoint(71, 113), OdGsDCPoint(354, 255)));
  EXPECT_EQ(toPagePoints(0, 8.5), 612);
  EXPECT_EQ(toPagePoints(2, 17.9), 17);
  const PublishedPage pixels = publishedPageOf(2, 800, 600, 0, 0);
  try
  {
    placeholderRectOf(pixels, OdGePoint2d(1, 1), 10, 10);
    ADD_FAILURE() << "a layout in pixels";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  ASSERT_EQ(publishedViews().size(), 7u);
  EXPECT_STREQ(publishedViews()[6].name, "Default");
  EXPECT_NEAR(publishedViews()[6].direction.length(), 1.0, 1e-12);
  EXPECT_NEAR(publishedViews()[6].direction.dotProduct(publishedViews()[6].up), 0.0, 1e-12);
}

TEST_F(PublishedDrawingTest, EachNonEmptyLayoutIsAPageWithItsPlaceholdersAsThreeDViewsAndTheDrawingStaysAsItWas)
{
  PublishingBimModule module;
  const QString id = QString::fromLatin1(IkvnBimModule::serviceId());
  ASSERT_TRUE(kvnTestApplication::instance()->registerService(id, &module));
  settings().setValue(layoutsToPdfLastFolderKey(), QStringLiteral("/somewhere"));
  const QStringList before = state();
  const QStringList lines = run("exportlayoutstopdf");
  kvnTestApplication::instance()->unregisterService(id, &module);

  EXPECT_TRUE(asked(lines)) << lines.join('\n').toStdString();
  EXPECT_EQ(settings().value(layoutsToPdfLastFolderKey()).toString(), m_dir.path());
  EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("plan.pdf")}) << "no PRC file of the run remains";
  EXPECT_EQ(state(), before) << "no frame left, every placeholder in its own colour";
  EXPECT_TRUE(module.dock.isEnabled());
  EXPECT_EQ(module.dockEnabledWhileApplied, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(module.applied, (QStringList{QStringLiteral("Walls only"), QStringLiteral("Walls only"), QString()}));
  EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("error"))) << lines.join('\n').toStdString();

  const QString file = m_answer;
  const QJsonObject json = kvn::testing::qpdfChecked(file);
  const QString info = QString::fromUtf8(output("pdfinfo", {file}));
  EXPECT_TRUE(info.contains(QStringLiteral("Pages:           2"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("Title:           KVN Pdf Publish Controls Sample Document")));
  EXPECT_TRUE(info.contains(QStringLiteral("Author:          KVN Publisher")));
  const std::vector<PageInfo> pages = pagesOf(json);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].rotate, 90) << "the upright layout shows on portrait media";
  EXPECT_EQ(pages[1].rotate, 0);
  ASSERT_EQ(pages[0].annotations.size(), 1u);
  ASSERT_EQ(pages[1].annotations.size(), 2u);
  EXPECT_EQ(rectOf(pages[0].annotations[0]), (std::vector<double>{71, 113, 354, 255}));
  EXPECT_EQ(rectOf(pages[1].annotations[0]), (std::vector<double>{113, 71, 396, 269}));
  const std::vector<std::string> views{"Front", "Back", "Top", "Bottom", "Right", "Left", "Default"};
  for (const PageInfo& page : pages)
    for (const QJsonObject& annotation : page.annotations)
    {
      EXPECT_EQ(annotation.value(QStringLiteral("/NM")).toString(), QStringLiteral("u:Test 3D Annotation"));
      EXPECT_EQ(viewNames(json, annotation), views);
    }

  // Each placeholder's PRC model: walls only twice, then the whole tree
  // again for the placeholder without configuration.
  const std::vector<std::string> streams = odPrcTestStreams(kvn::testing::readFile(file).toStdString());
  ASSERT_EQ(streams.size(), 3u);
  std::vector<size_t> structures;
  for (const std::string& s : streams)
  {
    OdString error;
    OdPrcFilePtr prc = OdPrcFile::readFile(s.data(), s.size(), error);
    ASSERT_FALSE(prc.isNull()) << error.toQString().toStdString();
    structures.push_back(prc->fileStructures().size());
  }
  EXPECT_EQ(structures, (std::vector<size_t>{2, 2, 3}));

  // Over each placeholder's corner marks lies its annotation, on both pages.
  for (int page = 1; page <= 2; ++page)
  {
    SCOPED_TRACE(page);
    const kvn::testing::PdfPageImage image = render(file, page);
    ASSERT_GT(image.width, 0);
    for (const QJsonObject& annotation : pages[size_t(page - 1)].annotations)
    {
      const std::vector<double> r = rectOf(annotation);
      auto at = [&](double x, double y) {
        return page == 1 ? image.dark(int(y), int(x)) : image.dark(int(x), image.height - int(y));
      };
      EXPECT_TRUE(at(r[0], r[1])) << "the lower-left mark";
      EXPECT_TRUE(at(r[2], r[3])) << "the upper-right mark";
    }
  }
}

TEST_F(PublishedDrawingTest, WithoutTheBimModuleTheTwoDPagesArePublishedAndItIsSaid)
{
  const QStringList before = state();
  const QStringList lines = run("exportlayoutstopdf");
  EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("need the BIM module"))) << lines.join('\n').toStdString();
  EXPECT_EQ(state(), before);
  const std::vector<PageInfo> pages = pagesOf(kvn::testing::qpdfChecked(m_answer));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(pages[0].annotations.empty() && pages[1].annotations.empty());
  EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("plan.pdf")});
}

TEST_F(PublishedDrawingTest, ACancelledDialogWritesNothingAndKeepsTheFolder)
{
  settings().setValue(layoutsToPdfLastFolderKey(), QStringLiteral("/kept"));
  m_answer.clear();
  run("exportlayoutstopdf");
  EXPECT_EQ(settings().value(layoutsToPdfLastFolderKey()).toString(), QStringLiteral("/kept"));
  EXPECT_TRUE(filesInDir().isEmpty());
}

TEST_F(PublishedDrawingTest, EveryFailureIsSaidAndLeavesTheDrawingTheDockAndTheFolderAsTheyWere)
{
  struct Case
  {
    const char* what;
    std::function<void()> spoil;
    const char* said;
  };
  const Case cases[] = {
    {"a tree without its single top node", [this] { m_treeError = eNullPtr; }, "not published"},
    {"a tree without projects", [this] { m_treeError = eNullObjectId; }, "not published"},
    {"a failing merge", [this] { m_treeError = eInvalidInput; }, "not published"},
    {"a PDF path the file cannot take",
     [this] {
       QDir(m_dir.path()).mkdir(QStringLiteral("plan.pdf"));
     },
     "exportPdf error returned"},
    {"a placeholder on a layout in pixels",
     [this] {
       const OdDbObjectId pixels = addLayout(OD_T("Pixels"), 800, 600, 0, 0, OdDbPlotSettings::k0degrees, 9,
                                             OdDbPlotSettings::kPixels);
       addPlaceholder(pixels, OdGePoint2d(10, 10), OdGePoint2d(100, 100), OD_T(""), 2);
     },
     "pixels"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    m_treeError = eOk;
    c.spoil();
    PublishingBimModule module;
    const QString id = QString::fromLatin1(IkvnBimModule::serviceId());
    ASSERT_TRUE(kvnTestApplication::instance()->registerService(id, &module));
    const QStringList before = state();
    const QStringList lines = run("exportlayoutstopdf");
    kvnTestApplication::instance()->unregisterService(id, &module);
    EXPECT_TRUE(lines.join('\n').contains(QLatin1String(c.said))) << lines.join('\n').toStdString();
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(module.dock.isEnabled());
    for (const QString& f : filesInDir())
      EXPECT_FALSE(f.endsWith(QStringLiteral(".prc"))) << f.toStdString();
    EXPECT_FALSE(QFileInfo(m_answer).isFile()) << "no PDF written";
    EXPECT_EQ(settings().value(layoutsToPdfLastFolderKey()).toString(), m_dir.path()) << "stored before the failure";
  }
}

TEST_F(ExportLayoutsTest, AModelWithoutTrianglesGivesAnAnnotationWithoutViews)
{
  const OdDbObjectId layout = addLayout(OD_T("Sheet"), 297, 210, 10, 5, OdDbPlotSettings::k0degrees, 2);
  addPlaceholder(layout, OdGePoint2d(30, 20), OdGePoint2d(130, 90), OD_T("Nothing"), 3);
  PublishingBimModule module;
  const QString id = QString::fromLatin1(IkvnBimModule::serviceId());
  ASSERT_TRUE(kvnTestApplication::instance()->registerService(id, &module));
  run("exportlayoutstopdf");
  kvnTestApplication::instance()->unregisterService(id, &module);
  const QJsonObject json = kvn::testing::qpdfChecked(m_answer);
  const std::vector<PageInfo> pages = pagesOf(json);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].annotations.size(), 1u);
  EXPECT_TRUE(viewNames(json, pages[0].annotations[0]).empty());
  EXPECT_FALSE(pages[0].annotations[0].contains(QStringLiteral("/3DV")));
  EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("plan.pdf")});
}

// Another module holding the publishing module's name: the publishing file
// is not made, which is said with its code, and nothing is written.
class ForeignPublishModule : public OdRxModule
{
public:
  void initApp() override {}
  void uninitApp() override {}
};
OdRxModule* createForeignPublishModule(const OdString& name)
{
  return OdRxStaticModule<ForeignPublishModule>::createModule(name);
}

TEST_F(ExportLayoutsTest, APublishingFileThatIsNotMadeIsSaidAndNothingIsWritten)
{
  const OdDbObjectId layout = addLayout(OD_T("Sheet"), 297, 210, 10, 5, OdDbPlotSettings::k0degrees, 2);
  addPlaceholder(layout, OdGePoint2d(30, 20), OdGePoint2d(130, 90), OD_T("Nothing"), 3);
  odrxDynamicLinker()->unloadApp(OD_T("PdfPublish"));
  odrxRegisterBuiltInModule(OD_T("PdfPublish"), &createForeignPublishModule);
  OdRxModulePtr held = odrxDynamicLinker()->loadModule(OD_T("PdfPublish"), false);
  ASSERT_FALSE(held.isNull());
  const QStringList before = state();
  const QStringList lines = run("exportlayoutstopdf");
  held = nullptr;
  odrxDynamicLinker()->unloadApp(OD_T("PdfPublish"));
  odPdfPublishRegisterModule();
  EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("The publishing file cannot be made (20)")))
    << lines.join('\n').toStdString();
  EXPECT_TRUE(filesInDir().isEmpty());
  EXPECT_EQ(state(), before);
}

// The publishing module failing to load: the load's error is said with its
// code, and nothing is written or left loaded by the run. (The PRC modules
// stay loaded with the exporter, so only this one can fail here.)
class RefusingLoads : public OdRxDLinkerReactor
{
public:
  void rxAppWillBeLoaded(const OdString& name) override
  {
    if (name == OD_T("PdfPublish"))
      throw OdError(eLoadFailed, OD_T("refused here"));
  }
};

TEST_F(ExportLayoutsTest, APublishingModuleThatDoesNotLoadIsSaidAndNothingIsWritten)
{
  const OdDbObjectId layout = addLayout(OD_T("Sheet"), 297, 210, 10, 5, OdDbPlotSettings::k0degrees, 2);
  addPlaceholder(layout, OdGePoint2d(30, 20), OdGePoint2d(130, 90), OD_T("Nothing"), 3);
  odrxDynamicLinker()->unloadApp(OD_T("PdfPublish"));
  ASSERT_FALSE(odrxDynamicLinker()->isModuleLoaded(OD_T("PdfPublish")));
  OdStaticRxObject<RefusingLoads> reactor;
  odrxDynamicLinker()->addReactor(&reactor);
  const QStringList before = state();
  const QStringList lines = run("exportlayoutstopdf");
  odrxDynamicLinker()->removeReactor(&reactor);
  EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("The layouts were not published: refused here (%1)").arg(int(eLoadFailed))))
    << lines.join('\n').toStdString();
  EXPECT_TRUE(filesInDir().isEmpty());
  EXPECT_EQ(state(), before);
  EXPECT_FALSE(odrxDynamicLinker()->isModuleLoaded(OD_T("PdfPublish")));
}

TEST_F(ExportLayoutsTest, ADrawingWithoutAnythingOnPaperEndsAtOnce)
{
  appendToModel(OdDbLine::createObject());
  const QStringList lines = run("exportlayoutstopdf");
  EXPECT_FALSE(asked(lines)) << "no file asked for";
  EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("nothing to publish"))) << lines.join('\n').toStdString();
}

TEST_F(ExportLayoutsTest, TheSampleDocumentHasItsTableFieldButtonLinkAndSlideTable)
{
  // Cancelled: nothing written, the folder kept.
  settings().setValue(testTableLastFolderKey(), QStringLiteral("/kept"));
  const QString chosen = m_answer;
  m_answer.clear();
  run("exporttesttable");
  EXPECT_EQ(settings().value(testTableLastFolderKey()).toString(), QStringLiteral("/kept"));
  EXPECT_TRUE(filesInDir().isEmpty());

  m_answer = chosen;
  const QStringList lines = run("exporttesttable");
  EXPECT_EQ(settings().value(testTableLastFolderKey()).toString(), m_dir.path());
  EXPECT_TRUE(lines.join('\n').trimmed().isEmpty() || !lines.join('\n').contains(QStringLiteral("not written")))
    << lines.join('\n').toStdString();
  const QJsonObject json = kvn::testing::qpdfChecked(chosen);
  const QString info = QString::fromUtf8(output("pdfinfo", {chosen}));
  EXPECT_TRUE(info.contains(QStringLiteral("Pages:           2"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts")) || info.contains(QStringLiteral("841.89 x 595.28 pts")));
  EXPECT_TRUE(info.contains(QStringLiteral("Subject:         Pdf3D Test")));
  const QString text = QString::fromUtf8(
    output("pdftotext", {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), chosen,
                         QStringLiteral("-")}));
  EXPECT_TRUE(text.contains(QStringLiteral("Header")) && text.contains(QStringLiteral("Cell"))) << text.toStdString();

  const std::vector<PageInfo> pages = pagesOf(json);
  ASSERT_EQ(pages.size(), 2u);
  QStringList first, second;
  for (const QJsonObject& a : pages[0].annotations)
    first << a.value(QStringLiteral("/Subtype")).toString() + a.value(QStringLiteral("/T")).toString() +
               a.value(QStringLiteral("/V")).toString();
  for (const QJsonObject& a : pages[1].annotations)
    second << a.value(QStringLiteral("/T")).toString();
  first.sort();
  EXPECT_EQ(first, (QStringList{QStringLiteral("/Link"), QStringLiteral("/Widgetu:Button1"),
                                QStringLiteral("/Widgetu:field1u:TestField1")}))
    << first.join(',').toStdString();
  EXPECT_EQ(second.size(), 2) << "the slide table's two buttons";
  // On the portrait pages everything lies on the sheet, read upright.
  for (const PageInfo& page : pages)
  {
    EXPECT_EQ(page.rotate, 90);
    for (const QJsonObject& a : page.annotations)
    {
      const std::vector<double> r = rectOf(a);
      ASSERT_EQ(r.size(), 4u);
      EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[2] <= 842 && r[3] <= 596) << r[0] << " " << r[1] << " " << r[2] << " " << r[3];
    }
  }
  const QString raw = QString::fromUtf8(output("pdftotext", {QStringLiteral("-raw"), chosen, QStringLiteral("-")}));
  EXPECT_TRUE(raw.contains(QStringLiteral("Header"))) << "text runs upright: " << raw.toStdString();

  // A file the path cannot take is said.
  QDir(m_dir.path()).mkdir(QStringLiteral("taken.pdf"));
  m_answer = m_dir.filePath(QStringLiteral("taken.pdf"));
  const QStringList failed = run("exporttesttable");
  EXPECT_TRUE(failed.join('\n').contains(QStringLiteral("exportPdf error returned"))) << failed.join('\n').toStdString();
}

TEST(SampleDocument, TheHtmlTableHasThreeHeaderRowsAndFiveBodyRows)
{
  const QList<QByteArray> lines = sampleDocumentHtml().split('\n');
  ASSERT_EQ(lines.size(), 110);
  EXPECT_EQ(lines[0], QByteArray("<table class=\"tg\">"));
  EXPECT_EQ(lines[3], QByteArray("    <th class=\"tg-0lax\" colspan=\"3\" rowspan=\"3\"></th>"));
  EXPECT_EQ(lines.count("  <tr>"), 8) << "three header rows, five body rows";
  EXPECT_EQ(lines.count("    <td class=\"tg-0lax\"></td>"), 60);
  EXPECT_EQ(lines.count("    <th class=\"tg-0lax\"></th>"), 27);
  EXPECT_EQ(lines.back(), QByteArray("</table>"));
}

// The user's own paper layout: the new drawing's "Layout1" made current at
// the console and a viewport placed on it with "mview" is published as a page.
TEST_F(ExportLayoutsTest, ALayoutMadeCurrentWithAViewportTypedAtTheConsoleIsPublished)
{
  const OdDbObjectId line = appendToModel(OdDbLine::createObject());
  {
    OdDbLinePtr l = line.safeOpenObject(OdDb::kForWrite);
    l->setStartPoint(OdGePoint3d(0, 0, 0));
    l->setEndPoint(OdGePoint3d(40, 30, 0));
  }
  m_console->runScript({QStringLiteral("tilemode 0"), QStringLiteral("mview 20,20 180,140")});
  ASSERT_FALSE(m_pDb->getTILEMODE());
  const QStringList lines = run("exportlayoutstopdf");
  EXPECT_TRUE(asked(lines)) << lines.join('\n').toStdString();
  const std::vector<PageInfo> pages = pagesOf(kvn::testing::qpdfChecked(m_answer));
  ASSERT_EQ(pages.size(), 1u) << lines.join('\n').toStdString();
  EXPECT_TRUE(pages[0].annotations.empty()) << "no placeholder, no 3D annotation";

  // The A4 sheet at 72 per inch: the viewport's frame and, inside it, the
  // model's line from corner to corner, which its extents fill.
  const kvn::testing::PdfPageImage image = render(m_answer, 1);
  ASSERT_EQ(image.width, 842);
  ASSERT_EQ(image.height, 595);
  auto dark = [&](double x, double y) { return image.dark(int(x * 72 / 25.4), int(595 - y * 72 / 25.4)); };
  EXPECT_TRUE(dark(60, 20)) << "the frame's lower edge";
  EXPECT_TRUE(dark(180, 100)) << "the frame's right edge";
  EXPECT_TRUE(dark(100, 80)) << "the middle of the model's line";
  EXPECT_TRUE(dark(140, 110)) << "a point of the model's line";
  EXPECT_FALSE(dark(60, 110)) << "inside the frame, off the line";
  EXPECT_FALSE(dark(240, 80)) << "outside the viewport";
}

// The whole way at the console: a named view of the model restored, the paper
// layout made current, a viewport and a camera view placeholder placed on it
// by their commands, then published: the page has the placeholder's 3D view.
TEST_F(ExportLayoutsTest, APlaceholderPlacedOnTheUsersLayoutAtTheConsoleIsPublishedAsAThreeDView)
{
  PublishingBimModule module;
  const QString id = QString::fromLatin1(IkvnBimModule::serviceId());
  placeGardenPlaceholderAtTheConsole(module);
  if (HasFatalFailure())
    return;
  IkvnViewSystem* views = getViewSystem();
  const std::vector<kvnDbCameraViewPlaceholderPtr> placed = [&] {
    std::vector<kvnDbCameraViewPlaceholderPtr> found;
    OdDbBlockTableRecordPtr paper = m_pDb->getPaperSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = paper->newIterator(); !it->done(); it->step())
      if (kvnDbCameraViewPlaceholderPtr p = kvnDbCameraViewPlaceholder::cast(it->objectId().openObject()))
        found.push_back(p);
    return found;
  }();
  ASSERT_EQ(placed.size(), 1u) << m_console->history().join('\n').toStdString();
  EXPECT_EQ(placed[0]->getNamedView(), OdString(OD_T("Garden")));
  const QStringList lines = run("exportlayoutstopdf");
  kvnTestApplication::instance()->unregisterService(id, &module);
  views->releaseViews(m_pDb.get());

  const QJsonObject json = kvn::testing::qpdfChecked(m_answer);
  const std::vector<PageInfo> pages = pagesOf(json);
  ASSERT_EQ(pages.size(), 1u) << lines.join('\n').toStdString();
  ASSERT_EQ(pages[0].annotations.size(), 1u) << lines.join('\n').toStdString();
  EXPECT_EQ(pages[0].annotations[0].value(QStringLiteral("/Subtype")).toString(), QStringLiteral("/3D"));
  EXPECT_EQ(viewNames(json, pages[0].annotations[0]).size(), 7u);
}

// "exportlayoutstopdf" typed at the console over a placeholder placed there:
// the published model's wall, drawn in a material with a JPEG diffuse
// picture, carries the picture (its bytes, format and size) with a pair of
// texture coordinates for each corner; the slab's BMP picture comes as a PNG
// one of its size. qpdf checks the file; the PRC reader reads its model. In
// metres and in millimetres.
TEST_F(ExportLayoutsTest, ThePublishedModelCarriesTheTexturesOfItsObjectsMaterials)
{
  QImage stone(7, 3, QImage::Format_RGB32);
  stone.fill(QColor(120, 110, 90));
  const QString picture = m_dir.filePath(QStringLiteral("stone.jpg"));
  ASSERT_TRUE(stone.save(picture, "JPG"));
  const QByteArray jpeg = kvn::testing::readFile(picture);
  const QString tiles = m_dir.filePath(QStringLiteral("tiles.bmp"));
  ASSERT_TRUE(stone.scaled(4, 2).save(tiles, "BMP"));
  {
    // The wall and the slab, the IFC model's entities in order.
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
    OdDbObjectIteratorPtr it = space->newIterator();
    for (const auto& map : {std::make_pair(OD_T("Stone"), picture), std::make_pair(OD_T("Tiles"), tiles)})
    {
      OdDbMaterialPtr material = OdDbMaterial::createObject();
      material->setName(map.first);
      OdDbMaterialMap diffuse;
      diffuse.setSourceFileName(OdString::fromQString(map.second));
      material->setDiffuse(OdDbMaterialColor(), diffuse);
      OdDbDictionaryPtr materials = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
      const OdDbObjectId materialId = materials->setAt(map.first, material);
      ASSERT_FALSE(it->done());
      OdDbEntityPtr object = it->objectId().safeOpenObject(OdDb::kForWrite);
      kvnTestIfcEntity* drawn = dynamic_cast<kvnTestIfcEntity*>(object.get());
      ASSERT_NE(drawn, nullptr);
      drawn->drawsItsData = true;
      object->setMaterial(materialId);
      it->step();
    }
  }
  PublishingBimModule module;
  const QString id = QString::fromLatin1(IkvnBimModule::serviceId());
  placeGardenPlaceholderAtTheConsole(module);
  if (HasFatalFailure())
    return;
  IkvnViewSystem* views = getViewSystem();
  const struct
  {
    const char* name;
    OdDb::UnitsValue units;
    double millimetres;  // of a drawing unit
  } drawings[] = {{"metres", OdDb::kUnitsMeters, 1000.0}, {"millimetres", OdDb::kUnitsMillimeters, 1.0}};
  for (const auto& drawing : drawings)
  {
    SCOPED_TRACE(drawing.name);
    m_pDb->setINSUNITS(drawing.units);
    QFile::remove(m_answer);
    const QStringList lines = run("exportlayoutstopdf");
    kvn::testing::qpdfChecked(m_answer);
    const std::vector<std::string> streams = odPrcTestStreams(kvn::testing::readFile(m_answer).toStdString());
    ASSERT_EQ(streams.size(), 1u) << lines.join('\n').toStdString();
    OdString error;
    OdPrcFilePtr file = OdPrcFile::readFile(streams[0].data(), streams[0].size(), error);
    ASSERT_FALSE(file.isNull()) << error.toQString().toStdString();
    EXPECT_NEAR(file->modelFileData().unit().unit(), drawing.millimetres, 1e-9);
    int wall = 0, slab = 0;
    for (const OdPrcFileStructurePtr& structure : file->fileStructures())
    {
      const auto* own = dynamic_cast<const OdPrcProductOccurrence*>(
        structure->fileStructureTree().internalData().getRootProductOccurrence().openObject());
      if (!own || structure->fileStructureTessellation().tessellations().isEmpty())
        continue;
      const OdString name = own->name().name();
      SCOPED_TRACE(name.toQString().toStdString());
      const OdPrcFileStructureGlobals& g = structure->fileStructureGlobals();
      const OdPrc3dTess& tess =
        static_cast<const OdPrc3dTess&>(*structure->fileStructureTessellation().tessellations()[0]);
      ASSERT_EQ(tess.faceTessellation().size(), 1u);
      const OdPrcTessFace& face = tess.faceTessellation()[0];
      const auto* style = dynamic_cast<const OdPrcCategory1LineStyle*>(face.lineAttributes()[0].openObject());
      ASSERT_NE(style, nullptr);
      const bool isSlab = name.toQString().startsWith(QStringLiteral("slab"));
      ++(isSlab ? slab : wall);
      ASSERT_EQ(g.pictures().size(), 1u);
      EXPECT_EQ(g.pictures()[0].format, isSlab ? OdPrcPicture::kPng : OdPrcPicture::kJpeg);
      EXPECT_EQ(g.pictures()[0].width, isSlab ? 4u : 7u);
      EXPECT_EQ(g.pictures()[0].height, isSlab ? 2u : 3u);
      const std::vector<OdUInt8>& bytes = structure->uncompressedFiles()[g.pictures()[0].uncompressedFile];
      const QByteArray stored(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
      if (isSlab)
        EXPECT_EQ(QImage::fromData(stored, "PNG").size(), QSize(4, 2)) << "the BMP picture as a PNG one";
      else
        EXPECT_EQ(stored, jpeg);
      ASSERT_TRUE(style->isMaterial());
      ASSERT_TRUE(g.materials()[style->color()].isTextureApplication());
      EXPECT_EQ(face.usedEntitiesFlag(), 0x0200u);
      EXPECT_EQ(face.textureCoordinateIndexes(), 1u);
      EXPECT_EQ(tess.textureCoordinate().size(), 6u) << "a pair for each corner of the triangle";
    }
    EXPECT_EQ(wall, 1);
    EXPECT_EQ(slab, 1);
  }
  kvnTestApplication::instance()->unregisterService(id, &module);
  views->releaseViews(m_pDb.get());
}
