// "exportpdf" typed in the console: the dialog answered by the test, the
// file written through the PDF module and read back by qpdf and poppler,
// the drawing exactly as before (colours, media, rotation), a site typed in
// the console on the page it fills, a raster device's layout exported, a
// drawing with nothing to draw said on the console with nothing written, a
// cancelled dialog doing nothing, the model space upright, and drawings of
// other writers opened at the console.
#include "kvnExportToPDF.h"
#include "kvnExportToPDFDialog.h"

#include "IkvnConsole.h"
#include "kvnCommandText.h"
#include "kvnConsoleDrawingTest.h"
#include "kvnDxfCheck.h"
#include "kvnTestSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHatch.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayout.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"
#include "OdRxClass.h"
#include "OdDbPlotSettingsValidator.h"
#include "OdDbText.h"
#include "OdRxDynamicLinker.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <iostream>

namespace {

class ExportPdfCommandTest : public kvnConsoleDrawingTest
{
protected:
  void SetUp() override
  {
    startConsole(OD_T("kvnExportPdfCommandTests"));
    if (HasFatalFailure())
      return;
    ASSERT_FALSE(loadModule(OD_T("kvnPlotSettingsValidator.dll")).isNull());
    // As the program starts: the platform's modules by name, the PDF
    // writer's empty stand-in among them, before the exporter.
    odrxRegisterBuiltInModule(OD_T("TD_PdfExport"));
    ASSERT_FALSE(odrxDynamicLinker()->loadModule(OD_T("TD_PdfExport"), false).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnExporter")).isNull());
    openNewDrawing();
    if (HasFatalFailure())
      return;

    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(m_pDb);
    line->setStartPoint(OdGePoint3d(0, 0, 0));
    line->setEndPoint(OdGePoint3d(100, 50, 0));
    line->setColorIndex(1);
    space->appendOdDbEntity(line);
    OdDbTextPtr text = OdDbText::createObject();
    text->setDatabaseDefaults(m_pDb);
    text->setTextString(OD_T("Rosebed"));
    text->setPosition(OdGePoint3d(10, 30, 0));
    text->setHeight(5.0);
    text->setColorIndex(3);
    m_text = space->appendOdDbEntity(text);
    OdDbHatchPtr hatch = OdDbHatch::createObject();
    hatch->setDatabaseDefaults(m_pDb);
    hatch->setPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
    OdGePoint2dArray loop;
    for (const OdGePoint2d& q : {OdGePoint2d(60, 0), OdGePoint2d(90, 0), OdGePoint2d(90, 20), OdGePoint2d(60, 20)})
      loop.append(q);
    hatch->appendLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, loop, OdGeDoubleArray());
    hatch->setColorIndex(5);
    m_hatch = space->appendOdDbEntity(hatch);

    m_target = m_dir.filePath(QStringLiteral("plan.pdf"));
    kvnExportToPDFDialog::FileChooser chooser;
    chooser.saveFileName = [this](QWidget*, const QString&, const QString&, const QString&) { return m_target; };
    chooser.warning = [](QWidget*, const QString&, const QString&) {};
    kvnExportToPDFDialog::setFileChooser(chooser);
  }
  void TearDown() override
  {
    kvnExportToPDFDialog::setRunner(nullptr);
    kvnExportToPDFDialog::setFileChooser(kvnExportToPDFDialog::defaultFileChooser());
    forgetDrawing();
    unloadModules();
    stopPlatform();
  }

  // The dialog answered: a file chosen, texts in black, hatches in grey.
  void answer(int result)
  {
    kvnExportToPDFDialog::setRunner([result](kvnExportToPDFDialog& dialog) {
      if (result == QDialog::Accepted)
        dialog.chooseOutputFile();
      for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (box->text() == QLatin1String("Merge lines"))
          box->setChecked(true);
      dialog.setTextPrintMode(2);
      dialog.setHatchPrintMode(1);
      return result;
    });
  }
  QStringList runExport()
  {
    const int before = m_console->history().size();
    m_console->executeCommand(QStringLiteral("exportpdf"));
    return m_console->history().mid(before);
  }

  // What the export must leave as it was.
  QString state()
  {
    OdDbEntityPtr text = m_text.safeOpenObject(), hatch = m_hatch.safeOpenObject();
    OdDbLayoutPtr layout = OdDbBlockTableRecordPtr(m_pDb->getModelSpaceId().safeOpenObject())->getLayoutId().safeOpenObject();
    double w = 0, h = 0;
    layout->getPlotPaperSize(w, h);
    return QStringLiteral("%1 %2 %3 %4 %5x%6 %7")
      .arg(text->colorIndex())
      .arg(hatch->colorIndex())
      .arg(layout->getCanonicalMediaName().toQString())
      .arg(int(layout->plotRotation()))
      .arg(w)
      .arg(h)
      .arg(layout->getPlotCfgName().toQString());
  }

  static QString tool(const char* name) { return QStandardPaths::findExecutable(QLatin1String(name)); }
  static QString output(const QString& program, const QStringList& arguments, int* pCode = nullptr)
  {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (pCode)
      *pCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
  }

  // The target's first page rendered by pdftoppm at 25.4 dpi, a pixel a millimetre (null when it cannot be).
  QImage pageInMillimetres(const QString& name)
  {
    int code = -1;
    const QString prefix = m_dir.filePath(name);
    output(tool("pdftoppm"),
           {QStringLiteral("-r"), QStringLiteral("25.4"), QStringLiteral("-png"), QStringLiteral("-singlefile"), m_target,
            prefix},
           &code);
    return code == 0 ? QImage(prefix + QStringLiteral(".png")) : QImage();
  }

  OdDbObjectId m_text, m_hatch;
  QTemporaryDir m_dir;
  QString m_target;
};

} // namespace

TEST_F(ExportPdfCommandTest, TheActiveLayoutIsWrittenAndTheDrawingStaysAsItWas)
{
  const QString before = state();
  kvn::testing::writeFile(m_target, "an older plan");
  answer(QDialog::Accepted);
  const QStringList lines = runExport();
  EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("error"))) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("Options the PDF writer does not support were left out: Merge lines")))
    << lines.join('\n').toStdString();
  EXPECT_EQ(state(), before);
  QFile file(m_target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("%PDF-")) << "the older file replaced";
  // No grey copies or partial files stay beside the target.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("plan.pdf")});

  ASSERT_FALSE(tool("qpdf").isEmpty()) << "qpdf is not installed (scripts/install-deps)";
  ASSERT_FALSE(tool("pdfinfo").isEmpty()) << "poppler-utils is not installed (scripts/install-deps)";
  int code = -1;
  output(tool("qpdf"), {QStringLiteral("--check"), m_target}, &code);
  EXPECT_EQ(code, 0);
  // The dialog's default page: A4 portrait.
  EXPECT_TRUE(output(tool("pdfinfo"), {m_target}).contains(QStringLiteral("Page size:       595 x 842 pts")));
}

// Pixels darker than the threshold and the box around them.
QRect inkBox(const QImage& image, int threshold, int* pCount = nullptr)
{
  QRect box;
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < threshold)
      {
        box |= QRect(x, y, 1, 1);
        ++count;
      }
  if (pCount)
    *pCount = count;
  return box;
}

// A 120 x 80 m lot with its diagonals and a road, a building, a wall, a pool,
// a curb and a hedge, typed in a metre drawing, on an A3 landscape page of
// 10 mm margins: the page is the paper chosen, the lot's lines fill the
// drawable area, the diagonals cross at its middle and the site objects'
// outlines stand where they are on the lot.
TEST_F(ExportPdfCommandTest, ASiteWithABorderFillsOnePageOfThePaperChosen)
{
  ASSERT_FALSE(loadModule(OD_T("kvnTerrainModeller.dll")).isNull());
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  OdDbDatabase* pSite = OdDbDatabase::cast(m_console->currentDatabase()).get();
  ASSERT_NE(pSite, m_pDb);
  pSite->setINSUNITS(OdDb::kUnitsMeters);
  ASSERT_TRUE(m_console->runScript({"border_create", "0,0", "120,0", "120,80", "0,80", "0,0",  //
                                    "line", "0,0", "120,80", "", "line", "0,80", "120,0", "",      //
                                    "Road", "Road", "10,40", "60,40", "110,40", "",                  //
                                    "Building", "20,55", "40,55", "40,70", "20,70", "20,55",         //
                                    "wall", "5,75", "35,75", "",                                     //
                                    "Swimpool", "70,50", "85,50", "85,60", "70,60", "",              //
                                    "Curb", "10,30", "60,30", "", "Hedge", "10,20", "60,20", ""}))
    << m_console->history().join('\n').toStdString();
  for (const char* kind : {"kvnDbRoad", "kvnDbBuilding", "kvnDbWall", "kvnDbSwimPool", "kvnDbCurb", "kvnDbHedge"})
  {
    int n = 0;
    OdDbBlockTableRecordPtr space = pSite->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      n += it->objectId().safeOpenObject()->isA()->name() == OdString(kind);
    EXPECT_EQ(n, 1) << kind << "\n" << m_console->history().join('\n').toStdString();
  }
  m_pDb = pSite;

  kvnExportToPDFDialog::setRunner([](kvnExportToPDFDialog& dialog) {
    dialog.chooseOutputFile();
    const std::pair<const char*, double> boxes[] = {{"paperWidth", 420},  {"paperHeight", 297}, {"leftMargin", 10},
                                                    {"rightMargin", 10},  {"topMargin", 10},    {"bottomMargin", 10}};
    for (const auto& box : boxes)
      dialog.findChild<QDoubleSpinBox*>(QLatin1String(box.first))->setValue(box.second);
    return int(QDialog::Accepted);
  });
  const QStringList lines = runExport();
  ASSERT_TRUE(QFileInfo(m_target).isFile()) << lines.join('\n').toStdString();

  const QString pdfinfo = tool("pdfinfo"), pdftoppm = tool("pdftoppm"), qpdf = tool("qpdf");
  ASSERT_FALSE(pdfinfo.isEmpty() || pdftoppm.isEmpty()) << "poppler-utils is not installed (scripts/install-deps)";
  ASSERT_FALSE(qpdf.isEmpty()) << "qpdf is not installed (scripts/install-deps)";
  int code = -1;
  output(qpdf, {QStringLiteral("--check"), m_target}, &code);
  EXPECT_EQ(code, 0);
  const QString info = output(pdfinfo, {m_target});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+1190\\.\\d+ x 841\\.\\d+ pts|"
                                                              "Page size:\\s+1191 x 842 pts"))))
    << info.toStdString();

  const QImage page = pageInMillimetres(QStringLiteral("page"));
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), 420, 1);
  EXPECT_NEAR(page.height(), 297, 1);
  int count = 0;
  const QRect box = inkBox(page, 200, &count);
  ASSERT_FALSE(box.isEmpty()) << "an empty page";
  // The lot, 1.5 times as wide as high, fitted to the 400 x 277 mm drawable area and centred.
  EXPECT_NEAR(box.left(), 10, 2);
  EXPECT_NEAR(box.right(), 409, 2);
  EXPECT_NEAR(box.height(), 400 / 1.5, 3);
  EXPECT_NEAR(box.center().y(), 148, 2);
  // The border's sides, not only the diagonals: its corners are inked.
  for (const QPoint& corner : {box.topLeft() + QPoint(8, 0), box.topRight() - QPoint(8, 0),
                               box.bottomLeft() + QPoint(8, 0), box.bottomRight() - QPoint(8, 0)})
    EXPECT_LT(qGray(page.pixel(corner)), 200) << corner.x() << "," << corner.y();
  EXPECT_LT(qGray(page.pixel(box.center())), 200) << "the diagonals cross in the middle";
  // The site objects' outlines where they stand: a metre is 400 / 120 mm of the page.
  const double mm = box.width() / 120.0;
  auto inkedNear = [&](double x, double y) {
    const QPoint at(qRound(box.left() + x * mm), qRound(box.top() + (80 - y) * mm));
    int darkest = 255;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (page.rect().contains(at + QPoint(dx, dy)))
          darkest = qMin(darkest, qGray(page.pixel(at + QPoint(dx, dy))));
    return darkest < 200;
  };
  const struct { const char* what; double x, y; } marks[] = {
    {"building, west side", 20, 62}, {"building, north side", 27, 70}, {"pool, east side", 85, 57},
    {"pool, south side", 77, 50}};
  for (const auto& m : marks)
    EXPECT_TRUE(inkedNear(m.x, m.y)) << m.what;
  EXPECT_FALSE(inkedNear(100, 70)) << "nothing stands there";
}

// The new drawing's paper layout, a landscape A4 sheet, with a viewport typed
// with "mview": the dialog's default portrait A4 page is turned to the sheet,
// and the sheet is upright on it at its own scale, the viewport's frame
// 260 x 180 mm where it stands on the sheet.
TEST_F(ExportPdfCommandTest, APaperLayoutIsUprightOnAPageTurnedToItsSheet)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("ctab Layout1"), QStringLiteral("mview 10,10 270,190")}))
    << m_console->history().join('\n').toStdString();
  ASSERT_FALSE(m_pDb->getTILEMODE());
  answer(QDialog::Accepted);
  const QStringList lines = runExport();
  ASSERT_TRUE(QFileInfo(m_target).isFile()) << lines.join('\n').toStdString();

  const QString pdfinfo = tool("pdfinfo"), pdftoppm = tool("pdftoppm");
  ASSERT_FALSE(pdfinfo.isEmpty() || pdftoppm.isEmpty()) << "poppler-utils is not installed (scripts/install-deps)";
  const QString info = output(pdfinfo, {m_target});
  EXPECT_TRUE(info.contains(QStringLiteral("Page size:       842 x 595 pts"))) << info.toStdString();

  // The frame is the box of the ink.
  const QImage page = pageInMillimetres(QStringLiteral("sheet"));
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), 297, 1);
  EXPECT_NEAR(page.height(), 210, 1);
  const QRect box = inkBox(page, 200);
  ASSERT_FALSE(box.isEmpty()) << "an empty page";
  EXPECT_NEAR(box.width(), 260, 3);
  EXPECT_NEAR(box.height(), 180, 3);
  EXPECT_NEAR(box.left(), 10, 3);
  EXPECT_NEAR(box.top(), 210 - 190, 3);
}

TEST_F(ExportPdfCommandTest, ALayoutWithNothingToDrawIsSaidAndNothingIsWritten)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  kvn::testing::writeFile(m_target, "an older plan");
  bool shown = false;
  kvnExportToPDFDialog::setRunner([&shown](kvnExportToPDFDialog& dialog) {
    shown = true;
    dialog.chooseOutputFile();
    return int(QDialog::Accepted);
  });
  const QStringList lines = runExport();
  EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("Nothing to export: the layout \"Model\" holds nothing to draw")))
    << lines.join('\n').toStdString();
  EXPECT_FALSE(shown);
  EXPECT_EQ(kvn::testing::readFile(m_target), QByteArray("an older plan"));
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("plan.pdf")});
}

// A layout whose device takes no paper in millimetres (a raster device)
// still exports: the PDF device stands in for the export, and the layout
// keeps its own device and media.
TEST_F(ExportPdfCommandTest, ALayoutOnARasterDeviceExportsAndKeepsItsDevice)
{
  {
    OdDbLayoutPtr layout =
      OdDbBlockTableRecordPtr(m_pDb->getModelSpaceId().safeOpenObject())->getLayoutId().safeOpenObject(OdDb::kForWrite);
    ASSERT_EQ(m_pDb->appServices()->plotSettingsValidator()->setPlotCfgName(layout, OD_T("PNG"), OdString()), eOk);
  }
  const QString before = state();
  kvn::testing::writeFile(m_target, "an older plan");
  answer(QDialog::Accepted);
  const QStringList lines = runExport();
  EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("No paper"))) << lines.join('\n').toStdString();
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(kvn::testing::readFile(m_target).startsWith("%PDF-"));
}

// Drawings other programs wrote, opened at the console: ezdxf's files with
// its defaults (their layouts name a plotter and a paper this system does
// not have) export as one that was made here, the line on the page.
TEST_F(ExportPdfCommandTest, DrawingsOfOtherWritersExportOnceOpened)
{
  const QString folder = m_dir.filePath(QStringLiteral("samples"));
  const kvn::testing::DxfCheck made = kvn::testing::kvnMakeDxfSamples(folder);
  KVN_DXF_CHECK_REQUIRED(made);
  const QString qpdf = tool("qpdf"), pdftoppm = tool("pdftoppm");
  ASSERT_FALSE(qpdf.isEmpty() || pdftoppm.isEmpty()) << "qpdf or poppler-utils is not installed (scripts/install-deps)";
  // A writer whose model layout is named otherwise than its key in the layout dictionary.
  QByteArray renamed = kvn::testing::readFile(QDir(folder).filePath(QStringLiteral("line-R2000.dxf")));
  ASSERT_TRUE(renamed.contains("AcDbLayout\n  1\nModel\n"));
  renamed.replace("AcDbLayout\n  1\nModel\n", "AcDbLayout\n  1\nModel space\n");
  kvn::testing::writeFile(QDir(folder).filePath(QStringLiteral("line-renamed-R2000.dxf")), renamed);
  for (const char* name : {"line-R12.dxf", "line-R2000.dxf", "line-R2018.dxf", "setup-R2018.dxf", "layouts-R2000.dxf",
                           "line-renamed-R2000.dxf"})
  {
    SCOPED_TRACE(name);
    const QString path = QDir(folder).filePath(QLatin1String(name));
    m_console->executeCommand(QStringLiteral("open ") + kvnQuoteCommandWord(path));
    m_pDb = OdDbDatabase::cast(m_console->currentDatabase()).get();
    ASSERT_NE(m_pDb, nullptr);
    ASSERT_EQ(m_console->databaseFilePath(m_pDb).toQString(), path);
    ASSERT_TRUE(m_pDb->getTILEMODE());
    const QString before = state();
    QFile::remove(m_target);
    answer(QDialog::Accepted);
    const QStringList lines = runExport();
    ASSERT_TRUE(QFileInfo(m_target).isFile()) << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("error"), Qt::CaseInsensitive)) << lines.join('\n').toStdString();
    EXPECT_EQ(state(), before) << "the layout keeps its own plotter and paper";
    int code = -1;
    output(qpdf, {QStringLiteral("--check"), m_target}, &code);
    EXPECT_EQ(code, 0);
    // The line (1,2)-(4,6) of the smaller files fills the page's height.
    const QImage page = pageInMillimetres(QStringLiteral("sample"));
    ASSERT_FALSE(page.isNull());
    const QRect box = inkBox(page, 200);
    ASSERT_FALSE(box.isEmpty()) << "an empty page";
    if (QLatin1String(name).startsWith(QLatin1String("line-")))
    {
      EXPECT_GT(box.height(), 250);
      EXPECT_NEAR(box.width(), box.height() * 0.75, 4);
    }
    m_console->executeCommand(QStringLiteral("close"));
  }
}

TEST_F(ExportPdfCommandTest, ACancelledDialogExportsNothing)
{
  answer(QDialog::Rejected);
  const QStringList lines = runExport();
  EXPECT_FALSE(QFile::exists(m_target));
  EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("PDF"))) << lines.join('\n').toStdString();
}

// A drawing just saved is no changed drawing after its export: closing it
// asks nothing.
TEST_F(ExportPdfCommandTest, AnExportLeavesASavedDrawingUnchanged)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("saveas \"%1\"").arg(m_dir.filePath(QStringLiteral("plan.dwg")))}));
  ASSERT_FALSE(m_console->isDatabaseModified(m_pDb));
  answer(QDialog::Accepted);
  runExport();
  ASSERT_TRUE(QFile::exists(m_target));
  EXPECT_FALSE(m_console->isDatabaseModified(m_pDb));
}

// The model space on the dialog's default portrait A4 page: upright, not
// turned a quarter, its extents across the page's width and centred, the
// hatch at the lower right where it is in the drawing.
TEST_F(ExportPdfCommandTest, TheModelSpaceStandsUprightOnThePageAsItLies)
{
  answer(QDialog::Accepted);
  const QStringList lines = runExport();
  ASSERT_TRUE(QFileInfo(m_target).isFile()) << lines.join('\n').toStdString();
  const QImage page = pageInMillimetres(QStringLiteral("upright"));
  ASSERT_FALSE(page.isNull());
  ASSERT_NEAR(page.width(), 210, 1);
  // The thin line at a pixel a millimetre is light grey.
  const QRect box = inkBox(page, 250);
  ASSERT_FALSE(box.isEmpty()) << "an empty page";
  // The line (0,0)-(100,50) spans the extents: twice as wide as high.
  EXPECT_GT(box.width(), 150);
  EXPECT_NEAR(box.height(), box.width() / 2.0, 4);
  EXPECT_NEAR(box.center().y(), page.height() / 2.0, 3);
  EXPECT_NEAR(box.center().x(), page.width() / 2.0, 3);
  // Inside the sheet's 5 mm border, as a plot keeps it.
  EXPECT_GE(box.left(), 4);
  EXPECT_GE(page.width() - 1 - box.right(), 4);
  EXPECT_GT(box.width(), 195);
  // The hatch 60..90 x 0..20 at the box's lower right.
  const QPoint hatch(box.left() + int(box.width() * 0.75), box.bottom() - int(box.height() * 0.2));
  EXPECT_LT(qGray(page.pixel(hatch)), 200);
  const QPoint turned(box.left() + int(box.width() * 0.25), box.top() + int(box.height() * 0.2));
  EXPECT_GT(qGray(page.pixel(turned)), 200);
}

// Files another program wrote whose ink is white: a layer of true colour
// 255,255,255 (beside colour 7), a layer of colour 255, an entity of its own
// true white, and colour 7 itself, print black on the white page, as do a
// multileader, a helix and a table drawn from their items; a white fill keeps
// the paper's colour (as a wipeout masks in it); a page on which nothing
// shows (its only line on a layer turned off, a white fill) is written and said.
TEST_F(ExportPdfCommandTest, WhiteInkPrintsBlackAndABlankPageIsSaid)
{
  const QByteArray tables =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1018\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n"
    "  2\nLAYER\n 70\n3\n  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n420\n16777215\n  6\nCONTINUOUS\n  0\nLAYER\n  2\n"
    "WHITE255\n 70\n0\n 62\n255\n  6\nCONTINUOUS\n  0\nLAYER\n  2\nHIDDEN\n 70\n0\n 62\n-7\n  6\nCONTINUOUS\n"
    "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
  const auto line = [](const char* layer, const char* colour) {
    return QByteArray("  0\nLINE\n  8\n") + layer + "\n" + colour + " 10\n0\n 20\n0\n 30\n0\n 11\n100\n 21\n50\n 31\n0\n";
  };
  const QByteArray circle = "  0\nCIRCLE\n  8\n0\n 10\n50\n 20\n25\n 30\n0\n 40\n20\n";
  const struct
  {
    const char* name;
    QByteArray entities;  // empty: the fixture of that name
    bool ink;
  } cases[] = {{"white-truecolor-layer", line("0", "") + circle, true},
               {"colour-255-layer", line("WHITE255", ""), true},
               {"white-truecolor-entity", line("HIDDEN", "") + line("WHITE255", " 62\n255\n420\n16777215\n"), true},
               {"colour-7", line("0", " 62\n7\n"), true},
               {"layer-off", line("HIDDEN", ""), false},
               {"white-fill", "  0\nSOLID\n  8\n0\n 62\n255\n 10\n0\n 20\n0\n 30\n0\n 11\n100\n 21\n0\n 31\n0\n 12\n0\n 22\n"
                              "50\n 32\n0\n 13\n100\n 23\n50\n 33\n0\n", false},
               {"kept/mleader-text.dxf", QByteArray(), true},
               {"kept/helix.dxf", QByteArray(), true},
               {"kept/table.dxf", QByteArray(), true}};
  const QString pdftoppm = tool("pdftoppm");
  ASSERT_FALSE(pdftoppm.isEmpty()) << "poppler-utils is not installed (scripts/install-deps)";
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    QString path = QDir(QStringLiteral(KVN_DB_FIXTURES)).filePath(QLatin1String(c.name));
    if (!c.entities.isEmpty())
    {
      path = m_dir.filePath(QLatin1String(c.name) + QStringLiteral(".dxf"));
      kvn::testing::writeFile(path, tables + c.entities + "  0\nENDSEC\n  0\nEOF\n");
    }
    m_console->executeCommand(QStringLiteral("open ") + kvnQuoteCommandWord(path));
    m_pDb = OdDbDatabase::cast(m_console->currentDatabase()).get();
    ASSERT_NE(m_pDb, nullptr);
    ASSERT_EQ(m_console->databaseFilePath(m_pDb).toQString(), path);
    QFile::remove(m_target);
    answer(QDialog::Accepted);
    const QString said = runExport().join('\n');
    ASSERT_TRUE(QFileInfo(m_target).isFile()) << said.toStdString();
    const QImage page = pageInMillimetres(QFileInfo(path).baseName());
    ASSERT_FALSE(page.isNull());
    int count = 0;
    inkBox(page, 250, &count);
    if (c.ink)
    {
      EXPECT_GT(count, 100) << "the line, black, across the page";
      EXPECT_FALSE(said.contains(QStringLiteral("shows nothing"))) << said.toStdString();
    }
    else
    {
      EXPECT_EQ(count, 0);
      EXPECT_TRUE(said.contains(QStringLiteral("The page of the layout \"Model\" shows nothing"))) << said.toStdString();
    }
    m_console->executeCommand(QStringLiteral("close"));
  }
}
