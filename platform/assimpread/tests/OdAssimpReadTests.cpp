// The protected read on small files written here: companion files found by
// path, the caller's steps and properties applied, the library's refusal
// and a crash each answered with their text while this process lives on.
#include "OdAssimpRead.h"

#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
std::string write(const QTemporaryDir& dir, const char* name, const std::string& text)
{
  const std::string path = QDir(dir.path()).filePath(QString::fromUtf8(name)).toStdString();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

const char* const kQuadObj = "mtllib quad.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nusemtl Red\nf 1 2 3 4\n"
                             "l 1 3\n";
const char* const kQuadMtl = "newmtl Red\nKd 1 0 0\n";

unsigned faces(const aiScene* scene)
{
  unsigned n = 0;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m)
    n += scene->mMeshes[m]->mNumFaces;
  return n;
}
} // namespace

TEST(AssimpProtectedRead, ReadsByPathWithItsCompanionFilesAndTheCallersSettings)
{
  QTemporaryDir dir;
  const std::string obj = write(dir, "quad.obj", kQuadObj);
  write(dir, "quad.mtl", kQuadMtl);

  struct Case
  {
    const char* name;
    unsigned flags;
    bool dropLines;
    unsigned faces;
  };
  const Case cases[] = {
    {"as read", 0, false, 2},  // the quad and the line
    {"triangulated, lines dropped", aiProcess_Triangulate | aiProcess_SortByPType, true, 2},
    {"triangulated, lines kept", aiProcess_Triangulate | aiProcess_SortByPType, false, 3},
  };
  for (const Case& c : cases)
  {
    OdAssimpReadRequest request;
    request.path = obj;
    request.flags = c.flags;
    if (c.dropLines)
      request.integerProperties = {{AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE}};
    OdAssimpReadResult read = odAssimpReadProtected(request);
    ASSERT_TRUE(read.scene) << c.name << ": " << read.error;
    EXPECT_EQ(faces(read.scene), c.faces) << c.name;
    bool red = false;
    for (unsigned i = 0; i < read.scene->mNumMaterials; ++i)
    {
      aiColor4D colour;
      aiString name;
      read.scene->mMaterials[i]->Get(AI_MATKEY_NAME, name);
      if (std::string(name.C_Str()) == "Red" && read.scene->mMaterials[i]->Get(AI_MATKEY_COLOR_DIFFUSE, colour) ==
                                                  AI_SUCCESS)
        red = colour.r == 1.0f && colour.g == 0.0f;
    }
    EXPECT_TRUE(red) << c.name << ": the material of the .mtl beside the file";
  }
}

TEST(AssimpProtectedRead, ARelativePathIsReadFromTheCallersFolder)
{
  QTemporaryDir dir;
  write(dir, "quad.obj", kQuadObj);
  write(dir, "quad.mtl", kQuadMtl);
  const QString here = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  OdAssimpReadRequest request;
  request.path = "quad.obj";
  OdAssimpReadResult read = odAssimpReadProtected(request);
  QDir::setCurrent(here);
  ASSERT_TRUE(read.scene) << read.error;
  EXPECT_EQ(faces(read.scene), 2u);
}

TEST(AssimpProtectedRead, RefusalsCarryTheLibrarysTextOrNameTheCrash)
{
  QTemporaryDir dir;
  const std::string junk = write(dir, "junk.xyz", "not a model at all");
  const std::string missing = QDir(dir.path()).filePath("missing.obj").toStdString();
  const std::string cycle = std::string(KVN_FBX_FIXTURES) + "/self_connected_node.fbx";

  struct Case
  {
    std::string path;
    bool crashed;
    const char* text;
  };
  const Case cases[] = {
    {junk, false, ""},
    {missing, false, ""},
    {cycle, true, "the model reader fails on this file"},
  };
  for (const Case& c : cases)
  {
    OdAssimpReadRequest request;
    request.path = c.path;
    OdAssimpReadResult read = odAssimpReadProtected(request);
    EXPECT_FALSE(read.scene) << c.path;
    EXPECT_FALSE(read.error.empty()) << c.path;
    EXPECT_EQ(read.crashed, c.crashed) << c.path << ": " << read.error;
    EXPECT_NE(read.error.find(c.text), std::string::npos) << c.path << ": " << read.error;
  }
  // This process reads on.
  const std::string obj = write(dir, "quad.obj", kQuadObj);
  OdAssimpReadRequest request;
  request.path = obj;
  EXPECT_TRUE(odAssimpReadProtected(request).scene);
}

// The library loops without end on this truncated header; the reader is
// stopped at its time limit and the file refused.
// This program handles the alarm signal itself, as a fuzzer does: the readers it
// starts must still end when their time is up.
const bool kAlarmHandled = [] {
  std::signal(SIGALRM, [](int) {});
  return true;
}();

TEST(AssimpProtectedRead, AReaderPastItsTimeLimitIsRefused)
{
  ASSERT_TRUE(kAlarmHandled);
  QTemporaryDir dir;
  OdAssimpReadRequest request;
  request.path = write(dir, "cut.ply", "ply\nformat ascii 1.0\nelement vers");
  request.timeLimit = 1;
  OdAssimpReadResult read = odAssimpReadProtected(request);
  EXPECT_FALSE(read.scene);
  EXPECT_TRUE(read.crashed);
  EXPECT_NE(read.error.find("it takes longer than its time limit"), std::string::npos) << read.error;
}

TEST(AssimpProtectedRead, BytesAreReadAsTheirHintSays)
{
  const std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  OdAssimpReadRequest request;
  request.path = "memory.obj";
  request.bytes = text.data();
  request.size = text.size();
  request.hint = "obj";
  for (int twice = 0; twice < 2; ++twice)
  {
    OdAssimpReadResult read = odAssimpReadProtected(request);
    ASSERT_TRUE(read.scene) << read.error;
    EXPECT_EQ(faces(read.scene), 1u);
  }
}

// The models the library was asked to load in this process itself: a reader at
// work here logs the load, one in a reader process logs it there. The scene a
// reader hands back comes in the library's own binary form, which is no model
// from outside.
class LoadsInThisProcess : public Assimp::LogStream
{
public:
  void write(const char* line) override
  {
    const std::string text(line ? line : "");
    if (::getpid() == m_pid && text.find("Load ") != std::string::npos && text.find(".assbin") == std::string::npos)
      ++lines;
  }
  std::atomic<int> lines{0};

private:
  const pid_t m_pid = ::getpid();
};

// Bytes in memory, as a scene of a drawing holds them, go to a reader process
// every time: a model the reader survived once is not parsed here the second
// time, and a model that crashes the reader crashes it twice while this
// process lives on.
TEST(AssimpProtectedRead, BytesGoToAReaderProcessEveryTime)
{
  Assimp::DefaultLogger::create("", Assimp::Logger::VERBOSE);
  auto* here = new LoadsInThisProcess;
  Assimp::DefaultLogger::get()->attachStream(here, Assimp::Logger::Debugging | Assimp::Logger::Info |
                                                     Assimp::Logger::Warn | Assimp::Logger::Err);
  std::ifstream in(std::string(KVN_FBX_FIXTURES) + "/self_connected_node.fbx", std::ios::binary);
  const std::string crashing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(crashing.empty());
  const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  struct Case
  {
    const std::string* bytes;
    const char* hint;
    bool read;
  };
  for (const Case& c : {Case{&triangle, "obj", true}, Case{&crashing, "fbx", false}})
    for (int twice = 0; twice < 2; ++twice)
    {
      SCOPED_TRACE(std::string(c.hint) + " read " + std::to_string(twice + 1));
      OdAssimpReadRequest request;
      request.path = std::string("scene.") + c.hint;
      request.bytes = c.bytes->data();
      request.size = c.bytes->size();
      request.hint = c.hint;
      OdAssimpReadResult read = odAssimpReadProtected(request);
      EXPECT_EQ(read.scene != nullptr, c.read) << read.error;
      EXPECT_EQ(read.crashed, !c.read) << read.error;
      EXPECT_EQ(here->lines, 0) << "the model was parsed in this process";
    }
  // A reader here logs its load: the stream counts it.
  {
    Assimp::Importer importer;
    importer.ReadFileFromMemory(triangle.data(), triangle.size(), 0, "obj");
  }
  EXPECT_GT(here->lines, 0);
  Assimp::DefaultLogger::kill();
}
