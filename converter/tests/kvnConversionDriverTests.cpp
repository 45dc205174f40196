// The conversion driver with fake project, import and export services in the
// registry: the import options it fills, the reader it picks, the exports it
// asks for and the stage each failure ends in.
#include "kvnConversionDriver.h"

#include "OdDbServicesTestUtils.h"
#include "kvnFakeProjectManager.h"
#include "kvnIExporter.h"
#include "kvnImporterInterfaces.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <new>

namespace {

// Import service whose result the test chooses: a new database, a null pointer or std::bad_alloc.
// No model file is read, so each path of the driver after an import can be reached at will.
// Q_OBJECT in a source file is why the .moc is included at the end of this one.
class FakeImporter : public QObject, public IkvnMultiImporter
{
  Q_OBJECT
  Q_INTERFACES(IkvnMultiImporter)

public:
  explicit FakeImporter(OdDbRuntimeScope* runtime) : m_runtime(runtime) {}
  // A driver that asked for the dialog would get Cancelled, as if the user had backed out.
  int showOptionsDialog(LoadingOptions&, bool, bool) override { return Cancelled; }
  OdDbDatabasePtr import(const LoadingOptions& options) override
  {
    // Recorded before either failure, so a test can see the options even of an import that throws
    // or answers null.
    calls.append(options);
    if (outOfMemory)
      throw std::bad_alloc();
    if (!answer)
      return OdDbDatabasePtr();
    // The new database is given the runtime's services by pointer, so the runtime must outlive the
    // use of it.
    return odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  }
  QList<LoadingOptions> calls;
  // Both flags are read afresh at each import. outOfMemory is looked at first and wins when the
  // two are set together.
  bool answer = true;
  bool outOfMemory = false;

private:
  // Not owned: the fixture's m_runtime, which SetUp makes before the importer and TearDown
  // destroys after it.
  OdDbRuntimeScope* m_runtime;
};

// Export service that notes every request and refuses those whose suffix is listed. An accepted
// export really writes a file, a refused one writes nothing.
class FakeExporter : public QObject, public kvnIExporter
{
  Q_OBJECT
  Q_INTERFACES(kvnIExporter)

public:
  bool exportModel(OdDbDatabasePtr database, const OdString& path, int representation) override
  {
    const QString file = path.toQString();
    // One string holds the whole request, so a test compares path, representation and database at
    // once: an export to house.dae gives "<folder>/out/house.dae|4". A null database would add
    // "|null" and break the comparison.
    calls.append(file + QLatin1Char('|') + QString::number(representation) + (database.isNull() ? "|null" : ""));
    // suffix() is what follows the last dot. For "house.dae.dwg" it is "dwg", so refusing "dwg"
    // fails the drawing copy while "house.dae" is still accepted.
    const bool ok = !refused.contains(QFileInfo(file).suffix());
    if (ok)
      kvn::testing::writeFile(file, "written");
    return ok;
  }
  QStringList calls;
  QStringList refused;  // suffixes answered false
};

// Gives each test fresh fake services in the registry of the shared application. The registry
// works with plain pointers to objects the fixture owns, so they have to be taken out before they
// are destroyed.
class ConversionDriver : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Made first, because the importer keeps a pointer to it.
    m_runtime.reset(new OdDbRuntimeScope);
    projects.reset(new kvnFakeProjectManager(m_dir.path() + "/project"));
    importer.reset(new FakeImporter(m_runtime.get()));
    exporter.reset(new FakeExporter);
    registerAll();
    // The input is a real file with known content, so a test can read it back and see that the
    // conversion left it alone.
    input = kvn::testing::writeFile(m_dir.filePath("house.fbx"), "model");
    output = m_dir.filePath("out/house.dae");
    QDir().mkpath(m_dir.filePath("out"));
  }
  void TearDown() override
  {
    // The services leave the registry while they still exist, then the importer goes before the
    // runtime it points to. The other two fakes are destroyed with the fixture's members.
    unregisterAll();
    importer.reset();
    m_runtime.reset();
  }
  void unregisterAll()
  {
    unregister(KVN_IPROJECTMANAGER_IID, projects.get());
    unregister(KVN_IMULTIIMPORTER_IID, importer.get());
    unregister(KVN_IEXPORTER_IID, exporter.get());
  }
  void registerAll()
  {
    // Makes the call repeatable: services still registered are not entered twice, and one that an
    // earlier case took out comes back.
    unregisterAll();
    app()->registerService(KVN_IPROJECTMANAGER_IID, projects.get());
    app()->registerService(KVN_IMULTIIMPORTER_IID, importer.get());
    app()->registerService(KVN_IEXPORTER_IID, exporter.get());
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
  static void unregister(const char* id, QObject* object) { app()->unregisterService(id, object); }

  // Runs the driver on the current input and output members, so a test changes those before it
  // calls this.
  kvnConversionOutcome convert(const ConversionOptions& options = ConversionOptions(), bool saveDwg = false)
  {
    return kvnRunConversion(input, output, options, saveDwg);
  }

  // Declared first and so destroyed last: the folder stays until the objects that were given paths
  // in it are gone.
  QTemporaryDir m_dir;
  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  std::unique_ptr<kvnFakeProjectManager> projects;
  std::unique_ptr<FakeImporter> importer;
  std::unique_ptr<FakeExporter> exporter;
  QString input;
  QString output;
};

} // namespace

// The rows also cover the edges of the suffix rule: letter case does not matter, just the last
// suffix counts ("archive.tar.skp" is a SketchUp file), and a dot in a folder name is no suffix
// ("/m.d/noSuffix" goes to the general reader).
TEST(ConversionDriverTables, InputSuffixChoosesTheReader)
{
  const struct
  {
    const char* path;
    ImporterHelperType type;
    const char* reader;
  } cases[] = {
    {"/m/house.skp", ImporterHelperType::SketchUp, "SKETCHUP"},
    {"/m/HOUSE.SKP", ImporterHelperType::SketchUp, "SKETCHUP"},
    {"/m/plan.dwg", ImporterHelperType::Drawing, "ODA"},
    {"/m/plan.DXF", ImporterHelperType::Drawing, "ODA"},
    {"/m/plan.dwt", ImporterHelperType::DrawingTemplate, "ODA"},
    {"/m/plan.dwf", ImporterHelperType::Dwf, "ODA"},
    {"/m/scene.blo", ImporterHelperType::Package, "RENDER PACKAGE"},
    {"/m/scene.bpf", ImporterHelperType::Package, "RENDER PACKAGE"},
    {"/m/tree.fbx", ImporterHelperType::FbxAlembic, "FBX"},
    {"/m/tree.Abc", ImporterHelperType::FbxAlembic, "FBX"},
    {"/m/site.ptf", ImporterHelperType::Ptf, "PTF"},
    {"/m/site.revex", ImporterHelperType::RevitExchange, "REVEX"},
    {"/m/old.qln", ImporterHelperType::LegacyNative, "QUILLON"},
    {"/m/chair.obj", ImporterHelperType::Assimp, "ASSIMP"},
    {"/m/terrain.dae", ImporterHelperType::Assimp, "ASSIMP"},
    {"/m/noSuffix", ImporterHelperType::Assimp, "ASSIMP"},
    {"/m.d/noSuffix", ImporterHelperType::Assimp, "ASSIMP"},
    {"/m/archive.tar.skp", ImporterHelperType::SketchUp, "SKETCHUP"},
  };
  for (const auto& c : cases) {
    QString line;
    // The call answers the type and fills line with the log text. Several types may share a reader
    // name: dwg, dwt and dwf differ in type but all log "ODA".
    EXPECT_EQ(kvnConverterImporterType(c.path, &line), c.type) << c.path;
    EXPECT_EQ(line, QString("*** MODEL CONVERT: selected importer ") + c.reader) << c.path;
  }
}

// A DXF file of another name is a drawing by its content; any other file of
// no known suffix goes to the general reader.
TEST(ConversionDriverTables, ADxfFileIsKnownByItsContent)
{
  QTemporaryDir dir;
  // A small but complete DXF text: pairs of lines, a group code and its value, that open an empty
  // ENTITIES section, close it and end the file.
  const QByteArray dxf("  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n");
  // The same text as UTF-16, little endian: the byte order mark FF FE, then each ASCII character
  // followed by a zero byte, so "S" becomes 53 00.
  QByteArray wide("\xFF\xFE", 2);
  for (const char c : dxf)
    wide.append(c).append('\0');
  const struct
  {
    const char* name;
    QByteArray bytes;
    ImporterHelperType type;
  } cases[] = {
    {"plan", dxf, ImporterHelperType::Drawing},
    {"plan.txt", dxf, ImporterHelperType::Drawing},
    {"plan-utf16", wide, ImporterHelperType::Drawing},
    {"chair", QByteArray("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"), ImporterHelperType::Assimp},
  };
  for (const auto& c : cases) {
    const QString path = dir.filePath(c.name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    // Closing flushes the buffered bytes; before that the content might not be in the file when
    // the type is looked up.
    file.close();
    QString line;
    EXPECT_EQ(kvnConverterImporterType(path, &line), c.type) << c.name;
    // Just the start is compared, so text after the reader's name is allowed here; the suffix test
    // compares the whole line.
    EXPECT_TRUE(line.startsWith(c.type == ImporterHelperType::Drawing ? "*** MODEL CONVERT: selected importer ODA"
                                                                       : "*** MODEL CONVERT: selected importer ASSIMP"))
      << line.toStdString();
  }
}

// Checks the options twice: from a default ConversionOptions, then from one with nearly everything
// switched, so that a field that ignores its option shows up in one of the two halves.
TEST(ConversionDriverTables, ImportOptionsOfOptionSets)
{
  // The destination and the template file expected below are paths under this project folder.
  kvnFakeProjectManager projects("/work/p");
  ConversionOptions plain;
  LoadingOptions o = kvnConverterLoadingOptions("/m/chair.obj", plain, &projects);
  EXPECT_EQ(o.sourceFilename, "/m/chair.obj");
  EXPECT_EQ(o.destinationFilename, "/work/p/Models/Model.dwg");
  EXPECT_EQ(o.importTemplateFile, "/work/p/Templates/import.dwt");
  EXPECT_TRUE(o.md5.isEmpty());
  EXPECT_EQ(o.importerHelperType, ImporterHelperType::Assimp);
  // Flags joined with && must all be true, and those joined with || below must all be false. A
  // failure does not tell which flag was wrong.
  EXPECT_TRUE(o.doFaceOrdering && o.importGeometries && o.importMaterials && o.preserveImportedMapsAndColors);
  EXPECT_FALSE(o.loadInCurrentFile || o.openAfterImport || o.triangulate || o.createBackFaces);
  EXPECT_FALSE(o.enableSmoothNormalsAngle || o.enableEdgeVisibilityAngle || o.forceGenNormals || o.genNormals);
  EXPECT_FALSE(o.optimizeMeshes || o.fixInfacingNormals || o.findDegenerates || o.findInvalidData);
  // The angle and the tolerance are filled in although the flags that go with them are off.
  EXPECT_EQ(o.smoothNormalsAngle, 60.0);
  EXPECT_EQ(o.findDegeneratesTolerance, -16.0f);
  EXPECT_EQ(o.moveToOrigin, 0);
  EXPECT_FALSE(o.enableImportedFileInBlock);
  EXPECT_EQ(o.targetUnits, 6);
  EXPECT_EQ(o.unitScale, 1.0);
  EXPECT_TRUE(o.currentDatabase.isNull());
  // Left to the import module's own defaults.
  EXPECT_TRUE(o.flipUVs);
  EXPECT_FALSE(o.preTransformVertices);
  EXPECT_EQ(o.globalScaleFactor, 1.0f);
  EXPECT_FALSE(o.placeAfterImport || o.multiInsert || o.importedFileInBlock);
  // The same plain options left this flag off for chair.obj, so it is the input's type that turns
  // it on, here with the suffix in upper case.
  EXPECT_TRUE(kvnConverterLoadingOptions("/m/tree.FBX", plain, &projects).preTransformVertices);

  ConversionOptions all;
  all.standardFixes = all.recomputeNormals = all.triangulate = all.createBackFaces = true;
  all.creaseAngle = 45.0f;
  all.importScenes = all.useMaterialAliases = all.moveToOrigin = all.rootBlock = true;
  // On by default, as the first half shows, so it is turned off here to prove that the option is
  // carried over.
  all.importMaterials = false;
  o = kvnConverterLoadingOptions("/m/HOUSE.SKP", all, &projects);
  EXPECT_EQ(o.importerHelperType, ImporterHelperType::SketchUp);
  EXPECT_TRUE(o.optimizeMeshes && o.fixInfacingNormals && o.findDegenerates && o.findInvalidData);
  EXPECT_TRUE(o.enableSmoothNormalsAngle && o.enableEdgeVisibilityAngle && o.forceGenNormals && o.genNormals);
  // The one crease angle fills both angles. 45 is exact in float and in double, so the values can
  // be compared for equality.
  EXPECT_EQ(o.smoothNormalsAngle, 45.0);
  EXPECT_EQ(o.edgeVisibilityAngle, 45.0);
  // Still the value of the plain options: switching the degenerate search on does not change its
  // tolerance.
  EXPECT_EQ(o.findDegeneratesTolerance, -16.0f);
  EXPECT_TRUE(o.triangulate && o.createBackFaces && o.importScenes && o.useMaterialAliases);
  EXPECT_FALSE(o.importMaterials);
  // The option is a flag but the field is a number: 0 in the first half, 1 here.
  EXPECT_EQ(o.moveToOrigin, 1);
  EXPECT_TRUE(o.enableImportedFileInBlock);
}

// The percentage is passed on as it is, 30 giving a quality of 30 and not 70. The other values are
// expected without any option having been set for them.
TEST(ConversionDriverTables, ReductionParameters)
{
  ConversionOptions options;
  options.reductionPercentage = 30.0f;
  const MeshReductionParams p = kvnConverterReductionParams(options);
  EXPECT_EQ(p.simplificationQualityPercentage, 30.0);
  EXPECT_EQ(p.simplificationTolerance, 0.0);
  EXPECT_TRUE(p.lockBoundaries && p.preventUVFoldovers && p.joinVerticesBasedOnBB && p.smoothNormals);
  EXPECT_FALSE(p.preventXYFoldovers || p.eliminateTJuntions);
  // The comparison is exact, so the thresholds must not pass through float on the way: 0.0001f
  // widened to double is not 0.0001.
  for (double v : {p.joinVerticesThreshold, p.joinNormalsThreshold, p.joinUVsThreshold, p.uvDistance})
    EXPECT_EQ(v, 0.0001);
  EXPECT_EQ(p.normalDivergenceDeg, 25.0);
  EXPECT_EQ(p.smoothNormalsAngle, 50.0);
}

// The copy's name is the whole output name with ".dwg" added, so it differs from the output even
// when that is a drawing: "a.dwg" gives "a.dwg.dwg". An empty answer means no copy, either because
// none was asked for or because the input is a drawing already.
TEST(ConversionDriverTables, DwgCopyRule)
{
  EXPECT_EQ(kvnConverterDwgCopyPath("/o/a.datasmith", true, ImporterHelperType::Assimp), "/o/a.datasmith.dwg");
  EXPECT_EQ(kvnConverterDwgCopyPath("/o/a.dwg", true, ImporterHelperType::DrawingTemplate), "/o/a.dwg.dwg");
  EXPECT_EQ(kvnConverterDwgCopyPath("/o/a.obj", true, ImporterHelperType::Drawing), "");
  EXPECT_EQ(kvnConverterDwgCopyPath("/o/a.obj", false, ImporterHelperType::Assimp), "");
}

TEST_F(ConversionDriver, ConvertsThroughANewProject)
{
  const kvnConversionOutcome outcome = convert();
  EXPECT_EQ(outcome.stage, kvnConversionStage::Done) << outcome.failure.toStdString();
  EXPECT_TRUE(outcome.failure.isEmpty());
  EXPECT_EQ(outcome.exitCode(), 0);
  EXPECT_EQ(projects->newProjects, 1);
  // An assertion rather than an expectation, since the lines below index the first call.
  ASSERT_EQ(importer->calls.size(), 1);
  EXPECT_EQ(importer->calls[0].sourceFilename, input);
  EXPECT_EQ(importer->calls[0].importerHelperType, ImporterHelperType::FbxAlembic);
  EXPECT_EQ(importer->calls[0].destinationFilename, m_dir.path() + "/project/Models/Model.dwg");
  // Exactly one export: convert() asks for no drawing copy unless told to.
  EXPECT_EQ(exporter->calls, QStringList{output + "|4"});
  EXPECT_EQ(kvn::testing::readFile(input), "model");
}

TEST_F(ConversionDriver, DrawingCopyBesideTheOutput)
{
  output = m_dir.filePath("out/house.datasmith");
  EXPECT_EQ(convert(ConversionOptions(), true).stage, kvnConversionStage::Done);
  // The order counts as well: the output is exported first, the copy after it.
  EXPECT_EQ(exporter->calls, QStringList({output + "|4", output + ".dwg|4"}));

  // A drawing input is its own drawing: no copy.
  exporter->calls.clear();
  input = kvn::testing::writeFile(m_dir.filePath("plan.dwg"), "drawing");
  EXPECT_EQ(convert(ConversionOptions(), true).stage, kvnConversionStage::Done);
  EXPECT_EQ(exporter->calls, QStringList{output + "|4"});

  // A template input gets one.
  exporter->calls.clear();
  input = kvn::testing::writeFile(m_dir.filePath("plan.dwt"), "template");
  EXPECT_EQ(convert(ConversionOptions(), true).stage, kvnConversionStage::Done);
  EXPECT_EQ(exporter->calls, QStringList({output + "|4", output + ".dwg|4"}));
}

// Each case breaks one thing in a set-up that works and expects the stage, the exit code and the
// exact message that follow from it.
TEST_F(ConversionDriver, EachFailureNamesItsStage)
{
  struct Case
  {
    const char* name;
    // Runs inside the loop, on the fixture's members, after they have been set back. Building the
    // table changes nothing.
    std::function<void()> arrange;
    kvnConversionStage stage;
    // "%1" stands for the test's folder, which is known only at run time.
    const char* line;
  };
  const std::vector<Case> cases = {
    {"no project service", [&] { unregister(KVN_IPROJECTMANAGER_IID, projects.get()); },
     kvnConversionStage::ProjectService, "*** MODEL CONVERT: PROJECT FAILED: there is no project service"},
    {"no import service", [&] { unregister(KVN_IMULTIIMPORTER_IID, importer.get()); },
     kvnConversionStage::ImportService, "*** MODEL CONVERT: IMPORT FAILED: there is no import service"},
    {"no input file", [&] { input = m_dir.filePath("missing.fbx"); }, kvnConversionStage::Input,
     "*** MODEL CONVERT: INPUT FAILED: \"%1/missing.fbx\" is no file"},
    {"output is the input", [&] { output = input; }, kvnConversionStage::Input,
     "*** MODEL CONVERT: INPUT FAILED: \"%1/house.fbx\" is the input file; it is not overwritten"},
    {"no drawing imported", [&] { importer->answer = false; }, kvnConversionStage::Import,
     "*** MODEL CONVERT: IMPORT FAILED: no drawing was read from \"%1/house.fbx\""},
    {"import out of memory", [&] { importer->outOfMemory = true; }, kvnConversionStage::Import,
     "*** MODEL CONVERT: IMPORT FAILED: out of memory"},
    {"no export service", [&] { unregister(KVN_IEXPORTER_IID, exporter.get()); }, kvnConversionStage::ExportService,
     "*** MODEL CONVERT: EXPORT FAILED: there is no export service"},
    {"export refused", [&] { exporter->refused = QStringList{"dae"}; }, kvnConversionStage::Export,
     "*** MODEL CONVERT: EXPORT FAILED: \"%1/out/house.dae\" was not written"},
    {"copy refused", [&] { exporter->refused = QStringList{"dwg"}; }, kvnConversionStage::DwgCopy,
     "*** MODEL CONVERT: DWG COPY FAILED: \"%1/out/house.dae.dwg\" was not written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so whatever an arrange step may change is set back first.
    // Without this the project service removed by the first case would stay away and hide every
    // later failure.
    input = m_dir.filePath("house.fbx");
    output = m_dir.filePath("out/house.dae");
    importer->answer = true;
    importer->outOfMemory = false;
    exporter->refused.clear();
    exporter->calls.clear();
    registerAll();
    c.arrange();
    // The drawing copy is asked for in every case, or the case that refuses it would never reach
    // that stage.
    const kvnConversionOutcome outcome = convert(ConversionOptions(), true);
    EXPECT_EQ(outcome.stage, c.stage);
    EXPECT_EQ(outcome.exitCode(), int(c.stage));
    EXPECT_EQ(outcome.failure, QString::fromUtf8(c.line).replace("%1", m_dir.path()));
    // Read by its own name and not through input, which a case may have pointed elsewhere. It
    // matters most where the output is the input: an overwritten file would show here.
    EXPECT_EQ(kvn::testing::readFile(m_dir.filePath("house.fbx")), "model");
    // Relies on the stages being numbered in the order they run: a run that ended at the import or
    // earlier must not have reached the exporter.
    if (c.stage <= kvnConversionStage::Import) {
      EXPECT_TRUE(exporter->calls.isEmpty());
    }
  }
  // A refused export still tries the copy it was asked for.
  exporter->calls.clear();
  // Input and output still have their usual values from the last case. Refusing "dae" alone leaves
  // the copy, with suffix "dwg", free to succeed.
  exporter->refused = QStringList{"dae"};
  registerAll();
  convert(ConversionOptions(), true);
  // The output and its copy; a single call would mean that the run stopped at the refusal.
  EXPECT_EQ(exporter->calls.size(), 2);
}

#include "kvnConversionDriverTests.moc"
