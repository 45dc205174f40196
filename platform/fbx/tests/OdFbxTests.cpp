// The FBX scene layer on hand-written ASCII files and on files that Assimp's
// own exporter writes from scenes built here.
#include "FbxManager.h"
#include "FbxTestScenes.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>

namespace
{
std::string fixture(const char* name)
{
  return std::string(KVN_FBX_FIXTURES) + "/" + name;
}

// One load with all that must stay alive for it: the nodes and meshes a test takes from the scene
// are plain pointers, so the Loaded has to outlive their use. The destructor's body runs before
// the members go, so the manager is destroyed first and the scene pointer is released after it.
struct Loaded
{
  FbxManager* manager = FbxManager::Create();
  FbxScenePtr scene;
  FbxString status;
  bool ok = false;
  ~Loaded() { manager->Destroy(); }
};

// Runs detection, Initialize and Import on one path and returns the outcome without asserting
// anything, so a test can expect a refusal as well as a success. The scene object is created in
// both cases; the tests recognise a refused file by its null root node.
std::unique_ptr<Loaded> load(const std::string& path)
{
  auto l = std::make_unique<Loaded>();
  FbxImporter* importer = FbxImporter::Create(l->manager, "");
  l->scene = FbxScene::Create(l->manager, "test");
  // The detected format is passed on as it is, -1 included, so a file that detection refuses still
  // gets its reason from the importer. Import runs only if Initialize succeeded.
  l->ok = importer->Initialize(path.c_str(), l->manager->DetectReaderFileFormat(path.c_str()), nullptr) &&
          importer->Import(l->scene.get());
  // The reason is copied into the result before the importer is destroyed.
  l->status = importer->GetStatus();
  importer->Destroy();
  return l;
}

// Depth-first search in child order: a node is tested before its children, so of several nodes
// with one name the first in that order is returned. A null start gives null, which covers a scene
// without a root.
FbxNode* findNode(FbxNode* node, const char* name)
{
  if (!node)
    return nullptr;
  if (node->GetName() == FbxString(name))
    return node;
  for (int i = 0; i < node->GetChildCount(); ++i)
    if (FbxNode* found = findNode(node->GetChild(i), name))
      return found;
  return nullptr;
}

// The nodes Box, under the root, and Child, under Box: all of the scene's
// nodes with the root.
void boxAndChild(const FbxScenePtr& scene, FbxNode*& box, FbxNode*& child)
{
  // A failed ASSERT leaves this helper but not the test that called it, so callers wrap the call
  // in ASSERT_NO_FATAL_FAILURE; without that they would go on with null pointers.
  box = findNode(scene->GetRootNode(), "Box");
  child = findNode(scene->GetRootNode(), "Child");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(box->GetParent(), scene->GetRootNode());
  EXPECT_EQ(child->GetParent(), box);
  // Root, Box and Child make 3; a helper node left in the tree by the reader would raise the
  // count.
  EXPECT_EQ(scene->nodeCount(), 3);
}

// Assimp's exporter leaves nested lists of a binary file without the null
// records that close them, which its own reader refuses: they are added.
std::string closeNodeLists(const std::string& in)
{
  // The version is a little-endian number at byte 23 of the 27-byte header, and its two low bytes
  // are enough here: 76 + 256 * 29 = 7500. From 7500 on, the fields of a record are 8 bytes wide
  // instead of 4.
  const bool wide = in.size() > 27 && uint8_t(in[23]) + 256 * uint8_t(in[24]) >= 7500;
  // A record starts with three words (end offset, property count, byte length of the properties)
  // and one byte for the length of its name: 3 * 4 + 1 = 13 bytes, or 3 * 8 + 1 = 25.
  const size_t word = wide ? 8 : 4, head = wide ? 25 : 13;
  // Reads one little-endian word by taking its bytes from the last to the first: 10 01 00 00 in
  // hex gives 0x110, which is 272.
  const auto read = [&](size_t at) {
    uint64_t v = 0;
    for (size_t i = word; i-- > 0;)
      v = v << 8 | uint8_t(in[at + i]);
    return size_t(v);
  };
  std::string out = in.substr(0, 27);
  // Copies the records from at up to end into out and calls itself for nested lists. It returns
  // the place in the input where it stopped: a null record, whose end offset is 0, or the point
  // where no full record head fits. It is a std::function because a lambda held by auto could not
  // call itself by name.
  std::function<size_t(size_t, size_t)> copy = [&](size_t at, size_t end) {
    while (at + head <= end && read(at) != 0)
    {
      // props is the length of the record without its children: head, name and properties. A
      // narrow record with the 8-letter name Vertices and 109 bytes of properties has 13 + 8 + 109
      // = 130.
      const size_t start = out.size(), props = head + uint8_t(in[at + head - 1]) + read(at + 2 * word);
      out.append(in, at, props);
      // Bytes left between the properties and the record's end offset are a nested list; a record
      // without them is a leaf and gets no null record.
      if (at + props < read(at))
      {
        // The returned position is dropped, since the parent goes on from its own end offset. If
        // the nested list is closed already, the copy stops before its null record and the one
        // added next takes its place, so there are never two.
        copy(at + props, read(at));
        out.append(head, '\0');
      }
      // End offsets count from the start of the file, and each null record added moves all that
      // follows by 13 or 25 bytes. The new offset is therefore written over the old one, low byte
      // first, once the children are in place.
      const size_t endOffset = out.size();
      for (size_t i = 0; i < word; ++i)
        out[start + i] = char(uint8_t(uint64_t(endOffset) >> (8 * i)));
      at = read(at);
    }
    return at;
  };
  // At the top level nothing is added: the copy stops at the list's null record, and that record
  // and all after it are appended unchanged.
  const size_t rest = copy(27, in.size());
  out.append(in, rest, std::string::npos);
  return out;
}

// Writes the small built scene into dir and returns its path. The file is named after the format,
// scene_fbxa.fbx for instance, so a second call with the same format and directory replaces the
// first file. A failed export is reported with EXPECT, as ASSERT cannot be used in a function that
// returns a value.
std::string exportScene(const QTemporaryDir& dir, const char* format, bool animated)
{
  std::string path = QDir(dir.path()).filePath(QString("scene_%1.fbx").arg(format)).toStdString();
  EXPECT_EQ(fbxtest::exportScene(fbxtest::builtScene(animated).get(), format, path), "");
  return path;
}
}

// Detection goes by what is in a file, not by its name: notes.fbx has the right ending but is
// refused. ASCII and binary files both map to kFbxReader, and -1 stands for no reader, whether the
// file is foreign or missing.
TEST(FbxLayer, ReaderDetectionAcceptsFbxOnly)
{
  QTemporaryDir dir;
  std::string text = QDir(dir.path()).filePath("notes.fbx").toStdString();
  std::ofstream(text) << "just some words, not a scene\n";
  // The checks from here on are all EXPECT, so the test reaches Destroy even when one of them
  // fails.
  FbxManager* manager = FbxManager::Create();
  EXPECT_EQ(manager->DetectReaderFileFormat(fixture("cube_cm_yup.fbx").c_str()), FbxManager::kFbxReader);
  EXPECT_EQ(manager->DetectReaderFileFormat(exportScene(dir, "fbx", false).c_str()), FbxManager::kFbxReader);
  EXPECT_EQ(manager->DetectReaderFileFormat(text.c_str()), -1);
  EXPECT_EQ(manager->DetectReaderFileFormat((dir.path() + "/missing.fbx").toUtf8().constData()), -1);
  EXPECT_EQ(manager->FindReaderIDByDescription("FBX binary (*.fbx)"), FbxManager::kFbxReader);
  EXPECT_EQ(manager->FindReaderIDByDescription("Collada (*.dae)"), -1);
  manager->SetIOSettings(FbxIOSettings::Create(manager, "IOSRoot"));
  EXPECT_EQ(manager->GetIOSettings()->GetName(), FbxString("IOSRoot"));
  manager->Destroy();
}

// Each refusal has to carry its reason and leave a scene without a root node. The reason is
// searched for inside the status text, so the words around it are free to change.
TEST(FbxLayer, RefusedFilesGiveTheirReason)
{
  QTemporaryDir dir;
  std::string binary = exportScene(dir, "fbx", false);
  std::string truncated = QDir(dir.path()).filePath("truncated.fbx").toStdString();
  {
    // The end of this block closes both files, so the half-length copy is complete before load
    // reads it.
    QFile in(QString::fromStdString(binary));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    std::ofstream out(truncated, std::ios::binary);
    out.write(bytes.constData(), bytes.size() / 2);
  }
  std::string obj = QDir(dir.path()).filePath("shape.obj").toStdString();
  std::ofstream(obj) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

  struct Case { std::string path; const char* reason; };
  const Case cases[] = {
    {fixture("version_6100.fbx"), "old format version"},
    {truncated, ""},
    {obj, "unknown file format"},
    {QDir(dir.path()).filePath("missing.fbx").toStdString(), "cannot be opened"},
  };
  for (const Case& c : cases)
  {
    auto l = load(c.path);
    EXPECT_FALSE(l->ok) << c.path;
    EXPECT_FALSE(l->status.IsEmpty()) << c.path;
    EXPECT_NE(l->status.str().find(c.reason), std::string::npos) << c.path << ": " << l->status.str();
    EXPECT_EQ(l->scene->GetRootNode(), nullptr) << c.path;
  }
}

// The FBX library overflows its stack on a node connected to itself, directly or through a
// child; such a file is refused with a reason, and this process lives on.
TEST(FbxLayer, NodeCyclesAreRefusedWithoutEndingTheProcess)
{
  for (const char* name : {"self_connected_node.fbx", "two_node_cycle.fbx"})
  {
    // The reader's end shows here as an ordinary failed load, with a status text and a scene
    // without nodes.
    auto l = load(fixture(name));
    EXPECT_FALSE(l->ok) << name;
    EXPECT_NE(l->status.str().find("the FBX reader fails on this file"), std::string::npos)
      << name << ": " << l->status.str();
    EXPECT_EQ(l->scene->GetRootNode(), nullptr) << name;
  }
  auto good = load(fixture("cube_cm_yup.fbx"));
  EXPECT_TRUE(good->ok) << good->status.str();
}

// Files are read by a service process kept beside this one. When it is gone
// (killed here), the next read starts it again, and a file its reader does
// not survive is still refused without ending this process.
TEST(FbxLayer, TheReadingServiceIsStartedAgainWhenItIsGone)
{
  // Linux lists child processes under the thread that started them, one children file for each
  // entry of /proc/self/task, so all threads are walked: the service may have been started from
  // any of them.
  const auto children = [] {
    std::vector<pid_t> pids;
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    {
      std::ifstream in(tasks.filePath(task + QStringLiteral("/children")).toStdString());
      for (pid_t pid; in >> pid;)
        pids.push_back(pid);
    }
    return pids;
  };
  QTemporaryDir dir;
  // Each read gets a new path, because a file already read may be read again without the service,
  // and the test would then not reach it. n has to differ from call to call, as QFile::copy does
  // not overwrite an existing file.
  const auto freshCopy = [&](const char* name, int n) {
    const QString path = dir.filePath(QStringLiteral("copy_%1.fbx").arg(n));
    EXPECT_TRUE(QFile::copy(QString::fromStdString(fixture(name)), path));
    return path.toStdString();
  };
  auto first = load(freshCopy("cube_cm_yup.fbx", 0));
  ASSERT_TRUE(first->ok) << first->status.str();
  const std::vector<pid_t> service = children();
  ASSERT_FALSE(service.empty()) << "the reading service runs beside this process";
  // All children are killed, whichever of them is the service. waitpid then collects each one, so
  // that the later check for a running child cannot be met by a dead one still in the list.
  for (pid_t pid : service)
  {
    ::kill(pid, SIGKILL);
    int status;
    ::waitpid(pid, &status, 0);
  }
  // Nothing here restarts the service; load has to cope by itself with its absence. The counts are
  // compared with the first read to show that a full scene came back.
  auto second = load(freshCopy("cube_cm_yup.fbx", 1));
  ASSERT_TRUE(second->ok) << second->status.str();
  EXPECT_EQ(second->scene->GetMeshCount(), first->scene->GetMeshCount());
  EXPECT_EQ(second->scene->nodeCount(), first->scene->nodeCount());
  EXPECT_FALSE(children().empty()) << "started again";
  auto broken = load(freshCopy("self_connected_node.fbx", 2));
  EXPECT_FALSE(broken->ok);
  EXPECT_NE(broken->status.str().find("the FBX reader fails on this file"), std::string::npos)
    << broken->status.str();
  auto third = load(freshCopy("cube_cm_yup.fbx", 3));
  EXPECT_TRUE(third->ok) << third->status.str();
}

// Every mesh of two scenes, layer by layer.
void expectSameMeshes(const FbxScene& a, const FbxScene& b, const std::string& name)
{
  // Counts are compared with ASSERT before the elements, since the loops index both scenes by the
  // bounds of the first. Coordinates are compared exactly, without a tolerance: both scenes come
  // from one file, so a hand-over that rounded its numbers would show.
  ASSERT_EQ(a.GetMeshCount(), b.GetMeshCount()) << name;
  ASSERT_EQ(a.nodeCount(), b.nodeCount()) << name;
  for (int m = 0; m < a.GetMeshCount(); ++m)
  {
    const FbxMesh* x = a.GetMesh(m);
    const FbxMesh* y = b.GetMesh(m);
    ASSERT_EQ(x->GetControlPointsCount(), y->GetControlPointsCount()) << name;
    for (int i = 0; i < x->GetControlPointsCount(); ++i)
      EXPECT_EQ(x->GetControlPoints()[i], y->GetControlPoints()[i]) << name << " point " << i;
    ASSERT_EQ(x->GetPolygonCount(), y->GetPolygonCount()) << name;
    for (int p = 0; p < x->GetPolygonCount(); ++p)
    {
      ASSERT_EQ(x->GetPolygonSize(p), y->GetPolygonSize(p)) << name << " polygon " << p;
      for (int k = 0; k < x->GetPolygonSize(p); ++k)
        EXPECT_EQ(x->GetPolygonVertex(p, k), y->GetPolygonVertex(p, k)) << name << " polygon " << p;
    }
    ASSERT_EQ(x->GetElementNormalCount(), y->GetElementNormalCount()) << name;
    for (int e = 0; e < x->GetElementNormalCount(); ++e)
      EXPECT_EQ(x->GetElementNormal(e)->GetDirectArray(), y->GetElementNormal(e)->GetDirectArray()) << name;
    ASSERT_EQ(x->GetElementUVCount(), y->GetElementUVCount()) << name;
    for (int e = 0; e < x->GetElementUVCount(); ++e)
    {
      const auto& u = x->GetElementUV(e)->GetDirectArray();
      const auto& v = y->GetElementUV(e)->GetDirectArray();
      ASSERT_EQ(u.size(), v.size()) << name;
      // FbxVector2 has no operator==, so the pairs are compared by component and not as whole
      // arrays like the normals.
      for (size_t i = 0; i < u.size(); ++i)
        EXPECT_TRUE(u[i][0] == v[i][0] && u[i][1] == v[i][1]) << name << " uv " << i;
    }
    ASSERT_EQ(x->GetElementMaterialCount(), y->GetElementMaterialCount()) << name;
    if (x->GetElementMaterialCount())
    {
      EXPECT_EQ(x->GetElementMaterial()->GetIndexArray(), y->GetElementMaterial()->GetIndexArray()) << name;
    }
  }
}

// On a thread whose stack is smaller than the reader's, a file cannot be read in this
// process: each first load below is the reader's scene, handed back, or fails. Read again on the
// main thread, the proven file is read here, and both give the same meshes.
TEST(FbxLayer, TheReadersSceneHandedBackEqualsTheSceneReadHere)
{
  QTemporaryDir dir;
  std::vector<std::string> files;
  for (const char* name : {"cube_cm_yup.fbx", "two_materials.fbx", "instanced_offset.fbx", "pivots.fbx"})
  {
    // Copies in a new directory have paths that this process has not read before, so the first
    // load of each cannot profit from an earlier test.
    files.push_back(QDir(dir.path()).filePath(QString::fromLatin1(name)).toStdString());
    ASSERT_TRUE(QFile::copy(QString::fromStdString(fixture(name)), QString::fromStdString(files.back())));
  }
  // The animated scene gives the comparison of stack counts below a file with a stack in it.
  files.push_back(exportScene(dir, "fbxa", true));
  // A first read here leaves the reading service started from this thread, with its stack.
  const QString warmUp = QDir(dir.path()).filePath(QStringLiteral("warm_up.fbx"));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(fixture("cube_cm_yup.fbx")), warmUp));
  ASSERT_TRUE(load(warmUp.toStdString())->ok);
  for (const std::string& file : files)
  {
    std::unique_ptr<Loaded> handedBack;
    // pthreads are used directly because std::thread has no way to set the stack size.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 512 * 1024);
    pthread_t thread;
    // A pthread function takes one pointer, so the two addresses travel in a Job. The Job and what
    // it points to are locals of the test; the join below makes sure that the thread has finished
    // before they go.
    struct Job
    {
      const std::string* file;
      std::unique_ptr<Loaded>* out;
    } job{&file, &handedBack};
    ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* arg) -> void* {
                  Job* j = static_cast<Job*>(arg);
                  *j->out = load(*j->file);
                  return nullptr;
                },
                &job),
              0);
    // handedBack is written by the other thread and may be read only after the join.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    ASSERT_TRUE(handedBack->ok) << file << ": " << handedBack->status.str();
    auto here = load(file);
    ASSERT_TRUE(here->ok) << file << ": " << here->status.str();
    expectSameMeshes(*handedBack->scene, *here->scene, file);
    EXPECT_EQ(handedBack->scene->GetAnimStackCount(), here->scene->GetAnimStackCount()) << file;
    EXPECT_EQ(handedBack->scene->GetSystemUnitScaleFactor(), here->scene->GetSystemUnitScaleFactor()) << file;
    EXPECT_EQ(handedBack->scene->GetAxisSystem(), here->scene->GetAxisSystem()) << file;
  }
}

// A file read once is read again without a child only while it is unchanged:
// rewritten in place with a file the reader does not survive, it is refused.
TEST(FbxLayer, AReadFileThatChangesIsCheckedAgain)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("plant.fbx"));
  // Rewrites the same path with another file's bytes. Both QFile objects close at the end of the
  // lambda, so the new content is in place before the next load. A failed ASSERT in here leaves
  // the lambda, not the test.
  const auto copyOver = [&](const char* name) {
    QFile in(QString::fromStdString(fixture(name)));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(in.readAll());
  };
  copyOver("cube_cm_yup.fbx");
  const std::string file = path.toStdString();
  auto first = load(file);
  ASSERT_TRUE(first->ok) << first->status.str();
  auto again = load(file);
  ASSERT_TRUE(again->ok) << again->status.str();
  EXPECT_EQ(again->scene->nodeCount(), first->scene->nodeCount());
  EXPECT_EQ(again->scene->GetSystemUnitScaleFactor(), first->scene->GetSystemUnitScaleFactor());
  EXPECT_EQ(again->scene->GetAxisSystem(), first->scene->GetAxisSystem());
  EXPECT_EQ(again->scene->GetMeshCount(), first->scene->GetMeshCount());

  copyOver("self_connected_node.fbx");
  // Same path, other content: what the two good reads established must not be applied to it.
  auto changed = load(file);
  EXPECT_FALSE(changed->ok);
  EXPECT_NE(changed->status.str().find("the FBX reader fails on this file"), std::string::npos)
    << changed->status.str();
}

// Axes are converted first, then units, and both must show in the node's global matrix: the test
// puts points in file coordinates through it and expects metres with Z up. The scale factor counts
// centimetres per unit, so it goes from 1 to 100.
TEST(FbxLayer, CentimetreYUpSceneConvertsToMetresZUp)
{
  auto l = load(fixture("cube_cm_yup.fbx"));
  ASSERT_TRUE(l->ok) << l->status.str();
  FbxScene& scene = *l->scene;
  EXPECT_EQ(scene.GetSystemUnitScaleFactor(), 1.0);
  EXPECT_NE(scene.GetAxisSystem(), FbxAxisSystem::zUpRightHanded());
  scene.ConvertAxisSystem(FbxAxisSystem::zUpRightHanded());
  scene.ConvertToMetres();
  EXPECT_EQ(scene.GetAxisSystem(), FbxAxisSystem::zUpRightHanded());
  EXPECT_EQ(scene.GetSystemUnitScaleFactor(), 100.0);

  FbxNode* node = findNode(scene.GetRootNode(), "Cube");
  ASSERT_NE(node, nullptr);
  FbxAMatrix global = node->EvaluateGlobalTransform();
  // File up (Y) becomes Z, file front (+Z) becomes -Y, 100 cm one metre.
  struct Case { FbxVector4 in, out; };
  // One point on each file axis, 100 units out, so a swapped axis, a wrong sign or a wrong scale
  // shows in its own row. (0, 0, 100) has to give y = -1; with y = +1 the scene would be mirrored.
  const Case cases[] = {
    {{0, 100, 0, 1}, {0, 0, 1, 1}},
    {{0, 0, 100, 1}, {0, -1, 0, 1}},
    {{100, 0, 0, 1}, {1, 0, 0, 1}},
  };
  for (const Case& c : cases)
  {
    FbxVector4 p = global.MultT(c.in);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(p[i], c.out[i], 1e-12);
  }
}

// The 6 polygons of 4 corners share 8 points, while normals and UVs are kept for each of the 24
// corners, because a cube's corner has a different normal on each face that meets there.
TEST(FbxLayer, CubeWeldsControlPointsWithCornerNormalsAndUvs)
{
  auto l = load(fixture("cube_cm_yup.fbx"));
  ASSERT_TRUE(l->ok) << l->status.str();
  ASSERT_EQ(l->scene->GetMeshCount(), 1);
  FbxMesh* mesh = l->scene->GetMesh(0);
  EXPECT_EQ(mesh->GetControlPointsCount(), 8);
  ASSERT_EQ(mesh->GetPolygonCount(), 6);
  for (int p = 0; p < 6; ++p)
    EXPECT_EQ(mesh->GetPolygonSize(p), 4);
  // Asking past the last polygon, or past the last corner of a polygon, gives -1.
  EXPECT_EQ(mesh->GetPolygonVertex(6, 0), -1);
  EXPECT_EQ(mesh->GetPolygonVertex(0, 4), -1);
  // First use order: the first polygon's corners are control points 0..3.
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(mesh->GetPolygonVertex(0, k), k);

  ASSERT_EQ(mesh->GetElementNormalCount(), 1);
  const FbxLayerElementNormal* normals = mesh->GetElementNormal(0);
  EXPECT_EQ(normals->GetMappingMode(), eByPolygonVertex);
  EXPECT_EQ(normals->GetReferenceMode(), eDirect);
  ASSERT_EQ(normals->GetDirectArray().size(), 24u);
  // Corner values follow each other polygon by polygon: with 4 corners each, polygon 1 starts at
  // entry 4.
  EXPECT_EQ(normals->GetDirectArray()[0], FbxVector4(0, 0, -1, 0));
  EXPECT_EQ(normals->GetDirectArray()[4], FbxVector4(0, 0, 1, 0));

  ASSERT_EQ(mesh->GetElementUVCount(), 2);
  const FbxLayerElementUV* second = mesh->GetElementUV(1);
  ASSERT_EQ(second->GetDirectArray().size(), 24u);
  // The two UV sets differ at this corner, 0.5 against 1.0 in u, so a mix-up of the sets cannot
  // pass.
  EXPECT_DOUBLE_EQ(second->GetDirectArray()[mesh->GetTextureUVIndex(0, 2)][0], 0.5);
  EXPECT_DOUBLE_EQ(mesh->GetElementUV(0)->GetDirectArray()[mesh->GetTextureUVIndex(0, 2)][0], 1.0);

  ASSERT_EQ(mesh->GetElementMaterialCount(), 1);
  EXPECT_EQ(mesh->GetElementMaterial()->GetMappingMode(), eAllSame);
  FbxNode* node = mesh->GetNode(0);
  ASSERT_EQ(node->GetMaterialCount(), 1);
  EXPECT_EQ(node->GetMaterial(0)->GetName(), FbxString("Stone"));
  FbxVector4 diffuse;
  EXPECT_TRUE(node->GetMaterial(0)->colour("DiffuseColor", diffuse));
  EXPECT_NEAR(diffuse[0], 0.5, 1e-6);
}

// The material numbers stored per polygon are positions in the node's own material list, so a name
// is found in two steps: polygon to index, then index to node material. Normals and UVs that the
// file lacks give a count of 0.
TEST(FbxLayer, MaterialsByPolygonIndexTheNodeList)
{
  auto l = load(fixture("two_materials.fbx"));
  ASSERT_TRUE(l->ok) << l->status.str();
  ASSERT_EQ(l->scene->GetMeshCount(), 1);
  FbxMesh* mesh = l->scene->GetMesh(0);
  EXPECT_EQ(mesh->GetPolygonCount(), 2);
  EXPECT_EQ(mesh->GetControlPointsCount(), 6);
  const FbxLayerElementMaterial* materials = mesh->GetElementMaterial();
  ASSERT_NE(materials, nullptr);
  EXPECT_EQ(materials->GetMappingMode(), eByPolygon);
  ASSERT_EQ(materials->GetIndexArray().size(), 2u);
  FbxNode* node = mesh->GetNode(0);
  EXPECT_EQ(node->GetMaterial(materials->GetIndexArray()[0])->GetName(), FbxString("Grass"));
  EXPECT_EQ(node->GetMaterial(materials->GetIndexArray()[1])->GetName(), FbxString("Gravel"));
  EXPECT_EQ(mesh->GetElementNormalCount(), 0);
  EXPECT_EQ(mesh->GetElementUVCount(), 0);
  EXPECT_EQ(l->scene->GetSystemUnitScaleFactor(), 100.0);
}

TEST(FbxLayer, InstancedGeometryIsOneMeshAndGeometricOffsetMovesOnlyItsMesh)
{
  auto l = load(fixture("instanced_offset.fbx"));
  ASSERT_TRUE(l->ok) << l->status.str();
  // The helpers are folded: the tree is the file's.
  FbxNode *box = nullptr, *child = nullptr;
  ASSERT_NO_FATAL_FAILURE(boxAndChild(l->scene, box, child));

  ASSERT_EQ(l->scene->GetMeshCount(), 1);
  EXPECT_EQ(box->GetMesh(), child->GetMesh());
  EXPECT_EQ(box->GetMesh()->GetNodeCount(), 2);
  EXPECT_EQ(box->GetAttributeType(), FbxNodeAttribute::eMesh);
  EXPECT_EQ(l->scene->GetRootNode()->GetAttributeType(), FbxNodeAttribute::eNull);

  // The offset of 5 along x belongs to Box's mesh and stays out of Box's global matrix. Were it
  // part of that matrix, Child would inherit it and sit at x = 5 instead of 0.
  EXPECT_EQ(box->GetGeometricTranslation(), FbxVector4(5, 0, 0, 1));
  EXPECT_TRUE(box->EvaluateGlobalTransform().IsIdentity());
  EXPECT_TRUE(child->geometricTransform().IsIdentity());
  FbxVector4 t = child->EvaluateGlobalTransform().GetT();
  EXPECT_DOUBLE_EQ(t[0], 0.0);
  EXPECT_DOUBLE_EQ(t[1], 10.0);
}

// Assimp 5.2 reads back only the ASCII files its exporter writes (its binary
// ones fail with "block offset is out of range"), so the binary path is
// covered by detection and refusal only.
TEST(FbxLayer, ExportedFilesRead)
{
  QTemporaryDir dir;
  for (const char* format : {"fbxa"})
  {
    auto l = load(exportScene(dir, format, false));
    ASSERT_TRUE(l->ok) << format << ": " << l->status.str();
    ASSERT_EQ(l->scene->GetMeshCount(), 1) << format;
    FbxMesh* mesh = l->scene->GetMesh(0);
    ASSERT_EQ(mesh->GetPolygonCount(), 2) << format;
    // Assimp sorts by primitive type, so the triangle's sub-mesh comes first;
    // the geometry is still one mesh.
    EXPECT_EQ(mesh->GetPolygonSize(0), 3) << format;
    EXPECT_EQ(mesh->GetPolygonSize(1), 4) << format;
    // (1,0,0) and (1,1,0) are shared by both polygons.
    EXPECT_EQ(mesh->GetControlPointsCount(), 5) << format;
    // The triangle's corners are (1,0,0), (2,0,0) and (1,1,0), so corners 1 and 2 of the quad are
    // the triangle's corners 0 and 2. The exporter was given 7 vertices; merging the 2 duplicates
    // leaves 5.
    EXPECT_EQ(mesh->GetPolygonVertex(1, 1), mesh->GetPolygonVertex(0, 0)) << format;
    EXPECT_EQ(mesh->GetPolygonVertex(1, 2), mesh->GetPolygonVertex(0, 2)) << format;
    EXPECT_EQ(mesh->GetElementMaterial()->GetMappingMode(), eByPolygon) << format;
    EXPECT_EQ(mesh->GetNode(0)->GetMaterialCount(), 1) << format;
    EXPECT_EQ(mesh->GetNode(0)->GetName(), FbxString("Leaf")) << format;
    EXPECT_EQ(l->scene->GetAnimStackCount(), 0) << format;
  }
}

TEST(FbxLayer, StackNamesAndSpans)
{
  QTemporaryDir dir;
  auto l = load(exportScene(dir, "fbxa", true));
  ASSERT_TRUE(l->ok) << l->status.str();
  ASSERT_EQ(l->scene->GetAnimStackCount(), 1);
  std::vector<FbxString> names;
  l->scene->FillAnimStackNameArray(names);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], FbxString("Sway"));
  FbxAnimStack* stack = l->scene->FindAnimStack("Sway");
  ASSERT_NE(stack, nullptr);
  EXPECT_NE(stack->GetLayer(0), nullptr);
  EXPECT_EQ(stack->GetLayer(1), nullptr);
  // Nothing here has called SetCurrentAnimationStack: the file's one stack is current after the
  // load.
  EXPECT_EQ(l->scene->GetCurrentAnimationStack(), stack);
  // 60 frames at 30 per second.
  EXPECT_EQ(stack->GetLocalTimeSpan().GetStart().Get(), 0);
  EXPECT_NEAR(stack->GetLocalTimeSpan().GetStop().GetSecondDouble(), 2.0, 1e-3);
  EXPECT_EQ(l->scene->GetPoseCount(), 0);
}

TEST(FbxLayer, TimeAndMatrixValues)
{
  // One tick short of 1001 ms: 141,261,119 / 141,120 is cut to 1000.
  FbxTime t(FbxTime::kTicksPerSecond + FbxTime::kTicksPerMillisecond - 1);
  EXPECT_EQ(t.GetMilliSeconds(), 1000);
  // -141,119 ticks is just short of -1 ms and gives 0; rounding down would give -1.
  EXPECT_EQ(FbxTime(-FbxTime::kTicksPerMillisecond + 1).GetMilliSeconds(), 0);
  FbxAMatrix a;
  a[3][0] = 2;  // translation by x 2
  FbxAMatrix s = FbxAMatrix::scaling(3);
  // With row vectors the left factor acts first: (1 + 2) * 3 = 9. The other order would give 1 * 3
  // + 2 = 5.
  FbxVector4 p = (a * s).MultT(FbxVector4(1, 0, 0, 1));
  EXPECT_DOUBLE_EQ(p[0], 9.0);
  EXPECT_EQ(a.Transpose()[0][3], 2.0);
}

namespace
{
// The global matrix Assimp gives a node of its own tree, in row form.
bool assimpGlobal(const aiNode* node, const char* name, const aiMatrix4x4& parent, FbxAMatrix& out)
{
  // Assimp multiplies column vectors, so the parent stands on the left, and the copy below swaps
  // the indices to get the row form. The walk stops at the first node of the given name; without
  // one, out keeps its old value.
  const aiMatrix4x4 global = parent * node->mTransformation;
  if (std::string(node->mName.C_Str()) == name)
  {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        out[i][j] = global[j][i];
    return true;
  }
  for (unsigned int i = 0; i < node->mNumChildren; ++i)
    if (assimpGlobal(node->mChildren[i], name, global, out))
      return true;
  return false;
}

void expectNear(const FbxAMatrix& a, const FbxAMatrix& b, const char* what)
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(a[i][j], b[i][j], 1e-5) << what << " [" << i << "][" << j << "]";
}
}

// Pivots, offsets, pre-rotation and geometric parts folded into two matrices
// place the mesh and the child exactly where Assimp's helper chain does.
TEST(FbxLayer, FoldedPivotsPlaceMeshAndChildAsTheHelperChain)
{
  const std::string path = fixture("pivots.fbx");
  auto l = load(path);
  ASSERT_TRUE(l->ok) << l->status.str();
  FbxNode *box = nullptr, *child = nullptr;
  ASSERT_NO_FATAL_FAILURE(boxAndChild(l->scene, box, child));

  // The importer owns the scene it returns, so it must stay in scope while raw is used.
  Assimp::Importer importer;
  // With pivots preserved, Assimp keeps pivots and offsets as helper nodes of their own. The
  // product along that chain is the reference for the folded matrices.
  importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, true);
  const aiScene* raw = importer.ReadFile(path, 0);
  ASSERT_NE(raw, nullptr);
  FbxAMatrix boxMesh, childGlobal;
  ASSERT_TRUE(assimpGlobal(raw->mRootNode, "Box", aiMatrix4x4(), boxMesh));
  ASSERT_TRUE(assimpGlobal(raw->mRootNode, "Child", aiMatrix4x4(), childGlobal));
  // Assimp's matrix for Box takes in the geometric part, so that part is multiplied on here, first
  // in row order. Child is compared without Box's, because a geometric part does not reach
  // children.
  expectNear(box->geometricTransform() * box->EvaluateGlobalTransform(), boxMesh, "Box mesh");
  expectNear(child->EvaluateGlobalTransform(), childGlobal, "Child");
  FbxVector4 t = box->GetGeometricTranslation();
  EXPECT_NEAR(t[1], 5.0, 1e-6);
}

// Reads the skinned figure back and checks its skeleton types, its node positions under each
// stack, and its skin. The expected numbers come from skinnedScene, where Knee sits 1 above Hips
// and Foot 1 above Knee.
TEST(FbxLayer, SkinsSkeletonsAndNodeTransformsAtATime)
{
  QTemporaryDir dir;
  const std::string path = QDir(dir.path()).filePath("figure.fbx").toStdString();
  ASSERT_EQ(fbxtest::exportScene(fbxtest::skinnedScene().get(), "fbxa", path), "");
  auto l = load(path);
  ASSERT_TRUE(l->ok) << l->status.Buffer();
  FbxScene& scene = *l->scene;
  FbxNode* hips = findNode(scene.GetRootNode(), "Hips");
  FbxNode* knee = findNode(scene.GetRootNode(), "Knee");
  FbxNode* foot = findNode(scene.GetRootNode(), "Foot");
  FbxNode* body = findNode(scene.GetRootNode(), "Body");
  ASSERT_TRUE(hips && knee && foot && body);
  EXPECT_EQ(hips->GetAttributeType(), FbxNodeAttribute::eSkeleton);
  // The topmost bone is the skeleton's root and the bones below it are limbs; the scene's root
  // node, which is no bone, gives -1 below.
  EXPECT_EQ(hips->GetSkeletonType(), FbxSkeleton::eRoot);
  EXPECT_EQ(knee->GetSkeletonType(), FbxSkeleton::eLimbNode);
  EXPECT_EQ(foot->GetSkeletonType(), FbxSkeleton::eLimbNode);
  EXPECT_EQ(body->GetAttributeType(), FbxNodeAttribute::eMesh);
  EXPECT_EQ(scene.GetRootNode()->GetSkeletonType(), -1);

  // Stacks and spans from the animations' ticks.
  ASSERT_EQ(scene.GetAnimStackCount(), 2);
  FbxTimeSpan span;
  ASSERT_TRUE(scene.GetTakeInfo("Walk", span));
  EXPECT_EQ(span.GetStart().GetMilliSeconds(), 0);
  EXPECT_EQ(span.GetStop().GetMilliSeconds(), 1000);
  ASSERT_TRUE(scene.GetTakeInfo("Run", span));
  EXPECT_EQ(span.GetStop().GetMilliSeconds(), 2000);
  EXPECT_FALSE(scene.GetTakeInfo("Swim", span));

  // The knee turns about z: the foot, 1 above it, swings to -x.
  scene.SetCurrentAnimationStack(scene.FindAnimStack("Walk"));
  // Evaluation follows the stack that is current at the time of the call, so footAt gives other
  // positions after the switch to Run below.
  auto footAt = [&](int64_t ms) {
    FbxTime t;
    t.SetMilliSeconds(ms);
    return foot->EvaluateGlobalTransform(t).GetT();
  };
  const double tableMs[] = {0, 500, 1000, 1500};
  const double angles[] = {0, M_PI / 4, M_PI / 2, M_PI / 2};  // held after the last key
  for (int i = 0; i < 4; ++i)
  {
    const FbxVector4 p = footAt(int64_t(tableMs[i]));
    // A turn by a about z takes the foot's offset (0, 1) from the knee to (-sin a, cos a), while
    // the knee stays at height 1. At 500 ms the turn is 45 degrees and the foot is at (-0.7071,
    // 1.7071).
    EXPECT_NEAR(p[0], -std::sin(angles[i]), 1e-4) << tableMs[i];
    EXPECT_NEAR(p[1], 1.0 + std::cos(angles[i]), 1e-4) << tableMs[i];
  }
  scene.SetCurrentAnimationStack(scene.FindAnimStack("Run"));
  FbxTime half;
  half.SetMilliSeconds(1000);
  // Halfway between the keys at 0 and 2 s, x is halfway between 0 and 2.
  EXPECT_NEAR(hips->EvaluateGlobalTransform(half).GetT()[0], 1.0, 1e-4) << "between keys";
  // Run has no channel for Knee, which is back in its rest position, so the foot is at 1 + 1 = 2.
  // Had the turn of Walk stayed, its height would be 1 + cos 90 = 1.
  EXPECT_NEAR(footAt(1000)[1], 2.0, 1e-4) << "Run does not turn the knee";

  // Clusters from the bones: weights by control point, the offset as link and transform.
  FbxMesh* mesh = body->GetMesh();
  ASSERT_EQ(mesh->GetDeformerCount(eSkinDeformer), 1);
  FbxSkin* skin = mesh->GetSkin(0);
  EXPECT_EQ(skin->GetSkinningType(), FbxSkin::eLinear);
  ASSERT_EQ(skin->GetClusterCount(), 3);
  // Weights are summed per control point over the clusters: 1.0 from Hips for two points, 0.75 +
  // 0.25 from Knee and Foot for the other two. A total other than 1 means a lost or doubled
  // weight.
  double total[4] = {0, 0, 0, 0};
  for (int c = 0; c < 3; ++c)
  {
    FbxCluster* cluster = skin->GetCluster(c);
    ASSERT_NE(cluster->GetLink(), nullptr);
    EXPECT_EQ(cluster->GetLinkMode(), FbxCluster::eNormalize);
    for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k)
    {
      const int i = cluster->GetControlPointIndices()[k];
      ASSERT_TRUE(i >= 0 && i < 4);
      total[i] += cluster->GetControlPointWeights()[k];
    }
    // At rest the link's global transform is the link matrix.
    const FbxAMatrix rest = cluster->GetTransformLinkMatrix().Inverse() * cluster->GetTransformMatrix();
    if (cluster->GetLink() == foot)
    {
      // The product has to give back the offset exported for Foot: -2, as that bone rests 1 + 1 =
      // 2 above the origin.
      EXPECT_NEAR(rest.GetT()[1], -2.0, 1e-4);
    }
  }
  for (double w : total)
    EXPECT_NEAR(w, 1.0, 1e-6);

  EXPECT_EQ(mesh->GetDeformerCount(eVertexCacheDeformer), 0);
  EXPECT_EQ(scene.GetPoseCount(), 0);
}

TEST(FbxLayer, BlendShapesAndTheirWeightCurvesFromAFile)
{
  // Assimp's exporter writes shapes without normals, which its reader
  // refuses, so this file is written by hand.
  auto l = load(fixture("morph_quad.fbx"));
  ASSERT_TRUE(l->ok) << l->status.Buffer();
  FbxScene& scene = *l->scene;
  FbxNode* body = findNode(scene.GetRootNode(), "Body");
  ASSERT_TRUE(body && body->GetMesh());
  FbxMesh* mesh = body->GetMesh();
  ASSERT_EQ(mesh->GetDeformerCount(eBlendShapeDeformer), 1);
  EXPECT_EQ(mesh->GetShapeCount(), 1);
  ASSERT_EQ(mesh->GetBlendShape(0)->GetBlendShapeChannelCount(), 1);
  const FbxBlendShapeChannel* channel = mesh->GetBlendShape(0)->GetBlendShapeChannel(0);
  EXPECT_EQ(channel->GetName(), FbxString("Bulge"));
  ASSERT_EQ(channel->GetTargetShapeCount(), 1);
  EXPECT_EQ(channel->GetTargetShapeFullWeights()[0], 100.0);
  // The shape's offsets on corners 2 and 3 (y = 2) only, added to the mesh's points.
  const std::vector<FbxVector4>& target = *channel->GetTargetShape(0);
  // The target holds whole positions, one for each control point, and not offsets. Points that the
  // shape leaves alone must therefore equal the mesh's own.
  ASSERT_EQ(target.size(), size_t(mesh->GetControlPointsCount()));
  for (size_t i = 0; i < target.size(); ++i)
  {
    const FbxVector4& p = mesh->controlPoints()[i];
    EXPECT_NEAR(target[i][0], p[0], 1e-6) << i;
    EXPECT_NEAR(target[i][1], p[1], 1e-6) << i;
    EXPECT_NEAR(target[i][2], p[2] + (std::fabs(p[1] - 2.0) < 1e-6 ? 1.0 : 0.0), 1e-6) << i;
  }

  // The stack's morph keys as the channel's curve, in percent.
  FbxTimeSpan span;
  ASSERT_TRUE(scene.GetTakeInfo("Grow", span));
  EXPECT_EQ(span.GetStop().GetMilliSeconds(), 1000);
  FbxAnimStack* grow = scene.FindAnimStack("Grow");
  ASSERT_NE(grow, nullptr);
  // A channel keeps its curves by layer, so the one for Grow is found through that stack's first
  // layer.
  const FbxAnimCurve* curve = channel->GetCurve(grow->GetLayer(0));
  ASSERT_NE(curve, nullptr);
  // Values are percentages like the full weight of 100; a quarter of the way through, the curve is
  // at 25, as on a straight line.
  const std::pair<int64_t, float> table[] = {{0, 0.0f}, {250, 25.0f}, {1000, 100.0f}};
  for (const auto& row : table)
  {
    FbxTime t;
    t.SetMilliSeconds(row.first);
    EXPECT_NEAR(curve->Evaluate(t), row.second, 1e-3) << row.first;
  }
}

TEST(FbxLayer, CurvesTargetsAndWeightsByControlPoint)
{
  FbxAnimCurve curve;
  EXPECT_EQ(curve.Evaluate(FbxTime(5)), 0.0f);
  // The later key is added first, so the curve has to order its keys by time itself. Between keys
  // it runs straight, 50 * 25 / 100 = 12.5, and outside them it holds the value of the nearest
  // key.
  curve.KeyAdd(FbxTime(100), 50.0f);
  curve.KeyAdd(FbxTime(0), 0.0f);
  const std::pair<int64_t, float> table[] = {{-10, 0.0f}, {0, 0.0f}, {25, 12.5f}, {100, 50.0f}, {400, 50.0f}};
  for (const auto& row : table)
    EXPECT_FLOAT_EQ(curve.Evaluate(FbxTime(row.first)), row.second) << row.first;

  FbxAnimLayer walk, run;
  FbxBlendShapeChannel channel;
  channel.AddTargetShape({FbxVector4(1, 0, 0, 1)}, 50);
  channel.AddTargetShape({FbxVector4(2, 0, 0, 1)}, 100);
  // curve gives a curve to add keys to for a layer that had none, while GetCurve looks one up and
  // gives null for run.
  channel.curve(&walk).KeyAdd(FbxTime(0), 75.0f);
  EXPECT_EQ(channel.GetTargetShapeCount(), 2);
  EXPECT_EQ(channel.GetTargetShapeFullWeights()[1], 100.0);
  EXPECT_EQ(channel.GetTargetShape(2), nullptr);
  EXPECT_NE(channel.GetCurve(&walk), nullptr);
  EXPECT_EQ(channel.GetCurve(&run), nullptr) << "no keys in that layer";

  // Weights by point: unlinked clusters, indices outside and zero or
  // non-finite weights left out; a change of skin data rebuilds them.
  FbxMesh mesh;
  mesh.setControlPoints({FbxVector4(0, 0, 0, 1), FbxVector4(1, 0, 0, 1)});
  FbxNode bone;
  FbxSkin* skin = mesh.addSkin();
  FbxCluster* first = skin->addCluster();
  FbxCluster* unlinked = skin->addCluster();
  FbxCluster* second = skin->addCluster();
  first->SetLink(&bone);
  second->SetLink(&bone);
  // Of the four entries of first, this one alone counts: index 2 is outside the 2 points, and the
  // weights for point 0 are zero and not a number.
  first->AddControlPointIndex(1, 0.5);
  first->AddControlPointIndex(2, 1.0);
  first->AddControlPointIndex(0, 0.0);
  first->AddControlPointIndex(0, std::nan(""));
  unlinked->AddControlPointIndex(0, 1.0);
  second->AddControlPointIndex(1, 0.25);
  const FbxMesh::SkinWeights& w = mesh.skinWeightsByControlPoint();
  ASSERT_EQ(w.clusters.size(), 2u);
  // offsets has one entry more than there are points, and the entries of point p run from
  // offsets[p] up to, but not including, offsets[p + 1]: none for point 0, two for point 1.
  EXPECT_EQ(w.offsets, std::vector<int>({0, 0, 2}));
  ASSERT_EQ(w.entries.size(), 2u);
  EXPECT_EQ(w.entries[0].cluster, 0);
  EXPECT_EQ(w.entries[1].cluster, 1);
  // cluster counts among the linked clusters, indexInSkin among all clusters of the skin, so
  // second is 1 by the one and 2 by the other.
  EXPECT_EQ(w.entries[1].indexInSkin, 2);
  EXPECT_EQ(w.entries[1].weight, 0.25);
  // With the link set, this cluster's weight for point 0 counts too, so a table kept from the
  // first call would be out of date: the offsets go from 0, 0, 2 to 0, 1, 3.
  unlinked->SetLink(&bone);
  const FbxMesh::SkinWeights& again = mesh.skinWeightsByControlPoint();
  EXPECT_EQ(again.clusters.size(), 3u);
  EXPECT_EQ(again.offsets, std::vector<int>({0, 1, 3}));
}

// A quad far from the origin in files the library's own exporter writes,
// ASCII and binary, its vertices or its node's translation (in ASCII also a
// geometric translation given to it) then moved out to survey coordinates
// (2,600 km in the file's centimetres, and ten times as far, as a millimetre
// drawing's numbers are): every corner is placed within a millimetre, not on
// single precision's step of up to 2.5 m.
TEST(FbxLayer, AQuadAtSurveyCoordinatesIsPlacedToTheMillimetre)
{
  QTemporaryDir dir;
  // The same corners in the same order as builtScene's quad, so the numbers written over the
  // exported ones keep its shape.
  const double quad[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  int n = 0;
  for (const char* format : {"fbx", "fbxa"})
    for (const char* moved : {"vertices", "node", "geometric"})
      for (const double scale : {1.0, 10.0})
      {
        const bool binary = std::string(format) == "fbx", vertices = std::string(moved) == "vertices",
                   geometric = std::string(moved) == "geometric";
        if (binary && geometric)
          continue;
        SCOPED_TRACE(std::string(format) + " " + moved + " " + std::to_string(scale));
        // Near 260,000,000 single precision moves in steps of 16, and near 2,600,000,000 in steps
        // of 256, so a quad of side 1 cannot keep its shape in it. y stays small and is not
        // scaled.
        const double far[3] = {260000000.1234 * scale, 1250.25, -120000000.5678 * scale};
        auto scene = fbxtest::builtScene(false, false, "Far");
        // A translation to find in the file.
        aiMatrix4x4::Translation(aiVector3D(1, 2, 3), scene->mRootNode->mChildren[0]->mTransformation);
        const std::string path = QDir(dir.path()).filePath(QString("far%1.fbx").arg(n++)).toStdString();
        ASSERT_EQ(fbxtest::exportScene(scene.get(), format, path), "");
        std::string bytes;
        {
          std::ifstream in(path, std::ios::binary);
          bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // 17 significant digits are enough for a double to be read back from text unchanged.
        auto number = [](double v) {
          char text[40];
          std::snprintf(text, sizeof(text), "%.17g", v);
          return std::string(text);
        };
        // The binary patches below overwrite values in place and change no length, so the end
        // offsets written here stay right.
        if (binary)
          bytes = closeNodeLists(bytes);
        if (vertices && binary)
        {
          // The numbers begin 22 bytes after the match: one length byte, the 8 letters of the
          // name, the type letter and three 4-byte fields, 1 + 8 + 1 + 12.
          const size_t at = bytes.find(std::string("\x08Verticesd\x0c\0\0\0\0\0\0\0", 17));
          ASSERT_NE(at, std::string::npos);
          for (int i = 0; i < 12; ++i)
          {
            // i / 3 is the corner and i % 3 the axis: i = 7 is y of corner 2, 1 + 1250.25 =
            // 1251.25.
            const double v = quad[i / 3][i % 3] + far[i % 3];
            std::memcpy(&bytes[at + 22 + 8 * size_t(i)], &v, 8);
          }
        }
        else if (vertices)
        {
          // The inner search finds the vertex array first, so that the values of another array are
          // not taken. They are replaced up to the end of their line, and the new text may differ
          // in length.
          const size_t at = bytes.find("a: ", bytes.find("Vertices: *12"));
          ASSERT_NE(at, std::string::npos);
          std::string values;
          for (int i = 0; i < 12; ++i)
            values += (i ? "," : "") + number(quad[i / 3][i % 3] + far[i % 3]);
          bytes.replace(at + 3, bytes.find('\n', at) - at - 3, values);
        }
        else if (binary)
        {
          const char one[8] = {0, 0, 0, 0, 0, 0, char(0xf0), 0x3f};  // 1.0
          const char text[] = "Lcl TranslationS\0\0\0\0S\x01\0\0\0AD";
          // The key takes in the first value, 1.0, so it matches the translation (1, 2, 3) set
          // above and not one of zero. sizeof(text) - 1 keeps the zero bytes inside the text,
          // where a plain C string would end.
          const std::string key = std::string(text, sizeof(text) - 1) + std::string(one, 8);
          const size_t at = bytes.find(key);
          ASSERT_NE(at, std::string::npos);
          // The first value is the last 8 bytes of the key, and the three lie 9 bytes apart
          // because a type letter stands before each double.
          for (int k = 0; k < 3; ++k)
            std::memcpy(&bytes[at + key.size() - 8 + 9 * size_t(k)], &far[k], 8);
        }
        else if (geometric)
        {
          // The search goes from the node's name to the property block after it; the new line goes
          // in directly below the line that opens the block.
          const size_t at = bytes.find("Properties70:", bytes.find("\"Model::Far\""));
          ASSERT_NE(at, std::string::npos);
          bytes.insert(bytes.find('\n', at) + 1, "P: \"GeometricTranslation\", \"Vector3D\", \"Vector\", \"\"," + number(far[0]) +
                                                   "," + number(far[1]) + "," + number(far[2]) + "\n");
        }
        else
        {
          // rfind takes the last such entry in the file. The text searched for is 27 characters
          // long, so the values start right behind its last comma.
          const size_t at = bytes.rfind("\"Lcl Translation\", \"\", \"A\",");
          ASSERT_NE(at, std::string::npos);
          const size_t values = at + 27;
          bytes.replace(values, bytes.find('\n', values) - values, number(far[0]) + "," + number(far[1]) + "," + number(far[2]));
        }
        {
          std::ofstream out(path, std::ios::binary | std::ios::trunc);
          out << bytes;
        }
        auto l = load(path);
        // Read in single precision, the quad's corners fall together and nothing is left.
        EXPECT_TRUE(l->ok) << l->status.str();
        // EXPECT with continue, instead of ASSERT, lets the other cases run after a refused file.
        if (!l->ok)
          continue;
        FbxNode* node = findNode(l->scene->GetRootNode(), "Far");
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->GetMesh(), nullptr);
        const FbxAMatrix global = node->geometricTransform() * node->EvaluateGlobalTransform();
        const FbxMesh* mesh = node->GetMesh();
        ASSERT_EQ(mesh->GetControlPointsCount(), 4);
        // The translation of (1, 2, 3) stays where the vertices or the geometry moved out.
        const bool kept = vertices || geometric;
        // Moving the node replaced its (1, 2, 3), so far stands alone there. In the other cases
        // the two add up: x is 260000001.1234 at scale 1.
        const double by[3] = {far[0] + (kept ? 1 : 0), far[1] + (kept ? 2 : 0), far[2] + (kept ? 3 : 0)};
        for (int i = 0; i < 4; ++i)
        {
          const FbxVector4 p = global.MultT(mesh->GetControlPoints()[i]);
          bool found = false;
          // No order of the points is assumed, so each is held against all four corners. The file
          // counts centimetres, so 0.1 is a millimetre.
          for (const auto& q : quad)
            found = found || (std::fabs(p[0] - q[0] - by[0]) < 0.1 && std::fabs(p[1] - q[1] - by[1]) < 0.1 &&
                              std::fabs(p[2] - q[2] - by[2]) < 0.1);
          EXPECT_TRUE(found) << std::fixed << p[0] << " " << p[1] << " " << p[2];
        }
      }
  // The same quad, its vertices far out in a deflated array.
  auto l = load(fixture("far_vertices_deflated.fbx"));
  ASSERT_TRUE(l->ok) << l->status.str();
  ASSERT_EQ(l->scene->GetMeshCount(), 1);
  const FbxMesh* mesh = l->scene->GetMesh(0);
  ASSERT_EQ(mesh->GetControlPointsCount(), 4);
  const FbxAMatrix global = mesh->GetNode(0)->geometricTransform() * mesh->GetNode(0)->EvaluateGlobalTransform();
  for (int i = 0; i < 4; ++i)
  {
    const FbxVector4 p = global.MultT(mesh->GetControlPoints()[i]);
    // (260000012.34, 1250.25, -120000056.78) and the quad's corners 1 along x and y.
    const double x = p[0] - 260000012.34, y = p[1] - 1250.25;
    // Each of x and y may lie at either end of the quad's side, 0 or 1, again without assuming an
    // order.
    EXPECT_TRUE(std::fabs(x) < 1e-3 || std::fabs(x - 1) < 1e-3) << std::fixed << p[0];
    EXPECT_TRUE(std::fabs(y) < 1e-3 || std::fabs(y - 1) < 1e-3) << std::fixed << p[1];
    EXPECT_NEAR(p[2], -120000056.78, 1e-3) << std::fixed << p[2];
  }
}
