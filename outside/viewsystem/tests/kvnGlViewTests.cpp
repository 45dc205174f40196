// The OpenGL drawing of a view: the same pixels as the bitmap device for the
// same view, redrawn after an entity or its layer changes with only its node
// built again, the drawing widget of the view system drawing through it, and
// no OpenGL where there is no display.
#include "kvnDocumentWindow.h"
#include "kvnGlViewWidget.h"

#include "OdDb3dSolid.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbGeometricEntities.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbCircle.h"
#include "OdDbSolid.h"
#include "OdDbText.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGs.h"
#include "OdGsBitmapDevice.h"
#include "OdGsLayoutHelper.h"
#include "OdGsModelImpl.h"
#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>
#include <initializer_list>
#include <memory>

namespace
{
constexpr int kWidth = 200, kHeight = 150;

bool sameColor(QRgb a, QRgb b, int tolerance)
{
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Whether the colour lies within radius pixels of (x, y).
bool colorNear(const QImage& image, int x, int y, QRgb color, int radius = 1)
{
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
    {
      const int px = x + dx, py = y + dy;
      if (px >= 0 && py >= 0 && px < image.width() && py < image.height() && sameColor(image.pixel(px, py), color, 2))
        return true;
    }
  return false;
}

// Pixels of the colour in one image without the colour within a pixel in the other.
struct Coverage
{
  int pixels = 0;
  int unmatched = 0;
};
Coverage coverage(const QImage& from, const QImage& in, QRgb color)
{
  Coverage c;
  for (int y = 0; y < from.height(); ++y)
    for (int x = 0; x < from.width(); ++x)
      if (sameColor(from.pixel(x, y), color, 2))
      {
        ++c.pixels;
        if (!colorNear(in, x, y, color))
          ++c.unmatched;
      }
  return c;
}

bool glRequired() { return qgetenv("KVN_REQUIRE_GL") == "1"; }

// A drawing with a red line and a blue solid, seen from above through a
// bitmap device: 100 x 75 units in 200 x 150 pixels, two pixels a unit.
class GlViewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!kvnGlViewAvailable())
    {
      if (glRequired())
        FAIL() << "no OpenGL on platform " << qPrintable(QGuiApplication::platformName());
      GTEST_SKIP() << "no OpenGL here";
    }
    odrxInitialize(&m_system);
    m_pDbModule = odrxDynamicLinker()->loadModule(OD_T("TD_Db"), false);
    odDbRegisterGeometricEntities();
    odgsInitialize();
    m_pDb = odDbCreateDatabase(&m_services, OdDb::kMetric);

    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setStartPoint(OdGePoint3d(10, 10, 0));
    pLine->setEndPoint(OdGePoint3d(90, 60, 0));
    pLine->setColorIndex(1);
    m_line = append(pLine);
    OdDbSolidPtr pSolid = OdDbSolid::createObject();
    pSolid->setPointAt(0, OdGePoint3d(55, 5, 0));
    pSolid->setPointAt(1, OdGePoint3d(85, 5, 0));
    pSolid->setPointAt(2, OdGePoint3d(55, 25, 0));
    pSolid->setPointAt(3, OdGePoint3d(85, 25, 0));
    pSolid->setColorIndex(5);
    append(pSolid);

    m_pDevice = OdRxObjectImpl<OdGsBitmapDevice, OdGsDevice>::createObject();
    m_pContext = OdGiContextForDbDatabase::createObject();
    m_pContext->setDatabase(m_pDb, true);
    m_pContext->setPaletteBackground(ODRGB(255, 255, 255));
    m_pDevice->setUserGiContext(m_pContext);
    m_pDevice->setBackgroundColor(ODRGB(255, 255, 255));
    m_pDevice->setLogicalPalette(odcmAcadPalette(ODRGB(255, 255, 255)), 256);
    m_pHelper = OdDbGsManager::setupActiveLayoutViews(m_pDevice, m_pContext);
    ASSERT_FALSE(m_pHelper.isNull());
    m_pHelper->onSize(OdGsDCRect(OdGsDCPoint(0, kHeight), OdGsDCPoint(kWidth, 0)));
    view()->setView(OdGePoint3d(50, 37.5, 10), OdGePoint3d(50, 37.5, 0), OdGeVector3d::kYAxis, 100, 75);

    m_pWidget.reset(new kvnGlViewWidget([this]() { return view(); }));
    m_pWidget->resize(kWidth, kHeight);
    m_pWidget->show();
    QApplication::processEvents();
  }

  void TearDown() override
  {
    if (!m_pDb)
      return;
    m_pWidget.reset();
    m_pHelper->eraseAllViews();
    m_pHelper.release();
    m_pDevice.release();
    m_pContext.release();
    m_pDb.release();
    odDbUnregisterGeometricEntities();
    m_pDbModule.release();
    odrxUninitialize();
  }

  OdDbObjectId append(OdDbEntity* pEnt)
  {
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return pSpace->appendOdDbEntity(pEnt);
  }

  OdDbObjectId appendText(const OdString& text, const OdGePoint3d& at, double height, OdUInt16 color,
                          double rotation = 0.0)
  {
    OdDbTextPtr pText = OdDbText::createObject();
    pText->setTextString(text);
    pText->setPosition(at);
    pText->setHeight(height);
    pText->setRotation(rotation);
    pText->setColorIndex(color);
    return append(pText);
  }

  OdGsView* view() const { return m_pHelper.isNull() ? nullptr : m_pHelper->activeView(); }

  // The drawing widget of a document view over the whole parent, shown at
  // the fixture's size; null (with a failure) when it draws without OpenGL.
  static kvnViewWidget* shownDrawing(QWidget& parent, kvnDocumentView& view)
  {
    parent.resize(kWidth, kHeight);
    kvnViewWidget* pDrawing = view.drawingWidget();
    if (!pDrawing || !pDrawing->glWidget())
    {
      ADD_FAILURE() << "the drawing widget does not draw with OpenGL";
      return nullptr;
    }
    pDrawing->setGeometry(parent.rect());
    parent.show();
    QApplication::processEvents();
    return pDrawing;
  }

  QImage bitmapImage()
  {
    m_pHelper->update();
    return static_cast<OdGsBitmapDevice*>(m_pDevice.get())->image().convertToFormat(QImage::Format_RGB32);
  }

  QImage glImage()
  {
    m_pWidget->update();
    return m_pWidget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  }

  // Both images have the same pixels of each colour, within a pixel.
  void expectSamePicture(const QImage& bitmap, const QImage& gl, std::initializer_list<QRgb> colors)
  {
    ASSERT_EQ(gl.size(), bitmap.size());
    for (QRgb color : colors)
    {
      SCOPED_TRACE(qPrintable(QColor(color).name()));
      const Coverage there = coverage(bitmap, gl, color), back = coverage(gl, bitmap, color);
      EXPECT_GT(there.pixels, 40);
      EXPECT_EQ(there.unmatched, 0) << "of " << there.pixels << " bitmap pixels";
      EXPECT_EQ(back.unmatched, 0) << "of " << back.pixels << " OpenGL pixels";
    }
  }

  OdStaticRxObject<ExSystemServices> m_system;
  OdStaticRxObject<ExHostAppServices> m_services;
  OdRxModulePtr m_pDbModule;
  OdDbDatabasePtr m_pDb;
  OdDbObjectId m_line;
  OdGsDevicePtr m_pDevice;
  OdGiContextForDbDatabasePtr m_pContext;
  OdGsLayoutHelperPtr m_pHelper;
  std::unique_ptr<kvnGlViewWidget> m_pWidget;
};
}

// The line, the solid and a box where the bitmap device puts them: from above
// in 2D, and looking down at an angle shaded and in hidden line (perspective,
// where the box hides part of the line and its own back edges).
TEST_F(GlViewTest, DrawsTheViewWhereTheBitmapDeviceDoes)
{
  OdDb3dSolidPtr pBox = OdDb3dSolid::createObject();
  ASSERT_EQ(pBox->createBox(15, 15, 15), eOk);
  pBox->transformBy(OdGeMatrix3d::translation(OdGeVector3d(30, 20, 7.5)));
  pBox->setColorIndex(2);
  append(pBox);
  struct Case
  {
    OdGsView::RenderMode mode;
    bool fromAbove;
    OdGsView::Projection projection;
  };
  const Case cases[] = {{OdGsView::k2DOptimized, true, OdGsView::kParallel},
                        {OdGsView::kFlatShaded, false, OdGsView::kParallel},
                        {OdGsView::kHiddenLine, false, OdGsView::kPerspective}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(int(c.mode));
    view()->setMode(c.mode);
    if (!c.fromAbove)
      view()->setView(OdGePoint3d(110, -40, 80), OdGePoint3d(50, 37.5, 0), OdGeVector3d::kZAxis, 100, 75,
                      c.projection);
    const QImage bitmap = bitmapImage();
    const QImage gl = glImage();
    EXPECT_TRUE(sameColor(gl.pixel(5, 5), qRgb(255, 255, 255), 0)) << "background";
    // Lines are not lit; the solid's colour is the bitmap's (lit when shaded).
    QRgb blue = 0;
    for (int y = 0; y < bitmap.height() && !blue; ++y)
      for (int x = 0; x < bitmap.width() && !blue; ++x)
        if (qRed(bitmap.pixel(x, y)) == 0 && qGreen(bitmap.pixel(x, y)) == 0 && qBlue(bitmap.pixel(x, y)) > 180)
          blue = bitmap.pixel(x, y);
    ASSERT_NE(blue, 0u);
    expectSamePicture(bitmap, gl, {qRgb(255, 0, 0), blue});
    if (c.mode == OdGsView::kHiddenLine)
      expectSamePicture(bitmap, gl, {qRgb(255, 255, 0)});
  }
  EXPECT_FALSE(m_pWidget->hasFailed());
}

// Many entities share a few vertex buffers, sent there and drawn with a few
// calls; erasing most of them gives the buffers back as they empty.
TEST_F(GlViewTest, ManyEntitiesShareAFewBuffersAndDrawCalls)
{
  std::vector<OdDbObjectId> ids;
  for (int i = 0; i < 300; ++i)
  {
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setStartPoint(OdGePoint3d(5 + (i % 30) * 3, 5 + (i / 30) * 9, 0));
    pLine->setEndPoint(OdGePoint3d(6 + (i % 30) * 3, 12 + (i / 30) * 9, 0));
    pLine->setColorIndex(OdUInt16(1 + i % 5));
    ids.push_back(append(pLine));
  }
  const QImage gl = glImage();
  EXPECT_EQ(m_pWidget->nodeBufferCount(), 302);
  EXPECT_LE(m_pWidget->sharedBufferCount(), 2);
  EXPECT_LE(m_pWidget->drawCalls(), 4);
  EXPECT_LE(m_pWidget->bufferUploads(), 8);
  expectSamePicture(bitmapImage(), gl, {qRgb(255, 0, 0), qRgb(255, 255, 0), qRgb(0, 255, 0)});

  for (size_t i = 0; i < ids.size(); i += 2)
    ids[i].safeOpenObject(OdDb::kForWrite)->erase(true);
  const QImage erased = glImage();
  EXPECT_EQ(m_pWidget->nodeBufferCount(), 152);
  expectSamePicture(bitmapImage(), erased, {qRgb(255, 0, 0), qRgb(255, 255, 0), qRgb(0, 255, 0)});
}

// Texts show where the bitmap device draws them: as instances of glyphs
// shared by all texts, and as lines of their own where those are turned off.
// Zoomed out until their glyphs are a pixel or two, they still show.
TEST_F(GlViewTest, TextsDrawWhereTheBitmapDeviceDoes)
{
  const QRgb green = qRgb(0, 255, 0), magenta = qRgb(255, 0, 255);
  appendText(OD_T("Rose bed 42"), OdGePoint3d(5, 62, 0), 6, 3);
  appendText(OD_T("Oak & Yew"), OdGePoint3d(62, 32, 0), 4, 6, 0.4);
  for (bool shared : {true, false})
  {
    SCOPED_TRACE(shared ? "shared glyphs" : "lines");
    view()->setView(OdGePoint3d(50, 37.5, 10), OdGePoint3d(50, 37.5, 0), OdGeVector3d::kYAxis, 100, 75);
    m_pWidget->setSharedGlyphs(shared);
    EXPECT_EQ(m_pWidget->drawsSharedGlyphs(), shared);
    expectSamePicture(bitmapImage(), glImage(), {green, magenta, qRgb(255, 0, 0)});
    view()->zoom(0.05);
    const QImage far = glImage();
    EXPECT_GT(coverage(far, far, green).pixels, 2);
  }
  EXPECT_FALSE(m_pWidget->hasFailed());
}

// A drawing of many labels draws them with a few buffers and calls, and its
// first frame costs the labels' glyphs, not an outline of each label.
TEST_F(GlViewTest, ManyLabelsCostTheirGlyphs)
{
  for (int i = 0; i < 4000; ++i)
    appendText(OdString::fromQString(QStringLiteral("Point %1 elev").arg(i, 6, 10, QLatin1Char('0'))),
               OdGePoint3d(2 + (i % 40) * 2.4, 2 + (i / 40) * 0.7, 0), 1.0, OdUInt16(1 + i % 5));
  QImage gl;
  const qint64 growth = kvn::testing::peakResidentGrowth([&]() { gl = glImage(); });
  if (growth < 0)
    GTEST_SKIP() << "the peak resident size cannot be reset here";
  EXPECT_GT(coverage(gl, gl, qRgb(255, 0, 0)).pixels, 40);
  EXPECT_LE(m_pWidget->drawCalls(), 8);
  // The recordings and glyphs of the labels take a few MB, and a software
  // driver's frame some 80 MB; each label's outline as lines took 230 KB.
  EXPECT_LT(growth, 250ll << 20) << growth;
}

// A changed entity shows changed at the next frame, and only its node's buffer is built again.
TEST_F(GlViewTest, ModifiedEntityRedrawsAfterUpdate)
{
  const QImage before = glImage();
  EXPECT_TRUE(colorNear(before, 100, 150 - 70, qRgb(255, 0, 0)));
  EXPECT_EQ(m_pWidget->nodeBufferCount(), 2);
  const int built = m_pWidget->buffersBuilt();
  EXPECT_EQ(built, 2);
  // Frames without change build nothing.
  glImage();
  EXPECT_EQ(m_pWidget->buffersBuilt(), built);

  {
    OdDbLinePtr pLine = m_line.safeOpenObject(OdDb::kForWrite);
    pLine->setEndPoint(OdGePoint3d(90, 10, 0));
  }
  const QImage after = glImage();
  EXPECT_EQ(m_pWidget->buffersBuilt(), built + 1);
  // The line now runs along y = 10 (pixel row 130), no longer through the middle.
  EXPECT_FALSE(colorNear(after, 100, 150 - 70, qRgb(255, 0, 0), 3));
  EXPECT_TRUE(colorNear(after, 100, 150 - 20, qRgb(255, 0, 0)));
  expectSamePicture(bitmapImage(), after, {qRgb(255, 0, 0), qRgb(0, 0, 255)});

  // Camera moves need no new buffers.
  view()->zoom(0.5);
  const QImage zoomed = glImage();
  EXPECT_EQ(m_pWidget->buffersBuilt(), built + 1);
  expectSamePicture(bitmapImage(), zoomed, {qRgb(255, 0, 0), qRgb(0, 0, 255)});
}

// The selection shows dashed over the drawing, and the overlay is painted over it all.
TEST_F(GlViewTest, HighlightAndOverlayShowOverTheDrawing)
{
  const QRgb mark = qRgb(0, 120, 255), overlay = qRgb(0, 200, 0);
  m_pWidget->setHighlighted({m_line.stub()}, QColor(mark));
  m_pWidget->setOverlayPainter([&](QPainter& painter) { painter.fillRect(QRect(0, 0, 10, 10), QColor(overlay)); });
  const QImage marked = glImage();
  int red = 0, highlighted = 0;
  for (int x = 30; x <= 170; ++x)
  {
    // Along the line (10, 10)-(90, 60): pixel row 150 - 2 y.
    const int y = int(150 - 2 * (10 + (x / 2.0 - 10) * 50.0 / 80.0));
    red += colorNear(marked, x, y, qRgb(255, 0, 0)) ? 1 : 0;
    highlighted += colorNear(marked, x, y, mark) ? 1 : 0;
  }
  EXPECT_GT(highlighted, 100);
  EXPECT_GT(red, 100);  // the dashes leave the line's own colour between them
  EXPECT_TRUE(sameColor(marked.pixel(4, 4), overlay, 0));

  m_pWidget->setHighlighted({}, QColor(mark));
  m_pWidget->setOverlayPainter(nullptr);
  const QImage plain = glImage();
  EXPECT_EQ(coverage(plain, plain, mark).pixels, 0);
  EXPECT_TRUE(sameColor(plain.pixel(4, 4), qRgb(255, 255, 255), 0));
}

// Styles that come from a layer follow it without the entity being recorded
// again: a new layer colour, a layer turned off, each building one buffer.
TEST_F(GlViewTest, LayerChangesRedrawTheEntitiesOnTheLayer)
{
  OdDbObjectId layerId;
  {
    OdDbLayerTablePtr pLayers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(OD_T("Roads"));
    pLayer->setColorIndex(3);
    layerId = pLayers->add(pLayer);
  }
  {
    OdDbLinePtr pLine = m_line.safeOpenObject(OdDb::kForWrite);
    pLine->setLayer(layerId);
    pLine->setColorIndex(256);  // ByLayer
  }
  const QRgb green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), red = qRgb(255, 0, 0);
  QImage gl = glImage();
  expectSamePicture(bitmapImage(), gl, {green, blue});
  const int built = m_pWidget->buffersBuilt();
  OdGsModelImpl* pModel = dynamic_cast<OdGsModelImpl*>(m_pHelper->gsModel());
  ASSERT_NE(pModel, nullptr);
  const OdGsNode* pNode = pModel->findNode(OdDbLine::cast(m_line.openObject()).get());
  ASSERT_NE(pNode, nullptr);
  const OdUInt64 generation = pNode->generation();

  {
    OdDbLayerTableRecordPtr pLayer = layerId.safeOpenObject(OdDb::kForWrite);
    pLayer->setColorIndex(1);
  }
  gl = glImage();
  EXPECT_EQ(coverage(gl, gl, green).pixels, 0);
  expectSamePicture(bitmapImage(), gl, {red, blue});
  EXPECT_EQ(m_pWidget->buffersBuilt(), built + 1);
  EXPECT_EQ(pNode->generation(), generation) << "the line was not recorded again";

  {
    OdDbLayerTableRecordPtr pLayer = layerId.safeOpenObject(OdDb::kForWrite);
    pLayer->setIsOff(true);
  }
  gl = glImage();
  EXPECT_EQ(coverage(gl, gl, red).pixels, 0);
  EXPECT_GT(coverage(gl, gl, blue).pixels, 40);
  EXPECT_EQ(m_pWidget->buffersBuilt(), built + 2);

  // Recorded again, the node has a new generation.
  {
    OdDbLinePtr pLine = m_line.safeOpenObject(OdDb::kForWrite);
    pLine->setEndPoint(OdGePoint3d(90, 10, 0));
  }
  glImage();
  EXPECT_GT(pNode->generation(), generation);
}

// The view system's drawing widget draws through an OpenGL widget over all of
// it: the drawing where the view's bitmap image has it, and the selection
// shown by the view (dashed, with grips) after it changes.
TEST_F(GlViewTest, DrawingWidgetOfAViewDrawsWithOpenGL)
{
  QWidget parent;
  kvnDocumentView view(nullptr, m_pDb, kvnViewCore::kEmbedded, &parent, true);
  kvnViewWidget* pDrawing = shownDrawing(parent, view);
  ASSERT_NE(pDrawing, nullptr);
  kvnGlViewWidget* pGl = pDrawing->glWidget();
  EXPECT_EQ(pGl->geometry(), pDrawing->rect());
  EXPECT_EQ(view.deviceSize(), pDrawing->size());
  view.setView(OdGePoint3d(50, 37.5, 10), OdGePoint3d(50, 37.5, 0), OdGeVector3d::kYAxis, 100, 75, 0, false);

  const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), mark = qRgb(30, 144, 255), grip = qRgb(0, 90, 255);
  const QImage bitmap = view.image().convertToFormat(QImage::Format_RGB32);
  QImage gl = pGl->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  expectSamePicture(bitmap, gl, {red, blue});
  EXPECT_EQ(coverage(gl, gl, mark).pixels, 0);

  // The line selected: the OpenGL widget paints again by itself, with dashes
  // along the line and a grip at its start (10, 10), pixel (20, 130).
  OdDbObjectIdArray ids;
  ids.append(m_line);
  int frames = pGl->framesPainted();
  view.setShownSelection(ids);
  QApplication::processEvents();
  EXPECT_GT(pGl->framesPainted(), frames);
  gl = pGl->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(coverage(gl, gl, mark).pixels, 50);
  EXPECT_TRUE(colorNear(gl, 20, 130, grip));
  // So does it after a camera move and a rubber band.
  frames = pGl->framesPainted();
  view.zoomToExtents();
  QApplication::processEvents();
  EXPECT_GT(pGl->framesPainted(), frames);
  frames = pGl->framesPainted();
  view.setRubberBand(QRect(10, 10, 50, 40), false);
  QApplication::processEvents();
  EXPECT_GT(pGl->framesPainted(), frames);

  // The widget grows: the OpenGL widget and the view's device follow.
  pDrawing->resize(kWidth + 40, kHeight + 20);
  QApplication::processEvents();
  EXPECT_EQ(pGl->size(), pDrawing->size());
  EXPECT_EQ(view.deviceSize(), pDrawing->size());
  EXPECT_FALSE(pGl->hasFailed());
}

// Where the OpenGL widget draws, a pick and a zoom to the extents bring the
// recordings up to date themselves: the line is found under its pixel, and
// after the zoom under its middle's new pixel, which lies within the view.
TEST_F(GlViewTest, PicksAndZoomsOfADrawingWidgetDrawnWithOpenGL)
{
  QWidget parent;
  kvnDocumentView view(nullptr, m_pDb, kvnViewCore::kEmbedded, &parent, true);
  ASSERT_NE(shownDrawing(parent, view), nullptr);
  view.setView(OdGePoint3d(50, 37.5, 10), OdGePoint3d(50, 37.5, 0), OdGeVector3d::kYAxis, 100, 75, 0, false);
  // (50, 35) on the line is pixel (100, 80).
  EXPECT_EQ(view.pickEntities(QPoint(100, 80)), std::vector<OdDbObjectId>({m_line}));
  EXPECT_TRUE(view.pickEntities(QPoint(20, 20)).empty());
  view.zoomToExtents();
  const QPoint middle = view.worldToPixel(OdGePoint3d(50, 35, 0)).toPoint();
  EXPECT_TRUE(QRect(0, 0, kWidth, kHeight).contains(middle));
  EXPECT_NE(middle, QPoint(100, 80)) << "the zoom moved the view";
  EXPECT_EQ(view.pickEntities(middle), std::vector<OdDbObjectId>({m_line}));
}

// Offscreen there is no OpenGL view; the check runs in a child process on that platform.
TEST(GlAvailability, FalseUnderOffscreen)
{
  if (QGuiApplication::platformName() == QLatin1String("offscreen"))
  {
    EXPECT_FALSE(kvnGlViewAvailable());
    return;
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=GlAvailability.FalseUnderOffscreen")});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QByteArray output = child.readAllStandardOutput();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << output.constData();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

// Circles off screen take the fewest segments, and their true shape when
// they show: zoomed in on one and panned to another, the picture is the
// bitmap device's, and the buffers hold little more than at the fit view.
TEST_F(GlViewTest, CurvesOffScreenCostLittleAndShowWhole)
{
  for (int i = 0; i < 400; ++i)
  {
    OdDbCirclePtr pCircle = OdDbCircle::createObject();
    pCircle->setCenter(OdGePoint3d(5 + (i % 20) * 4.5, 5 + (i / 20) * 3.5, 0));
    pCircle->setRadius(0.5);
    pCircle->setColorIndex(1);
    append(pCircle);
  }
  glImage();
  const qint64 fit = m_pWidget->bufferBytesHeld();
  const QRgb red = qRgb(255, 0, 0);
  const OdGePoint3d targets[] = {OdGePoint3d(50, 36.5, 0), OdGePoint3d(59, 40, 0)};
  for (const OdGePoint3d& target : targets)
  {
    SCOPED_TRACE(target.x);
    view()->setView(target + OdGeVector3d::kZAxis * 10, target, OdGeVector3d::kYAxis, 4, 3);
    expectSamePicture(bitmapImage(), glImage(), {red});
    EXPECT_LT(m_pWidget->bufferBytesHeld(), fit * 3 / 2);
  }
}
