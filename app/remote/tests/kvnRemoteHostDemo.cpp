// A small host of the main program's remote mode: it starts the program as
// its viewer, streams a garden (a terrain, a few placed components, a group,
// a spawned row of trees, two materials, a distant and a spot light), moves
// the camera, sets the sun by position and by time, asks for a save and ends
// the viewer.
//
//   kvnRemoteHostDemo <project> [--program <path>] [--leave]
//
// <project> is handed on as "/project:"; the program defaults to QuillonOrbis
// beside this one. With --leave the host ends after the save without "EXIT"
// (printing the viewer's process id): the viewer then ends by itself.
// Every step is one line on the standard output; the exit code is the
// viewer's, or 3 when the viewer did not start or answer.
#include "RenderLinkSenderFlattener.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace
{
const int kWaitMs = 240000;

class DemoHost : public RenderLinkSenderFlattener
{
public:
  explicit DemoHost(int queueId)
    : RenderLinkSenderFlattener(QDir::tempPath().toStdWString().c_str(), nullptr, queueId, nullptr)
  {
  }
  ~DemoHost() override { closeSender(); }
  void onRenderDataSaved() override
  {
    RenderLinkSenderFlattener::onRenderDataSaved();
    saved = true;
  }
  std::atomic<bool> saved{false};
};

void say(const char* line)
{
  std::printf("%s\n", line);
  std::fflush(stdout);
}

template <typename Condition> bool waitFor(Condition done, int ms = kWaitMs)
{
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms)
    QThread::msleep(20);
  return done();
}

std::vector<float> placed(float x, float y, float z, float scale = 1.0f)
{
  return {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, x, y, z, 1};
}

// A box of six quads (24 unshared corners) from (0,0,0) to the size.
void sendBox(RenderLinkSender& s, const char* id, const char* parent, float w, float d, float h,
             const char* material)
{
  const float c[8][3] = {{0, 0, 0}, {w, 0, 0}, {w, d, 0}, {0, d, 0}, {0, 0, h}, {w, 0, h}, {w, d, h}, {0, d, h}};
  const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  std::vector<float> positions, normals, uv;
  std::vector<int> faces;
  for (const auto& q : quads)
  {
    faces.push_back(4);
    for (int k = 0; k < 4; ++k)
    {
      positions.insert(positions.end(), c[q[k]], c[q[k]] + 3);
      normals.insert(normals.end(), {0, 0, 1});
      uv.insert(uv.end(), {float(k & 1), float(k >> 1)});
    }
  }
  std::vector<float> uv1 = uv;
  std::vector<char> flags(24, 1);
  s.RenderLinkSender::addMesh(id, parent, "0", positions.data(), normals.data(), uv.data(), uv1.data(),
                              reinterpret_cast<const bool*>(flags.data()), faces.data(), int(faces.size()), 24,
                              material, "");
}
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  args.removeFirst();
  QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("QuillonOrbis"));
  bool leave = false;
  QString project;
  for (int i = 0; i < args.size(); ++i)
  {
    if (args[i] == QLatin1String("--program") && i + 1 < args.size())
      program = args[++i];
    else if (args[i] == QLatin1String("--leave"))
      leave = true;
    else
      project = args[i];
  }
  if (project.isEmpty())
  {
    std::fprintf(stderr, "usage: kvnRemoteHostDemo <project> [--program <path>] [--leave]\n");
    return 2;
  }

  const int queueId = int(::getpid()) * 4 + 1;
  DemoHost host(queueId);
  const QStringList viewerArgs{QStringLiteral("/remote:%1").arg(queueId), QStringLiteral("/project:") + project};
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KVN_PARENT_PID"), QString::number(::getpid()));
  QProcess viewer;
  viewer.setProcessEnvironment(env);
  viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  qint64 detachedPid = 0;
  if (leave)
  {
    viewer.setProgram(program);
    viewer.setArguments(viewerArgs);
    if (!viewer.startDetached(&detachedPid))
    {
      say("viewer not started");
      return 3;
    }
    std::printf("viewer pid %lld\n", (long long)detachedPid);
    std::fflush(stdout);
  }
  else
  {
    viewer.start(program, viewerArgs);
    if (!viewer.waitForStarted(10000))
    {
      say("viewer not started");
      return 3;
    }
  }
  if (!waitFor([&] { return host.isViewerStarted(); }))
  {
    say("no INIT from the viewer");
    if (!leave)
      viewer.kill();
    return 3;
  }
  say("viewer started");

  host.beginTransaction("Garden");
  host.addMaterial("grass", "Grass", "", 0x228b22, 1.0f, "", "roughness:0.8;scaleX:4;scaleY:4");
  host.addMaterial("stone", "Stone", "", 0x808080, 1.0f, "", "specular:0.3;roughness:0.5");
  // The terrain through the flattener: a placement without a component, its mesh.
  const std::vector<float> origin = placed(0, 0, 0);
  host.addInstance("terrain", "Model", "", "", origin.data(), "");
  {
    const float positions[12] = {-20, -20, 0, 20, -20, 0, 20, 20, 0, -20, 20, 0};
    const float normals[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const bool flags[4] = {true, true, true, true};
    const int faces[1] = {4};
    host.addMesh("terrainMesh", "terrain", "0", positions, normals, uv, uv, flags, faces, 1, 4, "grass", "");
  }
  // A component placed three times, and a tree spawned in a row.
  host.RenderLinkSender::addComponentDef("bench", "bench", false, "");
  sendBox(host, "benchMesh", "bench", 2.0f, 0.5f, 0.45f, "stone");
  for (int i = 0; i < 3; ++i)
  {
    const std::vector<float> t = placed(-6.0f + 6.0f * i, -8, 0);
    const QByteArray id = QByteArray("bench") + QByteArray::number(i);
    host.RenderLinkSender::addInstance(id.constData(), "Model", "bench", "", t.data(), "");
  }
  host.RenderLinkSender::addComponentDef("tree", "tree", false, "");
  sendBox(host, "treeMesh", "tree", 0.6f, 0.6f, 4.0f, "grass");
  std::vector<float> row;
  for (int i = 0; i < 5; ++i)
  {
    const std::vector<float> t = placed(-12.0f + 6.0f * i, 10, 0);
    row.insert(row.end(), t.begin(), t.end());
  }
  host.RenderLinkSender::spawnInstances("treeRow", "Model", "tree", "", 5, row.data(), "");
  // A raised bed: a group with a box of its own.
  const std::vector<float> bed = placed(8, 0, 0);
  host.RenderLinkSender::addGroup("bed", "Model", "", bed.data(), "");
  sendBox(host, "bedMesh", "bed=Component=", 3.0f, 1.5f, 0.4f, "stone");
  // Lights: the sun's stand-in and a spot over the bed.
  std::vector<float> down = placed(0, 0, 30);
  down[0] = 0, down[1] = 0, down[2] = 1;
  down[8] = 1, down[9] = 0, down[10] = 0;
  host.RenderLinkSender::addLight("daylight", "Model", 1.0f, int(0xfffff4e0u), DistantLight, 0, 0, 0, 0, true, 0,
                                  L"", down.data(), false);
  std::vector<float> spot = placed(9.5f, 0.75f, 5);
  spot[0] = 0, spot[1] = 0, spot[2] = 1;
  spot[8] = 1, spot[9] = 0, spot[10] = 0;
  host.RenderLinkSender::addLight("bedSpot", "Model", 2.0f, int(0xffffffffu), SpotLight, 30, 45, 0, 0, true, 0, L"",
                                  spot.data(), false);
  host.endTransaction(false);
  say("scene sent");

  host.setCamera(0, -40, 20, 0, 0, 0, 0, 0, 1, false, false, 40, 0, 0, 0, "");
  host.setSunByPos(0, 180, 45);
  host.setSunByTime(35.9f, 14.4f, 0, 1719000000);
  host.requestSaveData();
  if (!waitFor([&] { return host.saved.load(); }))
  {
    say("no SAVED from the viewer");
    if (!leave)
      viewer.kill();
    return 3;
  }
  say("saved");
  if (leave)
  {
    say("host leaves");
    return 0;
  }
  host.requestRenderExit();
  if (!viewer.waitForFinished(kWaitMs))
  {
    say("the viewer did not end");
    viewer.kill();
    return 3;
  }
  const int code = viewer.exitStatus() == QProcess::NormalExit ? viewer.exitCode() : -1;
  std::printf("viewer ended %d\n", code);
  std::fflush(stdout);
  return code;
}
