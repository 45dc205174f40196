// The PDF export module: loaded by name, its result codes, and the files it
// writes read back by qpdf and poppler where they are installed (page size,
// document information, text as text or as outlines, encryption and
// permissions, linearisation), plus the options it reports as ignored.
#include "../../gs/tests/OdGsTestFixture.h"
#include "PdfTestParameters.h"

#include "OdDbLine.h"
#include "OdDbText.h"
#include "OdPdfExport.h"
#include "OdRxDynamicLinker.h"

#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <iostream>

namespace {

// Gives each test a freshly loaded export module, an exporter and a drawing with one line and one
// text. Tests take a valid record from parameters(), change what they are about, and export either
// straight to a memory stream or through exportTo() to a file that the outside tools can open.
class PdfExportTest : public GsDbTest
{
protected:
  void SetUp() override
  {
    GsDbTest::SetUp();
    odPdfRegisterExportModule();
    m_pModule = OdPdfExportModule::cast(odrxDynamicLinker()->loadApp(OD_T("TD_PdfExport"), false));
    // A fatal assertion, because the next line calls through the pointer.
    ASSERT_FALSE(m_pModule.isNull());
    m_pExporter = m_pModule->create();
    ASSERT_FALSE(m_pExporter.isNull());

    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(0, 0, 0));
    line->setEndPoint(OdGePoint3d(100, 50, 0));
    append(line);
    OdDbTextPtr text = OdDbText::createObject();
    // The word the tests later search for in pdftotext's output, to tell text kept as text from
    // text drawn as outlines.
    text->setTextString(OD_T("Rosebed"));
    text->setPosition(OdGePoint3d(10, 30, 0));
    text->setHeight(5.0);
    append(text);
  }
  void TearDown() override
  {
    // The exporter and then its module are let go before the unload, so that the fixture holds no
    // reference to either when the linker drops the module.
    m_pExporter = nullptr;
    m_pModule = nullptr;
    odrxDynamicLinker()->unloadModule(OD_T("TD_PdfExport"));
    GsDbTest::TearDown();
  }

  PdfExportParameters parameters()
  {
    PdfExportParameters params = modelLayoutParameters(m_pDb, 297.0, 210.0, 10.0, 10.0, 10.0, 10.0);
    params.geomDpi = 300;
    // A new stream for each call, since copies of a record share their stream and one export's
    // bytes must not mix with another's.
    params.outputStream = OdMemoryStream::createNew();
    return params;
  }

  // Exports into a file of the temporary folder; its path, empty on failure.
  QString exportTo(PdfExportParameters& params, const char* name, OdUInt32* pCode = nullptr)
  {
    // Replaces the stream of the caller's record, so one record can be exported several times and
    // each file holds only its own bytes. The typed pointer is kept for reading the data back.
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    params.outputStream = stream;
    const OdUInt32 code = m_pExporter->exportPdf(params);
    // Stored before the early return, so the caller learns the code of a refused export as well.
    if (pCode)
      *pCode = code;
    if (code != 0)
      return QString();
    const QString path = m_dir.filePath(QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
      return QString();
    // The file is flushed and closed when it goes out of scope on return, before the caller starts
    // a tool on the path.
    file.write(reinterpret_cast<const char*>(stream->data()), qint64(stream->length()));
    return path;
  }

  static QString tool(const char* name) { return kvn::testing::toolPath(name); }
  // The tool's standard output as text; its exit code through pCode.
  static QString run(const QString& program, const QStringList& arguments, int* pCode = nullptr)
  {
    return QString::fromUtf8(kvn::testing::runTool(program, arguments, pCode));
  }
  // The outside readers are installed with the build's dependencies: without them the test fails.
  static bool haveTools()
  {
    if (!tool("qpdf").isEmpty() && !tool("pdfinfo").isEmpty() && !tool("pdftotext").isEmpty())
      return true;
    // Fails the test without ending it, so the callers return on false.
    ADD_FAILURE() << "qpdf or poppler-utils missing (scripts/install-deps installs them)";
    return false;
  }

  OdPdfExportModulePtr m_pModule;
  OdPdfExportPtr m_pExporter;
  // Belongs to one test's fixture object and is removed with it, together with the exported files.
  QTemporaryDir m_dir;
};

} // namespace

TEST_F(PdfExportTest, RefusalsWriteNothingAndEachCodeHasItsText)
{
  struct Case
  {
    const char* name;
    std::function<void(PdfExportParameters&)> spoil;
    OdUInt32 code;
  };
  // Each case starts from a valid record and spoils one thing, so the code can only come from
  // that. The unknown layout is added to the list rather than replacing it: one bad name refuses
  // the whole export.
  const Case cases[] = {
    {"no layout", [](PdfExportParameters& p) { p.layouts.clear(); }, OdPdfExport::kNoLayout},
    {"unknown layout", [](PdfExportParameters& p) { p.layouts.push_back(OD_T("Nowhere")); },
     OdPdfExport::kUnknownLayout},
    {"no stream", [](PdfExportParameters& p) { p.outputStream = nullptr; }, OdPdfExport::kNoOutputStream},
    {"no drawing", [](PdfExportParameters& p) { p.database = nullptr; }, OdPdfExport::kWriterFailure},
    {"no page", [](PdfExportParameters& p) { p.pageParameters.clear(); }, OdPdfExport::kWriterFailure},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    PdfExportParameters params = parameters();
    // Held here as well as in the record, so that its length can still be read after the "no
    // stream" case has cleared the record's pointer.
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    params.outputStream = stream;
    c.spoil(params);
    EXPECT_EQ(m_pExporter->exportPdf(params), c.code);
    EXPECT_EQ(stream->length(), 0u);
  }
  QStringList texts;
  // Codes 0 to 5 are the results and 6 is one the service does not know, which makes seven texts;
  // a text used twice would shrink the list.
  for (OdUInt32 code = 0; code <= 6; ++code)
    texts.append(m_pExporter->exportPdfErrorCode(code).toQString());
  texts.removeDuplicates();
  EXPECT_EQ(texts.size(), 7) << "one text per code, and one for codes it does not know";
}

// The program loads the platform's modules by name at start, the empty
// stand-in among them, before the exporter registers the service.
TEST_F(PdfExportTest, AStandInLoadedBeforeTheServiceGivesWayToIt)
{
  m_pExporter = nullptr;
  m_pModule = nullptr;
  ASSERT_TRUE(odrxDynamicLinker()->unloadApp(OD_T("TD_PdfExport")));
  odrxRegisterBuiltInModule(OD_T("TD_PdfExport"));
  ASSERT_FALSE(odrxDynamicLinker()->loadModule(OD_T("TD_PdfExport"), false).isNull());
  ASSERT_TRUE(OdPdfExportModule::cast(odrxDynamicLinker()->getModule(OD_T("TD_PdfExport"))).isNull());

  odPdfRegisterExportModule();
  m_pModule = OdPdfExportModule::cast(odrxDynamicLinker()->loadApp(OD_T("TD_PdfExport"), false));
  ASSERT_FALSE(m_pModule.isNull());
  m_pExporter = m_pModule->create();
  PdfExportParameters params = parameters();
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  params.outputStream = stream;
  EXPECT_EQ(m_pExporter->exportPdf(params), 0u);
  EXPECT_GT(stream->length(), 0u);
}

TEST_F(PdfExportTest, TheFileHasThePageTheInformationAndTheTextAsked)
{
  if (!haveTools())
    return;
  PdfExportParameters params = parameters();
  params.title = OD_T("Garden plan");
  params.author = OD_T("Ana Müller");
  params.producer = OD_T("Site planner 2026");
  // The defaults draw texts as geometry.
  params.exportFlags &= ~OdUInt32(PdfExportParameters::kTTFTextAsGeometry | PdfExportParameters::kSHXTextAsGeometry);
  const QString path = exportTo(params, "plan.pdf");
  ASSERT_FALSE(path.isEmpty());
  // Starts at -1 so that a run that sets no exit code cannot pass for success.
  int code = -1;
  run(tool("qpdf"), {QStringLiteral("--check"), path}, &code);
  EXPECT_EQ(code, 0) << "qpdf --check";
  const QString info = run(tool("pdfinfo"), {path});
  EXPECT_TRUE(info.contains(QStringLiteral("Title:           Garden plan"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("Author:          Ana Müller"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("Producer:        Site planner 2026"))) << info.toStdString();
  EXPECT_FALSE(info.contains(QStringLiteral("Qt "))) << "Qt's own producer is replaced";
  // 297 x 210 mm is 841.89 x 595.28 points, which pdfinfo rounds.
  EXPECT_TRUE(info.contains(QStringLiteral("Page size:       842 x 595 pts"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("Encrypted:       no")));
  EXPECT_TRUE(run(tool("pdftotext"), {path, QStringLiteral("-")}).contains(QStringLiteral("Rosebed")));

  // Only this flag is set again and the SHX one stays clear, so the word's absence from the second
  // file is due to the TrueType option.
  params.exportFlags |= PdfExportParameters::kTTFTextAsGeometry;
  const QString outlines = exportTo(params, "outlines.pdf");
  ASSERT_FALSE(outlines.isEmpty());
  EXPECT_FALSE(run(tool("pdftotext"), {outlines, QStringLiteral("-")}).contains(QStringLiteral("Rosebed")));
}

TEST_F(PdfExportTest, PasswordsPermissionsLinearisationAndCompression)
{
  if (!haveTools())
    return;
  PdfExportParameters params = parameters();
  params.userPassword = OD_T("open sesame");
  params.ownerPassword = OD_T("owner");
  // Low resolution printing without kAllowPrintAll, so qpdf must report high resolution as refused
  // while low resolution and extraction stay allowed.
  params.accessPermissionFlags = PdfExportParameters::kAllowPrintLow | PdfExportParameters::kAllowExtract;
  params.exportFlags |= PdfExportParameters::kLinearized;
  const QString path = exportTo(params, "locked.pdf");
  ASSERT_FALSE(path.isEmpty());
  const QString encryption =
    run(tool("qpdf"), {QStringLiteral("--password=open sesame"), QStringLiteral("--show-encryption"), path});
  // Revision 6 is the AES-256 security handler of PDF 2.0.
  EXPECT_TRUE(encryption.contains(QStringLiteral("R = 6"))) << encryption.toStdString();
  EXPECT_TRUE(encryption.contains(QStringLiteral("extract for any purpose: allowed"))) << encryption.toStdString();
  EXPECT_TRUE(encryption.contains(QStringLiteral("print low resolution: allowed")));
  EXPECT_TRUE(encryption.contains(QStringLiteral("print high resolution: not allowed")));
  EXPECT_TRUE(encryption.contains(QStringLiteral("modify other: not allowed")));
  int code = -1;
  run(tool("qpdf"), {QStringLiteral("--password=open sesame"), QStringLiteral("--check-linearization"), path}, &code);
  EXPECT_EQ(code, 0) << "linearised";
  // The variable still holds 0 from the check above, so the test passes only if pdfinfo itself
  // reports an error.
  run(tool("pdfinfo"), {path}, &code);
  EXPECT_NE(code, 0) << "no reading without the password";

  // Without "Flate compression" the page's content stream is plain.
  PdfExportParameters plain = parameters();
  // Taken from a new record without passwords or linearisation, so that compression is the only
  // change from the fixture's settings. The filter name is then searched for in the raw bytes of
  // the file.
  plain.exportFlags &= ~OdUInt32(PdfExportParameters::kFlateCompression);
  const QString uncompressed = exportTo(plain, "plain.pdf");
  ASSERT_FALSE(uncompressed.isEmpty());
  QFile file(uncompressed);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains("/FlateDecode"));
}

TEST_F(PdfExportTest, OptionsTheWriterCannotHonourAreListed)
{
  PdfExportParameters params = parameters();
  // Assigned rather than added, so the defaults drop out, ASCII hex encoding among them. Flate
  // compression is set as an option that is honoured and must stay off the list.
  params.exportFlags = PdfExportParameters::kEmbededTTF | PdfExportParameters::kEnableLayers |
                       PdfExportParameters::kMeasuring | PdfExportParameters::kFlateCompression;
  ASSERT_EQ(m_pExporter->exportPdf(params), 0u);
  QStringList names;
  for (const OdString& name : m_pExporter->ignoredOptions())
    names.append(name.toQString());
  // The comparison includes the order, here that of rising flag values: 1, 32, 16384.
  EXPECT_EQ(names, (QStringList{QStringLiteral("Embedded TTF"), QStringLiteral("Enable layers"),
                                QStringLiteral("Measuring")}));
  // Asked from the flags alone, without an export. The default 2822 is 2 + 4 + 256 + 512 + 2048,
  // five options of which one is listed.
  EXPECT_TRUE(odPdfIgnoredOptions(PdfExportParameters::kDefaultFlags).size() == 1)
    << "of the defaults only ASCII hex encoding";
}
