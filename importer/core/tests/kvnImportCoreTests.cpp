// The dispatcher and the import routine with fake readers behind the
// services, the project's folders from a fake project manager, and the
// import command typed into the console with its dialogs answered.
#include "ImportOptionsDialog.h"
#include "MultiImporter.h"
#include "kvnImportModelFile.h"
#include "kvnImportSteps.h"
#include "kvnImporterReaders.h"
#include "kvnImporterModuleTest.h"
#include "kvnImporterTestSupport.h"

#include "IkvnConsole.h"
#include "kvnConsoleService.h"
#include "kvnFakeProjectManager.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdGeExtents3d.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace
{
// Matches the full text of the button exactly. A miss is recorded as a test failure and gives
// null, so a caller must check the result before it clicks.
QPushButton* button(QWidget* dialog, const char* text)
{
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == QLatin1String(text))
      return b;
  ADD_FAILURE() << "no button " << text;
  return nullptr;
}

// The options dialog answered with a click, after an optional edit.
void answerOptions(const char* click, std::function<void(ImportOptionsDialog*)> edit = nullptr)
{
  // The answer has to be set up before the call that opens the dialog. Both values are captured by
  // copy because the lambda runs after this function has returned; the edit comes before the
  // click, so the dialog closes with the edited options.
  answerNextModal<ImportOptionsDialog>([click, edit](ImportOptionsDialog* dialog) {
    if (edit)
      edit(dialog);
    if (QPushButton* b = button(dialog, click))
      b->click();
  });
}

// Gives each test its own temporary folder, a project below it with "Objects" and "Templates",
// fake readers, and a log of the follow-up commands that ran. The console and the host services
// come from the base class. Tests call the dispatcher through its service or the whole routine
// through runImport, then look at files, console text and the fakes' call list.
class ImportCoreTest : public kvnImporterModuleTest
{
protected:
  void SetUp() override
  {
    // The fakes keep their answer and call list outside the fixture, so a Throw set by one test
    // would otherwise still hold in the next.
    kvnFakeReaders::reset();
    kvnImporterReaders().assimp = [] { return new kvnFakeAssimp; };
    kvnImporterReaders().skp = [] { return new kvnFakeSkp; };
    kvnImporterReaders().legacy = [] { return new kvnFakeLegacy; };
    kvnImporterReaders().ptf = [] { return new kvnFakePtf; };
    kvnImporterReaders().revit = [] { return new kvnFakeRevit; };
    // A fatal failure inside a helper only leaves that helper; the wrapper makes SetUp stop as
    // well instead of going on with a module that did not start.
    ASSERT_NO_FATAL_FAILURE(startImporter(OD_T("kvnImportCoreTests")));
    app()->identifyEveryDrawing = true;
    // The picture has to exist as a file, since the copy of a drawing is refused when the missing
    // texture cannot be found.
    QImage missing(4, 4, QImage::Format_RGB32);
    missing.fill(Qt::red);
    app()->missingTexture = m_dir.filePath(QStringLiteral("missing.png"));
    missing.save(app()->missingTexture);
    // A quote in the project's path: every command string must keep it inside its word.
    m_root = m_dir.filePath(QStringLiteral("my \"garden\" project"));
    // The dispatcher does not import into a folder that is not there, so the usual destination
    // folder is made up front.
    QDir().mkpath(m_root + QStringLiteral("/Objects"));
    m_projects.reset(new kvnFakeProjectManager(m_root));
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
    writeDrawing(m_root + QStringLiteral("/Templates/import.dwt"));
    for (const char* name : {"placemodel", "importtoblock", "open"})
      addCommand(QLatin1String(name), [this, name](OdEdCommandContext* ctx) {
        QString words = QLatin1String(name);
        for (int i = 0; i < (QLatin1String(name) == QLatin1String("open") ? 1 : QLatin1String(name) == QLatin1String("importtoblock") ? 3 : 2); ++i)
          words += QLatin1Char('|') + ctx->userIO()->getString(OD_T("word")).toQString();
        m_followUps.append(words);
      });
    // Made in memory and not written, so it has no file name; the test of imports into the current
    // drawing relies on that in its first half.
    m_current = odDbCreateDatabase(&m_services, OdDb::kMetric);
  }
  // Takes SetUp apart in a fixed order: the drawing is released while the platform still runs, the
  // project service is unregistered while its object is alive, and the reader makers are reset
  // once the platform has stopped.
  void TearDown() override
  {
    // A test that failed before its dialog opened may leave an answer waiting, which must not
    // reach a dialog of the next test.
    dropPendingAnswers();
    m_current.release();
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
    app()->hostServices = nullptr;
    app()->identifyEveryDrawing = false;
    app()->drawingIdentities.clear();
    app()->missingTexture.clear();
    app()->setMessageBoxAnswer(nullptr);
    m_console = nullptr;
    stopPlatform();
    kvnImporterReaders() = kvnImporterReaderMakers();
  }

  // Writes a metric drawing and makes its folder if needed. With a line, the model space holds the
  // same line the fake readers draw, from (1,2,3) to (3,6,9), so that a copy can be told by its
  // extents.
  QString writeDrawing(const QString& path, bool withLine = false)
  {
    QDir().mkpath(QFileInfo(path).absolutePath());
    OdDbDatabasePtr pDb = odDbCreateDatabase(&m_services, OdDb::kMetric);
    if (withLine)
    {
      OdDbObjectId id;
      kvnFakeReaders::draw("fixture", QString(), pDb.get(), id);
      // Tests compare the call list exactly, so drawing the fixture must leave no entry. This also
      // drops whatever was recorded before.
      kvnFakeReaders::calls().clear();
    }
    pDb->writeFile(OdString::fromQString(path));
    return path;
  }
  // The suffix of the name decides which importer is chosen. The content matters mainly for the
  // digest, because fake readers stand behind most types.
  QString writeFile(const QString& name, const QByteArray& content = "o cube\nv 0 0 0\n")
  {
    return kvn::testing::writeFile(m_dir.filePath(name), content);
  }
  // The template is given without its suffix, so the dispatcher has to add ".dwt" to reach the
  // file written in SetUp. The follow-up and move settings keep the defaults of the record.
  LoadingOptions record(ImporterHelperType type, const QString& source, const QString& destination)
  {
    LoadingOptions o;
    o.importerHelperType = type;
    o.sourceFilename = source;
    o.destinationFilename = destination;
    o.importTemplateFile = m_root + QStringLiteral("/Templates/import");
    o.targetUnits = OdDb::kUnitsMeters;
    return o;
  }
  // Joins the extents of all model space entities. An entity that cannot give its extents is
  // passed over, and an empty model space gives a box no point was ever added to.
  static OdGeExtents3d extentsOfModel(OdDbDatabase* pDb)
  {
    OdGeExtents3d box;
    OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    {
      OdGeExtents3d one;
      if (OdDbEntity::cast(it->objectId().openObject())->getGeomExtents(one) == eOk)
        box.addExt(one);
    }
    return box;
  }
  // The routine may exchange m_current for the drawing it built, so a test that looks at m_current
  // afterwards sees the result and not the drawing it passed in.
  int runImport(const QString& path, bool reimport = false, const QString& optionsFile = QString(),
                bool skipDialog = false)
  {
    return importModelFile(m_current, m_console->messageSink(), OdString::fromQString(path), skipDialog, reimport,
                           optionsFile, nullptr);
  }
  // Holds everything since the last clearHistory. Loops that look for a message clear it in each
  // round, or the text of an earlier round would satisfy the check.
  QString printed() const { return m_console->history().join(QLatin1Char('\n')); }
  QString objects(const QString& name) const { return m_root + QStringLiteral("/Objects/") + name; }

  QTemporaryDir m_dir;
  QString m_root;
  // The application gets only the raw pointer, so the object has to outlive its registration.
  std::unique_ptr<kvnFakeProjectManager> m_projects;
  OdDbDatabasePtr m_current;
  // One entry for each follow-up command that ran, as its name and words joined by "|", for
  // example "open|<path>".
  QStringList m_followUps;
};

// ---- Shared steps ------------------------------------------------------------------------

TEST(ImportSteps, PivotPointsOfABoxAndTheTemplateRule)
{
  // The sides differ in place and length on each axis, so a swapped axis or a wrong corner cannot
  // pass. Index 0 is the centre: ((0+2)/2, (10+20)/2, (100+200)/2) = (1, 15, 150).
  const OdGeExtents3d box(OdGePoint3d(0, 10, 100), OdGePoint3d(2, 20, 200));
  const struct { int index; OdGePoint3d point; } pivots[] = {
    {0, {1, 15, 150}},  {1, {1, 15, 200}},  {2, {1, 15, 100}},  {3, {0, 15, 150}},  {4, {2, 15, 150}},
    {5, {1, 10, 150}},  {6, {1, 20, 150}},  {7, {0, 10, 200}},  {8, {2, 10, 200}},  {9, {0, 10, 100}},
    {10, {2, 10, 100}}, {11, {0, 20, 200}}, {12, {2, 20, 200}}, {13, {0, 20, 100}}, {14, {2, 20, 100}},
    {15, {0, 0, 0}},    {-1, {0, 0, 0}}};
  // Indexes 1 to 6 are the centres of the faces, top and bottom first, and 7 to 14 the corners.
  // Index 7 takes low x, low y and high z: (0, 10, 200). The values 15 and -1 lie just outside the
  // range and give the origin.
  for (const auto& p : pivots)
    EXPECT_TRUE(pivotPoint(box, p.index).isEqualTo(p.point)) << p.index;

  EXPECT_EQ(importTemplateName("import"), QString("import.dwt"));
  EXPECT_EQ(importTemplateName("import.DWT"), QString("import.DWT"));
  EXPECT_EQ(importTemplateName("site.dWt"), QString("site.dWt"));
  // Another suffix is not replaced: the rule only asks whether the name ends in ".dwt", so
  // "site.dwg" gets a second suffix.
  EXPECT_EQ(importTemplateName("site.dwg"), QString("site.dwg.dwt"));
}

TEST(ImportSteps, DigestAndPathWithoutSuffix)
{
  QTemporaryDir dir;
  // The size, 5242880 + 17 = 5242897 bytes, is no multiple of a usual buffer size, so a digest
  // read in pieces has to handle a short last piece.
  QByteArray content(5 * 1024 * 1024 + 17, '\0');
  for (int i = 0; i < content.size(); ++i)
    content[i] = char(i * 7 + i / 4096);
  // The byte pattern repeats every 256 bytes, but the i / 4096 term shifts it by one from page to
  // page, so neighbouring 4096-byte pages differ. The name has two dots for the suffix check
  // below.
  const QString path = kvn::testing::writeFile(dir.filePath("model.v2.obj"), content);
  EXPECT_EQ(md5OfFile(path), QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex()));
  // A file that is not there still gets a digest instead of an empty string, so a digest alone
  // does not tell that the file exists.
  EXPECT_EQ(md5OfFile(dir.filePath("missing.obj")), QString("d41d8cd98f00b204e9800998ecf8427e"));
  // Only the last suffix is cut: "model.v2.obj" becomes "model.v2". For a missing file the answer
  // is empty.
  EXPECT_EQ(pathWithoutSuffix(path), dir.path() + "/model.v2");
  EXPECT_EQ(pathWithoutSuffix(dir.filePath("missing.obj")), QString());
}

TEST(ImportSteps, KindRulesInTheirOrder)
{
  kvnFakeSkp skp;
  kvnFakeLegacy legacy;
  kvnFakeAssimp assimp;
  // Only three services are filled in. The suffixes "ptf" and "revex" are still expected to be
  // known, which shows that their kind does not depend on a reader being there.
  kvnImporterServices all;
  all.skp = &skp;
  all.legacy = &legacy;
  all.assimp = &assimp;
  // The numbers are the values of ImporterHelperType, with -1 for a suffix that is not known.
  // "SKP" is expected to be unknown because the comparison is case-sensitive; lowering the case is
  // up to the caller.
  const struct { const char* suffix; int kind; } cases[] = {
    {"skp", 2}, {"qln", 3}, {"gltf", 3},  // the legacy list comes before the general 3D reader
    {"dwg", 4}, {"dxf", 4}, {"dwt", 6}, {"dwf", 5}, {"blo", 7}, {"bpf", 7}, {"fbx", 8}, {"abc", 8},
    {"obj", 1}, {"ifc", 1}, {"ptf", 9}, {"revex", 10}, {"zzz", -1}, {"SKP", -1}};
  for (const auto& c : cases)
  {
    ImporterHelperType type = ImporterHelperType::None;
    const bool known = importerTypeForSuffix(all, QLatin1String(c.suffix), type);
    EXPECT_EQ(known ? int(type) : -1, c.kind) << c.suffix;
  }
  // Missing readers answer "not this kind".
  ImporterHelperType type = ImporterHelperType::None;
  EXPECT_FALSE(importerTypeForSuffix(kvnImporterServices(), "skp", type));
  EXPECT_FALSE(importerTypeForSuffix(kvnImporterServices(), "obj", type));
  EXPECT_TRUE(importerTypeForSuffix(kvnImporterServices(), "fbx", type));
}

TEST(ImportSteps, AMissingReaderIsAFailedImportNamingIt)
{
  const struct { ImporterHelperType type; const char* reader; } cases[] = {
    {ImporterHelperType::Assimp, "general 3D"},      {ImporterHelperType::SketchUp, "SketchUp"},
    {ImporterHelperType::LegacyNative, "legacy project"},
    {ImporterHelperType::Ptf, "PTF"},                {ImporterHelperType::RevitExchange, "Revit exchange"}};
  for (const auto& c : cases)
  {
    LoadingOptions o;
    o.importerHelperType = c.type;
    OdDbObjectId reference, block;
    QString failure;
    // The drawing is null on purpose: a missing reader has to be noticed before the drawing is
    // touched.
    EXPECT_FALSE(runImportReader(o, nullptr, kvnImporterServices(), reference, block, failure)) << c.reader;
    EXPECT_EQ(failure, QStringLiteral("The %1 reader is not available").arg(QLatin1String(c.reader)));
  }
}

TEST(ImportSteps, BuiltInDefaultsAndFollowUpRules)
{
  // The smoothing column stands for two switches, the normals angle and the edge visibility angle,
  // which are expected to be equal for each suffix listed.
  const struct { const char* suffix; bool preTransform, smoothing, skipSpaces; int fileType; } cases[] = {
    {"obj", false, true, false, 0}, {"ifc", true, true, true, 1}, {"ifczip", true, true, true, 1},
    {"stp", true, true, false, 0},  {"fbx", true, false, false, 0}, {"skp", false, false, false, 0},
    {"blo", false, false, false, 0}};
  for (const auto& c : cases)
  {
    LoadingOptions o;
    applyBuiltInImportDefaults(o, QLatin1String(c.suffix));
    EXPECT_EQ(o.preTransformVertices, c.preTransform) << c.suffix;
    EXPECT_EQ(o.enableSmoothNormalsAngle, c.smoothing) << c.suffix;
    EXPECT_EQ(o.enableEdgeVisibilityAngle, c.smoothing) << c.suffix;
    EXPECT_EQ(o.skipIfcSpaceRepresentation, c.skipSpaces) << c.suffix;
    EXPECT_EQ(int(o.importerFileType), c.fileType) << c.suffix;
    EXPECT_EQ(o.importTemplateFile, QString("import.dwt"));
    // The setting is one more than the pivot index, so 3 means pivot 2, the bottom centre; 0 means
    // no move.
    EXPECT_EQ(o.moveToOrigin, 3);
    EXPECT_FLOAT_EQ(o.findDegeneratesTolerance, 1e-6f);
    EXPECT_TRUE(o.genNormals && o.flipUVs && o.optimizeMeshes && o.importGeometries && o.importMaterials);
  }
  // current, place, multi, open -> what stays set.
  const struct { bool in[4]; bool out[4]; } rules[] = {
    {{true, true, true, true}, {true, false, false, false}},
    {{false, true, true, true}, {false, true, false, false}},
    {{false, false, true, true}, {false, false, true, false}},
    {{false, false, false, true}, {false, false, false, true}}};
  // The order of the rows is the order of precedence: current drawing, place, multi insert, open.
  // The first flag that is set stays and clears those after it, so at most one follow-up remains.
  for (const auto& r : rules)
  {
    LoadingOptions o;
    o.loadInCurrentFile = r.in[0];
    o.placeAfterImport = r.in[1];
    o.multiInsert = r.in[2];
    o.openAfterImport = r.in[3];
    makeFollowUpsConsistent(o);
    EXPECT_EQ(o.loadInCurrentFile, r.out[0]);
    EXPECT_EQ(o.placeAfterImport, r.out[1]);
    EXPECT_EQ(o.multiInsert, r.out[2]);
    EXPECT_EQ(o.openAfterImport, r.out[3]);
  }
}

// ---- The dispatcher ------------------------------------------------------------------------

TEST_F(ImportCoreTest, DispatcherCallsTheReaderOfEachTypeOnATemplateCopy)
{
  IkvnMultiImporter* multi = kvnFindService<IkvnMultiImporter>();
  ASSERT_NE(multi, nullptr);
  const QString source = writeFile("tree.obj");
  // Each entry lists the expected calls in order, separated by "|". A SketchUp file takes two, a
  // load and then the read. None and Dwf call no reader, yet they still give a drawing, the plain
  // copy of the template.
  const struct { ImporterHelperType type; const char* call; } cases[] = {
    {ImporterHelperType::None, ""},
    {ImporterHelperType::Assimp, "assimp"},
    {ImporterHelperType::SketchUp, "skp load|skp"},
    {ImporterHelperType::LegacyNative, "legacy"},
    {ImporterHelperType::Dwf, ""},
    {ImporterHelperType::Ptf, "ptf"},
    {ImporterHelperType::RevitExchange, "revit"}};
  int n = 0;
  for (const auto& c : cases)
  {
    kvnFakeReaders::calls().clear();
    // Each round needs a new name, since the dispatcher refuses a destination that exists.
    const QString destination = objects(QStringLiteral("d%1.dwg").arg(n++));
    OdDbDatabasePtr pDb = multi->import(record(c.type, source, destination));
    ASSERT_FALSE(pDb.isNull()) << int(c.type);
    QStringList expected;
    // "skp load|skp" becomes two entries, each followed by the source path. Skipping empty parts
    // turns "" into an empty list rather than one blank call.
    for (const QString& reader : QString::fromLatin1(c.call).split('|', Qt::SkipEmptyParts))
      expected << reader + ' ' + source;
    EXPECT_EQ(kvnFakeReaders::calls(), expected) << int(c.type);
    EXPECT_TRUE(QFileInfo::exists(destination));
    // The drawing handed back already carries the name of the file it was saved to.
    EXPECT_EQ(pDb->getFilename().toQString(), destination);
  }
  EXPECT_EQ(kvnFakeReaders::lastOptions().sourceFilename, source) << "the readers get the whole record";
}

TEST_F(ImportCoreTest, DispatcherRefusesWithoutTemplateFolderOrOverAnExistingFile)
{
  IkvnMultiImporter* multi = kvnFindService<IkvnMultiImporter>();
  const QString source = writeFile("tree.obj");
  // Three refusals follow, each with one thing wrong: no such template, no such folder, and a
  // destination already taken.
  LoadingOptions o = record(ImporterHelperType::Assimp, source, objects("tree.dwg"));
  o.importTemplateFile = m_root + "/Templates/none";
  EXPECT_TRUE(multi->import(o).isNull());
  o = record(ImporterHelperType::Assimp, source, m_root + "/Nowhere/tree.dwg");
  EXPECT_TRUE(multi->import(o).isNull());
  const QString existing = kvn::testing::writeFile(objects("tree.dwg"), "keep me");
  EXPECT_TRUE(multi->import(record(ImporterHelperType::Assimp, source, existing)).isNull());
  EXPECT_EQ(kvn::testing::readFile(existing), QByteArray("keep me"));
  // The list is still empty after all three, so the checks come before any reader runs.
  EXPECT_TRUE(kvnFakeReaders::calls().isEmpty());
}

TEST_F(ImportCoreTest, DispatcherMovesTheModelToItsPivot)
{
  IkvnMultiImporter* multi = kvnFindService<IkvnMultiImporter>();
  const QString source = writeFile("tree.obj");
  // The line spans (1,2,3)-(3,6,9).
  const struct { int move; OdGePoint3d min; } cases[] = {
    {0, {1, 2, 3}}, {-2, {1, 2, 3}}, {1, {-1, -2, -3}}, {2, {-1, -2, -6}}, {3, {-1, -2, 0}}, {8, {0, 0, -6}},
    {15, {-2, -4, 0}}};
  // The centre of the line is (2,4,6). A move of 3 is pivot 2, the bottom centre (2,4,3), so the
  // minimum (1,2,3) goes to (-1,-2,0). A move of 8 is pivot 7, the corner (1,2,9), which gives
  // (0,0,-6). With 0 and -2 nothing is moved.
  int n = 0;
  for (const auto& c : cases)
  {
    LoadingOptions o = record(ImporterHelperType::Assimp, source, objects(QStringLiteral("m%1.dwg").arg(n++)));
    o.moveToOrigin = c.move;
    OdDbDatabasePtr pDb = multi->import(o);
    ASSERT_FALSE(pDb.isNull());
    EXPECT_TRUE(extentsOfModel(pDb.get()).minPoint().isEqualTo(c.min)) << c.move;
  }
  // A legacy reader hands out no reference: nothing moves.
  LoadingOptions o = record(ImporterHelperType::LegacyNative, source, objects("legacy.dwg"));
  // The same setting put the minimum at (-1,-2,-3) for the general reader above.
  o.moveToOrigin = 1;
  OdDbDatabasePtr pDb = multi->import(o);
  ASSERT_FALSE(pDb.isNull());
  EXPECT_TRUE(extentsOfModel(pDb.get()).minPoint().isEqualTo(OdGePoint3d(1, 2, 3)));
}

TEST_F(ImportCoreTest, DispatcherLeavesNothingBehindWhenAReaderFails)
{
  IkvnMultiImporter* multi = kvnFindService<IkvnMultiImporter>();
  const QString source = writeFile("tree.obj");
  // The last two rows do not go through the fakes, so their answer stays at Succeed: the small
  // text file is itself unreadable as a package or as an FBX scene.
  const struct { kvnFakeReaders::Answer answer; ImporterHelperType type; const char* message; } cases[] = {
    {kvnFakeReaders::Fail, ImporterHelperType::Assimp, "The model file could not be imported"},
    {kvnFakeReaders::Fail, ImporterHelperType::SketchUp, "The SketchUp file could not be imported (3)"},
    {kvnFakeReaders::Throw, ImporterHelperType::Ptf, "Invalid File Version"},
    {kvnFakeReaders::Succeed, ImporterHelperType::Package, "tree.obj is not a readable render package"},
    {kvnFakeReaders::Succeed, ImporterHelperType::FbxAlembic, "The FBX or Alembic file could not be imported"}};
  for (const auto& c : cases)
  {
    kvnFakeReaders::answer() = c.answer;
    m_console->clearHistory();
    // The same destination serves all rounds. A file left by one failure would make the next
    // import fail for another reason and miss its message.
    const QString destination = objects("failed.dwg");
    EXPECT_TRUE(multi->import(record(c.type, source, destination)).isNull()) << int(c.type);
    EXPECT_FALSE(QFileInfo::exists(destination)) << int(c.type);
    EXPECT_TRUE(printed().contains(QLatin1String(c.message))) << printed();
  }
}

TEST_F(ImportCoreTest, DispatcherCopiesADrawingOnlyWithItsPrerequisites)
{
  IkvnMultiImporter* multi = kvnFindService<IkvnMultiImporter>();
  const QString source = writeDrawing(m_dir.filePath("house.dwg"), true);
  LoadingOptions o = record(ImporterHelperType::Drawing, source, objects("house.dwg"));
  o.moveToOrigin = 1;  // never moved in this branch

  // The path is set but no file is written there, which is enough for the refusal.
  app()->missingTexture = m_dir.filePath("gone.png");
  EXPECT_TRUE(multi->import(o).isNull());
  EXPECT_TRUE(printed().contains("Missing texture file not found"));
  app()->missingTexture = m_dir.filePath("missing.png");
  app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
  EXPECT_TRUE(multi->import(o).isNull());
  app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
  // Neither refusal may leave a file, or the import that follows would be turned down because its
  // destination exists.
  EXPECT_FALSE(QFileInfo::exists(o.destinationFilename));

  OdDbDatabasePtr pDb = multi->import(o);
  ASSERT_FALSE(pDb.isNull());
  EXPECT_TRUE(QFileInfo::exists(o.destinationFilename));
  // The line is still where the fixture drew it, although a move to the centre was asked for.
  EXPECT_TRUE(extentsOfModel(pDb.get()).minPoint().isEqualTo(OdGePoint3d(1, 2, 3)));
}

// ---- The routine ---------------------------------------------------------------------------

TEST_F(ImportCoreTest, AFreshImportBuildsTheDrawingWithItsRecordsAndFollowUp)
{
  const QString source = writeFile("oak.obj");
  answerOptions("Ok", [](ImportOptionsDialog* dialog) {
    dialog->options().placeAfterImport = true;  // "Single insert in current drawing"
  });
  ASSERT_EQ(runImport(source), int(ImportDone)) << printed();
  const QString destination = objects("oak.dwg");
  EXPECT_EQ(kvnFakeReaders::calls(), QStringList{"assimp " + source});
  ASSERT_TRUE(QFileInfo::exists(destination));
  EXPECT_EQ(m_current->getFilename().toQString(), destination) << "the routine holds the drawing it built";

  // Read back from the disk, so the check covers what was saved and not only the drawing in
  // memory.
  OdDbDatabasePtr pSaved = m_services.readFile(OdString::fromQString(destination));
  // The dialog left the built-in move of 3 alone: the bottom centre (2,4,3) goes to the origin and
  // the minimum to (-1,-2,0).
  EXPECT_TRUE(extentsOfModel(pSaved.get()).minPoint().isEqualTo(OdGePoint3d(-1, -2, 0))) << "bottom centre";
  LoadingOptions recorded;
  ASSERT_TRUE(recorded.readJson(objects("oak.kvnImpOpts"), false, false));
  EXPECT_EQ(recorded.sourceFilename, source);
  EXPECT_EQ(recorded.md5, md5OfFile(source));
  // A successful import also stores its options as the defaults for the suffix, next to the record
  // of this one drawing.
  EXPECT_TRUE(QFileInfo::exists(importDefaultsPath("obj")));

  // The follow-up runs after the routine, its path one word whatever it holds.
  m_console->runQueueNow();
  // The path runs through the project folder with its spaces and quotes, so it arrives whole only
  // if the queued command quoted it properly. Comparing the full list also shows that no second
  // follow-up ran.
  EXPECT_EQ(m_followUps, QStringList{"placemodel|" + destination + "|0"});
}

TEST_F(ImportCoreTest, AnImportIntoTheCurrentDrawingRecordsOnlyBesideASavedOne)
{
  // Clicks the radio button instead of setting the option, so the dialog's own handling of the
  // choice is part of the test.
  const auto intoCurrent = [](ImportOptionsDialog* dialog) {
    for (QRadioButton* b : dialog->findChildren<QRadioButton*>())
      if (b->text() == QLatin1String("Import in the current file"))
        b->click();
  };
  const QString source = writeFile("stone.obj");
  answerOptions("Ok", intoCurrent);
  ASSERT_EQ(runImport(source), int(ImportDone)) << printed();
  EXPECT_TRUE(extentsOfModel(m_current.get()).minPoint().isEqualTo(OdGePoint3d(-1, -2, 0)));
  EXPECT_TRUE(printed().contains("The import options cannot be saved because the current file is not saved!"));
  // Without a saved drawing there is no place for a record, and the defaults for the suffix are
  // not written either.
  EXPECT_FALSE(QFileInfo::exists(importDefaultsPath("obj")));
  EXPECT_TRUE(QDir(m_root + "/Objects").entryList({"*.dwg"}).isEmpty()) << "no drawing is made";

  const QString site = writeDrawing(m_dir.filePath("site.dwg"));
  // A drawing read from a file has a name, so this time the record can go beside it, in the folder
  // of "site.dwg" and not in the project's "Objects".
  m_current = m_services.readFile(OdString::fromQString(site));
  answerOptions("Ok", intoCurrent);
  ASSERT_EQ(runImport(source), int(ImportDone)) << printed();
  LoadingOptions recorded;
  ASSERT_TRUE(recorded.readJson(m_dir.filePath("site.kvnImpOpts"), false, false));
  EXPECT_EQ(recorded.destinationFilename, site);
  EXPECT_TRUE(recorded.loadInCurrentFile);
  EXPECT_TRUE(QFileInfo::exists(importDefaultsPath("obj")));
}

TEST_F(ImportCoreTest, SavedDefaultsAreLaidOverTheBuiltInOnesButNotOverNamesOrDigest)
{
  // Stands for the defaults of some other import. Its names and digest must not come through,
  // while the settings differ from the built-in ones so that their arrival can be seen.
  LoadingOptions saved;
  saved.sourceFilename = "/elsewhere/x.fbx";
  saved.destinationFilename = "/elsewhere/x.dwg";
  saved.md5 = "0123";
  saved.importMaterials = false;
  saved.moveToOrigin = 9;
  // Two follow-ups are stored on purpose; place comes before open, so only place may survive the
  // loading.
  saved.openAfterImport = true;
  saved.placeAfterImport = true;
  ASSERT_TRUE(saveImportDefaults("fbx", saved, true));
  EXPECT_FALSE(saveImportDefaults("fbx", saved, false)) << "an existing file stays without overwrite";

  // The suffix is in capitals, yet the type and the defaults stored under "fbx" are expected to be
  // found.
  const QString source = writeFile("MODEL.FBX");
  LoadingOptions seen;
  // Copies the options as the dialog shows them and cancels, so they can be checked without an
  // import. The reference to the local stays valid because the dialog is answered while runImport
  // is still running.
  answerOptions("Cancel", [&seen](ImportOptionsDialog* dialog) { seen = dialog->options(); });
  EXPECT_EQ(runImport(source), int(ImportCancelled));
  EXPECT_EQ(seen.importerHelperType, ImporterHelperType::FbxAlembic);
  EXPECT_EQ(seen.sourceFilename, source);
  EXPECT_EQ(seen.md5, md5OfFile(source));
  EXPECT_FALSE(seen.importMaterials);
  EXPECT_EQ(seen.moveToOrigin, 9);
  EXPECT_TRUE(seen.placeAfterImport);
  EXPECT_FALSE(seen.openAfterImport) << "one follow-up at most";
  EXPECT_TRUE(seen.enableImportedFileInBlock);
}

TEST_F(ImportCoreTest, ResultCodesWithTheirMessages)
{
  EXPECT_EQ(runImport(writeFile("notes.zzz")), int(ImportFailed));
  EXPECT_TRUE(printed().contains("File format not supported"));
  EXPECT_EQ(runImport(writeFile("nosuffix")), int(ImportFailed));

  // "Change file" starts the command again.
  answerOptions("Change file");
  // The routine itself ends as cancelled; the new start is only a command in the queue, which the
  // next check counts.
  EXPECT_EQ(runImport(writeFile("tree.obj")), int(ImportCancelled));
  EXPECT_EQ(m_console->queuedCount(), 1);
  m_console->runQueueNow();  // no current drawing in the console: it ends at once
  EXPECT_EQ(m_console->queuedCount(), 0);

  // The import template is looked for in the project's templates folder.
  QFile::remove(m_root + "/Templates/import.dwt");
  answerOptions("Ok");
  EXPECT_EQ(runImport(writeFile("bush.obj")), int(ImportFailed));
  EXPECT_TRUE(printed().contains("Import template file not found"));

  // A fresh import onto an existing destination is refused by the copy.
  writeDrawing(m_root + "/Templates/import.dwt");
  // (Another program writes it after the dialog has closed.)
  QString taken;
  answerOptions("Ok", [&taken](ImportOptionsDialog* dialog) {
    LoadingOptions* o = &dialog->options();
    QObject::connect(dialog, &QObject::destroyed, [o, &taken] {
      taken = o->destinationFilename;
      kvn::testing::writeFile(taken, "keep me");
    });
  });
  // The dialog's Ok has already been accepted when the file appears, so the refusal has to come
  // from the copy of the template, which must not overwrite.
  EXPECT_EQ(runImport(writeFile("hedge.obj")), int(ImportFailed));
  EXPECT_TRUE(printed().contains("Impossible create output file"));
  EXPECT_EQ(kvn::testing::readFile(taken), QByteArray("keep me"));

  // Without a drawing the routine answers with a code of its own, and does so even with no console
  // sink and a source that does not exist.
  OdDbDatabasePtr none;
  EXPECT_EQ(importModelFile(none, nullptr, OD_T("x.obj"), false, false, QString(), nullptr), int(ImportNoDrawing));
}

TEST_F(ImportCoreTest, AFailedReaderLeavesNoDrawingRecordOrDefaults)
{
  // A reader can fail by its return value or by raising an error. Both ways have to end in the
  // same result code and leave the same files absent; only the message differs.
  for (kvnFakeReaders::Answer answer : {kvnFakeReaders::Fail, kvnFakeReaders::Throw})
  {
    kvnFakeReaders::answer() = answer;
    m_console->clearHistory();
    const QString source = writeFile("pine.obj");
    answerOptions("Ok");
    EXPECT_EQ(runImport(source), int(ImportFailed));
    EXPECT_FALSE(QFileInfo::exists(objects("pine.dwg")));
    EXPECT_FALSE(QFileInfo::exists(objects("pine.kvnImpOpts")));
    // The defaults for a suffix are stored only after an import that worked.
    EXPECT_FALSE(QFileInfo::exists(importDefaultsPath("obj")));
    EXPECT_TRUE(printed().contains(answer == kvnFakeReaders::Fail ? "The model file could not be imported"
                                                                  : "Invalid File Version"))
      << printed();
    // The dialog's own record (named by the digest) is the dialog's; remove it for the next round.
    QFile::remove(objects(md5OfFile(source) + ".kvnImpOpts"));
  }
}

TEST_F(ImportCoreTest, DrawingAndTemplateKinds)
{
  const QString house = writeDrawing(m_dir.filePath("house.dwg"), true);
  answerOptions("Ok", [](ImportOptionsDialog* dialog) { dialog->options().moveToOrigin = 1; });
  ASSERT_EQ(runImport(house), int(ImportDone)) << printed();
  const QString copy = objects("house.dwg");
  OdDbDatabasePtr pCopy = m_services.readFile(OdString::fromQString(copy));
  // Here the move does happen, unlike in the dispatcher's own drawing branch: with a setting of 1
  // the centre (2,4,6) goes to the origin.
  EXPECT_TRUE(extentsOfModel(pCopy.get()).minPoint().isEqualTo(OdGePoint3d(-1, -2, -3)));
  EXPECT_TRUE(QFileInfo::exists(objects("house.kvnImpOpts")));
  EXPECT_FALSE(QFileInfo::exists(importDefaultsPath("dwg"))) << "no defaults for drawings";

  // A template goes to the project's "Templates" folder instead of "Objects", and its record lies
  // beside it there.
  const QString plan = writeDrawing(m_dir.filePath("plan.dwt"));
  answerOptions("Ok");
  ASSERT_EQ(runImport(plan), int(ImportDone)) << printed();
  EXPECT_TRUE(QFileInfo::exists(m_root + "/Templates/plan.dwt"));
  EXPECT_TRUE(QFileInfo::exists(m_root + "/Templates/plan.kvnImpOpts"));
  EXPECT_FALSE(m_services.readFile(OdString::fromQString(m_root + "/Templates/plan.dwt")).isNull());
}

TEST_F(ImportCoreTest, ReimportRebuildsBesideTheOldDrawingAndKeepsItOnFailure)
{
  const QString source = writeFile("maple.obj");
  answerOptions("Ok");
  ASSERT_EQ(runImport(source), int(ImportDone));
  const QString destination = objects("maple.dwg");
  const QString record = objects("maple.kvnImpOpts");
  // The whole content is kept for comparison, so a rebuild that touched the old file and then
  // failed would be noticed.
  const QByteArray before = kvn::testing::readFile(destination);

  // A failing rebuild keeps the old drawing.
  kvnFakeReaders::answer() = kvnFakeReaders::Throw;
  // A reimport gets no source path: source, destination and settings come from the record. The
  // dialog is skipped, so no answer is set up for it.
  EXPECT_EQ(runImport(QString(), true, record, true), int(ImportFailed));
  EXPECT_EQ(kvn::testing::readFile(destination), before);
  // Hidden files are listed too, so a temporary build under a dotted name would be counted; only
  // "maple.dwg" may be there.
  EXPECT_EQ(QDir(m_root + "/Objects").entryList(QDir::Files | QDir::Hidden).filter(".dwg").size(), 1)
    << "no temporary build is left";

  // A new source content is read and recorded.
  kvnFakeReaders::answer() = kvnFakeReaders::Succeed;
  // The new content changes the digest, so the comparison below fails if the record still held the
  // old one.
  kvn::testing::writeFile(source, "o changed\n");
  kvnFakeReaders::calls().clear();
  EXPECT_EQ(runImport(QString(), true, record, true), int(ImportDone)) << printed();
  EXPECT_EQ(kvnFakeReaders::calls(), QStringList{"assimp " + source});
  LoadingOptions recorded;
  ASSERT_TRUE(recorded.readJson(record, false, false));
  EXPECT_EQ(recorded.md5, md5OfFile(source));

  // A record that does not exist is a failed import with its own message, not a fresh import.
  EXPECT_EQ(runImport(QString(), true, objects("none.kvnImpOpts"), true), int(ImportFailed));
  EXPECT_TRUE(printed().contains("Reimport fails to find options file!"));
}

TEST_F(ImportCoreTest, ReimportTrustsARecordOnlyForTheDrawingBesideIt)
{
  const QString victim = kvn::testing::writeFile(m_dir.filePath("precious.dwg"), "precious");
  const QString source = writeFile("maple.obj");
  kvn::testing::writeFile(objects("maple.dwg"), "old");
  // Both records lie beside "maple.dwg". The first names another drawing as its destination; the
  // second names the right one but says that it was imported into the current drawing.
  const struct { const char* destination; bool current; const char* message; } cases[] = {
    {"precious", false, "The options file does not belong to the drawing beside it!"},
    {"maple", true, "The options of an import into the current drawing cannot be re-imported!"}};
  for (const auto& c : cases)
  {
    LoadingOptions crafted = record(ImporterHelperType::Assimp, source,
                                    QLatin1String(c.destination) == QLatin1String("precious") ? victim
                                                                                              : objects("maple.dwg"));
    crafted.importTemplateFile = "import.dwt";
    crafted.loadInCurrentFile = c.current;
    ASSERT_TRUE(crafted.writeJson(objects("maple.kvnImpOpts")));
    m_console->clearHistory();
    EXPECT_EQ(runImport(QString(), true, objects("maple.kvnImpOpts"), true), int(ImportFailed));
    EXPECT_TRUE(printed().contains(QLatin1String(c.message))) << printed();
  }
  // Both drawings keep their content and no reader was called, so the record is judged before
  // anything is built or replaced.
  EXPECT_EQ(kvn::testing::readFile(victim), QByteArray("precious"));
  EXPECT_EQ(kvn::testing::readFile(objects("maple.dwg")), QByteArray("old"));
  EXPECT_TRUE(kvnFakeReaders::calls().isEmpty());
}

// ---- The command ---------------------------------------------------------------------------

TEST_F(ImportCoreTest, TheImportCommandAsAUserTypesIt)
{
  // The command needs a current drawing in the console; without one it ends at once.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  const QString source = writeFile("rock.obj");
  answerNextModal<QFileDialog>([source](QFileDialog* dialog) {
    dialog->setDirectory(QFileInfo(source).absolutePath());
    dialog->selectFile(QFileInfo(source).fileName());
    // QFileDialog declares accept as protected, while it is public in QDialog. The call through
    // the base is virtual, so the file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();  // the file dialog checks the choice as on "Open"
  });
  answerOptions("Ok", [](ImportOptionsDialog* dialog) { dialog->options().openAfterImport = true; });
  m_console->executeCommand(QStringLiteral("import"));
  EXPECT_TRUE(QFileInfo::exists(objects("rock.dwg"))) << printed();
  // The follow-up is only queued by the import and runs from the queue once the command is over.
  m_console->runQueueNow();
  EXPECT_EQ(m_followUps, QStringList{"open|" + objects("rock.dwg")});
  // The folder of the chosen file is remembered in the application settings, not the folder of the
  // drawing that was made.
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(importLastFolderKey()).toString(), m_dir.path());

  // Cancelling the file dialog ends the command quietly.
  answerNextModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
  m_console->clearHistory();
  m_console->executeCommand(QStringLiteral("import"));
  // A cancelled choice must leave no command waiting for input.
  EXPECT_TRUE(m_console->isIdle());
  EXPECT_FALSE(printed().contains("error", Qt::CaseInsensitive)) << printed();
}
} // namespace
