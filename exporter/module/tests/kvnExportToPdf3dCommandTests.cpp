// "exportpdf3d" run from a console script: the file name typed after it and
// its folder kept, the page of fixed size and document information with the model as one 3D
// annotation whose PRC stream our reader reads back with one occurrence per
// drawing object, the 2D page alone without the single-view class or
// without 3D content, an export error that keeps the file there, and the
// drawing unchanged. Every PDF is checked by qpdf and pdfinfo.
#include "kvnExportToPDF3D.h"
#include "kvnExportToPDFDialog.h"
#include "kvnPrcTriangles.h"

#include "IkvnAppSettings.h"
#include "kvnConsoleDrawingTest.h"
#include "kvnRecordingFiler.h"
#include "OdPrcTestSupport.h"
#include "kvnTestSupport.h"

#include "OdDb3dSolid.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbLayout.h"
#include "OdDbLine.h"
#include "OdDbMaterial.h"
#include "OdPdfExport.h"
#include "OdPrcExport.h"
#include "OdRxClass.h"
#include "OdRxDictionary.h"
#include "OdRxDynamicLinker.h"
#include "OdRxObjectImpl.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// An exporter that always fails, for the error path.
class FailingExporter : public OdPdfExport
{
public:
  OdUInt32 exportPdf(PdfExportParameters&) override { return kWriterFailure; }
  OdString exportPdfErrorCode(OdUInt32 code) const override { return odPdfExportErrorText(code); }
  OdStringArray ignoredOptions() const override { return OdStringArray(); }
};
class FailingModule : public OdPdfExportModule
{
public:
  void initApp() override {}
  void uninitApp() override {}
  OdPdfExportPtr create() override { return OdRxObjectImpl<FailingExporter, OdPdfExport>::createObject(); }
};
OdRxModule* createFailingModule(const OdString& name)
{
  return OdRxStaticModule<FailingModule>::createModule(name);
}

class ExportPdf3dCommandTest : public kvnConsoleDrawingTest
{
protected:
  void SetUp() override
  {
    startConsole(OD_T("kvnExportPdf3dCommandTests"));
    if (HasFatalFailure())
      return;
    // As the program starts: the platform's modules by name, the empty
    // stand-ins among them, before the exporter.
    for (const OdChar* name : {OD_T("TD_PdfExport"), OD_T("OdPrcModule"), OD_T("OdDwg2PrcExport")})
    {
      odrxRegisterBuiltInModule(name);
      ASSERT_FALSE(odrxDynamicLinker()->loadModule(name, false).isNull());
    }
    ASSERT_FALSE(loadModule(OD_T("kvnExporter")).isNull());
    openNewDrawing();
    if (HasFatalFailure())
      return;

    m_boxes.push_back(addBox(OdGeVector3d(0, 0, 0), 1));
    m_boxes.push_back(addBox(OdGeVector3d(4, 0, 0), 3));
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(m_pDb);
    line->setEndPoint(OdGePoint3d(10, 5, 0));
    m_line = appendToModel(line);

    m_target = m_dir.filePath(QStringLiteral("site.pdf"));
    m_answer = m_target;
    settings().remove(kvn::pdf::pdf3dLastFolderKey());
  }
  void TearDown() override
  {
    settings().remove(kvn::pdf::pdf3dLastFolderKey());
    forgetDrawing();
    unloadModules();
    stopPlatform();
  }

  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }

  OdDbObjectId appendToModel(OdDbEntity* pEntity)
  {
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(pEntity);
  }
  OdDbObjectId addBox(const OdGeVector3d& at, OdInt16 color)
  {
    OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
    solid->setDatabaseDefaults(m_pDb);
    EXPECT_EQ(solid->createBox(2, 2, 2), eOk);
    solid->transformBy(OdGeMatrix3d::translation(at));
    solid->setColorIndex(color);
    return appendToModel(solid);
  }

  // The command in a script, the answer (when there is one) typed at its file prompt.
  QStringList runExport()
  {
    const int before = m_console->history().size();
    QStringList script{QStringLiteral("exportpdf3d")};
    if (!m_answer.isEmpty())
      script.append(m_answer);
    m_console->runScript(script);
    return m_console->history().mid(before);
  }

  // What the export must leave as it was: every entity's and the layout's fields.
  QStringList state()
  {
    QStringList out;
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
    std::vector<OdDbObjectId> ids{space->getLayoutId()};
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      ids.push_back(it->objectId());
    for (const OdDbObjectId& id : ids)
      for (const kvnFiledField& f : kvnRecordFields(id.safeOpenObject(), m_pDb))
        out.append(kvnFieldText(f));
    return out;
  }

  static QString tool(const char* name) { return kvn::testing::toolPath(name); }
  static QString output(const QString& program, const QStringList& arguments, int* pCode = nullptr)
  {
    return QString::fromUtf8(kvn::testing::runTool(program, arguments, pCode));
  }

  // qpdf's check and pdfinfo's page and information; the 3D streams of the file.
  std::vector<std::string> checkPdf(const QString& path)
  {
    EXPECT_FALSE(tool("qpdf").isEmpty()) << "qpdf is not installed (scripts/install-deps)";
    EXPECT_FALSE(tool("pdfinfo").isEmpty()) << "poppler-utils is not installed (scripts/install-deps)";
    int code = -1;
    output(tool("qpdf"), {QStringLiteral("--check"), path}, &code);
    EXPECT_EQ(code, 0);
    const QString info = output(tool("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QStringLiteral("Page size:       595.276 x 841.89 pts")) ||
                info.contains(QStringLiteral("Page size:       595 x 842 pts")))
      << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           1")));
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           Batch PDF File")));
    EXPECT_TRUE(info.contains(QStringLiteral("Author:          Brovane")));
    EXPECT_TRUE(info.contains(QStringLiteral("Creator:         KVN")));
    const QByteArray bytes = kvn::testing::readFile(path);
    const std::vector<std::string> streams = odPrcTestStreams(bytes.toStdString());
    QPDF pdf;
    pdf.processMemoryFile("check.pdf", bytes.constData(), size_t(bytes.size()));
    if (!streams.empty())
      m_version = pdf.getPDFVersion();
    return streams;
  }

  std::vector<OdDbObjectId> m_boxes;
  OdDbObjectId m_line;
  QTemporaryDir m_dir;
  QString m_target, m_answer;
  std::string m_version;
};

} // namespace

TEST_F(ExportPdf3dCommandTest, AFilePromptLeftUnansweredWritesNothingAndKeepsTheFolder)
{
  settings().setValue(kvn::pdf::pdf3dLastFolderKey(), QStringLiteral("/kept"));
  m_answer.clear();
  const QStringList lines = runExport();
  EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("Enter the name of the PDF file to write")))
    << lines.join('\n').toStdString();
  EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(settings().value(kvn::pdf::pdf3dLastFolderKey()).toString(), QStringLiteral("/kept"));
}

TEST_F(ExportPdf3dCommandTest, TheModelIsWrittenAsOne3dViewOverThePage)
{
  const QStringList before = state();
  kvn::testing::writeFile(m_target, "an older site");
  // Typed without its extension: the prompt gives it.
  m_answer = m_dir.filePath(QStringLiteral("site"));
  const QStringList lines = runExport();
  EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("error"))) << lines.join('\n').toStdString();
  EXPECT_EQ(settings().value(kvn::pdf::pdf3dLastFolderKey()).toString(), QFileInfo(m_target).absolutePath());
  EXPECT_EQ(state(), before) << "the drawing unchanged";
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("site.pdf")});

  const std::vector<std::string> streams = checkPdf(m_target);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(m_version, "1.7");
  OdString error;
  OdPrcFilePtr pFile = OdPrcFile::readFile(streams[0].data(), streams[0].size(), error);
  ASSERT_FALSE(pFile.isNull()) << error.toQString().toStdString();
  ASSERT_EQ(pFile->modelFileData().startRootOccurrences().size(), 1u);
  const OdPrcProductOccurrence* pRoot =
    dynamic_cast<OdPrcProductOccurrence*>(pFile->modelFileData().startRootOccurrences()[0].openObject());
  ASSERT_NE(pRoot, nullptr);
  const OdPrcObjectIdArray& sons = pRoot->referencesOfProductOccurrence().getSonProductOccurrences();
  ASSERT_EQ(sons.size(), m_boxes.size()) << "one per drawing object with triangles; the line has none";
  for (size_t i = 0; i < m_boxes.size(); ++i)
  {
    const OdDbObjectPtr pBox = m_boxes[i].safeOpenObject();
    const OdPrcProductOccurrence* pSon = dynamic_cast<OdPrcProductOccurrence*>(sons[unsigned(i)].openObject());
    ASSERT_NE(pSon, nullptr);
    EXPECT_EQ(pSon->name().name(), pBox->isA()->name() + OD_T(" ") + pBox->handle().ascii());
  }
}

TEST_F(ExportPdf3dCommandTest, WithoutTheSingleViewClassOrWithout3dContentThePageIsWrittenAlone)
{
  // The class gone from the modules already loaded: the export runs without a context.
  odPrcRegisterModules();
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("OdDwg2PrcExport"), false);
  ASSERT_NE(OdPrcContextForPdfExport_AllInSingleView::desc(), nullptr);
  OdPrcContextForPdfExport_AllInSingleView::rxUninit();
  EXPECT_TRUE(kvn::pdf::createSingleViewPrcContext().isNull());
  QStringList lines = runExport();
  OdPrcContextForPdfExport_AllInSingleView::rxInit();
  EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("3D content (no PRC context)"))) << lines.join('\n').toStdString();
  EXPECT_TRUE(checkPdf(m_target).empty());

  // A drawing of lines only.
  for (const OdDbObjectId& id : m_boxes)
    OdDbEntityPtr(id.safeOpenObject(OdDb::kForWrite))->erase();
  QFile::remove(m_target);
  lines = runExport();
  EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("3D content (the model yields no triangles)")))
    << lines.join('\n').toStdString();
  EXPECT_TRUE(checkPdf(m_target).empty());
}

TEST_F(ExportPdf3dCommandTest, AnExportErrorIsSaidAndTheFileThereStays)
{
  // A PDF module that fails stands loaded under the name.
  odrxDynamicLinker()->unloadModule(OD_T("TD_PdfExport"));
  odPdfRegisterExportModule();
  odrxRegisterBuiltInModule(OD_T("TD_PdfExport"), &createFailingModule);
  OdRxModulePtr pFailing = odrxDynamicLinker()->loadModule(OD_T("TD_PdfExport"), false);
  ASSERT_FALSE(OdPdfExportModule::cast(pFailing).isNull());
  kvn::testing::writeFile(m_target, "an older site");
  ::testing::internal::CaptureStdout();
  const QStringList lines = runExport();
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("\nexportPdf error returned : 0x4. \n"), std::string::npos) << printed;
  EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("exportPdf error returned : 0x4."))) << lines.join('\n').toStdString();
  EXPECT_EQ(kvn::testing::readFile(m_target), QByteArray("an older site"));
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("site.pdf")});
  pFailing = nullptr;
  odrxDynamicLinker()->unloadModule(OD_T("TD_PdfExport"));
  odPdfRegisterExportModule();
}

TEST_F(ExportPdf3dCommandTest, AnEntryOfAnotherKindUnderTheClassNameIsAnError)
{
  odPrcRegisterModules();
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("OdDwg2PrcExport"), false);
  OdPrcContextForPdfExport_AllInSingleView::rxUninit();
  odrxClassDictionary()->putAt(OD_T("OdPrcContextForPdfExport_AllInSingleView"), OdPrcExportContext::createObject());
  EXPECT_THROW(kvn::pdf::createSingleViewPrcContext(), OdError);
  odrxClassDictionary()->remove(OD_T("OdPrcContextForPdfExport_AllInSingleView"));
  OdPrcContextForPdfExport_AllInSingleView::rxInit();
  EXPECT_FALSE(kvn::pdf::createSingleViewPrcContext().isNull());
}

// A box whose material's diffuse map is a picture file: the 3D view lays
// the picture over its faces, a PNG and a JPEG file's bytes as they are, a
// BMP and a TIFF file as PNG pictures of their size; a file that does not
// read leaves the box in its colour.
TEST_F(ExportPdf3dCommandTest, EachPictureFormatOfAMaterialIsLaidOverItsFaces)
{
  QImage picture(5, 3, QImage::Format_RGB32);
  picture.fill(QColor(100, 130, 70));
  const struct
  {
    const char* file;
    const char* format;  // null: bytes that are no picture
    bool asTheyAre;
    OdPrcPicture::Format stored;
  } cases[] = {{"moss.png", "PNG", true, OdPrcPicture::kPng},
               {"stone.jpg", "JPG", true, OdPrcPicture::kJpeg},
               {"tiles.bmp", "BMP", false, OdPrcPicture::kPng},
               {"bark.tif", "TIFF", false, OdPrcPicture::kPng},
               {"torn.bmp", nullptr, false, OdPrcPicture::kPng}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.file);
    const QString path = m_dir.filePath(QString::fromLatin1(c.file));
    if (c.format)
      ASSERT_TRUE(picture.save(path, c.format));
    else
      kvn::testing::writeFile(path, "BM no picture");
    const QByteArray bytes = kvn::testing::readFile(path);
    {
      OdDbMaterialPtr material = OdDbMaterial::createObject();
      const OdString name = OdString::fromQString(QFileInfo(path).completeBaseName());
      material->setName(name);
      OdDbMaterialMap diffuse;
      diffuse.setSourceFileName(OdString::fromQString(path));
      material->setDiffuse(OdDbMaterialColor(), diffuse);
      OdDbDictionaryPtr materials = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
      OdDbEntityPtr(m_boxes[0].safeOpenObject(OdDb::kForWrite))->setMaterial(materials->setAt(name, material));
    }
    QFile::remove(m_target);
    const QStringList lines = runExport();
    const std::vector<std::string> streams = checkPdf(m_target);
    ASSERT_EQ(streams.size(), 1u) << lines.join('\n').toStdString();
    OdString error;
    OdPrcFilePtr pFile = OdPrcFile::readFile(streams[0].data(), streams[0].size(), error);
    ASSERT_FALSE(pFile.isNull()) << error.toQString().toStdString();
    const OdPrcFileStructure& structure = *pFile->fileStructures()[0];
    const OdPrcFileStructureGlobals& g = structure.fileStructureGlobals();
    const OdPrc3dTess& tess = static_cast<const OdPrc3dTess&>(*structure.fileStructureTessellation().tessellations()[0]);
    ASSERT_EQ(tess.faceTessellation().size(), 1u);
    if (!c.format)
    {
      EXPECT_TRUE(g.pictures().isEmpty());
      EXPECT_EQ(tess.faceTessellation()[0].usedEntitiesFlag(), 2u) << "the box's colour";
      continue;
    }
    ASSERT_EQ(g.pictures().size(), 1u);
    EXPECT_EQ(g.pictures()[0].format, c.stored);
    EXPECT_EQ(g.pictures()[0].width, 5u);
    EXPECT_EQ(g.pictures()[0].height, 3u);
    const std::vector<OdUInt8>& stored = structure.uncompressedFiles()[g.pictures()[0].uncompressedFile];
    const QByteArray storedBytes(reinterpret_cast<const char*>(stored.data()), int(stored.size()));
    if (c.asTheyAre)
      EXPECT_EQ(storedBytes, bytes);
    else
      EXPECT_EQ(QImage::fromData(storedBytes, "PNG").size(), QSize(5, 3));
    EXPECT_EQ(tess.faceTessellation()[0].usedEntitiesFlag(), 0x0200u);
    EXPECT_EQ(tess.textureCoordinate().size(), 2u * 3u * 12u) << "a pair for each corner of the box's triangles";
  }
}
