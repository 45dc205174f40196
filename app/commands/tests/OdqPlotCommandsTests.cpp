// "plot", "print", "preview" and "pagesetup" through the console, the plot
// dialog answered as a user would, window corners typed as picks, files
// written to a PDF page or a PNG image and checked for their ink.
#include "kvnCommandsTestSupport.h"
#include "kvnTestSupport.h"
#include "kvnPlotTestDrawing.h"

#include "IkvnViewSystem.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdAbstractViewPE.h"
#include "OdDbViewTable.h"
#include "OdDbViewport.h"
#include "OdqPlotCommand.h"
#include "OdqPlotDialog.h"
#include "OdqPropertyDialog.h"
#include "kvnCallJournal.h"
#include "kvnFakeProjectManager.h"

#include <poppler-qt5.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMainWindow>
#include <QPointer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

class PlotCommandsTest : public CommandsTest
{
protected:
  void SetUp() override
  {
    CommandsTest::SetUp();
    ASSERT_FALSE(loadModule(OD_T("kvnPlotSettingsValidator.dll")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnViewSystem.dll")).isNull());
    run("qnew");
    pDb = OdDbDatabase::cast(m_console->currentDatabase()).get();
    ASSERT_NE(pDb, nullptr);
    ASSERT_NE(getViewSystem()->viewOfDatabase(pDb, 0, 0, true), nullptr);
    kvnAddPlotTestDrawing(pDb);
  }
  void TearDown() override
  {
    OdqPropertyDialog::setDialogHandler(nullptr);
    odqActivePlotPrinter() = OdSharedPtr<QPrinter>();
    CommandsTest::TearDown();
  }
  // Answers each plot dialog with the next step; a step returns the dialog's result.
  void answerDialogs(QList<std::function<int(OdqPlotDialog*)>> steps)
  {
    shown = 0;
    OdqPropertyDialog::setDialogHandler([this, steps](QDialog* dialog) {
      auto* plot = qobject_cast<OdqPlotDialog*>(dialog);
      if (!plot || shown >= steps.size())
        return 0;
      titles << plot->windowTitle();
      return steps.at(shown++)(plot);
    });
  }
  static void choose(OdqPlotDialog* d, const char* combo, const QString& text)
  {
    QComboBox* c = d->findChild<QComboBox*>(QLatin1String(combo));
    ASSERT_NE(c, nullptr);
    const int index = c->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    c->setCurrentIndex(index);
  }
  // The device with file output, fitted and centred, extents.
  static int toFile(OdqPlotDialog* d, const QString& device)
  {
    choose(d, "devices", device);
    choose(d, "plotArea", QStringLiteral("Extents"));
    d->findChild<QCheckBox*>(QStringLiteral("fitToPaper"))->setChecked(true);
    d->findChild<QCheckBox*>(QStringLiteral("center"))->setChecked(true);
    d->findChild<QCheckBox*>(QStringLiteral("plotToFile"))->setChecked(true);
    return 1;
  }
  static QString tool(const char* name) { return QStandardPaths::findExecutable(QLatin1String(name)); }
  // What pdfinfo says of the file (empty when it cannot run).
  static QString pdfInfo(const QString& file)
  {
    QProcess info;
    info.start(tool("pdfinfo"), {file});
    if (!info.waitForFinished(30000) || info.exitCode() != 0)
      return QString();
    return QString::fromUtf8(info.readAllStandardOutput());
  }
  // The file's first page rendered by pdftoppm at the resolution (null when it cannot be).
  QImage renderedPage(const QString& file, int dpi, const QString& name) const
  {
    QProcess render;
    const QString prefix = QDir(dir.path()).filePath(name);
    render.start(tool("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                    QStringLiteral("-singlefile"), file, prefix});
    if (!render.waitForFinished(30000))
      return QImage();
    return QImage(prefix + QStringLiteral(".png"));
  }
  // The new drawing's paper layout made current and a viewport typed on it.
  void typeViewport(const QString& corners)
  {
    run("tilemode 0");
    run(QStringLiteral("mview ") + corners);
    ASSERT_FALSE(pDb->getTILEMODE()) << lines().join("|").toStdString();
  }

  OdDbDatabase* pDb = nullptr;
  QTemporaryDir dir;
  int shown = 0;
  QStringList titles;
};

// Pixels darker than the threshold (thin lines read back at a low resolution come out grey).
int darkPixels(const QImage& image, int threshold = 128)
{
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      count += qGray(image.pixel(x, y)) < threshold ? 1 : 0;
  return count;
}

} // namespace

// The plot file's dialog answered as a user would, and what it was asked.
class PlotFileServices : public ExHostAppServices
{
public:
  QString answer;
  QStringList asked;
  OdString fileDialog(int flags, const OdString& caption, const OdString& extension, const OdString& name,
                      const OdString& filter) override
  {
    asked << QStringLiteral("%1|%2|%3|%4|%5")
               .arg(flags)
               .arg(caption.toQString(), extension.toQString(), name.toQString(), filter.toQString());
    return OdString::fromQString(answer);
  }
};

// A user at the window: the console has its dock, the program its host
// services and a project whose drawing folder is a temporary one.
class PlotAtTheWindowTest : public PlotCommandsTest
{
protected:
  void SetUp() override
  {
    window = new QMainWindow;
    kvnCommandsTestApplication::window() = window;
    kvnCommandsTestApplication::services() = &services;
    ASSERT_TRUE(app()->registerService("kvn.IProjMan", &projects));
    PlotCommandsTest::SetUp();
  }
  void TearDown() override
  {
    // The console's dock goes with the window while the console's code is loaded.
    delete window.data();
    PlotCommandsTest::TearDown();
    app()->unregisterService("kvn.IProjMan", &projects);
    kvnCommandsTestApplication::services() = nullptr;
    kvnCommandsTestApplication::window() = nullptr;
  }

  QPointer<QMainWindow> window;
  OdStaticRxObject<PlotFileServices> services;
  QTemporaryDir projectDir;
  kvnFakeProjectManager projects{projectDir.path()};
};

// Each says where the user finds what it names: the preview, which there
// is not, as its error; the page setup, which the plot dialog makes, as a
// line that fails no script.
TEST_F(PlotCommandsTest, PreviewAndPageSetupSayWhereTheUserFindsThem)
{
  answerDialogs({[](OdqPlotDialog*) { return 1; }});
  const struct
  {
    const char* command;
    const char* text;
    bool error;
  } said[] = {{"preview", "\"exportpdf\" writes the layout as a PDF file", true},
              {"pagesetup", "in the plot dialog: type \"plot\"", false}};
  for (const auto& c : said)
  {
    SCOPED_TRACE(c.command);
    clearLines();
    run(c.command);
    EXPECT_TRUE(lines().join("|").contains(QLatin1String(c.text))) << lines().join("|").toStdString();
    EXPECT_EQ(m_catcher.errors.join("|").contains(QLatin1String(c.text)), c.error) << m_catcher.errors.join("|").toStdString();
  }
  EXPECT_EQ(shown, 0);
}

TEST_F(PlotCommandsTest, NoneAsDeviceSaysNoPlotterAndPrintIsThePlot)
{
  for (const char* command : {"plot", "print"})
  {
    clearLines();
    answerDialogs({[](OdqPlotDialog* d) {
      choose(d, "devices", QStringLiteral("None"));
      return 1;
    }});
    run(command);
    EXPECT_EQ(shown, 1) << command;
    EXPECT_TRUE(printed("No plotter is assigned.")) << command << ": " << lines().join("|").toStdString();
    EXPECT_TRUE(odqActivePlotPrinter().isNull());
  }
  EXPECT_EQ(titles, (QStringList{"Plot - Model", "Plot - Model"}));
}

TEST_F(PlotCommandsTest, ACancelledDialogCancelsAndAPlotInsideAPlotDoesNothing)
{
  answerDialogs({[](OdqPlotDialog*) { return 0; }});
  run("plot");
  EXPECT_TRUE(printed("*Cancel*")) << lines().join("|").toStdString();
  EXPECT_TRUE(odqActivePlotPrinter().isNull());

  odqActivePlotPrinter() = OdSharedPtr<QPrinter>(new QPrinter);
  answerDialogs({[](OdqPlotDialog*) { return 1; }});
  run("plot");
  EXPECT_EQ(shown, 0);
}

TEST_F(PlotCommandsTest, PlotToFileWritesOnePdfPageWithTheDrawing)
{
  const QString file = QDir(dir.path()).filePath(QStringLiteral("bed.pdf"));
  answerDialogs({[](OdqPlotDialog* d) { return toFile(d, QStringLiteral("PDF")); }});
  const QString journal = QDir(dir.path()).filePath(QStringLiteral("journal.jsonl"));
  {
    const kvnCallJournal::ScopedFile journaling(journal);
    run(QStringLiteral("plot ") + file);
  }
  ASSERT_TRUE(QFileInfo(file).isFile()) << lines().join("|").toStdString();
  EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".part")));
  EXPECT_TRUE(odqActivePlotPrinter().isNull());
  QFile pdf(file);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));

  // The views are refreshed, then redrawn.
  QFile lines(journal);
  ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
  const QByteArray text = lines.readAll();
  const int refresh = text.lastIndexOf("IkvnViewSystem::refreshViews");
  EXPECT_GE(refresh, 0);
  EXPECT_GT(text.lastIndexOf("IkvnViewSystem::redrawViews"), refresh);

  // Read back: one A4 portrait page (595 x 842 points) with the drawing's ink on it.
  {
    std::unique_ptr<Poppler::Document> document(Poppler::Document::load(file));
    ASSERT_TRUE(document && !document->isLocked());
    ASSERT_EQ(document->numPages(), 1);
    std::unique_ptr<Poppler::Page> page(document->page(0));
    ASSERT_TRUE(page);
    EXPECT_NEAR(page->pageSizeF().width(), 595.0, 1.0);
    EXPECT_NEAR(page->pageSizeF().height(), 842.0, 1.0);
    const QImage rendering = page->renderToImage(72.0, 72.0);
    EXPECT_GT(darkPixels(rendering, 240), 200);
    // Fitted to the page's width and centred on it.
    int top = -1, bottom = -1;
    for (int y = 0; y < rendering.height(); ++y)
      for (int x = 0; x < rendering.width(); ++x)
        if (qGray(rendering.pixel(x, y)) < 240)
        {
          if (top < 0)
            top = y;
          bottom = y;
          break;
        }
    ASSERT_GE(top, 0);
    EXPECT_NEAR(top, rendering.height() - 1 - bottom, 4);
  }

  const QString pdfinfo = tool("pdfinfo"), pdftoppm = tool("pdftoppm");
  ASSERT_FALSE(pdfinfo.isEmpty() || pdftoppm.isEmpty())
    << "pdfinfo and pdftoppm (poppler-utils) are missing: scripts/install-deps installs them";
  const QString out = pdfInfo(file);
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << out.toStdString();
  // A4 portrait: 595 x 842 points.
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 841(\\.\\d+)?|"
                                                             "Page size:\\s+595(\\.\\d+)? x 842"))))
    << out.toStdString();
  const QImage page = renderedPage(file, 30, QStringLiteral("page"));
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(darkPixels(page, 240), 50);
}

TEST_F(PlotCommandsTest, PlotToFileWithPngWritesAnImageOfTheMediaSize)
{
  const QString file = QDir(dir.path()).filePath(QStringLiteral("bed.png"));
  QSize media;
  answerDialogs({[&media](OdqPlotDialog* d) {
    const int result = toFile(d, QStringLiteral("PNG"));
    double w = 0, h = 0;
    d->plotSettings()->getPlotPaperSize(w, h);
    media = QSize(int(w), int(h));
    return result;
  }});
  run(QStringLiteral("plot ") + file);
  const QImage image(file);
  ASSERT_FALSE(image.isNull()) << lines().join("|").toStdString();
  EXPECT_EQ(image.size(), media);
  EXPECT_GT(darkPixels(image), 100);
  // The plot is centred: the frame's left and right edges are equally far in.
  int left = -1, right = -1;
  const int row = image.height() / 2;
  for (int x = 0; x < image.width(); ++x)
    if (qGray(image.pixel(x, row)) < 128)
    {
      if (left < 0)
        left = x;
      right = x;
    }
  ASSERT_GE(left, 0);
  EXPECT_NEAR(left, image.width() - 1 - right, 3);
}

TEST_F(PlotCommandsTest, AWindowPickComesBackToTheDialogWithTheWindowSet)
{
  const QString file = QDir(dir.path()).filePath(QStringLiteral("window.png"));
  OdDbPlotSettings::PlotType type = OdDbPlotSettings::kDisplay;
  double area[4] = {0, 0, 0, 0};
  answerDialogs({[](OdqPlotDialog*) { return 2; },
                 [&](OdqPlotDialog* d) {
                   type = d->plotSettings()->plotType();
                   d->plotSettings()->getPlotWindowArea(area[0], area[1], area[2], area[3]);
                   choose(d, "devices", QStringLiteral("None"));
                   return 1;
                 }});
  run(QStringLiteral("plot 40,25 0,0"));
  EXPECT_EQ(shown, 2) << lines().join("|").toStdString();
  EXPECT_EQ(type, OdDbPlotSettings::kWindow);
  EXPECT_DOUBLE_EQ(area[2] - area[0], 40.0);
  EXPECT_DOUBLE_EQ(area[3] - area[1], 25.0);
  EXPECT_EQ(getViewSystem()->viewOfDatabase(pDb, 0, 0, false)->viewCursor().shape(), Qt::ArrowCursor);

  // A pick without an answer is cancelled: the dialog comes back unchanged.
  answerDialogs({[](OdqPlotDialog*) { return 2; },
                 [&](OdqPlotDialog* d) {
                   type = d->plotSettings()->plotType();
                   return 0;
                 }});
  run(QStringLiteral("plot"));
  EXPECT_EQ(shown, 2);
  EXPECT_NE(type, OdDbPlotSettings::kWindow);
  EXPECT_EQ(getViewSystem()->viewOfDatabase(pDb, 0, 0, false)->viewCursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(odqActivePlotPrinter().isNull());
}

TEST_F(PlotCommandsTest, NothingToPlotAndAMissingViewEndTheCommandAndTheNextPlotWorks)
{
  // An empty window has no field: refused, nothing written.
  const QString empty = QDir(dir.path()).filePath(QStringLiteral("empty.png"));
  answerDialogs({[](OdqPlotDialog* d) {
    toFile(d, QStringLiteral("PNG"));
    choose(d, "plotArea", QStringLiteral("Display"));
    d->plotSettings()->setPlotViewName(OdString());
    return 1;
  }});
  {
    // A display of no size.
    OdDbObjectPtr pVp = pDb->activeViewportId().safeOpenObject(OdDb::kForWrite);
    OdAbstractViewPEPtr pPE = OdAbstractViewPE::cast(pVp);
    pPE->setView(pVp, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kYAxis, 0.0, 0.0, false);
  }
  getViewSystem()->releaseViews(pDb);
  run(QStringLiteral("plot ") + empty);
  EXPECT_TRUE(printed("Nothing to plot")) << lines().join("|").toStdString();
  EXPECT_FALSE(QFileInfo::exists(empty));
  EXPECT_TRUE(odqActivePlotPrinter().isNull());

  // A named view that is gone: the error ends the plot.
  {
    OdDbViewTablePtr pViews = pDb->getViewTableId().safeOpenObject(OdDb::kForWrite);
    OdDbViewTableRecordPtr pView = OdDbViewTableRecord::createObject();
    pView->setName(OD_T("Terrace"));
    pViews->add(pView);
  }
  clearLines();
  const QString gone = QDir(dir.path()).filePath(QStringLiteral("gone.png"));
  answerDialogs({[this](OdqPlotDialog* d) {
    toFile(d, QStringLiteral("PNG"));
    choose(d, "plotArea", QStringLiteral("View"));
    OdDbViewTablePtr pViews = pDb->getViewTableId().safeOpenObject(OdDb::kForWrite);
    OdDbObjectPtr pView = pViews->getAt(OD_T("Terrace")).safeOpenObject(OdDb::kForWrite);
    pView->erase();
    return 1;
  }});
  run(QStringLiteral("plot ") + gone);
  EXPECT_FALSE(QFileInfo::exists(gone));
  EXPECT_TRUE(odqActivePlotPrinter().isNull());

  const QString next = QDir(dir.path()).filePath(QStringLiteral("next.png"));
  answerDialogs({[](OdqPlotDialog* d) { return toFile(d, QStringLiteral("PNG")); }});
  run(QStringLiteral("plot ") + next);
  EXPECT_FALSE(QImage(next).isNull()) << lines().join("|").toStdString();
}

TEST_F(PlotCommandsTest, ACustomDpiBelowOneHundredPlotsAtThePrintersResolution)
{
  const QString file = QDir(dir.path()).filePath(QStringLiteral("low.pdf"));
  answerDialogs({[](OdqPlotDialog* d) {
    const int result = toFile(d, QStringLiteral("PDF"));
    d->plotSettings()->setShadePlotResLevel(OdDbPlotSettings::kCustom);
    d->plotSettings()->setShadePlotCustomDPI(0);
    return result;
  }});
  run(QStringLiteral("plot ") + file);
  EXPECT_FALSE(printed("Nothing to plot")) << lines().join("|").toStdString();
  EXPECT_TRUE(QFileInfo(file).isFile());
  EXPECT_TRUE(odqActivePlotPrinter().isNull());
}

TEST_F(CommandsTest, PlotWithoutADrawingOrAViewSystemEndsWithItsError)
{
  OdqPropertyDialog::setDialogHandler([](QDialog*) { return 1; });
  for (const char* command : {"plot", "preview", "pagesetup"})
  {
    clearLines();
    run(command);
    EXPECT_TRUE(printed(QStringLiteral("%1: No Database").arg(QLatin1String(command))))
      << lines().join("|").toStdString();
  }
  // A drawing, but no view system to render it with.
  run("qnew");
  clearLines();
  run("plot");
  EXPECT_TRUE(printed("plot: Not applicable")) << lines().join("|").toStdString();
  EXPECT_TRUE(odqActivePlotPrinter().isNull());
  OdqPropertyDialog::setDialogHandler(nullptr);
}

TEST_F(PlotCommandsTest, APaperLayoutPlotsItsSheet)
{
  pDb->setCurrentLayout(pDb->getPaperSpaceId());
  // An A4 landscape sheet: its overall viewport, one viewport on the bed, and a border on the paper.
  {
    OdDbBlockTableRecordPtr pPaper = pDb->getPaperSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbObjectIdArray viewports;
    for (int number : {1, 2})
    {
      OdDbViewportPtr p = OdDbViewport::createObject();
      p->setNumber(OdInt16(number));
      p->setCenterPoint(number == 1 ? OdGePoint3d(148.5, 105, 0) : OdGePoint3d(100, 70, 0));
      p->setWidth(number == 1 ? 297 : 160);
      p->setHeight(number == 1 ? 210 : 100);
      p->setViewCenter(number == 1 ? OdGePoint2d(148.5, 105) : OdGePoint2d(50, 25));
      p->setViewHeight(number == 1 ? 210 : 60);
      p->setOn();
      viewports.append(pPaper->appendOdDbEntity(p));
    }
    OdDbLayoutPtr pLayout = pDb->currentLayoutId().safeOpenObject(OdDb::kForWrite);
    pLayout->setViewportArray(viewports);
    const double corners[][4] = {{5, 5, 60, 5}, {60, 5, 60, 40}, {60, 40, 5, 40}, {5, 40, 5, 5}};
    for (const auto& c : corners)
    {
      OdDbLinePtr p = OdDbLine::createObject();
      p->setStartPoint(OdGePoint3d(c[0], c[1], 0));
      p->setEndPoint(OdGePoint3d(c[2], c[3], 0));
      pPaper->appendOdDbEntity(p);
    }
  }
  const QString file = QDir(dir.path()).filePath(QStringLiteral("sheet.png"));
  QString title;
  answerDialogs({[&title](OdqPlotDialog* d) {
    title = d->windowTitle();
    toFile(d, QStringLiteral("PNG"));
    choose(d, "plotArea", QStringLiteral("Layout"));
    return 1;
  }});
  run(QStringLiteral("plot ") + file);
  EXPECT_TRUE(title.startsWith(QLatin1String("Plot - "))) << title.toStdString();
  EXPECT_NE(title, QStringLiteral("Plot - Model"));
  const QImage image(file);
  ASSERT_FALSE(image.isNull()) << lines().join("|").toStdString();
  EXPECT_GT(darkPixels(image), 100) << lines().join("|").toStdString();
  // A layout plots 1:1 from the sheet's corner at the plot's 300 dpi: the border's
  // lower left corner (5, 5) mm lands 59 pixels in from the left and the bottom.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128)
        box |= QRect(x, y, 1, 1);
  EXPECT_NEAR(box.left(), 59, 3);
  EXPECT_NEAR(image.height() - 1 - box.bottom(), 59, 3);
}

// The new drawing's paper layout made current and a viewport placed with
// "mview", as typed: the plot of the sheet shows the model inside the
// viewport, its extents filling the viewport's width.
TEST_F(PlotCommandsTest, AViewportPlacedAtTheConsolePlotsTheModelInsideItsFrame)
{
  typeViewport(QStringLiteral("20,20 180,140"));
  if (HasFatalFailure())
    return;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("viewport.png"));
  answerDialogs({[](OdqPlotDialog* d) {
    toFile(d, QStringLiteral("PNG"));
    choose(d, "plotArea", QStringLiteral("Layout"));
    return 1;
  }});
  run(QStringLiteral("plot ") + file);
  const QImage image(file);
  ASSERT_FALSE(image.isNull()) << lines().join("|").toStdString();
  // 1:1 at 300 dpi from the sheet's lower left corner on the PNG device's
  // 1024 x 768 pixels; the model's 100 x 50 frame is 1.6 times larger on
  // paper, its lower left corner at (20, 40) mm.
  auto inkAt = [&](double x, double y) {
    const int px = int(std::lround(x * 300 / 25.4)), py = image.height() - 1 - int(std::lround(y * 300 / 25.4));
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx)
        if (image.rect().contains(px + dx, py + dy) && qGray(image.pixel(px + dx, py + dy)) < 128)
          return true;
    return false;
  };
  EXPECT_TRUE(inkAt(50, 20)) << "the viewport's frame, lower edge";
  EXPECT_TRUE(inkAt(60, 40)) << "the model's frame, lower edge";
  EXPECT_TRUE(inkAt(36, 60)) << "the model's line at x = 10";
  EXPECT_TRUE(inkAt(50, 56)) << "the model's line at y = 10";
  EXPECT_FALSE(inkAt(60, 50)) << "inside the model's frame, off its lines";
  EXPECT_FALSE(inkAt(10, 10)) << "beside the viewport";
}

// The new drawing's landscape A4 sheet with a viewport typed with "mview",
// plotted to a PDF file with the dialog's defaults for its layout: the page
// is the sheet, landscape, and the viewport's whole frame is on it, 1:1
// from the printable area's lower left corner.
TEST_F(PlotCommandsTest, APaperLayoutPlotsWholeOnAPdfPageOfItsSheet)
{
  typeViewport(QStringLiteral("10,10 270,190"));
  if (HasFatalFailure())
    return;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("sheet.pdf"));
  answerDialogs({[](OdqPlotDialog* d) {
    choose(d, "devices", QStringLiteral("PDF"));
    choose(d, "plotArea", QStringLiteral("Layout"));
    d->findChild<QCheckBox*>(QStringLiteral("plotToFile"))->setChecked(true);
    return 1;
  }});
  run(QStringLiteral("plot ") + file);
  ASSERT_TRUE(QFileInfo(file).isFile()) << lines().join("|").toStdString();

  ASSERT_FALSE(tool("pdfinfo").isEmpty() || tool("pdftoppm").isEmpty())
    << "pdfinfo and pdftoppm (poppler-utils) are missing: scripts/install-deps installs them";
  const QString out = pdfInfo(file);
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)?"))))
    << out.toStdString();
  // The frame's box of ink, in millimetres of the page rendered at 72 dpi.
  const QImage page = renderedPage(file, 72, QStringLiteral("sheet"));
  ASSERT_FALSE(page.isNull());
  QRect box;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 200)
        box |= QRect(x, y, 1, 1);
  ASSERT_FALSE(box.isEmpty()) << "an empty page";
  // The layout's origin is the printable area's corner, inside the sheet's 5 mm border.
  const double mm = 25.4 / 72.0, border = 5.0;
  EXPECT_NEAR(box.left() * mm, border + 10, 2);
  EXPECT_NEAR(box.right() * mm, border + 270, 2) << "the frame's right edge";
  EXPECT_NEAR((page.height() - 1 - box.bottom()) * mm, border + 10, 2);
  EXPECT_NEAR((page.height() - 1 - box.top()) * mm, border + 190, 2);
}

// The screen's background is no part of the paper: with the one the
// program's options give a plot (read as 0, black), the page is white with
// the drawing's lines dark on it.
TEST_F(PlotCommandsTest, APlotIsWhitePaperWhateverTheScreensBackground)
{
  kvnFakeAppProps props;
  props.values.insert(QStringLiteral("Options/Display/ModelBackground"), OdVariant(OdInt32(0)));
  ASSERT_TRUE(app()->registerService("kvn.IAppProps", &props));
  const QString file = QDir(dir.path()).filePath(QStringLiteral("white.pdf"));
  answerDialogs({[](OdqPlotDialog* d) { return toFile(d, QStringLiteral("PDF")); }});
  run(QStringLiteral("plot ") + file);
  app()->unregisterService("kvn.IAppProps", &props);
  std::unique_ptr<Poppler::Document> document(Poppler::Document::load(file));
  ASSERT_TRUE(document) << lines().join("|").toStdString();
  std::unique_ptr<Poppler::Page> page(document->page(0));
  ASSERT_TRUE(page);
  const QImage rendering = page->renderToImage(72.0, 72.0);
  for (const QPoint& corner : {QPoint(2, 2), QPoint(rendering.width() - 3, rendering.height() - 3)})
    EXPECT_GT(qGray(rendering.pixel(corner)), 250) << corner.x() << "," << corner.y();
  EXPECT_GT(darkPixels(rendering, 128), 100);
  EXPECT_LT(darkPixels(rendering, 128), rendering.width() * rendering.height() / 10);
}

// Typed without a file, at the window: the host's file dialog is asked, and
// a bare name goes to a folder that stays when the project closes (the
// folder of the project's file, else the user's documents), never into the
// project's working folder; typed with one, the prompt takes it and the
// dialog stays shut.
TEST_F(PlotAtTheWindowTest, TheFileComesFromTheDialogAndABareNameGoesBesideTheProjectFile)
{
  const QString models = projects.projectPathForKind(1, QString(), true);
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  services.answer = QStringLiteral("Garden");
  answerDialogs({[](OdqPlotDialog* d) { return toFile(d, QStringLiteral("PDF")); }});
  run(QStringLiteral("plot"));
  ASSERT_EQ(services.asked.size(), 1) << lines().join("|").toStdString();
  EXPECT_EQ(services.asked.first(), QStringLiteral("1|Browse for plot file|pdf|%1/Model.pdf|PDF file (*.pdf)|*.pdf||")
                                      .arg(documents));
  EXPECT_TRUE(QFileInfo(documents + QStringLiteral("/Garden.pdf")).isFile()) << lines().join("|").toStdString();
  EXPECT_TRUE(QDir(models).entryList(QDir::Files).isEmpty());
  EXPECT_FALSE(printed(QStringLiteral("Plot to file")));

  // A cancelled dialog plots nothing.
  services.answer.clear();
  answerDialogs({[](OdqPlotDialog* d) { return toFile(d, QStringLiteral("PDF")); }});
  run(QStringLiteral("plot"));
  EXPECT_EQ(services.asked.size(), 2);
  EXPECT_EQ(QDir(documents).entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList{QStringLiteral("Garden.pdf")});
  EXPECT_TRUE(odqActivePlotPrinter().isNull());

  // Typed on the command line, with a project saved in a file: the prompt
  // answers, and a bare name lands beside the project's file.
  QTemporaryDir saved;
  const QString projectFile = QDir(saved.path()).filePath(QStringLiteral("Garden.kvnPrj"));
  QFile(projectFile).open(QIODevice::WriteOnly);
  projects.setCurrentProjectFile(projectFile);
  answerDialogs({[](OdqPlotDialog* d) { return toFile(d, QStringLiteral("PNG")); }});
  run(QStringLiteral("plot Bed"));
  projects.setCurrentProjectFile(QString());
  EXPECT_EQ(services.asked.size(), 2);
  EXPECT_FALSE(QImage(saved.path() + QStringLiteral("/Bed.png")).isNull()) << lines().join("|").toStdString();
  EXPECT_TRUE(QDir(models).entryList(QDir::Files).isEmpty());
}

// "plot" typed at the window over a drawing whose layout names no plotter:
// the dialog opens with the PDF device writing a file and a paper, OK
// holding the focus, so Enter plots (the host's file dialog names the file)
// and a path typed goes to no field of the dialog.
TEST_F(PlotAtTheWindowTest, TheDialogOpensReadyToPlotAndEnterPlots)
{
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  services.answer = QStringLiteral("Opened");
  QString device, paper;
  bool toFile = false, okFocused = false;
  answerDialogs({[&](OdqPlotDialog* d) {
    device = d->findChild<QComboBox*>(QStringLiteral("devices"))->currentText();
    paper = d->findChild<QComboBox*>(QStringLiteral("papers"))->currentText();
    toFile = d->findChild<QCheckBox*>(QStringLiteral("plotToFile"))->isChecked();
    okFocused = d->focusWidget() == d->findChild<QWidget*>(QStringLiteral("ok"));
    return 1;
  }});
  run(QStringLiteral("plot"));
  EXPECT_EQ(device, QStringLiteral("PDF"));
  EXPECT_NE(paper, QStringLiteral("None"));
  EXPECT_FALSE(paper.isEmpty());
  EXPECT_TRUE(toFile);
  EXPECT_TRUE(okFocused);
  EXPECT_FALSE(printed(QStringLiteral("No plotter is assigned."))) << lines().join("|").toStdString();
  EXPECT_EQ(services.asked.size(), 1) << lines().join("|").toStdString();
  EXPECT_TRUE(QFileInfo(documents + QStringLiteral("/Opened.pdf")).isFile()) << lines().join("|").toStdString();
  QFile::remove(documents + QStringLiteral("/Opened.pdf"));
}

// A lot typed in the console in a metre drawing, with a line across it,
// plotted to its extents, fitted and centred: the lot's border is on the
// page, its sides and the line inked, its box in the middle of the page.
TEST_F(PlotCommandsTest, ASiteLotIsPlottedWithItsBorder)
{
  ASSERT_FALSE(loadModule(OD_T("kvnTerrainModeller.dll")).isNull());
  run("qnew");
  pDb = OdDbDatabase::cast(m_console->currentDatabase()).get();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  ASSERT_NE(getViewSystem()->viewOfDatabase(pDb, 0, 0, true), nullptr);
  run("border_create 0,0 120,0 120,80 0,80 0,0");
  run("line 10,40 110,40");
  const QString file = QDir(dir.path()).filePath(QStringLiteral("lot.png"));
  answerDialogs({[](OdqPlotDialog* d) { return toFile(d, QStringLiteral("PNG")); }});
  run(QStringLiteral("plot ") + file);
  const QImage image(file);
  ASSERT_FALSE(image.isNull()) << lines().join("|").toStdString();
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128)
        box |= QRect(x, y, 1, 1);
  ASSERT_FALSE(box.isEmpty());
  // 120 x 80 fitted to the width: 1.5 times as wide as high, centred.
  EXPECT_NEAR(double(box.width()) / box.height(), 1.5, 0.02);
  EXPECT_NEAR(box.center().x(), image.width() / 2, 3);
  EXPECT_NEAR(box.center().y(), image.height() / 2, 3);
  const int middle = box.center().y();
  for (const QPoint& p : {QPoint(box.left(), middle / 2), QPoint(box.right(), middle / 2),
                          QPoint(box.center().x(), box.top()), QPoint(box.center().x(), box.bottom())})
    EXPECT_LT(qGray(image.pixel(p)), 160) << "the border's side at " << p.x() << "," << p.y();
  EXPECT_LT(qGray(image.pixel(box.center().x(), box.top() + box.height() / 2)), 160) << "the line across";
}

// The model space of a fresh drawing as the dialog opens it: what to plot
// is the extents, fitted to the paper and centred, "Fit to paper" open to
// change. Plotted to PDF as it stands, the bed fills the A4 portrait page's
// width, centred, upright (the "L" at its lower left), drawn as vectors:
// the page holds no image. A scale the user sets is kept: 1:2 draws the
// 100 unit bed 50 mm wide. A hidden-line plot stays a picture.
TEST_F(PlotCommandsTest, AModelSpacePlotFitsItsExtentsToThePaperAsVectors)
{
  const QString pdftoppm = tool("pdftoppm");
  ASSERT_FALSE(pdftoppm.isEmpty()) << "poppler-utils is not installed (scripts/install-deps)";
  QStringList state;
  const auto asOpened = [&state](OdqPlotDialog* d) {
    QCheckBox* fit = d->findChild<QCheckBox*>(QStringLiteral("fitToPaper"));
    QCheckBox* centre = d->findChild<QCheckBox*>(QStringLiteral("center"));
    state << d->findChild<QComboBox*>(QStringLiteral("plotArea"))->currentText()
          << QStringLiteral("fit %1 %2").arg(fit->isChecked()).arg(fit->isEnabled())
          << QStringLiteral("centred %1").arg(centre->isChecked());
    choose(d, "devices", QStringLiteral("PDF"));
    d->findChild<QCheckBox*>(QStringLiteral("plotToFile"))->setChecked(true);
    return 1;
  };
  const auto pageOf = [&](const QString& name, bool vectors = true) {
    const QString file = QDir(dir.path()).filePath(name + QStringLiteral(".pdf"));
    run(QStringLiteral("plot ") + file);
    EXPECT_TRUE(QFileInfo(file).isFile()) << lines().join("|").toStdString();
    const QJsonObject json = kvn::testing::qpdfChecked(file);
    const QJsonArray pages = json.value(QStringLiteral("pages")).toArray();
    EXPECT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.first().toObject().value(QStringLiteral("images")).toArray().isEmpty(), vectors)
      << (vectors ? "an image on the page" : "no image on the page");
    // At 25.4 dpi a pixel is a millimetre.
    return renderedPage(file, 254, name).scaled(210, 297, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  };
  const auto inkOf = [](const QImage& page) {
    QRect box;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 230)
          box |= QRect(x, y, 1, 1);
    return box;
  };

  answerDialogs({asOpened});
  const QImage page = pageOf(QStringLiteral("fitted"));
  ASSERT_EQ(state.join('|'), QStringLiteral("Extents|fit 1 1|centred 1"));
  ASSERT_EQ(page.size(), QSize(210, 297));
  const QRect box = inkOf(page);
  ASSERT_FALSE(box.isEmpty()) << "an empty page";
  EXPECT_GT(box.width(), 190);
  EXPECT_NEAR(box.height(), box.width() / 2.0, 3);
  EXPECT_NEAR(box.center().x(), 105, 3);
  EXPECT_NEAR(box.center().y(), 148, 3);
  // The "L" at (10..30, 10..40) of the 100 x 50 bed: its corner near the box's lower left.
  const double mm = box.width() / 100.0;
  const QPoint corner(box.left() + qRound(10 * mm), box.bottom() - qRound(10 * mm));
  int darkest = 255;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      darkest = qMin(darkest, qGray(page.pixel(corner + QPoint(dx, dy))));
  EXPECT_LT(darkest, 230) << "the L's corner at " << corner.x() << "," << corner.y();

  // The user's scale, 1:2.
  state.clear();
  answerDialogs({[&](OdqPlotDialog* d) {
    asOpened(d);
    d->findChild<QCheckBox*>(QStringLiteral("fitToPaper"))->setChecked(false);
    d->plotSettingsValidator()->setCustomPrintScale(d->plotSettings(), 1.0, 2.0);
    return 1;
  }});
  const QRect scaled = inkOf(pageOf(QStringLiteral("scaled")));
  EXPECT_NEAR(scaled.width(), 50, 2);
  EXPECT_NEAR(scaled.center().x(), 105, 3);

  // A hidden-line plot needs the depth of the bitmap device: an image, fitted as well.
  answerDialogs({[&](OdqPlotDialog* d) {
    asOpened(d);
    d->plotSettings()->setShadePlot(OdDbPlotSettings::kHidden);
    return 1;
  }});
  const QRect hidden = inkOf(pageOf(QStringLiteral("hidden"), false));
  EXPECT_GT(hidden.width(), 190);
}

// Not centred, the plot's lower left corner sits at the offset from the
// printable area's lower left corner: offsets of 20 and 30 mm move the
// drawing on the PDF page by as much, right and up.
TEST_F(PlotCommandsTest, APlotIsPlacedAtItsOffset)
{
  const QString pdftoppm = tool("pdftoppm");
  ASSERT_FALSE(pdftoppm.isEmpty()) << "poppler-utils is not installed (scripts/install-deps)";
  const double offsets[][2] = {{0, 0}, {20, 30}};
  QRect boxes[2];
  for (int i = 0; i < 2; ++i)
  {
    const double ox = offsets[i][0], oy = offsets[i][1];
    const QString file = QDir(dir.path()).filePath(QStringLiteral("offset%1.pdf").arg(i));
    answerDialogs({[ox, oy](OdqPlotDialog* d) {
      const int result = toFile(d, QStringLiteral("PDF"));
      d->findChild<QCheckBox*>(QStringLiteral("center"))->setChecked(false);
      d->plotSettingsValidator()->setPlotOrigin(d->plotSettings(), ox, oy);
      return result;
    }});
    run(QStringLiteral("plot ") + file);
    ASSERT_TRUE(QFileInfo(file).isFile()) << lines().join("|").toStdString();
    // At 25.4 dpi a pixel is a millimetre.
    const QString prefix = QDir(dir.path()).filePath(QStringLiteral("offset%1").arg(i));
    QProcess render;
    render.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("25.4"), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), file, prefix});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 200)
          boxes[i] |= QRect(x, y, 1, 1);
    ASSERT_FALSE(boxes[i].isEmpty()) << i;
  }
  EXPECT_NEAR(boxes[1].left() - boxes[0].left(), 20, 1.5);
  EXPECT_NEAR(boxes[0].bottom() - boxes[1].bottom(), 30, 1.5);
}

namespace {

// A drawing just saved is no changed drawing after its plot: closing it asks
// nothing.
TEST_F(PlotCommandsTest, APlotLeavesASavedDrawingUnchanged)
{
  run(QStringLiteral("saveas \"%1\"").arg(QDir(dir.path()).filePath(QStringLiteral("bed.dwg"))));
  ASSERT_FALSE(m_console->isDatabaseModified(pDb));
  const QString file = QDir(dir.path()).filePath(QStringLiteral("bed.pdf"));
  answerDialogs({[](OdqPlotDialog* d) { return toFile(d, QStringLiteral("PDF")); }});
  run(QStringLiteral("plot ") + file);
  ASSERT_TRUE(QFileInfo(file).isFile()) << lines().join("|").toStdString();
  EXPECT_FALSE(m_console->isDatabaseModified(pDb));
}

} // namespace
