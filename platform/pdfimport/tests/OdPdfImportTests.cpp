/*
 * Runs the PDF import on small generated files and checks the entities and the report it leaves.
 * Most tests call odPdfImportData with bytes in memory, while the last one drives the "pdfin"
 * command through a scripted input and a file on disk. The fixture gives each test a fresh metric
 * database in millimetres. Expected positions are worked out from the coordinates that samplePdf
 * and encryptedPdf draw, so a change to those pages changes the numbers here too.
 */
#include "OdPdfImport.h"
#include "kvnModelSpaceOf.h"
#include "OdPdfImportCommand.h"
#include "OdPdfTestFiles.h"

#include "OdDbServicesTestUtils.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbHatch.h"
#include "OdDbPolyline.h"
#include "OdDbSolid.h"
#include "OdDbSpline.h"
#include "OdDbText.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdEdSecretHandOver.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{
using odPdfTest::encryptedPdf;
using odPdfTest::samplePdf;

// One point is 1/72 inch, so this is about 0.3528 mm; the 200 x 100 point page comes out about
// 70.6 x 35.3 mm at scale 1.
constexpr double kMm = 25.4 / 72.0;  // drawing millimetres per PDF point

class PdfImportTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The runtime scope supplies the services the database is created with, so it has to exist
    // first; TearDown lets go of the database before the scope for the same reason.
    m_runtime.reset(new OdDbRuntimeScope);
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  }
  void TearDown() override
  {
    m_pDb.release();
    m_runtime.reset();
  }
  QString write(const QByteArray& bytes, const char* name)
  {
    const QString path = m_dir.filePath(QLatin1String(name));
    // The local QFile closes when the function returns, which flushes the bytes, so the caller can
    // open the path at once.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  template <class T>
  std::vector<OdSmartPtr<T>> entities(OdDbObjectId space = OdDbObjectId())
  {
    // A null space stands for model space; pass a block's id to look inside that block. The cast
    // gives null for entities of another class, and those are skipped.
    std::vector<OdSmartPtr<T>> found;
    OdDbBlockTableRecordPtr ms = (space.isNull() ? m_pDb->getModelSpaceId() : space).safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    {
      OdSmartPtr<T> e = T::cast(it->objectId().openObject());
      if (!e.isNull())
        found.push_back(e);
    }
    return found;
  }
  int count() { return kvnModelSpaceEntityCount(m_pDb); }

  QTemporaryDir m_dir;
  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
};

TEST_F(PdfImportTest, LinesCurvesFillsAndTextsLandAtTheirPlace)
{
  OdPdfImportOptions o;
  o.insertionPoint = OdGePoint3d(1000, 2000, 0);
  OdPdfImportReport report;
  ASSERT_TRUE(odPdfImportData(m_pDb, samplePdf(), o, report)) << report.error.toStdString();
  // The page centre (100, 50) at the insertion point, y up, points into millimetres.
  const auto at = [&](double x, double y) { return OdGePoint3d(1000 + (x - 100) * kMm, 2000 + (50 - y) * kMm, 0); };
  const auto polylines = entities<OdDbPolyline>();
  ASSERT_EQ(polylines.size(), 1u);
  OdGePoint3d a, b;
  polylines[0]->getPointAt(0, a);
  polylines[0]->getPointAt(1, b);
  EXPECT_TRUE(a.isEqualTo(at(10, 10), OdGeTol(1e-6))) << a.x << "," << a.y;
  EXPECT_TRUE(b.isEqualTo(at(90, 10), OdGeTol(1e-6))) << b.x << "," << b.y;
  EXPECT_EQ(polylines[0]->lineWeight(), OdDb::kLnWt070);  // 2 points = 0.71 mm

  const auto splines = entities<OdDbSpline>();
  ASSERT_EQ(splines.size(), 1u);
  OdGePoint3d start, end;
  splines[0]->getStartPoint(start);
  splines[0]->getEndPoint(end);
  EXPECT_TRUE(start.isEqualTo(at(10, 50), OdGeTol(1e-6)));
  EXPECT_TRUE(end.isEqualTo(at(90, 50), OdGeTol(1e-6)));
  EXPECT_EQ(splines[0]->degree(), 3);

  const auto hatches = entities<OdDbHatch>();
  ASSERT_EQ(hatches.size(), 1u);
  double area = 0;
  ASSERT_EQ(hatches[0]->getArea(area), eOk);
  // The rectangle of 40 x 30 points covers about 149.34 square millimetres, as the area grows with
  // the square of the unit factor.
  EXPECT_NEAR(area, 40 * 30 * kMm * kMm, 1e-3);
  EXPECT_EQ(hatches[0]->color().red(), 255);

  const auto texts = entities<OdDbText>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->textString(), OdString(OD_T("Site")));
  // Text gets looser bounds than the lines, since its placing and height depend on the font that
  // Qt finds on the machine. The 12 pixel font at 72 per inch should be near 12 points high.
  EXPECT_NEAR(texts[0]->position().x, at(120, 80).x, 2 * kMm);
  EXPECT_NEAR(texts[0]->position().y, at(120, 80).y, 4 * kMm);
  EXPECT_GT(texts[0]->height(), 6 * kMm);
  EXPECT_LT(texts[0]->height(), 18 * kMm);
  EXPECT_EQ(report.texts, 1);
}

TEST_F(PdfImportTest, ScaleAndRotationTurnThePageAboutItsCentre)
{
  OdPdfImportOptions o;
  o.scale = 2.0;
  o.rotationDegrees = 90.0;
  o.importTrueTypeText = false;
  OdPdfImportReport report;
  ASSERT_TRUE(odPdfImportData(m_pDb, samplePdf(), o, report));
  const auto polylines = entities<OdDbPolyline>();
  ASSERT_EQ(polylines.size(), 1u);
  OdGePoint3d a;
  // No insertion point is set, and the expected point below is measured from the origin. The
  // doubled offset (-180, 80) turned counterclockwise by (x, y) -> (-y, x) gives (-80, -180).
  polylines[0]->getPointAt(0, a);
  // (10, 10) is (-90, 40) from the centre; doubled and turned a quarter: (-80, -180).
  EXPECT_TRUE(a.isEqualTo(OdGePoint3d(-80 * kMm, -180 * kMm, 0), OdGeTol(1e-6))) << a.x << "," << a.y;
}

TEST_F(PdfImportTest, OptionsSwitchEachKindOff)
{
  struct Case
  {
    const char* name;
    void (*set)(OdPdfImportOptions&);
    int polylines, splines, hatches, solids, texts;
  };
  const Case cases[] = {
    {"no vector geometry", [](OdPdfImportOptions& o) { o.importVectorGeometry = false; }, 0, 0, 0, 0, 1},
    {"no fills", [](OdPdfImportOptions& o) { o.importSolidFills = false; }, 1, 1, 0, 0, 1},
    {"no texts", [](OdPdfImportOptions& o) { o.importTrueTypeText = false; }, 1, 1, 1, 0, 0},
    {"solids for hatches", [](OdPdfImportOptions& o) { o.convertSolidsToHatches = false; }, 1, 1, 0, 1, 1},
  };
  // The cases share one database, so entities pile up over the loop. The counts come from a new
  // report for each import, and the single OdDbSolid expected afterwards can come from the last
  // case alone.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdPdfImportOptions o;
    c.set(o);
    OdPdfImportReport r;
    ASSERT_TRUE(odPdfImportData(m_pDb, samplePdf(), o, r)) << r.error.toStdString();
    EXPECT_EQ(r.polylines, c.polylines);
    EXPECT_EQ(r.splines, c.splines);
    EXPECT_EQ(r.hatches, c.hatches);
    EXPECT_EQ(r.solids, c.solids);
    EXPECT_EQ(r.texts, c.texts);
  }
  EXPECT_EQ(entities<OdDbSolid>().size(), 1u);

  // Texts as geometry: the glyphs' outlines as fills in the word's place, no text.
  OdDbDatabasePtr other = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  other->setINSUNITS(OdDb::kUnitsMillimeters);
  // Solid fills are switched off, so the hatches counted below can come from the glyph outlines
  // and not from the red rectangle.
  OdPdfImportOptions o;
  o.textAsGeometry = true;
  o.importSolidFills = false;
  OdPdfImportReport r;
  ASSERT_TRUE(odPdfImportData(other, samplePdf(), o, r));
  EXPECT_EQ(r.texts, 0);
  EXPECT_GE(r.hatches, 4);  // S, i, t, e
}

TEST_F(PdfImportTest, ClippingCutsToTheClipPathOnlyWhenAsked)
{
  OdPdfImportOptions o;
  o.importTrueTypeText = false;
  OdPdfImportReport clipped;
  ASSERT_TRUE(odPdfImportData(m_pDb, samplePdf(true), o, clipped));
  // The fill lies right of the clip: gone; the line is cut at x = 50.
  EXPECT_EQ(clipped.hatches, 0);
  // The clip runs from x = 0 to 50, so the line from 10 to 90 must end at 50. Relative to the page
  // centre that is -50 points, about -17.64 mm.
  const auto lines = entities<OdDbPolyline>();
  ASSERT_FALSE(lines.empty());
  OdGeExtents3d box;
  for (const auto& pl : lines)
    for (unsigned i = 0; i < pl->numVerts(); ++i)
    {
      OdGePoint3d p;
      pl->getPointAt(i, p);
      box.addPoint(p);
    }
  EXPECT_NEAR(box.maxPoint().x, (50 - 100) * kMm, 1e-6);

  OdDbDatabasePtr other = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  // Without clipping the same file yields the rectangle and the whole line again. Counts are
  // enough here, so the unit of this second database does not matter.
  o.useClipping = false;
  OdPdfImportReport open;
  ASSERT_TRUE(odPdfImportData(other, samplePdf(true), o, open));
  EXPECT_EQ(open.hatches, 1);
  EXPECT_EQ(open.polylines, 1);
}

TEST_F(PdfImportTest, AsBlockPutsEverythingInOneNewBlock)
{
  OdPdfImportOptions o;
  o.importAsBlock = true;
  OdPdfImportReport r;
  ASSERT_TRUE(odPdfImportData(m_pDb, samplePdf(), o, r));
  ASSERT_FALSE(r.blockId.isNull());
  // Model space must hold the block reference and nothing else; the polyline is then looked for in
  // the block that the report names.
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(entities<OdDbBlockReference>().size(), 1u);
  EXPECT_EQ(entities<OdDbPolyline>(r.blockId).size(), 1u);
}

TEST_F(PdfImportTest, BadFilesPasswordsAndPagesImportNothing)
{
  const QByteArray locked = encryptedPdf("secret");
  QByteArray damaged = samplePdf();
  // Cutting the file to a third loses its end, where the cross-reference table stands. The replace
  // in the table below also spoils the "obj" marks, so the objects cannot be found by scanning
  // either.
  damaged.truncate(damaged.size() / 3);
  struct Case
  {
    const char* name;
    QByteArray data;
    QByteArray password;
    int page;
    const char* reason;
  };
  const Case cases[] = {
    {"not a PDF", "hello, world", "", 1, "not a PDF"},
    {"damaged", damaged.replace("obj", "xxx"), "", 1, "not a PDF"},
    {"no password", locked, "", 1, "needs a password"},
    {"wrong password", locked, "guess", 1, "password"},
    {"page past the end", samplePdf(), "", 2, "no page 2"},
    {"page zero", samplePdf(), "", 0, "no page 0"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdPdfImportOptions o;
    o.password = c.password;
    o.page = c.page;
    OdPdfImportReport r;
    EXPECT_FALSE(odPdfImportData(m_pDb, c.data, o, r));
    EXPECT_TRUE(r.error.contains(QLatin1String(c.reason))) << r.error.toStdString();
    // The cases share the database, so an entity left behind by a refused file would fail this
    // check for the later cases as well.
    EXPECT_EQ(count(), 0);
  }
  OdPdfImportOptions o;
  o.password = "secret";
  OdPdfImportReport r;
  ASSERT_TRUE(odPdfImportData(m_pDb, locked, o, r)) << r.error.toStdString();
  EXPECT_EQ(r.polylines, 1);
}

// "pdfin" reads its answers as "pdfinsert" writes them.
TEST_F(PdfImportTest, PdfinCommandReadsItsAnswersInOrder)
{
  // The input system starts before the secret is handed over, and it is shut down only after the
  // block below has released the context and the input source.
  odedInitialize();
  const QString path = write(encryptedPdf("pw x"), "locked.pdf");
  odedHandOverSecret(OD_T("PdfImportPassword"), OD_T("pw x"));
  std::vector<OdString> script = {OD_T("File"), OdString::fromQString(path), OD_T(""), OD_T("*"), OD_T("1"),
                                  OD_T("0"), OD_T("1.0000"), OD_T("Yes"), OD_T("ObjectLayers")};
  // Flag 6 is ImportAsBlock. It is answered No so that the polyline lands in model space, where
  // the check below looks for it; with Yes the space would hold a block reference instead.
  for (int i = 0; i < 20; ++i)
    script.push_back(i == 6 ? OD_T("No") : OD_T("Yes"));
  for (const OdChar* w : {OD_T("ImportAsObjectsHyperlink"), OD_T("No"), OD_T("No"), OD_T("Yes"), OD_T("Yes"),
                          OD_T("100,200,0")})
    script.push_back(w);
  {
    OdEdScriptedInputSourcePtr source = OdEdScriptedInputSource::createObject({});
    for (const OdString& w : script)
      source->appendScript(w);
    ExDbCommandContextPtr ctx = ExDbCommandContext::createObject(source.get(), m_pDb.get());
    OdStaticRxObject<OdPdfImportCommand> pdfin;
    pdfin.execute(ctx.get());
    // The script holds 9 + 20 + 6 = 35 answers, one for each prompt. Running out would mean that
    // the command asks more than the script supplies.
    EXPECT_FALSE(source->ranOut());
    ASSERT_EQ(entities<OdDbPolyline>().size(), 1u);
    OdGePoint3d a;
    entities<OdDbPolyline>()[0]->getPointAt(0, a);
    // The encrypted page draws from (10, 90) with y up, which is 90 points left of and 40 above
    // the centre. With the centre at (100, 200) that is about (68.25, 214.11).
    EXPECT_TRUE(a.isEqualTo(OdGePoint3d(100 - 90 * kMm, 200 + 40 * kMm, 0), OdGeTol(1e-6)));
  }
  // The handed-over password served once.
  OdString left;
  EXPECT_FALSE(odedTakeSecret(OD_T("PdfImportPassword"), left));
  odedUninitialize();
}
} // namespace
