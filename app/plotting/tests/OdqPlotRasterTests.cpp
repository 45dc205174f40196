// The page geometry over small sheets, and a simple drawing rendered by the
// bitmap device and painted onto a raster page: where the ink goes at each
// rotation, and the painter-transform path against the full-size pixmap path.
#include "OdqPlotRaster.h"
#include "kvnPlotTestDrawing.h"

#include "OdCmEntityColor.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsDevice.h"
#include "OdGsLayoutHelper.h"
#include "OdPsPlotStyleTable.h"
#include "OdRxVariantValue.h"
#include "OdStaticRxObject.h"
#include "kvnModuleTest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

// A sheet at 25.4 dpi: one pixel per millimetre.
OdDbPlotSettingsPtr sheet(double width, double height, OdDbPlotSettings::PlotRotation rotation)
{
  // These defaults (zero margins and origin, a custom scale of 1:1, no centring) make one drawing
  // millimetre one pixel at 25.4 dpi, so expected positions can be worked out by hand.
  OdDbPlotSettingsPtr p = OdDbPlotSettings::createObject();
  p->setPlotPaperSize(width, height);
  p->setPlotPaperMargins(0, 0, 0, 0);
  p->setPlotPaperUnits(OdDbPlotSettings::kMillimeters);
  p->setPlotRotation(rotation);
  p->setPlotType(OdDbPlotSettings::kExtents);
  p->setModelType(true);
  // The custom scale below counts while this flag is off. A test that wants fit-to-paper has to
  // turn it on and set kScaleToFit as well.
  p->setUseStandardScale(false);
  p->setCustomPrintScale(1, 1);
  p->setPlotCentered(false);
  p->setPlotOrigin(0, 0);
  return p;
}

// Passes the same rectangle for both page arguments, so nothing is lost to margins. The result has
// no field yet: fw and fh must be filled in before odqFitPlot, either directly, as the geometry
// tests do, or by odqSetupPlotView, as plot() does.
OdqPlotGeometry pageOf(const OdDbPlotSettings* p, double width, double height)
{
  const QRectF page(0, 0, width, height);
  return odqPlotPageArea(p, page, page, 25.4, false);
}

// The settings are database objects, so the platform has to be running before a test body creates
// one.
class PlotGeometry : public kvnModuleTest
{
protected:
  void SetUp() override { startPlatform(); }
  void TearDown() override { stopPlatform(); }
};

} // namespace

// 9000 is over 4000 and so is its half, 4500, so the size is halved twice: 9000 x 6000, 4500 x
// 3000, 2250 x 1500. The target size keeps the full resolution, and painting has to scale the
// image up to it.
TEST_F(PlotGeometry, AFrameBufferLimitHalvesTheRenderUntilItFits)
{
  OdDbPlotSettingsPtr p = sheet(9000, 6000, OdDbPlotSettings::k0degrees);
  OdqPlotGeometry g = pageOf(p, 9000, 6000);
  g.fw = 9000;
  g.fh = 6000;
  ASSERT_TRUE(odqFitPlot(g, 4000));
  EXPECT_EQ(g.targetSize, QSize(9000, 6000));
  EXPECT_EQ(g.renderSize, QSize(2250, 1500));
  EXPECT_EQ(g.x1, 0);
  // Pixel rows count downwards, so the lower left corner of the view has the render height as its
  // y and the upper right corner has 0.
  EXPECT_EQ(g.y1, 1500);
  EXPECT_EQ(g.x2, 2250);
  EXPECT_EQ(g.y2, 0);

  // A limit of 0 means no limit, and the render size then equals the target size.
  OdqPlotGeometry unlimited = pageOf(p, 9000, 6000);
  unlimited.fw = 9000;
  unlimited.fh = 6000;
  ASSERT_TRUE(odqFitPlot(unlimited, 0));
  EXPECT_EQ(unlimited.renderSize, QSize(9000, 6000));
}

TEST_F(PlotGeometry, FitCentringAndTurnsPlaceTheField)
{
  struct Case
  {
    const char* name;
    OdDbPlotSettings::PlotRotation rotation;
    bool fit, centred;
    double ox, oy;
    // Paper units per drawing unit. For a fit it is the smaller of the two ratios: min(300 / 100,
    // 200 / 50) = 3. A quarter turn swaps the page to 200 x 300, which gives min(200 / 100, 300 /
    // 50) = 2.
    double factor;
    // Measured from the top of the page, while the plot origin counts from the bottom. An offset
    // of (20, 10) gives y = 200 - 50 - 10 = 140. After a half turn it counts from the top right,
    // so x = 300 - 100 - 20 = 180 and y = 10.
    QRectF plotRect;
    bool inches = false;
  };
  // A 100 x 50 field on a 300 x 200 sheet.
  const Case cases[] = {
    {"1:1 at the origin", OdDbPlotSettings::k0degrees, false, false, 0, 0, 1, QRectF(0, 150, 100, 50)},
    {"1:1 offset", OdDbPlotSettings::k0degrees, false, false, 20, 10, 1, QRectF(20, 140, 100, 50)},
    {"fit", OdDbPlotSettings::k0degrees, true, false, 0, 0, 3, QRectF(0, 50, 300, 150)},
    {"fit centred", OdDbPlotSettings::k0degrees, true, true, 0, 0, 3, QRectF(0, 25, 300, 150)},
    {"1:1 centred", OdDbPlotSettings::k0degrees, false, true, 0, 0, 1, QRectF(100, 75, 100, 50)},
    {"half turn keeps the top right", OdDbPlotSettings::k180degrees, false, false, 0, 0, 1, QRectF(200, 0, 100, 50)},
    {"half turn offset goes the other way", OdDbPlotSettings::k180degrees, false, false, 20, 10, 1,
     QRectF(180, 10, 100, 50)},
    {"quarter turn on the transposed page", OdDbPlotSettings::k90degrees, true, false, 0, 0, 2,
     QRectF(0, 200, 200, 100)},
    {"inch paper: a drawing unit is an inch", OdDbPlotSettings::k0degrees, false, false, 0, 0, 1,
     QRectF(0, 200 - 63.5, 127, 63.5), true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbPlotSettingsPtr p = sheet(300, 200, c.rotation);
    p->setPlotOrigin(c.ox, c.oy);
    p->setPlotCentered(c.centred);
    if (c.fit)
    {
      p->setUseStandardScale(true);
      p->setStdScaleType(OdDbPlotSettings::kScaleToFit);
    }
    // The page rectangle stays in millimetre pixels; the field is what grows, from 5 x 2.5 units
    // to 5 * 25.4 = 127 by 2.5 * 25.4 = 63.5.
    if (c.inches)
      p->setPlotPaperUnits(OdDbPlotSettings::kInches);
    OdqPlotGeometry g = pageOf(p, 300, 200);
    // The inch case plots a 5 x 2.5 field: 127 x 63.5 mm.
    g.fw = c.inches ? 5 : 100;
    g.fh = c.inches ? 2.5 : 50;
    ASSERT_TRUE(odqFitPlot(g, 0));
    // The inch case still expects 1 here, because the factor leaves out the conversion from inches
    // to millimetres.
    EXPECT_DOUBLE_EQ(g.factor, c.factor);
    // The image goes to the plot rectangle's corner.
    EXPECT_EQ(g.plotRect.topLeft(), c.plotRect.topLeft()) << g.plotRect.x() << "," << g.plotRect.y();
    // The target is in whole pixels and the fraction is dropped, so 63.5 becomes 63. This also
    // checks the size of the plot, as the line above compares just the corner.
    EXPECT_EQ(g.targetSize, c.inches ? QSize(127, 63) : QSize(int(100 * c.factor), int(50 * c.factor)));
  }
}

TEST_F(PlotGeometry, AFieldOrDpiThatGivesNothingIsRefused)
{
  OdDbPlotSettingsPtr p = sheet(300, 200, OdDbPlotSettings::k0degrees);
  p->setUseStandardScale(true);
  p->setStdScaleType(OdDbPlotSettings::kScaleToFit);
  // NaN compares false with everything, so a check written as fw <= 0 would let it through.
  // Infinity would bring the fit factor down to 0.
  for (double fw : {0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
  {
    OdqPlotGeometry g = pageOf(p, 300, 200);
    g.fw = fw;
    g.fh = 50;
    EXPECT_FALSE(odqFitPlot(g, 0)) << fw;
  }
  const QRectF page(0, 0, 300, 200);
  // A resolution of 0 still yields a geometry; the refusal comes from odqFitPlot, even though the
  // field itself is valid here.
  OdqPlotGeometry g = odqPlotPageArea(p, page, page, 0.0, false);
  g.fw = 100;
  g.fh = 50;
  EXPECT_FALSE(odqFitPlot(g, 0));
}

// ---- rendering -------------------------------------------------------------

namespace {

class PlotRasterTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    m_pDb = m_services.createDatabase(true, OdDb::kMetric);
    kvnAddPlotTestDrawing(m_pDb);
  }
  void TearDown() override
  {
    // Released from the user down to the used: the helper draws through the context, and the
    // context reads the database. The fixture's members outlive TearDown, so without these lines
    // they would be destroyed after the platform has stopped.
    m_pHelper = nullptr;
    m_pContext = nullptr;
    m_pDb = nullptr;
    stopPlatform();
  }
  // Builds a fresh device, context and helper on each call and replaces the previous ones, so
  // properties changed for one plot do not reach the next.
  bool makeHelper()
  {
    OdGsDevicePtr pDevice = OdGsDevice::cast(m_services.gsBitmapDevice());
    if (pDevice.isNull())
      return false;
    m_pContext = OdGiContextForDbDatabase::createObject();
    m_pContext->setDatabase(m_pDb);
    m_pContext->setPlotGeneration(true);
    // The palette background, the logical palette and the device background must agree on white,
    // because the tests find ink by looking for dark pixels.
    m_pContext->setPaletteBackground(ODRGB(255, 255, 255));
    m_pHelper = OdDbGsManager::setupActiveLayoutViews(pDevice, m_pContext);
    m_pHelper->setLogicalPalette(odcmAcadPalette(ODRGB(255, 255, 255)), 256);
    m_pHelper->setBackgroundColor(ODRGB(255, 255, 255));
    return !m_pHelper.isNull();
  }
  // The drawing on a raster sheet, through one of the two paint paths.
  QImage plot(OdDbPlotSettings* p, const QSize& sheetSize, bool transformPath, bool useFrame)
  {
    if (!makeHelper())
      return QImage();
    // With this property gone from the device, odqRenderPlot has to get its image another way; the
    // rotation test runs both ways and expects the same ink.
    if (!useFrame)
      m_pHelper->properties()->remove(OD_T("QImageFrame"));
    // Has to be set before odqFrameBufferLimit asks the same helper for the limit below.
    if (m_frameBufferLimit > 0)
      m_pHelper->properties()->putAt(OD_T("FBLimit"), OdRxVariantValue(OdInt32(m_frameBufferLimit)));
    QImage page(sheetSize, QImage::Format_RGB32);
    page.fill(Qt::white);
    OdDbLayoutPtr pLayout = m_pDb->currentLayoutId().safeOpenObject();
    OdqPlotGeometry g = pageOf(p, sheetSize.width(), sheetSize.height());
    // The order matters: odqSetupPlotView works on the geometry first, and odqFitPlot then needs
    // the field. A failure of either gives a null image, which the callers assert against.
    if (!odqSetupPlotView(m_pDb, pLayout, p, m_pHelper, g) || !odqFitPlot(g, odqFrameBufferLimit(m_pHelper)))
      return QImage();
    const QImage image = odqRenderPlot(m_pHelper, g);
    EXPECT_EQ(image.size(), g.renderSize);
    if (m_frameBufferLimit > 0)
    {
      // Makes sure the limit really reduced the render; otherwise the scaling up that the caller
      // wants to test would not take place.
      EXPECT_LT(g.renderSize.width(), g.targetSize.width());
    }
    QPainter painter(&page);
    if (transformPath)
      odqPaintPlotImage(painter, image, g, p->plotRotation(), QPointF(), false);
    else
      odqPaintPlotPixmap(painter, image, g, p->plotRotation(), QPointF(), false);
    return page;
  }
  // Searches a square of 2 * radius + 1 pixels a side, 7 x 7 by default, so that line width and
  // rounding do not matter. Points off the image are skipped, because reading a pixel there is
  // invalid.
  static bool inkNear(const QImage& image, int x, int y, int radius = 3)
  {
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
      {
        const QPoint p(x + dx, y + dy);
        if (image.rect().contains(p) && qGray(image.pixel(p)) < 128)
          return true;
      }
    return false;
  }
  static int inkCount(const QImage& image)
  {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return count;
  }

  OdStaticRxObject<ExHostAppServices> m_services;
  OdDbDatabasePtr m_pDb;
  OdGiContextForDbDatabasePtr m_pContext;
  OdGsLayoutHelperPtr m_pHelper;
  // 0 leaves the device's own limit in place.
  int m_frameBufferLimit = 0;
};

} // namespace

TEST_F(PlotRasterTest, TheInkLandsWhereTheRotationPutsIt)
{
  struct Case
  {
    OdDbPlotSettings::PlotRotation rotation;
    QSize sheet;
    // At no rotation the corner is 20 px from the left and 20 px from the bottom, so y = 100 - 20
    // = 80. At a half turn both are measured from the opposite edges: 200 - 20 = 180 and 20.
    QPoint corner;  // where the L's corner (10, 10) lands at 2 px per unit
    // The corner alone would not reveal a mirrored image. At 90 degrees the foot lies 40 px below
    // the corner, and at 270 degrees 40 px above it.
    QPoint foot;    // where its foot's end (30, 10) lands
  };
  const Case cases[] = {
    {OdDbPlotSettings::k0degrees, QSize(200, 100), QPoint(20, 80), QPoint(60, 80)},
    {OdDbPlotSettings::k90degrees, QSize(100, 200), QPoint(20, 20), QPoint(20, 60)},
    {OdDbPlotSettings::k180degrees, QSize(200, 100), QPoint(180, 20), QPoint(140, 20)},
    {OdDbPlotSettings::k270degrees, QSize(100, 200), QPoint(80, 180), QPoint(80, 140)},
  };
  for (const Case& c : cases)
    for (bool frame : {true, false})
    {
      SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << (frame ? " QImageFrame" : " RasterImage"));
      OdDbPlotSettingsPtr p = sheet(c.sheet.width(), c.sheet.height(), c.rotation);
      p->setUseStandardScale(true);
      p->setStdScaleType(OdDbPlotSettings::kScaleToFit);
      const QImage page = plot(p, c.sheet, true, frame);
      ASSERT_FALSE(page.isNull());
      EXPECT_TRUE(inkNear(page, c.corner.x(), c.corner.y()));
      EXPECT_TRUE(inkNear(page, c.foot.x(), c.foot.y()));
      EXPECT_FALSE(inkNear(page, c.sheet.width() / 2, c.sheet.height() / 2, 5));  // the frame is empty inside
    }
}

TEST_F(PlotRasterTest, TheTransformPathPaintsWhatThePixmapPathPaints)
{
  for (auto rotation : {OdDbPlotSettings::k0degrees, OdDbPlotSettings::k90degrees, OdDbPlotSettings::k180degrees,
                        OdDbPlotSettings::k270degrees})
  {
    SCOPED_TRACE(testing::Message() << "rotation " << rotation);
    // A custom scale under a small frame-buffer limit, so the image is scaled up.
    m_frameBufferLimit = 120;
    OdDbPlotSettingsPtr p = sheet(300, 200, rotation);
    p->setCustomPrintScale(2, 1);
    p->setPlotCentered(true);
    // Both calls use the same settings and limit and differ in the paint path alone.
    const QImage a = plot(p, QSize(300, 200), true, true);
    const QImage b = plot(p, QSize(300, 200), false, true);
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        differ += (qGray(a.pixel(x, y)) < 128) != (qGray(b.pixel(x, y)) < 128) ? 1 : 0;
    const int ink = inkCount(a);
    // Centred on the sheet whatever the turn: the frame's ink is as far from either edge.
    QRect box;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (qGray(a.pixel(x, y)) < 128)
          box |= QRect(x, y, 1, 1);
    // QRect::right() is the last column inside the box, hence the - 1. Ink from 50 to 249 on a
    // page 300 wide leaves 50 on both sides.
    EXPECT_NEAR(box.left(), a.width() - 1 - box.right(), 3) << box.left() << ".." << box.right();
    EXPECT_NEAR(box.top(), a.height() - 1 - box.bottom(), 3) << box.top() << ".." << box.bottom();
    // Two blank pages would agree perfectly, so enough ink is required before the difference means
    // anything.
    EXPECT_GT(ink, 500);
    // Scaling may move edge pixels across the threshold, so a twentieth of the ink may differ: 50
    // pixels for 1000 of ink.
    EXPECT_LE(differ, ink / 20) << differ << " of " << ink;
  }
}

// The settings' plot style table comes into a context that has none, found
// through the drawing's host services; what is refused leaves it without one.
TEST_F(PlotRasterTest, ThePlotStyleTableOfTheSettingsIsLoadedIntoTheContext)
{
  QTemporaryDir folder;
  OdPsPlotStyleTablePtr pTable = OdPsPlotStyleTable::createObject();
  pTable->addNewPlotStyle(OD_T("Color_1"));
  {
    // The block closes both files, which flushes them to disk before the table is looked up.
    QFile file(QDir(folder.path()).filePath(QStringLiteral("mono.ctb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pTable->toBytes());
    QFile junk(QDir(folder.path()).filePath(QStringLiteral("junk.ctb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a table");
  }
  // The cases give bare file names, so they can be found just through this support path.
  m_services.addSupportPath(OdString::fromQString(folder.path()));
  ASSERT_TRUE(makeHelper());
  OdDbPlotSettingsPtr p = sheet(100, 100, OdDbPlotSettings::k0degrees);
  p->setPlotPlotStyles(true);
  struct Case
  {
    const char* name;
    bool plotStyles;
    bool plotGeneration;
    bool loaded;
  };
  const Case cases[] = {
    {"mono.ctb", true, true, true},   {"mono.ctb", false, true, false}, {"missing.ctb", true, true, false},
    {"junk.ctb", true, true, false},  {"", true, true, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Needed on each pass, because a context that already has a table refuses another one, as the
    // end of this test shows.
    m_pContext->setPlotStyleTable(nullptr);
    m_pContext->setPlotGeneration(c.plotGeneration);
    p->setCurrentStyleSheet(OdString(c.name));
    p->setPlotPlotStyles(c.plotStyles);
    EXPECT_EQ(odqLoadPlotStyleTable(m_pDb, p, m_pContext), c.loaded);
    EXPECT_EQ(m_pContext->plotStyleType(), c.loaded ? OdGiContext::kPsByColor : OdGiContext::kPsNone);
  }
  // Outside a plot the flag for showing plot styles decides.
  m_pContext->setPlotStyleTable(nullptr);
  // The opposite of the plotting cases: the flag for plotting with styles is off here, and the one
  // for showing them is on.
  m_pContext->setPlotGeneration(false);
  p->setCurrentStyleSheet(OD_T("mono.ctb"));
  p->setPlotPlotStyles(false);
  p->setShowPlotStyles(true);
  EXPECT_TRUE(odqLoadPlotStyleTable(m_pDb, p, m_pContext));
  // A context that has a table keeps it.
  EXPECT_FALSE(odqLoadPlotStyleTable(m_pDb, p, m_pContext));
  EXPECT_EQ(m_pContext->plotStyleTable()->plotStyleSize(), 1u);
}
