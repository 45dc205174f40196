// The scene exchange export read back from its files: the scene header, one
// mesh and actor per occurrence with its sections and overrides, the
// coordinate conversion, actor placement, lights, the folder rules, the
// default material, failures that leave no scene file, and the command.
#include "kvnExportTestSupport.h"

#include "kvnDatasmithSceneReceiver.h"
#include "kvnExportInterface.h"
#include "kvnExporterCommands.h"
#include "kvnFaceMapping.h"
#include "kvnTestSupport.h"

#include "IkvnAppSettings.h"

#include "ExDbCommandContext.h"
#include "OdDbLight.h"
#include "OdDbLine.h"
#include "OdEdException.h"
#include "OdEdInputSource.h"
#include "OdGePlane.h"
#include "OdError.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// The tests' reader of the scene and mesh files: the layout is what it reads.
struct ReadMesh
{
  quint32 version = 0;
  std::vector<float> vertices, normals, uvs;
  struct Face
  {
    qint32 v[3];
    qint32 section;
  };
  std::vector<Face> faces;
  std::vector<qint32> faceUvs;
  bool ok = false;
};

ReadMesh readMesh(const QString& path)
{
  ReadMesh mesh;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return mesh;
  QDataStream in(&file);
  in.setByteOrder(QDataStream::LittleEndian);
  in.setFloatingPointPrecision(QDataStream::SinglePrecision);
  char magic[4];
  if (in.readRawData(magic, 4) != 4 || QByteArray(magic, 4) != "KVNM")
    return mesh;
  quint32 vertexCount = 0, faceCount = 0, channels = 0;
  in >> mesh.version >> vertexCount >> faceCount >> channels;
  if (vertexCount > 1000000 || faceCount > 1000000 || channels != 1)
    return mesh;
  mesh.vertices.resize(vertexCount * 3);
  for (float& v : mesh.vertices)
    in >> v;
  mesh.faces.resize(faceCount);
  for (ReadMesh::Face& f : mesh.faces)
    in >> f.v[0] >> f.v[1] >> f.v[2] >> f.section;
  mesh.normals.resize(faceCount * 9);
  for (float& n : mesh.normals)
    in >> n;
  quint32 uvCount = 0;
  in >> uvCount;
  if (uvCount > 1000000)
    return mesh;
  mesh.uvs.resize(uvCount * 2);
  for (float& uv : mesh.uvs)
    in >> uv;
  mesh.faceUvs.resize(faceCount * 3);
  for (qint32& i : mesh.faceUvs)
    in >> i;
  mesh.ok = in.status() == QDataStream::Ok && in.atEnd();
  return mesh;
}

struct ReadActor
{
  QString kind, name, mesh;
  double t[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
  QMap<int, QString> materials;
};

struct ReadScene
{
  bool ok = false;
  QString name, host, vendor, product, version, resourcePath;
  bool physicalSky = false;
  QMap<QString, QString> meshFiles;  // mesh name -> file relative to the scene file
  std::vector<ReadActor> actors;
  QStringList materials;
};

ReadScene readScene(const QString& path)
{
  ReadScene scene;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return scene;
  QXmlStreamReader xml(&file);
  ReadActor* actor = nullptr;
  while (!xml.atEnd())
  {
    xml.readNext();
    if (xml.isEndElement() && (xml.name() == QLatin1String("ActorMesh") || xml.name() == QLatin1String("SpotLight")))
      actor = nullptr;
    if (!xml.isStartElement())
      continue;
    const QXmlStreamAttributes a = xml.attributes();
    const QStringRef tag = xml.name();
    if (tag == QLatin1String("DatasmithUnrealScene"))
      scene.name = a.value("name").toString();
    else if (tag == QLatin1String("Host"))
      scene.host = xml.readElementText();
    else if (tag == QLatin1String("Application"))
    {
      scene.vendor = a.value("vendor").toString();
      scene.product = a.value("product").toString();
      scene.version = a.value("version").toString();
    }
    else if (tag == QLatin1String("ResourcePath"))
      scene.resourcePath = xml.readElementText();
    else if (tag == QLatin1String("PhysicalSky"))
      scene.physicalSky = a.value("enabled") == QLatin1String("1");
    else if (tag == QLatin1String("StaticMesh"))
      scene.meshFiles.insert(a.value("name").toString(), a.value("file").toString());
    else if (tag == QLatin1String("ActorMesh") || tag == QLatin1String("SpotLight"))
    {
      scene.actors.emplace_back();
      actor = &scene.actors.back();
      actor->kind = tag.toString();
      actor->name = a.value("name").toString();
      actor->mesh = a.value("mesh").toString();
    }
    else if (tag == QLatin1String("Transform") && actor)
    {
      const char* keys[10] = {"tx", "ty", "tz", "qx", "qy", "qz", "qw", "sx", "sy", "sz"};
      double* cells[10] = {&actor->t[0], &actor->t[1], &actor->t[2], &actor->q[0], &actor->q[1],
                           &actor->q[2], &actor->q[3], &actor->s[0], &actor->s[1], &actor->s[2]};
      for (int i = 0; i < 10; ++i)
        *cells[i] = a.value(QLatin1String(keys[i])).toDouble();
    }
    else if (tag == QLatin1String("Material") && actor)
      actor->materials.insert(a.value("id").toInt(), a.value("name").toString());
    else if (tag == QLatin1String("UEPbrMaterial"))
      scene.materials << a.value("name").toString();
  }
  scene.ok = !xml.hasError();
  return scene;
}

class DatasmithExportTest : public ExportDrawingTest
{
protected:
  void SetUp() override
  {
    ExportDrawingTest::SetUp();
    m_pDb->writeFile(OdString::fromQString(m_dir.filePath(QStringLiteral("site.dwg"))));
  }
  // Exports to "<temp>/<name>" and reads the scene back.
  ReadScene exportTo(const QString& name, bool* written = nullptr)
  {
    const bool ok = exportDatasmithScene(m_pDb, m_pDb->activeViewportId(),
                                         OdString::fromQString(m_dir.filePath(name)), 4);
    if (written)
      *written = ok;
    const QString base = QFileInfo(name).baseName();
    m_sceneFile = m_dir.filePath(name) + "/" + base + ".udatasmith";
    return readScene(m_sceneFile);
  }
  ReadMesh meshOf(const ReadScene& scene, const ReadActor& actor) const
  {
    return readMesh(QFileInfo(m_sceneFile).absoluteDir().filePath(scene.meshFiles.value(actor.mesh)));
  }

  QTemporaryDir m_dir;
  QString m_sceneFile;
};

} // namespace

TEST_F(DatasmithExportTest, TheSceneCarriesItsHeaderTheDefaultMaterialAndTheFolderRules)
{
  struct Case
  {
    const char* path;
    const char* scene;
    const char* sceneFolder;  // relative to the temporary folder
    const char* assets;
  };
  const Case cases[] = {
    {"Park", "Park", "Park", "Park/Park_Assets"},
    {"a.b", "a", "a.b", "a/a_Assets"},  // a dot: assets outside the output folder
    {"deep/er/Site", "Site", "deep/er/Site", "deep/er/Site/Site_Assets"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    bool written = false;
    const ReadScene scene = exportTo(QString::fromLatin1(c.path), &written);
    EXPECT_TRUE(written);
    ASSERT_TRUE(scene.ok);
    EXPECT_EQ(m_sceneFile, m_dir.filePath(QString::fromLatin1(c.sceneFolder)) + "/" + c.scene + ".udatasmith");
    EXPECT_EQ(scene.name, QString::fromLatin1(c.scene));
    EXPECT_EQ(scene.resourcePath, m_dir.filePath(QString::fromLatin1(c.assets)));
    EXPECT_TRUE(QFileInfo(scene.resourcePath).isDir());
    EXPECT_TRUE(scene.physicalSky);
    EXPECT_FALSE(scene.host.isEmpty());
    EXPECT_FALSE(scene.vendor.isEmpty());
    EXPECT_EQ(scene.product, kvnFindService<IkvnAppSettings>()->productName());
    EXPECT_EQ(scene.materials, QStringList{QStringLiteral("DefaultMaterial")});
    EXPECT_TRUE(scene.actors.empty());
  }
  // Nothing without a drawing, a path or a viewport.
  EXPECT_FALSE(exportDatasmithScene(OdDbDatabasePtr(), m_pDb->activeViewportId(), OD_T("/tmp/x"), 4));
  EXPECT_FALSE(exportDatasmithScene(m_pDb, m_pDb->activeViewportId(), OdString(), 4));
  EXPECT_FALSE(exportDatasmithScene(m_pDb, OdDbObjectId(), OdString::fromQString(m_dir.filePath("none")), 4));
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("none")));
}

TEST_F(DatasmithExportTest, AFolderThatCannotBeMadeOrWrittenFailsWithoutASceneFile)
{
  // A file where the scene folder should be.
  kvn::testing::writeFile(m_dir.filePath("blocked"), "x");
  bool written = true;
  exportTo(QStringLiteral("blocked"), &written);
  EXPECT_FALSE(written);
  // A read-only assets folder: the mesh cannot be written.
  append(square());
  const QString assets = m_dir.filePath("ro/ro_Assets");
  QDir().mkpath(assets);
  QFile::setPermissions(assets, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  if (QFileInfo(assets).isWritable())
    GTEST_SKIP() << "permissions do not hold here";
  written = true;
  exportTo(QStringLiteral("ro"), &written);
  EXPECT_FALSE(written);
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("ro/ro.udatasmith")));
  EXPECT_EQ(QDir(m_dir.filePath("ro")).entryList(QDir::Files | QDir::Hidden), QStringList());
  QFile::setPermissions(assets, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DatasmithExportTest, AnEntityIsOneMeshWithSectionsInFirstUseOrderAndConvertedCorners)
{
  const OdDbObjectId red = newMaterial(OD_T("Red")), green = newMaterial(OD_T("Green")),
                     blue = newMaterial(OD_T("Blue"));
  kvnTestShellPtr shell = kvnTestShell::createObject();
  shell->vertices = {OdGePoint3d(1, 2, 3), OdGePoint3d(2, 2, 3), OdGePoint3d(2, 3, 3), OdGePoint3d(1, 3, 3)};
  shell->faces = {3, 0, 1, 2, 3, 0, 2, 3, 3, 0, 1, 3, 3, 1, 2, 3};
  shell->faceMaterials = {green.stub(), red.stub(), green.stub(), blue.stub()};
  shell->vertexNormals = {OdGeVector3d(0.6, 0, 0.8), OdGeVector3d(0.6, 0, 0.8), OdGeVector3d(0.6, 0, 0.8),
                          OdGeVector3d(0.6, 0, 0.8)};
  shell->mapping = {OdGePoint3d(0, 0, 0), OdGePoint3d(0.5, 0, 0), OdGePoint3d(0.5, 0.25, 0), OdGePoint3d(0, 1, 0)};
  const OdDbObjectId id = append(shell);
  append(OdDbLine::createObject());  // no triangles: no mesh, no actor

  const ReadScene scene = exportTo(QStringLiteral("one"));
  ASSERT_TRUE(scene.ok);
  ASSERT_EQ(scene.actors.size(), 1u);
  const ReadActor& actor = scene.actors[0];
  const QString base = elementName(id, OdDbObjectId()) + "_USG";
  EXPECT_TRUE(actor.name.startsWith(base)) << actor.name.toStdString();
  EXPECT_EQ(actor.name.size(), base.size() + 36);
  EXPECT_EQ(actor.mesh, actor.name + "_Mesh");
  ASSERT_EQ(actor.materials.size(), 3);  // green, red, blue: first use
  EXPECT_EQ(actor.materials.keys(), (QList<int>{0, 1, 2}));
  EXPECT_EQ(scene.materials.size(), 4);  // the default and the three
  // Model-space level: identity placement.
  EXPECT_EQ(actor.t[0], 0.0);
  EXPECT_EQ(actor.q[3], 1.0);
  EXPECT_EQ(actor.s[0], 1.0);
  EXPECT_EQ(actor.s[2], 1.0);

  const ReadMesh mesh = meshOf(scene, actor);
  ASSERT_TRUE(mesh.ok);
  EXPECT_EQ(mesh.version, 1u);
  ASSERT_EQ(mesh.faces.size(), 4u);
  ASSERT_EQ(mesh.vertices.size(), 36u);
  // Sections in first-use order: the two green faces, then red, then blue.
  const int sections[4] = {0, 0, 1, 2};
  for (int f = 0; f < 4; ++f)
  {
    SCOPED_TRACE(f);
    EXPECT_EQ(mesh.faces[f].section, sections[f]);
    for (int c = 0; c < 3; ++c)
    {
      EXPECT_EQ(mesh.faces[f].v[c], 3 * f + c);
      EXPECT_EQ(mesh.faceUvs[3 * f + c], 3 * f + c);
    }
  }
  // (x, y, z) to (-100x, 100y, 100z); normals mirrored only.
  EXPECT_FLOAT_EQ(mesh.vertices[0], -100.f);
  EXPECT_FLOAT_EQ(mesh.vertices[1], 200.f);
  EXPECT_FLOAT_EQ(mesh.vertices[2], 300.f);
  EXPECT_FLOAT_EQ(mesh.normals[0], -0.6f);
  EXPECT_FLOAT_EQ(mesh.normals[2], 0.8f);
  // The second corner of the first face: UV (0.5, 0) as delivered.
  EXPECT_FLOAT_EQ(mesh.uvs[2], 0.5f);
  EXPECT_FLOAT_EQ(mesh.uvs[3], 0.f);
  // The first green face's third corner (2, 3, 3), vertex 2.
  EXPECT_FLOAT_EQ(mesh.vertices[6], -200.f);
  EXPECT_FLOAT_EQ(mesh.vertices[7], 300.f);
}

// Faces of interleaved materials, one hidden and one without area, with
// no normals or mapping of their own: every corner of every section.
TEST_F(DatasmithExportTest, EveryCornerOfEverySectionIsTheTrianglesOwn)
{
  const OdDbObjectId red = newMaterial(OD_T("Red")), green = newMaterial(OD_T("Green")),
                     blue = newMaterial(OD_T("Blue"));
  kvnTestShellPtr shell = kvnTestShell::createObject();
  shell->vertices = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0),
                     OdGePoint3d(2, 0, 1)};
  shell->faces = {3, 0, 1, 2, 3, 0, 2, 3, 3, 1, 4, 2, 3, 0, 1, 1, 3, 2, 3, 0, 3, 3, 2, 4};
  shell->faceMaterials = {green.stub(), red.stub(), green.stub(), green.stub(), blue.stub(), red.stub()};
  shell->faceVisibility = {1, 1, 1, 1, kOdGiInvisible, 1};
  append(shell);

  const ReadScene scene = exportTo(QStringLiteral("corners"));
  ASSERT_TRUE(scene.ok);
  ASSERT_EQ(scene.actors.size(), 1u);
  ASSERT_EQ(scene.actors[0].materials.size(), 2);  // green, red; blue is hidden
  const ReadMesh mesh = meshOf(scene, scene.actors[0]);
  ASSERT_TRUE(mesh.ok);
  // Green's two faces, then red's; the face without area gives nothing.
  const int expected[4][3] = {{0, 1, 2}, {1, 4, 2}, {0, 2, 3}, {3, 2, 4}};
  ASSERT_EQ(mesh.faces.size(), 4u);
  ASSERT_EQ(mesh.vertices.size(), 36u);
  ASSERT_EQ(mesh.uvs.size(), 24u);
  for (int f = 0; f < 4; ++f)
  {
    SCOPED_TRACE(f);
    EXPECT_EQ(mesh.faces[f].section, f < 2 ? 0 : 1);
    const OdGePoint3d* v = shell->vertices.data();
    const OdGeVector3d n = kvnUnitTriangleNormal(v[expected[f][0]], v[expected[f][1]], v[expected[f][2]]);
    for (int c = 0; c < 3; ++c)
    {
      const int g = 3 * f + c;
      const OdGePoint3d& p = v[expected[f][c]];
      EXPECT_EQ(mesh.faces[f].v[c], g);
      EXPECT_EQ(mesh.faceUvs[g], g);
      EXPECT_FLOAT_EQ(mesh.vertices[3 * g], float(-100 * p.x));
      EXPECT_FLOAT_EQ(mesh.vertices[3 * g + 1], float(100 * p.y));
      EXPECT_FLOAT_EQ(mesh.vertices[3 * g + 2], float(100 * p.z));
      EXPECT_FLOAT_EQ(mesh.normals[3 * g], float(-n.x));
      EXPECT_FLOAT_EQ(mesh.normals[3 * g + 1], float(n.y));
      EXPECT_FLOAT_EQ(mesh.normals[3 * g + 2], float(n.z));
      const OdGePoint3d uv = kvnBoxMapping(p, n);
      EXPECT_FLOAT_EQ(mesh.uvs[2 * g], float(uv.x));
      EXPECT_FLOAT_EQ(mesh.uvs[2 * g + 1], float(uv.y));
    }
  }
}

TEST_F(DatasmithExportTest, RepeatedBlocksGiveAMeshAndActorEachAndEachContextItsMaterials)
{
  const OdDbObjectId red = newMaterial(OD_T("Red")), blue = newMaterial(OD_T("Blue")),
                     wood = newMaterial(OD_T("Wood"));
  const OdDbObjectId block = newBlock(OD_T("Bench"));
  kvnTestShellPtr shell = square();
  shell->faceMaterials = {wood.stub(), nullptr};
  append(shell, block);
  shell->setMaterial(m_pDb->byBlockMaterialId());
  const OdGeMatrix3d at[3] = {OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)),
                              OdGeMatrix3d::translation(OdGeVector3d(20, 0, 0)),
                              OdGeMatrix3d::translation(OdGeVector3d(30, 0, 0))};
  insert(block, at[0], OdDbObjectId(), red);
  insert(block, at[1], OdDbObjectId(), red);
  insert(block, at[2], OdDbObjectId(), blue);

  const ReadScene scene = exportTo(QStringLiteral("benches"));
  ASSERT_TRUE(scene.ok);
  ASSERT_EQ(scene.actors.size(), 3u);
  EXPECT_EQ(scene.meshFiles.size(), 3);
  std::vector<ReadMesh> meshes;
  for (size_t i = 0; i < 3; ++i)
  {
    SCOPED_TRACE(i);
    const ReadActor& actor = scene.actors[i];
    EXPECT_DOUBLE_EQ(actor.t[0], -100.0 * at[i].entry[0][3]);
    EXPECT_DOUBLE_EQ(actor.s[0], 1.0);
    meshes.push_back(meshOf(scene, actor));
    ASSERT_TRUE(meshes.back().ok);
    EXPECT_EQ(actor.materials.value(0), QStringLiteral("DefaultMaterial"));
  }
  EXPECT_NE(scene.actors[0].mesh, scene.actors[1].mesh);
  EXPECT_EQ(meshes[0].vertices, meshes[1].vertices) << "equal geometry";
  EXPECT_EQ(meshes[0].vertices, meshes[2].vertices);
  // Wood, red and blue are each converted once, the default first: five
  // elements, red's context once, blue's its own.
  EXPECT_EQ(scene.materials.size(), 4);
  EXPECT_EQ(scene.actors[0].materials.size(), 2);
  EXPECT_EQ(scene.actors[2].materials.size(), 2);
}

TEST_F(DatasmithExportTest, PlacementSplitsTheMatrixAsTheKitDoes)
{
  struct Case
  {
    const char* name;
    OdGeMatrix3d m;
    FVector scale;
    FQuat rotation;  // of the converted matrix
    FVector translation;
  };
  OdGeMatrix3d nonUniform;
  nonUniform.entry[0][0] = 2;
  nonUniform.entry[1][1] = 3;
  nonUniform.entry[2][2] = 4;
  OdGeMatrix3d flat;  // the Z axis below the 1e-8 rule
  flat.entry[2][2] = 1e-5;
  const OdGeMatrix3d mirror = OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kYAxis));
  const OdGeMatrix3d turn = OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis);
  const double h = std::sqrt(0.5);
  const Case cases[] = {
    {"identity", OdGeMatrix3d(), {1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0}},
    {"translation", OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)), {1, 1, 1}, {0, 0, 0, 1}, {-100, 200, 300}},
    {"uniform scale", OdGeMatrix3d::scaling(2.0), {2, 2, 2}, {0, 0, 0, 1}, {0, 0, 0}},
    {"non-uniform scale", nonUniform, {2, 3, 4}, {0, 0, 0, 1}, {0, 0, 0}},
    {"an axis below the rule", flat, {1, 1, 0}, {0, 0, 0, 1}, {0, 0, 0}},
    // Mirrored in Y: the own determinant is negative, X scale negated; the
    // converted matrix mirrors twice, a half turn about Z.
    {"mirror", mirror, {-1, 1, 1}, {0, 0, 1, 0}, {0, 0, 0}},
    {"quarter turn", turn, {1, 1, 1}, {0, 0, -h, h}, {0, 0, 0}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    auto scene = FDatasmithSceneFactory::CreateScene(QStringLiteral("s"));
    auto actor = FDatasmithSceneFactory::CreateMeshActor(QStringLiteral("a"));
    placeActor(*scene, actor, c.m);
    ASSERT_EQ(scene->GetActors().size(), 1);
    const FVector& s = actor->GetScale();
    EXPECT_NEAR(s.X, c.scale.X, 1e-9);
    EXPECT_NEAR(s.Y, c.scale.Y, 1e-9);
    EXPECT_NEAR(s.Z, c.scale.Z, 1e-9);
    const FQuat& q = actor->GetRotation();
    // q and -q are one rotation.
    const double sign = (q.X * c.rotation.X + q.Y * c.rotation.Y + q.Z * c.rotation.Z + q.W * c.rotation.W) < 0 ? -1 : 1;
    EXPECT_NEAR(sign * q.X, c.rotation.X, 1e-9);
    EXPECT_NEAR(sign * q.Y, c.rotation.Y, 1e-9);
    EXPECT_NEAR(sign * q.Z, c.rotation.Z, 1e-9);
    EXPECT_NEAR(sign * q.W, c.rotation.W, 1e-9);
    const FVector& t = actor->GetTranslation();
    EXPECT_NEAR(t.X, c.translation.X, 1e-9);
    EXPECT_NEAR(t.Y, c.translation.Y, 1e-9);
    EXPECT_NEAR(t.Z, c.translation.Z, 1e-9);
  }
}

TEST_F(DatasmithExportTest, LightsAreSpotLightsPlacedByTheirOccurrence)
{
  OdDbLightPtr light = OdDbLight::createObject();
  light->setPosition(OdGePoint3d(5, 6, 7));
  const OdDbObjectId id = append(light);
  const OdDbObjectId block = newBlock(OD_T("Lamp"));
  append(OdDbLight::createObject(), block);
  insert(block, OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)), OdDbObjectId());

  const ReadScene scene = exportTo(QStringLiteral("lit"));
  ASSERT_TRUE(scene.ok);
  ASSERT_EQ(scene.actors.size(), 2u);
  EXPECT_TRUE(scene.meshFiles.isEmpty());
  const ReadActor& top = scene.actors[0];
  EXPECT_EQ(top.kind, QStringLiteral("SpotLight"));
  EXPECT_EQ(top.name, elementName(id, OdDbObjectId()));
  EXPECT_EQ(top.t[0], 0.0) << "whatever the light's own position";
  EXPECT_EQ(top.q[3], 1.0);
  EXPECT_EQ(top.s[1], 1.0);
  EXPECT_EQ(scene.actors[1].kind, QStringLiteral("SpotLight"));
  EXPECT_DOUBLE_EQ(scene.actors[1].t[0], -100.0);
}

TEST_F(DatasmithExportTest, TheServiceTakesTheSceneBesideTheGivenFile)
{
  append(square());
  kvnExportInterface service;
  struct Case
  {
    const char* file;
    const char* scene;
  };
  for (const Case& c : {Case{"scene.udatasmith", "scene/scene.udatasmith"}, Case{"a.b.datasmith", "a.b/a.udatasmith"},
                        Case{"Up.DATASMITH", "Up/Up.udatasmith"}})
  {
    SCOPED_TRACE(c.file);
    EXPECT_TRUE(service.exportModel(m_pDb, OdString::fromQString(m_dir.filePath(c.file)), 4));
    const ReadScene scene = readScene(m_dir.filePath(c.scene));
    ASSERT_TRUE(scene.ok);
    EXPECT_EQ(scene.actors.size(), 1u);
  }
}

TEST_F(DatasmithExportTest, TheCommandAsksForThePathAndACancelWritesNothing)
{
  append(square());
  OdStaticRxObject<kvnExportToDatasmithCommand> command;
  // The console's file-path prompt types or opens its dialog by FILEDIA.
  struct Case
  {
    const char* name;
    bool filedia;
  };
  for (const Case& c : {Case{"FILEDIA off", false}, Case{"FILEDIA on", true}})
  {
    SCOPED_TRACE(c.name);
    m_runtime->services().setFILEDIA(c.filedia);
    const OdString typed = OdString::fromQString(m_dir.filePath(QString::fromLatin1(c.filedia ? "On" : "Off")));
    OdEdScriptedInputSourcePtr source = OdEdScriptedInputSource::createObject({typed.c_str()});
    OdSmartPtr<ExDbCommandContext> context = ExDbCommandContext::createObject(source.get(), m_pDb.get());
    command.execute(context.get());
    ASSERT_EQ(source->prompts().size(), 1u);
    EXPECT_EQ(source->prompts()[0].kind, OdEdInputKind::kFilePath);
    EXPECT_TRUE(source->prompts()[0].options & OdEd::kGfpForSave);
    EXPECT_EQ(source->prompts()[0].prompt.toQString(), QStringLiteral("Select a Datasmith file to export to"));
    const QString base = QFileInfo(typed.toQString()).fileName();
    const ReadScene scene = readScene(typed.toQString() + "/" + base + ".udatasmith");
    ASSERT_TRUE(scene.ok);
    ASSERT_EQ(scene.actors.size(), 1u);
    EXPECT_TRUE(QFileInfo(typed.toQString() + "/" + base + "_Assets/" + scene.actors[0].mesh + ".kvnmesh").isFile());
  }
  // Cancelled: the platform's cancel, nothing written.
  m_runtime->services().setFILEDIA(false);
  const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  OdEdScriptedInputSourcePtr source = OdEdScriptedInputSource::createObject({OD_T("^C")});
  OdSmartPtr<ExDbCommandContext> context = ExDbCommandContext::createObject(source.get(), m_pDb.get());
  EXPECT_THROW(command.execute(context.get()), OdEdCancel);
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}
