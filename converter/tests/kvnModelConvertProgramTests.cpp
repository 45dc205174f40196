// kvnModelConvert run as a script runs it: its standard output, standard
// error, exit code and the files it writes, read back by Assimp.
#include "kvnArchiveWriter.h"
#include "kvnConverterRun.h"
#include "kvnConverterCommandLine.h"
#include "kvnModelPackageWriter.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>
#include <memory>

namespace {

// A run's output and error as their lines.
struct ProgramRun
{
  bool finished = false;
  int exitCode = -1;
  QStringList out;
  QStringList err;
};

QStringList lines(const QString& text)
{
  QStringList result = text.split('\n');
  if (!result.isEmpty() && result.last().isEmpty())
    result.removeLast();
  return result;
}

ProgramRun linesOf(const kvnConverterRunResult& run) { return {run.finished, run.exitCode, lines(run.out), lines(run.err)}; }

ProgramRun finish(QProcess& process) { return linesOf(kvnConverterFinish(process)); }

ProgramRun convert(const QStringList& arguments, const QProcessEnvironment& env = kvnConverterHeadless())
{
  return linesOf(kvnConverterRun(arguments, env));
}

QString home(const QString& name) { return kvnConverterHome(name); }

// A 3 by 3 grid of quadrilaterals over a gentle wave (no edge past the
// crease angle) with a material, as an OBJ file.
QString writeObj(const QString& path, int side = 3)
{
  QByteArray obj = "mtllib grid.mtl\no grid\n";
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x)
      obj += QByteArray("v ") + QByteArray::number(x) + ' ' + QByteArray::number(y) + ' ' +
             QByteArray::number(0.05 * ((x * 7 + y * 3) % 5)) + '\n';
  obj += "usemtl brick\n";
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int a = y * (side + 1) + x + 1;
      obj += "f " + QByteArray::number(a) + ' ' + QByteArray::number(a + 1) + ' ' +
             QByteArray::number(a + side + 2) + ' ' + QByteArray::number(a + side + 1) + '\n';
    }
  kvn::testing::writeFile(QFileInfo(path).absolutePath() + "/grid.mtl", "newmtl brick\nKd 0.8 0.3 0.2\n");
  return kvn::testing::writeFile(path, obj);
}

// The OBJ grid written as another format by Assimp.
QString writeVia(const QString& obj, const char* formatId, const QString& path)
{
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(obj.toStdString(), 0);
  if (!scene)
    return QString();
  Assimp::Exporter exporter;
  return exporter.Export(scene, formatId, path.toStdString()) == AI_SUCCESS ? path : QString();
}

// The triangles of a file as Assimp reads it; -1 when it does not read.
int triangles(const QString& path)
{
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(path.toStdString(), aiProcess_Triangulate);
  if (!scene || !scene->mRootNode)
    return -1;
  int count = 0;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i)
    count += int(scene->mMeshes[i]->mNumFaces);
  return count;
}

// The triangles' area seen from above, and how many face downwards.
std::pair<double, int> areaFromAbove(const QString& path)
{
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(path.toStdString(), aiProcess_Triangulate);
  if (!scene || !scene->mRootNode)
    return {-1.0, -1};
  double area = 0.0;
  int downwards = 0;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i)
  {
    const aiMesh* mesh = scene->mMeshes[i];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f)
    {
      const aiFace& face = mesh->mFaces[f];
      if (face.mNumIndices != 3)
        continue;
      const aiVector3D a = mesh->mVertices[face.mIndices[0]], b = mesh->mVertices[face.mIndices[1]],
                       c = mesh->mVertices[face.mIndices[2]];
      const double z = double((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0;
      area += std::fabs(z);
      downwards += z < 0.0 ? 1 : 0;
    }
  }
  return {area, downwards};
}

QByteArray digest(const QString& path)
{
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Where the converter's projects are unpacked: the user's own data folder.
QString projectWorkingFolders()
{
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         "/Brovane Model Files Converter/Working";
}

// The runs' own temporary folders and the project working folders left.
QStringList leftTemporaryFolders()
{
  QStringList found;
  for (const QString& base : {QDir::tempPath(), QStandardPaths::writableLocation(QStandardPaths::TempLocation)}) {
    found += QDir(base).entryList({"Brovane Model Files Converter-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    found += QDir(base + "/Brovane Model Files Converter").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  }
  found += QDir(projectWorkingFolders()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  return found;
}

} // namespace

TEST(ModelConvertProgram, UsageText)
{
  for (const QStringList& args : {QStringList{}, QStringList{"in.skp"}, QStringList{"in.skp", "out.datasmith", "/?"}}) {
    const ProgramRun run = convert(args);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, kvnConverterUsageLines());
    EXPECT_TRUE(run.err.isEmpty()) << run.err.join('\n').toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(home("out.datasmith")));
}

TEST(ModelConvertProgram, ConvertsAModelToEveryFormat)
{
  const QString obj = writeObj(home("models/grid.obj"));
  const QString fbx = writeVia(obj, "fbxa", home("models/grid.fbx"));
  const QString dae = writeVia(obj, "collada", home("models/grid.dae"));
  ASSERT_FALSE(fbx.isEmpty());
  ASSERT_FALSE(dae.isEmpty());
  for (const QString& input : {obj, fbx, dae}) {
    const QByteArray before = digest(input);
    for (const char* suffix : {"obj", "dae", "glb", "gltf", "stl", "ply", "fbx"}) {
      const QString output = home(QString("out/%1_%2.%3").arg(QFileInfo(input).suffix(), suffix, suffix));
      QDir().mkpath(home("out"));
      const ProgramRun run = convert({input, output, "triangulate"});
      SCOPED_TRACE(output.toStdString());
      ASSERT_TRUE(run.finished);
      EXPECT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
      // A format declaring no unit of its own: a line says the drawing's it is written in.
      QStringList out{"*** MODEL CONVERT: Enabled Option TRIANGULATE", "Conversion Started..."};
      if (QStringList{"obj", "stl", "ply"}.contains(suffix))
        out << "\"" + output + "\" is written in metres, the drawing's unit: the format declares none.";
      EXPECT_EQ(run.out, out);
      EXPECT_TRUE(run.err.isEmpty()) << run.err.join('\n').toStdString();
      EXPECT_EQ(triangles(output), 18);
    }
    EXPECT_EQ(digest(input), before);
  }
}

TEST(ModelConvertProgram, DrawingAndSceneOutputs)
{
  const QString obj = writeObj(home("grid.obj"));
  ProgramRun run = convert({obj, home("grid.dwg")});
  EXPECT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
  EXPECT_TRUE(QFileInfo(home("grid.dwg")).size() > 0);

  QDir().mkpath(home("scene"));
  run = convert({obj, home("scene/grid.datasmith"), "savedwg"});
  EXPECT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
  EXPECT_EQ(run.out, QStringList({"*** MODEL CONVERT: Enabled Option SAVE DWG COPY", "Conversion Started..."}));
  EXPECT_TRUE(QFileInfo(home("scene/grid/grid.udatasmith")).size() > 0);
  EXPECT_TRUE(QFileInfo(home("scene/grid.datasmith.dwg")).size() > 0);

  // A drawing read, reduced and written as a drawing: the input stays as it was.
  const QByteArray before = digest(home("grid.dwg"));
  run = convert({home("grid.dwg"), home("again.dwg"), "reduction=50", "savedwg"});
  EXPECT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
  EXPECT_EQ(digest(home("grid.dwg")), before);
  EXPECT_TRUE(QFileInfo(home("again.dwg")).size() > 0);
  EXPECT_FALSE(QFileInfo::exists(home("again.dwg.dwg")));

  // Nor is it written in place.
  run = convert({home("grid.dwg"), home("grid.dwg")});
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_EQ(digest(home("grid.dwg")), before);
}

// A TMPDIR no temporary folder can be made in (a plain file, a folder that is
// not there): the run converts with its temporary files in a private folder of
// the user's runtime folder, says so once, and the folder it ran in keeps its
// files.
TEST(ModelConvertProgram, ATemporaryFolderThatCannotBeUsedGivesWayToAPrivateFolder)
{
  const QString obj = writeObj(home("models/grid.obj"));
  kvn::testing::writeFile(home("notes.txt"), "keep");
  const QString plain = kvn::testing::writeFile(home("not-a-folder"), "x");
  const QString runtime = home("runtime");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString went = runtime + "/kvnModelConvert";
  for (const QString& temp : {plain, home("missing")}) {
    SCOPED_TRACE(temp.toStdString());
    QProcessEnvironment env = kvnConverterHeadless();
    env.insert("TMPDIR", temp);
    env.insert("XDG_RUNTIME_DIR", runtime);
    const QStringList before = kvn::testing::entriesBelow(home(""));
    const ProgramRun run = convert({obj, home("grid.ply"), "triangulate"}, env);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
    EXPECT_EQ(run.err, QStringList{"The temporary folder " + temp + " cannot be used: " +
                                   (temp == plain ? "it is not a folder" : "it does not exist") +
                                   ". Temporary files go to " + went + " instead."});
    EXPECT_EQ(triangles(home("grid.ply")), 18);
    QStringList after = kvn::testing::entriesBelow(home(""));
    after.removeAll("grid.ply");
    for (const QString& entry : before)
      EXPECT_TRUE(after.contains(entry)) << entry.toStdString();
    EXPECT_TRUE(QDir(went).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
      << QDir(went).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    QFile::remove(home("grid.ply"));
  }
}

TEST(ModelConvertProgram, ReductionKeepsFewerTriangles)
{
  const QString obj = writeObj(home("big.obj"), 20);
  const ProgramRun run = convert({obj, home("big.ply"), "reduction=30", "triangulate"});
  EXPECT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
  EXPECT_EQ(run.out, QStringList({"*** MODEL CONVERT: Enabled Option CRUNCH GEOMETRIES TO  30 %",
                                  "*** MODEL CONVERT: Enabled Option TRIANGULATE", "Conversion Started...",
                                  "\"" + home("big.ply") + "\" is written in metres, the drawing's unit: the format declares none."}));
  const int kept = triangles(home("big.ply"));
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 800);
  // The reduced open grid is written once, without the back faces it shows:
  // its 20 x 20 units seen from above, every triangle facing up.
  const std::pair<double, int> seen = areaFromAbove(home("big.ply"));
  EXPECT_NEAR(seen.first, 400.0, 1.0);
  EXPECT_EQ(seen.second, 0);
}

TEST(ModelConvertProgram, FailuresNameTheirStage)
{
  writeObj(home("grid.obj"));
  kvn::testing::writeFile(home("noise.xyz1"), QByteArray(300, '\x07'));
  kvn::testing::writeFile(home("broken.qln"), "{\"layers\": [");
  // Past 512 MB (sparse: nothing written), refused before it is read.
  ASSERT_TRUE(QFile::resize(kvn::testing::writeFile(home("large.qln"), "{"), (qint64(512) << 20) + 1));
  const struct
  {
    QStringList args;
    int code;
    QString line;
    QStringList before = {};  // the starts of the reader's messages printed before it
    const char* reason = "";  // what the last line says besides
  } cases[] = {
    {{home("missing.obj"), home("out.glb")}, 4, "*** MODEL CONVERT: INPUT FAILED: "},
    {{home("noise.xyz1"), home("out.glb")}, 5, "*** MODEL CONVERT: IMPORT FAILED: "},
    // The reader's own reason, after its warning.
    {{home("broken.qln"), home("out.glb")}, 5,
     "*** MODEL CONVERT: IMPORT FAILED: The legacy project file could not be imported: ",
     {"Warning: The legacy file \""}},
    {{home("large.qln"), home("out.glb")}, 5,
     "*** MODEL CONVERT: IMPORT FAILED: The legacy project file could not be imported: the file is too large to "
     "read (536870913 bytes, at most 512 MB)",
     {"error: the file is too large to read", "Warning: The legacy file \""}},
    {{home("grid.obj"), home("grid.obj/out.glb")}, 8, "*** MODEL CONVERT: EXPORT FAILED: "},
    {{home("grid.obj"), home("out.nosuchformat")}, 8, "*** MODEL CONVERT: EXPORT FAILED: ", {},
     "was not written: the converter writes no file of the suffix \"nosuchformat\""},
    {{home("grid.obj"), home("out.ifc")}, 8, "*** MODEL CONVERT: EXPORT FAILED: ", {},
     "was not written: the converter writes no IFC file; the program's exportIfc command writes one"},
    // The outside conversion script's absence is the cause said.
    {{home("grid.obj"), home("site.geo")}, 8,
     "*** MODEL CONVERT: EXPORT FAILED: \"" + home("site.geo") + "\" was not written: the conversion script \""},
    // No folder is made for the output.
    {{home("grid.obj"), home("nofolder/out.glb")}, 4, "*** MODEL CONVERT: OUTPUT FAILED: the folder "},
    {{home("grid.obj"), home("nofolder/scene.datasmith")}, 4, "*** MODEL CONVERT: OUTPUT FAILED: the folder "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const ProgramRun run = convert(c.args);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, c.code);
    EXPECT_EQ(run.out, QStringList{"Conversion Started..."});
    ASSERT_EQ(run.err.size(), c.before.size() + 1) << run.err.join('\n').toStdString();
    for (int k = 0; k < c.before.size(); ++k)
      EXPECT_TRUE(run.err[k].startsWith(c.before[k])) << run.err[k].toStdString();
    EXPECT_TRUE(run.err.last().startsWith(c.line)) << run.err.last().toStdString();
    EXPECT_TRUE(run.err.last().contains(QLatin1String(c.reason))) << run.err.last().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(home("out.glb")));
  EXPECT_FALSE(QFileInfo::exists(home("nofolder")));
}

// Model files that claim more than they hold, as hostile files do: a binary
// glTF file whose header or chunk length lies, a 3MF file whose components
// nest two by two forty deep, one whose model inflates to 1.25 GB. Each is
// refused within the memory its size allows, with the reason, and no output
// is written.
TEST(ModelConvertProgram, ModelFilesClaimingMoreThanTheyHoldAreRefusedWithinTheirBound)
{
  const auto u32 = [](quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
      b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
  };
  const QByteArray json = "{\"asset\": {\"version\": \"2.0\"}}  ";
  const auto glb = [&](quint32 length, quint32 chunk) {
    return QByteArray("glTF") + u32(2) + u32(length) + u32(chunk) + QByteArray("JSON") + json;
  };
  const quint32 whole = quint32(12 + 8 + json.size());
  // Object 1 a triangle, each next one two of the one before, side by side.
  QByteArray model = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><model unit=\"millimeter\" xml:lang=\"en-US\" "
                     "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\"><resources>"
                     "<object id=\"1\" type=\"model\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/>"
                     "<vertex x=\"1\" y=\"0\" z=\"0\"/><vertex x=\"0\" y=\"1\" z=\"0\"/></vertices><triangles>"
                     "<triangle v1=\"0\" v2=\"1\" v3=\"2\"/></triangles></mesh></object>";
  for (int id = 2; id <= 41; ++id)
    model += QByteArray("<object id=\"") + QByteArray::number(id) + "\" type=\"model\"><components><component objectid=\"" +
             QByteArray::number(id - 1) + "\"/><component objectid=\"" + QByteArray::number(id - 1) +
             "\" transform=\"1 0 0 0 1 0 0 0 1 1 0 0\"/></components></object>";
  model += "</resources><build><item objectid=\"41\"/></build></model>";
  // The package of a model member: written from the bytes, or a sparse file
  // of that many zeros (1.25 GB of them pack into about a megabyte).
  const auto package = [&](const QString& name, const QByteArray& bytes, qint64 zeros) {
    const QString staging = home(name);
    kvn::testing::writeFile(staging + "/[Content_Types].xml",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/"
                            "package/2006/content-types\"><Default Extension=\"rels\" ContentType=\"application/"
                            "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"model\" ContentType="
                            "\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/></Types>");
    kvn::testing::writeFile(staging + "/_rels/.rels",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas."
                            "openxmlformats.org/package/2006/relationships\"><Relationship Target=\"/3D/3dmodel.model\" "
                            "Id=\"rel0\" Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
                            "</Relationships>");
    const QString member = kvn::testing::writeFile(staging + "/3D/3dmodel.model", bytes);
    if (zeros > 0)
      QFile::resize(member, zeros);
    QString error;
    EXPECT_TRUE(kvnWriteArchive(home(name + ".3mf"), staging, {"[Content_Types].xml", "_rels/.rels", "3D/3dmodel.model"},
                                &error))
      << error.toStdString();
    QFile::remove(member);
  };
  package("fanout", model, 0);
  package("inflating", QByteArray(), qint64(5) << 28);
  const struct
  {
    QString file;
    QByteArray bytes;  // empty: written above
    const char* says;
  } cases[] = {
    {home("length.glb"), glb(0xFFFFFFF0u, quint32(json.size())),
     "the binary glTF file says it holds 4294967280 bytes, but it has 51"},
    {home("chunk.glb"), glb(whole, 0xFFFFFF00u),
     "a chunk of the binary glTF file says it holds 4294967040 bytes, more than the 31 left in the file"},
    {home("fanout.3mf"), QByteArray(), "MB a file of its size may take"},
    {home("inflating.3mf"), QByteArray(), "MB a file of its size may take"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    if (!c.bytes.isEmpty())
      kvn::testing::writeFile(c.file, c.bytes);
    const ProgramRun run = convert({c.file, home("claimed.glb")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 5);
    ASSERT_FALSE(run.err.isEmpty());
    EXPECT_TRUE(run.err.last().startsWith("*** MODEL CONVERT: IMPORT FAILED: ")) << run.err.join('\n').toStdString();
    EXPECT_TRUE(run.err.last().contains(c.says)) << run.err.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(home("claimed.glb")));
  }
}

// A warning of the reader is printed as it comes; none waits on a box that nobody sees.
TEST(ModelConvertProgram, AReadersWarningsReachStandardError)
{
  const QString staging = home("package");
  kvnPackageRecord record = kvnPackageTriangle();
  record.instances = {kvnPackageInstance()};
  kvn::testing::writeFile(staging + "/model.bin", kvnPackageGeometry({record}));
  kvn::testing::writeFile(staging + "/model.materials", "<Materials><MaterialExport>");
  QString error;
  ASSERT_TRUE(kvnWriteArchive(home("site.revex"), staging, {"model.bin", "model.materials"}, &error))
    << error.toStdString();
  const ProgramRun run = convert({home("site.revex"), home("site.stl")});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
  EXPECT_EQ(triangles(home("site.stl")), 1);
  EXPECT_GE(run.err.indexOf(QRegularExpression("^Warning: Unable to load materials file: .+")), 0)
    << run.err.join('\n').toStdString();
}

TEST(ModelConvertProgram, RunsWithoutADisplay)
{
  const QString obj = writeObj(home("grid.obj"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  const ProgramRun run = convert({obj, home("grid.stl")}, env);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
  EXPECT_EQ(triangles(home("grid.stl")), 18);
}

TEST(ModelConvertProgram, AModuleThatDoesNotLoadEndsTheRun)
{
  // The program alone in a folder: its libraries found, its modules not.
  const QString program = home("alone/kvnModelConvert");
  QDir().mkpath(home("alone"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(KVN_CONVERTER_PATH), program));
  QProcessEnvironment env = kvnConverterHeadless();
  env.insert("LD_LIBRARY_PATH", kvn::testing::binDir());
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, {"/?"});
  const ProgramRun run = finish(process);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.isEmpty()) << run.out.join('\n').toStdString();
  ASSERT_FALSE(run.err.isEmpty());
  EXPECT_TRUE(run.err.first().startsWith("Module Load Error: kvnConsole.dll: ")) << run.err.first().toStdString();
  EXPECT_TRUE(run.err.last().startsWith("*** MODEL CONVERT: STARTUP FAILED: modules not loaded: kvnConsole.dll"))
    << run.err.last().toStdString();
}

TEST(ModelConvertProgram, TwoRunsAtOnceKeepTheirOwnFiles)
{
  const QString a = writeObj(home("a/grid.obj"), 30);
  const QString b = writeObj(home("b/grid.obj"), 31);
  // The working folder of a third run still going, where every run keeps its project.
  const QString going = QDir::tempPath() + "/Brovane Model Files Converter/a run still going";
  ASSERT_TRUE(QDir().mkpath(going));
  kvn::testing::writeFile(going + "/Model.dwg", "drawing");
  std::unique_ptr<QProcess> first = kvnConverterStart({a, home("a.glb")}, kvnConverterHeadless());
  std::unique_ptr<QProcess> second = kvnConverterStart({b, home("b.glb")}, kvnConverterHeadless());
  const ProgramRun one = finish(*first);
  const ProgramRun two = finish(*second);
  EXPECT_EQ(one.exitCode, 0) << one.err.join('\n').toStdString();
  EXPECT_EQ(two.exitCode, 0) << two.err.join('\n').toStdString();
  EXPECT_EQ(triangles(home("a.glb")), 30 * 30 * 2);
  EXPECT_EQ(triangles(home("b.glb")), 31 * 31 * 2);
  EXPECT_TRUE(QFileInfo::exists(going + "/Model.dwg")) << "another run's files stay";
  QDir(going).removeRecursively();
  EXPECT_TRUE(leftTemporaryFolders().isEmpty()) << leftTemporaryFolders().join(' ').toStdString();
}

// A time-out ends a run with SIGTERM: the run removes its own temporary
// folder and its project's working folder before it ends.
TEST(ModelConvertProgram, ARunEndedByATimeOutLeavesNoFolderBehind)
{
  ASSERT_TRUE(leftTemporaryFolders().isEmpty()) << leftTemporaryFolders().join(' ').toStdString();
  const QString obj = writeObj(home("large/grid.obj"), 500);
  std::unique_ptr<QProcess> process = kvnConverterStart({obj, home("large.glb")}, kvnConverterHeadless());
  // Ended while it imports: once its project's working folder holds the drawing being built.
  const QString projects = projectWorkingFolders();
  const auto importing = [&projects] {
    QDirIterator it(projects, {"*.dwg*"}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext();
  };
  QElapsedTimer waited;
  waited.start();
  while (process->state() != QProcess::NotRunning && waited.elapsed() < 120000 && !importing())
    process->waitForFinished(10);
  ASSERT_NE(process->state(), QProcess::NotRunning) << "the run ended before it could be ended";
  process->terminate();
  const ProgramRun run = finish(*process);
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 128 + SIGTERM);
  EXPECT_FALSE(QFileInfo::exists(home("large.glb")));
  EXPECT_TRUE(leftTemporaryFolders().isEmpty()) << leftTemporaryFolders().join(' ').toStdString();
}
