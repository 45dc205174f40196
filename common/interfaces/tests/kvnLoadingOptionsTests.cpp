// The import options record and its file: the coercions of the reader, the
// kept names, the refusals that change nothing, and a round trip of every
// keyed field.
#include "kvnFileNames.h"
#include "kvnLoadingOptions.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace
{
// Every keyed field away from what a read of an empty object gives.
LoadingOptions filled()
{
  // The angles and the scale factor set below (33.25, 177.5 and 2.5) are exact in binary, so they
  // can be compared for equality after a trip through text. A new keyed field needs a value here
  // that differs from its default, or a reader that drops it would go unnoticed.
  LoadingOptions o;
  o.sourceFilename = "/models/oak.obj";
  o.destinationFilename = "/project/Objects/oak.dwg";
  o.md5 = "0123456789abcdef0123456789abcdef";
  o.loadInCurrentFile = o.placeAfterImport = o.multiInsert = true;
  o.importerHelperType = ImporterHelperType::RevitExchange;
  o.importerFileType = ImporterFileType::Ifc;
  o.enableSmoothNormalsAngle = o.enableEdgeVisibilityAngle = true;
  o.smoothNormalsAngle = 33.25;
  o.edgeVisibilityAngle = 177.5;
  o.forceGenNormals = o.genNormals = o.joinIdenticalVertices = o.triangulate = o.flipUVs = true;
  o.preTransformVertices = o.optimizeMeshes = o.validateDataStructure = o.fixInfacingNormals = true;
  o.findDegenerates = o.findInvalidData = o.genUVCoords = o.findInstances = o.globalScale = true;
  // Single precision has no exact 0.000001. The float lies a little below it, and the round trip
  // test uses that to tell a widened float from the double 1e-6.
  o.findDegeneratesTolerance = 0.000001f;
  o.globalScaleFactor = 2.5f;
  o.importScenes = o.importGeometries = o.importMaterials = o.useMaterialAliases = true;
  o.useHeuristicMaterialMatch = o.useExistingMaterialsIfAny = o.preserveImportedMapsAndColors = true;
  o.skipIfcSpaceRepresentation = o.doFaceOrdering = o.createBackFaces = o.openAfterImport = true;
  o.importedFileInBlock = o.enableImportedFileInBlock = true;
  // A negative number shows that the sign survives the file.
  o.moveToOrigin = -12;
  o.importTemplateFile = "import.dwt";
  return o;
}

// Covers the 43 fields that have a key in the file: eleven compared by name and 32 bool flags
// through the table. The lists of names, the unit scale and the target units have no key and are
// left out, so a test that cares about them has to check them itself.
void expectKeyedFieldsEqual(const LoadingOptions& a, const LoadingOptions& b)
{
  EXPECT_EQ(a.sourceFilename, b.sourceFilename);
  EXPECT_EQ(a.destinationFilename, b.destinationFilename);
  EXPECT_EQ(a.md5, b.md5);
  EXPECT_EQ(a.importerHelperType, b.importerHelperType);
  EXPECT_EQ(a.importerFileType, b.importerFileType);
  EXPECT_EQ(a.moveToOrigin, b.moveToOrigin);
  EXPECT_EQ(a.smoothNormalsAngle, b.smoothNormalsAngle);
  EXPECT_EQ(a.edgeVisibilityAngle, b.edgeVisibilityAngle);
  EXPECT_EQ(a.findDegeneratesTolerance, b.findDegeneratesTolerance);
  EXPECT_EQ(a.globalScaleFactor, b.globalScaleFactor);
  EXPECT_EQ(a.importTemplateFile, b.importTemplateFile);
  // Pointers to members let one loop compare the flags of both records. A flag that is missing
  // from this table is not compared at all, so a new keyed flag has to be added here as well as in
  // filled().
  bool LoadingOptions::* const flags[] = {
    &LoadingOptions::loadInCurrentFile, &LoadingOptions::placeAfterImport, &LoadingOptions::multiInsert,
    &LoadingOptions::enableSmoothNormalsAngle, &LoadingOptions::enableEdgeVisibilityAngle,
    &LoadingOptions::forceGenNormals, &LoadingOptions::genNormals, &LoadingOptions::joinIdenticalVertices,
    &LoadingOptions::triangulate, &LoadingOptions::flipUVs, &LoadingOptions::preTransformVertices,
    &LoadingOptions::optimizeMeshes, &LoadingOptions::validateDataStructure, &LoadingOptions::fixInfacingNormals,
    &LoadingOptions::findDegenerates, &LoadingOptions::findInvalidData, &LoadingOptions::genUVCoords,
    &LoadingOptions::findInstances, &LoadingOptions::globalScale, &LoadingOptions::importScenes,
    &LoadingOptions::importGeometries, &LoadingOptions::importMaterials, &LoadingOptions::useMaterialAliases,
    &LoadingOptions::useHeuristicMaterialMatch, &LoadingOptions::useExistingMaterialsIfAny,
    &LoadingOptions::preserveImportedMapsAndColors, &LoadingOptions::skipIfcSpaceRepresentation,
    &LoadingOptions::doFaceOrdering, &LoadingOptions::createBackFaces, &LoadingOptions::openAfterImport,
    &LoadingOptions::importedFileInBlock, &LoadingOptions::enableImportedFileInBlock};
  int i = 0;
  for (bool LoadingOptions::*flag : flags)
    EXPECT_EQ(a.*flag, b.*flag) << "flag " << i++;
}

class LoadingOptionsTest : public ::testing::Test
{
protected:
  // Uses the same file name on every call, so the returned path stands for the content written
  // last. A case has to read its file before the next one is written.
  QString write(const QByteArray& content)
  {
    return kvn::testing::writeFile(m_dir.filePath("o.kvnImpOpts"), content);
  }
  // GoogleTest builds a new fixture for each test and the folder is deleted with it, so files of
  // one test are not seen by another.
  QTemporaryDir m_dir;
};

TEST_F(LoadingOptionsTest, EveryKeyedFieldRoundTripsAndTheOthersStayUntouched)
{
  const LoadingOptions written = filled();
  const QString path = m_dir.filePath("oak.kvnImpOpts");
  ASSERT_TRUE(written.writeJson(path));
  LoadingOptions read;
  // These four fields have no key. They are set before the read, so a reader that replaced the
  // whole record, and not just its keyed fields, would lose them and fail the checks further down.
  read.sourceFilenames = QStringList{"a.ptf"};
  read.destinationFilenames.insert("a.ptf", "a.dwg");
  read.unitScale = 0.0254;
  read.targetUnits = OdDb::kUnitsInches;
  // The two flags say whether the record keeps its own source name and its own destination name.
  // With both false the names come from the file, which is what the comparison needs here, since
  // the record starts without them.
  ASSERT_TRUE(read.readJson(path, false, false));
  expectKeyedFieldsEqual(read, written);
  EXPECT_EQ(read.sourceFilenames, QStringList{"a.ptf"});
  EXPECT_EQ(read.destinationFilenames.value("a.ptf"), QString("a.dwg"));
  EXPECT_EQ(read.unitScale, 0.0254);
  EXPECT_EQ(read.targetUnits, qint32(OdDb::kUnitsInches));

  // An indented document with 43 keys; the single-precision tolerance is stored widened.
  const QByteArray text = kvn::testing::readFile(path);
  // QJsonObject keeps its keys sorted, so this one stands near the front and is followed by a
  // comma. The four spaces are the indentation of Qt's indented form.
  EXPECT_TRUE(text.contains("\n    \"createBackFaces\": true,\n"));
  const QJsonObject json = QJsonDocument::fromJson(text).object();
  EXPECT_EQ(json.size(), 43);
  // The float nearest to 0.000001 is about 0.00000099999999748 once widened. The file holds that
  // number, so reading it back and narrowing it gives the same float again.
  EXPECT_EQ(json.value("findDegeneratesTolerance").toDouble(), double(0.000001f));
  EXPECT_NE(json.value("findDegeneratesTolerance").toDouble(), 1e-6);
}

TEST_F(LoadingOptionsTest, ValuesOfOtherTypesReadAsFalseZeroOrEmpty)
{
  // Each case is an object with one key, and its check looks at that field alone. Numbers that do
  // not fit become zero and are not cut or rounded: 2.5 gives 0, not 2, and 4294967296, which is 2
  // to the power 32, gives 0. The helper type is the exception, as it is first narrowed to 16
  // bits: 65539 is 65536 + 3 and reads as type 3. A factor of 1e300 gives 0, not infinity.
  const struct { const char* json; std::function<bool(const LoadingOptions&)> holds; const char* what; } cases[] = {
    {R"({"importerHelperType": 11})", [](const LoadingOptions& o) { return o.importerHelperType == ImporterHelperType::None; }, "type 11"},
    {R"({"importerHelperType": 65539})", [](const LoadingOptions& o) { return o.importerHelperType == ImporterHelperType::LegacyNative; }, "low 16 bits"},
    {R"({"importerHelperType": -1})", [](const LoadingOptions& o) { return o.importerHelperType == ImporterHelperType::None; }, "type -1"},
    {R"({"importerHelperType": 4.5})", [](const LoadingOptions& o) { return o.importerHelperType == ImporterHelperType::None; }, "type 4.5"},
    {R"({"importerFileType": 2})", [](const LoadingOptions& o) { return o.importerFileType == ImporterFileType::Generic; }, "file type 2"},
    {R"({"importerFileType": 1})", [](const LoadingOptions& o) { return o.importerFileType == ImporterFileType::Ifc; }, "file type 1"},
    {R"({"loadInCurrentFile": 1})", [](const LoadingOptions& o) { return !o.loadInCurrentFile; }, "number flag"},
    {R"({"loadInCurrentFile": "true"})", [](const LoadingOptions& o) { return !o.loadInCurrentFile; }, "text flag"},
    {R"({"loadInCurrentFile": true})", [](const LoadingOptions& o) { return o.loadInCurrentFile; }, "true flag"},
    {R"({"moveToOrigin": 2.5})", [](const LoadingOptions& o) { return o.moveToOrigin == 0; }, "move 2.5"},
    {R"({"moveToOrigin": -3})", [](const LoadingOptions& o) { return o.moveToOrigin == -3; }, "move -3"},
    {R"({"moveToOrigin": 4294967296})", [](const LoadingOptions& o) { return o.moveToOrigin == 0; }, "move beyond 32 bits"},
    {R"({"smoothNormalsAngle": "60"})", [](const LoadingOptions& o) { return o.smoothNormalsAngle == 0.0; }, "text angle"},
    {R"({"globalScaleFactor": 1e300})", [](const LoadingOptions& o) { return o.globalScaleFactor == 0.0f; }, "float beyond range"},
    {R"({"globalScaleFactor": 0.1})", [](const LoadingOptions& o) { return o.globalScaleFactor == 0.1f; }, "float rounded"},
    {R"({"md5": 12})", [](const LoadingOptions& o) { return o.md5.isEmpty(); }, "number text"},
    {R"({"importTemplateFile": ["a"]})", [](const LoadingOptions& o) { return o.importTemplateFile.isEmpty(); }, "array text"},
  };
  for (const auto& c : cases)
  {
    // Starting from the filled record makes the zero, false and empty results meaningful: they
    // must come from the reader, as the fields held something else before.
    LoadingOptions o = filled();
    ASSERT_TRUE(o.readJson(write(c.json), false, false)) << c.what;
    EXPECT_TRUE(c.holds(o)) << c.what;
  }
}

TEST_F(LoadingOptionsTest, AnEmptyObjectOrTextThatIsNoObjectResetsTheKeyedFieldsBeyondTheKeptNames)
{
  LoadingOptions reset;
  // An empty object, plain text, an array and an object that breaks off are all read with success.
  // Text that cannot be parsed counts as an object without keys, so the caller gets true and a
  // reset record, not a refusal.
  for (const char* content : {"{}", "not json at all", "[1, 2, 3]", "{\"sourceFilename\": "})
  {
    LoadingOptions o = filled();
    ASSERT_TRUE(o.readJson(write(content), true, true)) << content;
    // The read above keeps both names, so the expected record is a default one with just these two
    // fields filled in.
    reset.sourceFilename = filled().sourceFilename;
    reset.destinationFilename = filled().destinationFilename;
    expectKeyedFieldsEqual(o, reset);

    // The same record is read once more, now without keeping the names. No content in the list
    // supplies a name, so both end up empty.
    ASSERT_TRUE(o.readJson(write(content), false, false));
    EXPECT_TRUE(o.sourceFilename.isEmpty() && o.destinationFilename.isEmpty()) << content;
  }

  // The kept names stay even when the file holds others.
  LoadingOptions other = filled();
  other.sourceFilename = "/else/pine.obj";
  other.destinationFilename = "/else/pine.dwg";
  ASSERT_TRUE(other.writeJson(m_dir.filePath("other.kvnImpOpts")));
  LoadingOptions kept = filled();
  // The flags work independently: the source name stays that of the record, while the destination
  // name is taken from the file.
  ASSERT_TRUE(kept.readJson(m_dir.filePath("other.kvnImpOpts"), true, false));
  EXPECT_EQ(kept.sourceFilename, filled().sourceFilename);
  EXPECT_EQ(kept.destinationFilename, QString("/else/pine.dwg"));
}

TEST_F(LoadingOptionsTest, MissingEmptyOversizedAndUnwritableFilesChangeNothing)
{
  // One record goes through all the refused reads and is compared once after the last of them, so
  // a change made by any one of them shows.
  LoadingOptions o = filled();
  EXPECT_FALSE(o.readJson(m_dir.filePath("missing.kvnImpOpts"), false, false));
  // A file of zero bytes is refused, unlike text that is not JSON, which reads as an empty object.
  EXPECT_FALSE(o.readJson(write(QByteArray()), false, false));
  // The text value alone is as long as the limit, and the key, quotes and braces add 11 bytes. The
  // content is well-formed JSON, so its size is the reason for the refusal.
  QByteArray huge = "{\"md5\": \"" + QByteArray(int(kvnLoadingOptionsFileLimit), 'a') + "\"}";
  EXPECT_FALSE(o.readJson(write(huge), false, false));
  EXPECT_FALSE(o.readJson(m_dir.path(), false, false)) << "a folder is no file";
  expectKeyedFieldsEqual(o, filled());

  // The writer does not create missing folders; it answers false.
  EXPECT_FALSE(LoadingOptions().writeJson(m_dir.filePath("no/such/folder/x.kvnImpOpts")));
  EXPECT_FALSE(LoadingOptions().writeJson(m_dir.path()));
  EXPECT_TRUE(QFileInfo(m_dir.path()).isDir());
}

TEST(FileNames, ValidAndFreeNames)
{
  // Each of the 13 characters between the letters a to n turns into one underscore, while the
  // space and the dot stay.
  EXPECT_EQ(toValidFileName("a<b>c\\d/e\"f:g;h?i,j*k|l=m`n o.dwg"), QString("a_b_c_d_e_f_g_h_i_j_k_l_m_n o.dwg"));
  EXPECT_EQ(sanitizeFileName("plan (2).dwg"), QString("plan (2).dwg"));

  QTemporaryDir dir;
  for (const char* taken : {"plan.dwg", "plan_1.dwg", "plan_x.dwg", "tree.dwg"})
    kvn::testing::writeFile(dir.filePath(taken), "x");
  // A name is taken if it is in the folder or in the reserved list. With plan.dwg and plan_1.dwg
  // on disk the next free one is plan_2.dwg. In plan_x.dwg the part after the underscore is no
  // number, so a new one is appended: plan_x_1.dwg. The name tree_1.dwg exists only in the
  // reserved list and is still passed over.
  const struct { const char* name; QStringList reserved; const char* expected; } cases[] = {
    {"plan.dwg", {}, "plan_2.dwg"},
    {"plan_x.dwg", {}, "plan_x_1.dwg"},
    {"tree.dwg", {"tree_1.dwg"}, "tree_2.dwg"},
    {"oak.dwg", {"oak.dwg"}, "oak_1.dwg"},
    {"Tree.dwg", {}, "Tree.dwg"},              // names compare with letter case
    {"plan_+1.dwg", {"plan_+1.dwg"}, "plan_+1_1.dwg"},  // only digits count as a number
  };
  for (const auto& c : cases)
  {
    // Both functions are held to the same answer in every case.
    EXPECT_EQ(uniqueFileNameInFolder(c.name, dir.path(), c.reserved), QString(c.expected)) << c.name;
    EXPECT_EQ(makeUniqueFileName(c.name, dir.path(), c.reserved), QString(c.expected)) << c.name;
  }
  EXPECT_EQ(uniqueFileName("plan.dwg", QString(), {"plan.dwg"}), QString("plan_1.dwg")) << "no folder: only reserved";
}
} // namespace
