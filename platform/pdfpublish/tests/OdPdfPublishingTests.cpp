// The publishing module: made only while loaded; a document of a CAD
// reference and a 3D annotation of a PRC file on a landscape and on a
// portrait page, the layout drawn inside its rectangle the right way up on
// the rendered page; tables with texts, a text field, a button and a link,
// a slide table; the result codes, with nothing written on failure. Every
// file is checked with qpdf, pdfinfo, pdftotext and pdftoppm.
#include "../../gs/tests/OdGsTestFixture.h"

#include "OdPdfPublishDocument.h"
#include "OdPrcFile.h"
#include "OdPrcTestSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLayout.h"
#include "OdDbPolyline.h"
#include "OdRxDynamicLinker.h"

#include <gtest/gtest.h>

#include "kvnPdfRender.h"
#include "kvnTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace OdPdfPublish;

namespace {

// Fixture that keeps the publishing module loaded for the length of a test. It adds to the base
// fixture's database a scratch folder, a builder of small PRC files, a layout with one known
// diagonal, and helpers that read a finished PDF back through outside tools.
class PdfPublishTest : public GsDbTest
{
protected:
  void SetUp() override
  {
    // The order matters: the module has to be registered under its name before the linker can load
    // it by that name. A failed ASSERT here makes gtest skip the test body, so the tests may take
    // m_pModule as set; TearDown still runs.
    GsDbTest::SetUp();
    odPrcInitialize();
    odPdfPublishRegisterModule();
    m_pModule = odrxDynamicLinker()->loadApp(OD_T("PdfPublish"), false);
    ASSERT_FALSE(m_pModule.isNull());
  }
  void TearDown() override
  {
    // Drop the fixture's own reference before asking the linker to unload, then undo the rest of
    // SetUp in reverse, with the base fixture last.
    m_pModule = nullptr;
    odrxDynamicLinker()->unloadApp(OD_T("PdfPublish"));
    odPrcUninitialize();
    GsDbTest::TearDown();
  }

  QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

  // A PRC file of one root occurrence.
  QString writePrc(const char* name)
  {
    OdPrcFilePtr pFile = OdPrcFile::createObject();
    pFile->setVersions(kOdPrcVersion, kOdPrcVersion);
    pFile->fileStructureId() = OdPrcUniqueId::generateUID();
    OdPrcFileStructurePtr pFs = OdPrcFileStructure::createObject();
    pFs->setVersions(kOdPrcVersion, kOdPrcVersion);
    pFs->fileStructureId() = OdPrcUniqueId::generateUID();
    pFile->addFileStructure(pFs);
    OdPrcProductOccurrencePtr root = OdPrcProductOccurrence::createObject();
    root->name().setName(OD_T("Garden"));
    // The id that addObject returns ties the file together: it is entered in the tree's occurrence
    // list, named as the tree's root, and given to the model file data as a start occurrence. All
    // three must hold the same id.
    const OdPrcObjectId rootId = pFs->addObject(root);
    pFs->fileStructureTree().productOccurrence().push_back(rootId);
    pFs->fileStructureTree().internalData().setRootProductOccurrence(rootId);
    pFile->modelFileData().addStartRootOccurrence(rootId);
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    pFile->writeFile(stream);
    const QString file = path(name);
    QFile out(file);
    // EXPECT rather than ASSERT, since gtest's fatal macros work only in functions returning void.
    // The QFile is closed, and so flushed, when it goes out of scope, before the caller uses the
    // path.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(stream->data()), qint64(stream->length()));
    return file;
  }

  // Layout1 of paper w x h millimetres with a diagonal from (0, 0) to the
  // far corner of its media (mw x mh).
  void setUpLayout(double w, double h, double mw, double mh, OdDbPlotSettings::PlotRotation rotation)
  {
    OdDbLayoutPtr layout = m_pDb->findLayoutNamed(OD_T("Layout1")).safeOpenObject(OdDb::kForWrite);
    layout->setPlotPaperSize(w, h);
    layout->setPlotRotation(rotation);
    // Lets go of the layout opened for write before the line is appended to the paper space it
    // belongs to.
    layout.release();
    OdDbPolylinePtr line = OdDbPolyline::createObject();
    line->setDatabaseDefaults(m_pDb);
    line->addVertexAt(0, OdGePoint2d(0, 0));
    line->addVertexAt(1, OdGePoint2d(mw, mh));
    // The width makes the line thick enough to hit with a single pixel. With media 287 wide drawn
    // across 814 points, 2 units come to about 5.7 points.
    line->setConstantWidth(2.0);
    append(line, m_pDb->getPaperSpaceId());
  }

  // A page showing Layout1 in rect, which is given in points on the sheet lying with its long side
  // along x, even for a portrait page. The media size mw x mh should have the proportions of rect,
  // or the corner probes of the rendering test would miss the line.
  OdPagePtr cadPage(Page::Orientation orientation, double w, double h, double mw, double mh, const OdGsDCRect& rect)
  {
    OdPagePtr page = OdPage::createObject();
    page->setPaperSize(Page::kMillimeters, w, h);
    page->setOrientation(orientation);
    OdCADDefinitionPtr definition = OdCADDefinition::createObject();
    definition->setDatabase(m_pDb);
    definition->setLayoutName(OD_T("Layout1"));
    definition->setMediaSize(Page::kMillimeters, mw, mh);
    OdCADReferencePtr reference = OdCADReference::createObject();
    reference->setCADDefinition(definition);
    page->addCADReference(reference, rect);
    return page;
  }

  static QByteArray run(const char* program, const QStringList& arguments)
  {
    return kvn::testing::runTool(kvn::testing::toolPath(program), arguments);
  }
  // The objects of qpdf's JSON whose dictionary has /Subtype subtype.
  static std::vector<QJsonObject> objectsOf(const QJsonObject& json, const char* subtype)
  {
    std::vector<QJsonObject> found;
    // In qpdf's JSON the "qpdf" array holds a header at index 0 and the map of objects at index 1.
    // Stream objects have a "stream" key in place of "value", so they yield an empty dictionary
    // here and are passed over.
    const QJsonObject objects = json.value(QStringLiteral("qpdf")).toArray().at(1).toObject();
    for (const QJsonValue& v : objects)
    {
      const QJsonObject o = v.toObject().value(QStringLiteral("value")).toObject();
      if (o.value(QStringLiteral("/Subtype")).toString() == QLatin1String(subtype))
        found.push_back(o);
    }
    return found;
  }

  kvn::testing::PdfPageImage render(const QString& file) { return kvn::testing::renderPdfPage(file, 1, m_dir.path()); }

  OdRxModulePtr m_pModule;
  QTemporaryDir m_dir;
};

} // namespace

TEST_F(PdfPublishTest, TheFileIsMadeOnlyWhileTheModuleIsLoaded)
{
  EXPECT_FALSE(OdFile::createObject().isNull());
  // The test's own reference must go before the unload, as in TearDown. After it createObject
  // gives a null pointer instead of an object.
  m_pModule = nullptr;
  odrxDynamicLinker()->unloadApp(OD_T("PdfPublish"));
  EXPECT_TRUE(OdFile::createObject().isNull());
  // Loaded again so that TearDown finds the module in the state SetUp left it in.
  m_pModule = odrxDynamicLinker()->loadApp(OD_T("PdfPublish"), false);
  EXPECT_FALSE(OdFile::createObject().isNull());
}

TEST_F(PdfPublishTest, SheetsLieWithTheLongSideAlongXAndPortraitFramesStandUpright)
{
  OdPagePtr page = OdPage::createObject();
  double w = 0, h = 0;
  // Both orders of the sides must give the same sheet: 297 mm is 297 / 25.4 * 72 = 841.89 points
  // and 210 mm is 595.28.
  for (const auto& sides : {std::make_pair(297.0, 210.0), std::make_pair(210.0, 297.0)})
  {
    page->setPaperSize(Page::kMillimeters, sides.first, sides.second);
    page->getPaperSize(Page::kMillimeters, w, h);
    EXPECT_DOUBLE_EQ(w, 297.0);
    EXPECT_DOUBLE_EQ(h, 210.0);
    page->getPaperSize(Page::kPoints, w, h);
    EXPECT_NEAR(w, 841.89, 0.01);
    EXPECT_NEAR(h, 595.28, 0.01);
  }
  // A portrait page's upright frame: the short side across.
  page->setOrientation(Page::kPortrait);
  // The size was not set again: the change of orientation alone swaps what getPaperSize reports.
  page->getPaperSize(Page::kMillimeters, w, h);
  EXPECT_DOUBLE_EQ(w, 210.0);
  EXPECT_DOUBLE_EQ(h, 297.0);
  // The sheet size ignores the orientation and stays 841.89 points along x. Rectangles on a
  // portrait page are therefore laid out on the lying sheet.
  page->getSheetSize(w, h);
  EXPECT_NEAR(w, 841.89, 0.01);
  page->setOrientation(Page::kLandscape);
  // The short side is given first again: 11 in * 72 = 792 points along x and 8.5 in * 72 = 612
  // along y.
  page->setPaperSize(Page::kInches, 8.5, 11);
  page->getPaperSize(Page::kPoints, w, h);
  EXPECT_DOUBLE_EQ(w, 792.0);
  EXPECT_DOUBLE_EQ(h, 612.0);
  page->setFormat(Page::kA3);
  page->getPaperSize(Page::kMillimeters, w, h);
  EXPECT_DOUBLE_EQ(w, 420.0);
  EXPECT_DOUBLE_EQ(h, 297.0);
}

// The rectangles of a layout of 210 x 297 mm with margins 10 (left) and 5
// (bottom): upright it is plotted a quarter turn on portrait media, turned
// (297 x 210) it is plotted as it lies.
TEST_F(PdfPublishTest, TheLayoutIsDrawnInsideItsRectangleTheRightWayUpOnBothOrientations)
{
  struct Case
  {
    const char* what;
    Page::Orientation orientation;
    double w, h, mw, mh;
    OdGsDCRect rect;
    OdDbPlotSettings::PlotRotation rotation;
  };
  // The rectangles are the media in points at full size. Upright, 14 and 28 points are margins of
  // about 5 and 10 mm on the 842 x 595 sheet, leaving 297 - 2 * 5 = 287 by 210 - 2 * 10 = 190 mm.
  // Turned, the margins change places and leave 277 x 200.
  const Case cases[] = {
    {"upright", Page::kPortrait, 297, 210, 287, 190, OdGsDCRect(OdGsDCPoint(14, 28), OdGsDCPoint(828, 567)),
     OdDbPlotSettings::k90degrees},
    {"turned", Page::kLandscape, 210, 297, 277, 200, OdGsDCRect(OdGsDCPoint(28, 14), OdGsDCPoint(814, 581)),
     OdDbPlotSettings::k0degrees},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    setUpLayout(c.w, c.h, c.mw, c.mh, c.rotation);
    OdDocumentPtr document = OdDocument::createObject();
    document->setInformation(OD_T("Plan"), OD_T("Gardener"), OD_T("Beds"), OD_T("Publisher"));
    OdPagePtr page = cadPage(c.orientation, c.w, c.h, c.mw, c.mh, c.rect);
    OdAnnotationPtr annotation = OdAnnotation::createObject();
    OdCADModelPtr model = OdCADModel::createObject();
    model->setSource(OdString::fromQString(writePrc("model.prc")));
    annotation->setSource(model);
    annotation->setName(OD_T("Test 3D Annotation"));
    annotation->setBorderWidth(2);
    OdArtworkPtr artwork = OdArtwork::createObject();
    OdViewPtr view = OdView::createObject();
    view->setExternalName(OD_T("Front"));
    artwork->addView(view);
    annotation->setArtwork(artwork);
    page->addAnnotation(annotation, OdGsDCRect(OdGsDCPoint(71, 113), OdGsDCPoint(354, 255)));
    document->addPage(page);
    const QString file = path("plan.pdf");
    // ASSERT, because everything after this reads the file.
    ASSERT_EQ(OdFile::createObject()->exportPdf(document, OdString::fromQString(file)), OdFile::kOk);

    const QJsonObject json = kvn::testing::qpdfChecked(file);
    const QString info = QString::fromUtf8(run("pdfinfo", {file}));
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           Plan")));
    EXPECT_TRUE(info.contains(QStringLiteral("Author:          Gardener")));
    EXPECT_TRUE(info.contains(QStringLiteral("Subject:         Beds")));
    EXPECT_TRUE(info.contains(QStringLiteral("Creator:         Publisher")));
    // A portrait page is the same lying sheet with a page rotation of 90, not a sheet with its
    // sides swapped.
    EXPECT_TRUE(info.contains(c.orientation == Page::kPortrait ? QStringLiteral("Page rot:        90")
                                                               : QStringLiteral("Page rot:        0")))
      << info.toStdString();
    const std::vector<QJsonObject> annots = objectsOf(json, "/3D");
    ASSERT_EQ(annots.size(), 1u);
    // Index 2 of /Rect is the right edge. It equals the 354 passed to addAnnotation, so the
    // rectangle reaches the file unscaled.
    EXPECT_EQ(annots[0].value(QStringLiteral("/Rect")).toArray().at(2).toDouble(), 354.0);
    const QByteArray bytes = [&] {
      QFile in(file);
      in.open(QIODevice::ReadOnly);
      return in.readAll();
    }();
    // The PRC data must come out of the PDF as one stream that the PRC reader accepts again, not
    // merely be present.
    const std::vector<std::string> streams = odPrcTestStreams(bytes.toStdString());
    ASSERT_EQ(streams.size(), 1u);
    OdString error;
    EXPECT_FALSE(OdPrcFile::readFile(streams[0].data(), streams[0].size(), error).isNull());

    // The diagonal from the layout's origin to its media's far corner runs
    // from the rectangle's lower-left corner to its upper-right one; the
    // other two corners stay white. Page (x, y) shows at (x, 595 - y)
    // unturned and at (y, x) turned a quarter clockwise.
    const kvn::testing::PdfPageImage image = render(file);
    ASSERT_GT(image.width, 0);
    // Maps a page point to a pixel, at one pixel per point. In the upright case (18, 31) is column
    // 31, row 18; in the turned case (32, 17) is column 32, row 595.28 - 17 = 578.
    auto at = [&](double x, double y) {
      return c.orientation == Page::kPortrait ? image.dark(int(y), int(x)) : image.dark(int(x), int(595.28 - y));
    };
    const double x0 = c.rect.m_min.x, y0 = c.rect.m_min.y, x1 = c.rect.m_max.x, y1 = c.rect.m_max.y;
    // The inset of 4 by 3 follows the diagonal closely: its slope is 539 / 814 = 0.66 upright and
    // 567 / 786 = 0.72 turned, so at 4 points across the line is 2.6 to 2.9 points up, well within
    // its width.
    EXPECT_TRUE(at(x0 + 4, y0 + 3)) << "the layout's origin";
    EXPECT_TRUE(at(x1 - 4, y1 - 3)) << "the media's far corner";
    EXPECT_TRUE(at((x0 + x1) / 2, (y0 + y1) / 2));
    // These two corners would be dark if the layout were mirrored or turned by a quarter, which
    // the three probes along the diagonal could miss in part.
    EXPECT_FALSE(at(x0 + 10, y1 - 10));
    EXPECT_FALSE(at(x1 - 10, y0 + 10));
    // Still on the sheet: the smaller margin is 14 points, so the probe lies 6 points inside the
    // page edge.
    EXPECT_FALSE(at(x0 - 8, y0 - 8)) << "nothing outside the rectangle";
    // Both cases draw into the same paper space. Without the erase the first diagonal would remain
    // in the second case's layout.
    OdDbBlockTableRecordPtr space = m_pDb->getPaperSpaceId().safeOpenObject(OdDb::kForWrite);
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      it->entity(OdDb::kForWrite)->erase();
  }
}

TEST_F(PdfPublishTest, TablesGiveTheirTextsFieldsButtonsLinksAndTheSlideTableItsButtons)
{
  OdDocumentPtr document = OdDocument::createObject();
  OdPagePtr first = OdPage::createObject();
  first->setFormat(Page::kA4);
  first->setOrientation(Page::kLandscape);
  document->addPage(first);
  OdTableCreatorPtr creator = OdTableCreator::createObject();
  // Rows and columns count from 0, so the valid cells run from (0, 0) to (3, 1).
  creator->setRowCount(4);
  creator->setColumnCount(2);
  creator->setParticularColumnWidth(1, 300);
  creator->setParticularRowHeight(0, 70);
  creator->setCellFillColor(0, 0, 0x009600);
  creator->setCellBorderThickness(1, 1, Border::kMedium);
  creator->setCellBorderColor(1, 1, 0xFF0000);
  creator->setCellFillColor(9, 9, 0x0000FF);  // outside: dropped
  // The creator collects the settings first and the table is made from them; the fill checked
  // below shows that they carry over.
  OdTablePtr table = creator->createTable();
  ASSERT_EQ(table->rowCount(), 4u);
  EXPECT_EQ(table->cell(0, 0)->fill, 0x009600u);
  OdTextPtr header = OdText::createObject();
  header->setText(OD_T("Header"));
  header->setSize(20);
  table->setText(0, 1, header, 0.0, Text::kCenter);
  OdTextPtr cell = OdText::createObject();
  cell->setText(OD_T("Cell"));
  cell->setFont(Text::kHelveticaOblique);
  cell->setColor(0xFF0000);
  table->setText(1, 1, cell, 0.0, Text::kLeft);
  OdTextFieldPtr field = OdTextField::createObject();
  field->setName(OD_T("field1"));
  field->setDefaultValue(OD_T("TestField1"));
  field->setBorder(false);
  table->setTextField(2, 1, field);
  OdButtonPtr button = OdButton::createObject();
  button->setName(OD_T("Button1"));
  button->setLabel(OD_T("Press"));
  table->setButton(3, 0, button);
  OdLinkPtr link = OdLink::createObject();
  // Colours hold blue in the high byte and red in the low one: 0xC80000 is blue 200, which the /C
  // check at the end finds as 200 / 255 in the third component.
  link->setBorderColor(0xC80000);
  link->setBorderWidth(2);
  table->setLink(2, 0, link);
  table->setText(7, 7, header, 0.0, Text::kCenter);  // outside: ignored
  first->addTable(table, OdGsDCRect(OdGsDCPoint(32, 32), OdGsDCPoint(809, 563)));

  OdPagePtr second = OdPage::createObject();
  second->setFormat(Page::kA4);
  second->setOrientation(Page::kPortrait);
  document->addPage(second);
  OdSlideTablePtr slide = OdSlideTable::createObject();
  // Ten widths of 0.1 add up to 1, while the HTML below has a single cell.
  OdArray<double> widths;
  for (int i = 0; i < 10; ++i)
    widths.push_back(0.1);
  slide->setDimensions(widths, 30);
  slide->setHTML(OD_T("<table class=\"tg\"><tr><td>Rosebed</td></tr></table>"));
  slide->setButtons(OD_T("Prev"), OD_T("Next"));
  second->addSlideTable(slide, OdGsDCRect(OdGsDCPoint(32, 32), OdGsDCPoint(809, 563)));

  const QString file = path("sample.pdf");
  ASSERT_EQ(OdFile::createObject()->exportPdf(document, OdString::fromQString(file)), OdFile::kOk);
  const QJsonObject json = kvn::testing::qpdfChecked(file);
  const QString info = QString::fromUtf8(run("pdfinfo", {file}));
  EXPECT_TRUE(info.contains(QStringLiteral("Pages:           2")));
  // Accepts the A4 size both rounded and with decimals, since pdfinfo may print either.
  EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts")) || info.contains(QStringLiteral("841.89 x 595.28 pts")))
    << info.toStdString();
  // Limits the text to page 1, where the table is; the final "-" sends it to standard output,
  // which run returns.
  const QString text = QString::fromUtf8(run("pdftotext", {QStringLiteral("-f"), QStringLiteral("1"),
                                                          QStringLiteral("-l"), QStringLiteral("1"), file,
                                                          QStringLiteral("-")}));
  EXPECT_TRUE(text.contains(QStringLiteral("Header"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Cell")));

  const std::vector<QJsonObject> widgets = objectsOf(json, "/Widget");
  QStringList names;
  for (const QJsonObject& w : widgets)
    names << w.value(QStringLiteral("/T")).toString();
  // Sorted because the order of objects in the file is not part of the test; capitals come before
  // small letters, so field1 is last. The "u:" is qpdf's mark for a text string, and the slide's
  // labels gain a 2 in their field names.
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("u:Button1"), QStringLiteral("u:Next2"), QStringLiteral("u:Prev2"),
                                QStringLiteral("u:field1")}))
    << names.join(',').toStdString();
  for (const QJsonObject& w : widgets)
    if (w.value(QStringLiteral("/T")).toString() == QLatin1String("u:field1"))
    {
      EXPECT_EQ(w.value(QStringLiteral("/FT")).toString(), QStringLiteral("/Tx"));
      EXPECT_EQ(w.value(QStringLiteral("/V")).toString(), QStringLiteral("u:TestField1"));
    }
    else
    {
      EXPECT_EQ(w.value(QStringLiteral("/FT")).toString(), QStringLiteral("/Btn"));
      // 65536 is 1 << 16, the push button bit of /Ff. Comparing for equality also requires that no
      // other flag is set.
      EXPECT_EQ(w.value(QStringLiteral("/Ff")).toInt(), 65536) << "a push button";
    }
  const std::vector<QJsonObject> links = objectsOf(json, "/Link");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_FALSE(links[0].contains(QStringLiteral("/A"))) << "no action";
  // /Border lists two corner radii and then the width, hence index 2.
  EXPECT_EQ(links[0].value(QStringLiteral("/Border")).toArray().at(2).toDouble(), 2.0);
  EXPECT_NEAR(links[0].value(QStringLiteral("/C")).toArray().at(2).toDouble(), 200.0 / 255.0, 1e-3);
}

TEST_F(PdfPublishTest, AFailedExportWritesNothingAndEachCodeHasItsText)
{
  struct Case
  {
    const char* what;
    // A function, so that each document is built inside the loop, under the trace naming its case.
    std::function<OdDocumentPtr()> make;
    const char* target;
    OdUInt32 code;
  };
  // The cases built with this differ in the PRC path alone. Setting a path that does not exist is
  // accepted here; the error is expected from the export.
  auto withAnnotation = [this](const QString& source) {
    OdDocumentPtr document = OdDocument::createObject();
    OdPagePtr page = OdPage::createObject();
    OdCADModelPtr model = OdCADModel::createObject();
    model->setSource(OdString::fromQString(source));
    OdAnnotationPtr annotation = OdAnnotation::createObject();
    annotation->setSource(model);
    page->addAnnotation(annotation, OdGsDCRect(OdGsDCPoint(10, 10), OdGsDCPoint(100, 100)));
    document->addPage(page);
    return document;
  };
  {
    // The inner block closes the file, so its bytes are on disk before an export reads it.
    QFile bad(path("bad.prc"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("PRC but not really");
  }
  const Case cases[] = {
    {"no page", [] { return OdDocument::createObject(); }, "out.pdf", OdFile::kNoDocument},
    {"a missing PRC file", [&] { return withAnnotation(path("missing.prc")); }, "out.pdf", OdFile::kSourceUnreadable},
    {"a PRC file that does not read back", [&] { return withAnnotation(path("bad.prc")); }, "out.pdf",
     OdFile::kSourceUnreadable},
    {"an unknown layout",
     [&] {
       OdDocumentPtr document = OdDocument::createObject();
       OdPagePtr page = cadPage(Page::kLandscape, 297, 210, 100, 100, OdGsDCRect(OdGsDCPoint(0, 0), OdGsDCPoint(100, 100)));
       // Replaces the Layout1 that cadPage set, by way of the reference stored on the page, so the
       // layout name is what makes this export fail.
       page->cadReferences()[0].first->cadDefinition()->setLayoutName(OD_T("Nowhere"));
       document->addPage(page);
       return document;
     },
     "out.pdf", OdFile::kLayoutNotDrawn},
    {"a folder that does not exist", [&] { return withAnnotation(writePrc("good.prc")); }, "no/such/out.pdf",
     OdFile::kCannotWrite},
  };
  // An earlier file stands at the target, so an export that truncated or removed it before failing
  // would be noticed. It is closed before the loop so that "old" is written out.
  QFile kept(path("out.pdf"));
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  kept.write("old");
  kept.close();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const OdUInt32 code =
      OdFile::createObject()->exportPdf(c.make(), OdString::fromQString(m_dir.filePath(QLatin1String(c.target))));
    EXPECT_EQ(code, c.code);
    EXPECT_FALSE(odPdfPublishErrorText(code).isEmpty());
    QFile again(path("out.pdf"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("old")) << "the file at the path stays as it was";
  }
  EXPECT_NE(odPdfPublishErrorText(OdFile::kSourceUnreadable), odPdfPublishErrorText(OdFile::kCannotWrite));
}
