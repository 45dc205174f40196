// kvnViewer as the far end of a real render link: started through the
// sender, streamed a small scene, asked for a picture and its scene file,
// told to end; and what either side does when the other is killed.
#include "RenderLinkSender.h"
#include "RenderLinkSenderFlattener.h"
#include "kvnRenderLinkTesting.h"
#include "kvnTestSupport.h"
#include "kvnViewerScene.h"

#include "OdIpcProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <signal.h>

namespace
{
// A sender over the real channel that counts what it sends.
class kvnLiveSender : public RenderLinkSender
{
public:
  using RenderLinkSender::RenderLinkSender;
  // Closes the link here and not in a base destructor: the overrides and counters of this class
  // still exist at this point, so a callback that arrives during closing finds them.
  ~kvnLiveSender() override { closeSender(); }
  void sendMessage(const char* name, const void* data, int length) override
  {
    // Counted before the base class gets the message, so the number tells what was handed to the
    // link, whatever becomes of it there.
    ++sends;
    RenderLinkSender::sendMessage(name, data, length);
  }
  void onRenderDataSaved() override
  {
    RenderLinkSender::onRenderDataSaved();
    // Raised after the base handler has returned, so a test that sees 1 knows the sender has done
    // its own part.
    ++saved;
  }
  std::atomic<int> sends{0};
  std::atomic<int> saved{0};
};

// The flattening sender over the real channel, counting the viewer's "SAVED".
class kvnLiveFlattener : public RenderLinkSenderFlattener
{
public:
  using RenderLinkSenderFlattener::RenderLinkSenderFlattener;
  // As in kvnLiveSender, closing has to come before the counter and the override are gone.
  ~kvnLiveFlattener() override { closeSender(); }
  void onRenderDataSaved() override
  {
    RenderLinkSenderFlattener::onRenderDataSaved();
    ++saved;
  }
  std::atomic<int> saved{0};
};

// Polls the condition on the calling thread every 10 ms and gives up with false after
// kLinkTestWaitMs. Link callbacks may change what the condition reads in the meantime, hence the
// atomics and locks in the senders.
bool waitUntil(const std::function<bool()>& condition)
{
  // A steady clock, so a change of the system time cannot shorten or stretch the wait.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLinkTestWaitMs);
  while (!condition())
  {
    if (std::chrono::steady_clock::now() > until)
      return false;
    QThread::msleep(10);
  }
  return true;
}

std::wstring viewerProgram()
{
  // Callers take c_str() of the returned temporary inside the startRender call. That pointer ends
  // with the full expression, so keep a copy of the string to use the path any longer.
  return (kvn::testing::binDir() + QStringLiteral("/kvnViewer")).toStdWString();
}

kvnViewerScene::Transform moved(float x, float y, float z)
{
  // The origin sits in elements 12 to 14, so moved(2, 0, 0) is the identity with t[12] = 2.
  kvnViewerScene::Transform t = kvnViewerScene::identity();
  t[12] = x;
  t[13] = y;
  t[14] = z;
  return t;
}

// Gives a transform the form it has in the scene file. JSON numbers are doubles here; the tests
// use small whole numbers, which go from float to text and back exactly, so the arrays can be
// compared for equality.
QJsonArray numbers(const kvnViewerScene::Transform& t)
{
  QJsonArray array;
  for (float v : t)
    array.append(double(v));
  return array;
}

class ViewerProgram : public kvnLinkTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_folder.isValid());
    session = (m_folder.path() + QLatin1Char('/')).toStdWString();
    journal = m_folder.path() + QStringLiteral("/journal.jsonl");
    // Set before a test starts a viewer, as a child process gets its environment at its start. The
    // viewer that kvnViewerStarter starts is reached the same way, through the starter's
    // environment.
    qputenv("KVN_CALL_JOURNAL", journal.toLocal8Bit());
  }
  void TearDown() override
  {
    // The variable belongs to the whole test process; left set, it would point later tests at a
    // folder that is deleted with this fixture.
    qunsetenv("KVN_CALL_JOURNAL");
    kvnLinkTest::TearDown();
  }
  // Reads one JSON object per line and returns their "call" names in file order. A journal that
  // cannot be opened gives an empty list, and a line that is not valid JSON gives an empty name,
  // not an error.
  QStringList journalCalls() const
  {
    QFile file(journal);
    QStringList calls;
    if (!file.open(QIODevice::ReadOnly))
      return calls;
    for (const QByteArray& line : file.readAll().split('\n'))
      if (!line.isEmpty())
        calls << QJsonDocument::fromJson(line).object().value(QStringLiteral("call")).toString();
    return calls;
  }
  QString path(const char* name) const { return m_folder.path() + QLatin1Char('/') + QLatin1String(name); }

  // Each test runs in a new fixture and so in a new folder, which keeps its journal, pictures and
  // scene file apart from those of other tests.
  QTemporaryDir m_folder;
  std::wstring session;
  QString journal;
};

// Checks the scene three ways: by the pixels of a picture, by the saved scene file and by the
// calls in the viewer's journal. The journal check at the end lists the sends in order, so a
// message added or moved here must be added or moved there.
TEST_F(ViewerProgram, ShowsTheStreamedSceneSavesItAndEndsOnExit)
{
  kvnLiveSender sender(session.c_str(), nullptr, queueId());
  sender.startRender(viewerProgram().c_str(), 0, 0, 320, 240, false);
  ASSERT_TRUE(waitUntil([&] { return sender.isViewerStarted(); }));

  // A placement that comes before its component: it shows once the component is there.
  const kvnViewerScene::Transform at = moved(2, 0, 0);
  // The corners run from -3 to 3. Placed at x = 2 the square covers x from -1 to 5 and y from -3
  // to 3, so the origin, where the camera looks, lies inside it.
  const float square[12] = {-3, -3, 0, 3, -3, 0, 3, 3, 0, -3, 3, 0};
  const float normals[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  const bool flags[4] = {true, true, true, true};
  const int faces[1] = {4};
  kvnViewerScene::Transform spawned[2] = {moved(-4, 0, 0), moved(0, 4, 0)};
  float spawnedFloats[32];
  // Both transforms go over as one run of floats: elements 0 to 15 hold the first, 16 to 31 the
  // second, and the call passes the count 2.
  std::copy(spawned[0].begin(), spawned[0].end(), spawnedFloats);
  std::copy(spawned[1].begin(), spawned[1].end(), spawnedFloats + 16);
  // Red is in the low byte, so 0x0000ff is pure red; the scene file writes the same colour as
  // "#ff0000".
  sender.addMaterial("Stone", "Red stone", "", 0x0000ff, 1, "", "");
  sender.addInstance("p1", "Model", "tree", "", at.data(), "Stone");
  sender.addComponentDef("tree", "tree", false, "");
  sender.addMesh("m1", "tree", "0", square, normals, uv, uv, flags, faces, 1, 4, "Stone", "");
  sender.spawnInstances("s1", "Model", "tree", "", 2, spawnedFloats, "");
  sender.addLight("sunlamp", "Model", 2, 0, PointLight, 0, 0, 0, 0, false, 0, L"", at.data(), false);
  sender.setCamera(0, 0, 30, 0, 0, 0, 0, 1, 0, false, false, 60, 0, 0, 0, "");
  sender.setSunByPos(10, 180, 45);
  std::atomic<int> handles{0};
  // Starts at neither zero nor the token, so the comparison below shows that the callback has
  // written it.
  std::atomic<quintptr> handle{1};
  sender.getWindowHandle([&](const void* h) {
    // Stored before the counter goes up: once the waiting thread sees handles == 1, the handle is
    // there too.
    handle = quintptr(h);
    ++handles;
  });
  const QString picture = path("shot.png");
  // Asked for before the save, as the wait below looks only for the save's answer and relies on
  // the viewer taking its messages in order. The other way round, the picture might not be written
  // yet.
  sender.takePicture(picture.toStdWString().c_str(), 160, 120);
  sender.requestSaveData();
  ASSERT_TRUE(waitUntil([&] { return sender.saved == 1 && handles == 1; }));
  EXPECT_EQ(handle, quintptr(0x4b564e46));  // the frames token, with or without a display

  // The picture shows the red squares on the light background.
  QImage image(picture);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(160, 120));
  // Pixel (80, 60) is the middle of 160 by 120 and shows the camera's target, inside the square of
  // p1. The corner pixel lies outside the squares and must be plain background.
  const QColor centre = image.pixelColor(80, 60);
  EXPECT_GT(centre.red(), 150);
  EXPECT_LT(centre.green(), 60);
  EXPECT_EQ(image.pixelColor(1, 1), QColor(235, 240, 245));

  QFile sceneFile(path("kvnViewerScene.json"));
  ASSERT_TRUE(sceneFile.open(QIODevice::ReadOnly));
  const QJsonObject scene = QJsonDocument::fromJson(sceneFile.readAll()).object();
  EXPECT_EQ(scene.value(QStringLiteral("meshes")).toArray(),
            (QJsonArray{QJsonObject{{"id", "m1"}, {"parent", "tree"}, {"material", "Stone"}, {"vertices", 4}, {"faces", 1}}}));
  EXPECT_EQ(scene.value(QStringLiteral("components")).toArray(), QJsonArray{"tree"});
  // Placements are expected in id order, the order of the scene's map. The two spawned trees are
  // one placement with two transforms, not two placements.
  EXPECT_EQ(scene.value(QStringLiteral("placements")).toArray(),
            (QJsonArray{QJsonObject{{"id", "p1"}, {"parent", "Model"}, {"component", "tree"}, {"asset", ""},
                                    {"key", "Stone"}, {"transforms", QJsonArray{numbers(at)}}},
                        QJsonObject{{"id", "s1"}, {"parent", "Model"}, {"component", "tree"}, {"asset", ""},
                                    {"key", ""}, {"transforms", QJsonArray{numbers(spawned[0]), numbers(spawned[1])}}}}));
  EXPECT_EQ(scene.value(QStringLiteral("materials")).toArray(),
            (QJsonArray{QJsonObject{{"id", "Stone"}, {"name", "Red stone"}, {"colour", "#ff0000"}, {"opacity", 1}}}));
  EXPECT_EQ(scene.value(QStringLiteral("lights")).toArray().size(), 1);
  EXPECT_EQ(scene.value(QStringLiteral("camera")).toObject().value(QStringLiteral("width")).toDouble(), 60.0);
  EXPECT_EQ(scene.value(QStringLiteral("sun")).toObject(),
            (QJsonObject{{"north", 10}, {"azimuth", 180}, {"elevation", 45}}));

  sender.requestRenderExit();
  ASSERT_TRUE(waitUntil([&] { return !sender.isViewerStarted(); }));
  // The viewer can count as ended while its process still runs. Waiting for the process as well
  // lets it write its last journal line, "finish", before the journal is read.
  ASSERT_TRUE(waitUntil([&] { return !sender.isProcessRunning(); }));
  // Frames go out on the viewer's own timer, as many as its ticks while the scene changes.
  QStringList calls = journalCalls();
  calls.removeAll(QStringLiteral("frame"));
  EXPECT_EQ(calls, (QStringList{"start", "addMaterial", "addInstance", "addComponentDef", "addMesh",
                                         "spawnInstances", "addLight", "setCamera", "setSunByPos", "getWindowHandle",
                                         "takePicture", "onSaveRequest", "onExitRequest", "finish"}));
}

// Sends a nested scene and expects a flat one: the group disappears, and its transform is worked
// into the placements of the stones it held.
TEST_F(ViewerProgram, AFlattenedSceneArrivesAsFlatPlacementsUnderModel)
{
  kvnLiveFlattener flattener(session.c_str(), nullptr, queueId(), nullptr);
  flattener.startRender(viewerProgram().c_str(), true);
  ASSERT_TRUE(waitUntil([&] { return flattener.isViewerStarted(); }));
  // A bed group placed in the model holds a stone twice: once under its own key.
  const kvnViewerScene::Transform bed = moved(10, 0, 0), second = moved(0, 5, 0), here = kvnViewerScene::identity();
  // The corner coordinates are passed as normals too, since this test checks names and transforms
  // but no shading.
  const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const float uv[6] = {0, 0, 1, 0, 0, 1};
  const bool flags[3] = {true, true, true};
  const int faces[1] = {3};
  flattener.beginTransaction("garden");
  flattener.addMaterial("Brick", "Brick", "", 0x2040c0, 1, "", "");
  flattener.addGroup("bed", "Model", "", bed.data(), "");
  // Names no component, and the mesh below is added under its id. The next instance gives "stone"
  // as its component, so both must end up as placements of that one component.
  flattener.addInstance("stone", "bed", "", "", here.data(), "Brick");
  flattener.addMesh("stone mesh", "stone", "0", triangle, triangle, uv, uv, flags, faces, 1, 3, "Brick", "");
  flattener.addInstance("stone 2", "bed", "stone", "", second.data(), "");
  flattener.endTransaction(false);
  flattener.requestSaveData();
  ASSERT_TRUE(waitUntil([&] { return flattener.saved == 1; }));

  QFile sceneFile(path("kvnViewerScene.json"));
  ASSERT_TRUE(sceneFile.open(QIODevice::ReadOnly));
  const QJsonObject scene = QJsonDocument::fromJson(sceneFile.readAll()).object();
  EXPECT_EQ(scene.value(QStringLiteral("components")).toArray(), QJsonArray{"stone"});
  QStringList meshes;
  // Joined as "id parent": the mesh "stone mesh" under "stone" reads "stone mesh stone". The other
  // expected mesh is not one the test sends itself.
  for (const QJsonValue& mesh : scene.value(QStringLiteral("meshes")).toArray())
    meshes << mesh.toObject().value(QStringLiteral("id")).toString() + QLatin1Char(' ') +
                mesh.toObject().value(QStringLiteral("parent")).toString();
  EXPECT_EQ(meshes, (QStringList{"MaterialMesh_Brick Model", "stone mesh stone"}));
  // The ids are made of component, key and "_USAGE", with "Global" standing in for an empty key.
  // The second stone lies at (0, 5, 0) in a bed at (10, 0, 0), so it must arrive at (10, 5, 0).
  EXPECT_EQ(scene.value(QStringLiteral("placements")).toArray(),
            (QJsonArray{QJsonObject{{"id", "stone_Brick_USAGE"}, {"parent", "Model"}, {"component", "stone"},
                                    {"asset", ""}, {"key", "Brick"}, {"transforms", QJsonArray{numbers(bed)}}},
                        QJsonObject{{"id", "stone_Global_USAGE"}, {"parent", "Model"}, {"component", "stone"},
                                    {"asset", ""}, {"key", "Global"},
                                    {"transforms", QJsonArray{numbers(moved(10, 5, 0))}}}}));
  flattener.requestRenderExit();
  ASSERT_TRUE(waitUntil([&] { return !flattener.isProcessRunning(); }));
}

TEST_F(ViewerProgram, AKilledViewerStopsTheGuardedSendsAtOnce)
{
  kvnLiveSender sender(session.c_str(), nullptr, queueId());
  sender.startRender(viewerProgram().c_str(), true);
  ASSERT_TRUE(waitUntil([&] { return sender.isViewerStarted(); }));
  const qint64 pid = sender.viewerProcessId();
  // Must stop the test here: kill() with 0 signals the caller's whole process group, and with -1
  // every process it may signal.
  ASSERT_GT(pid, 0);
  ::kill(pid_t(pid), SIGKILL);
  ASSERT_TRUE(waitUntil([&] { return !sender.isProcessRunning(); }));
  // Asked without waiting: once the process is known to be gone, the viewer must no longer count
  // as started.
  EXPECT_FALSE(sender.isViewerStarted());
  // The calls below must not reach sendMessage at all. One that did would raise the counter even
  // if the link then dropped the message.
  const int before = sender.sends;
  sender.addComponentDef("c", "c", false, "");
  sender.setCamera(0, 0, 0, 1, 1, 1, 0, 0, 1, false, false, 60, 0, 0, 0, "");
  sender.requestSaveData();
  EXPECT_EQ(sender.sends, before);
}

// A separate program has to start the viewer here, because the test must kill the starter and live
// on to see what the viewer does.
TEST_F(ViewerProgram, TheViewerEndsWhenTheProgramThatStartedItIsKilled)
{
  const int id = queueId();
  kvnLinkProcess starter;
  ASSERT_TRUE(starter.start("kvnViewerStarter", {QString::fromStdWString(viewerProgram()),
                                                 QString::fromStdWString(session), QString::number(id)}));
  const QString line = starter.waitForLine(QStringLiteral("init "));
  // For "init 4711" the section after the blank is "4711". An empty line gives 0 and fails the
  // next check, so no stamp is taken of a wrong process.
  const int viewerPid = line.section(QLatin1Char(' '), 1).toInt();
  ASSERT_GT(viewerPid, 0) << line.toStdString();
  const OdIpcProcessStamp viewer = odIpcProcessStamp(viewerPid);
  EXPECT_TRUE(odIpcProcessRuns(viewer));
  starter.kill();
  // The viewer looks for its starter every 200 ms, notes "starterGone" and quits its event loop,
  // so it ends a little after the kill. The journal is read only after that.
  EXPECT_TRUE(waitUntil([&] { return !odIpcProcessRuns(viewer); }));
  EXPECT_TRUE(journalCalls().contains(QStringLiteral("starterGone")));
  EXPECT_EQ(journalCalls().constLast(), QStringLiteral("finish"));
}
} // namespace

namespace
{
// A sender over the real channel that keeps the frames the viewer sends.
class kvnFrameSender : public RenderLinkSender
{
public:
  kvnFrameSender(const wchar_t* session, int queueId) : RenderLinkSender(session, nullptr, queueId)
  {
    // Frames may arrive on another thread than the test's, so the list is reached only under the
    // lock, here and in the two readers.
    setFrameCallback([this](const QImage& frame) {
      std::lock_guard<std::mutex> lock(m_lock);
      m_frames.push_back(frame);
    });
  }
  // The callback uses this object's lock and list, so the link has to close before they are
  // destroyed.
  ~kvnFrameSender() override { closeSender(); }
  int frames() const
  {
    std::lock_guard<std::mutex> lock(m_lock);
    return int(m_frames.size());
  }
  // Returns a copy, which stays valid while further frames are added; a null image when none has
  // come yet.
  QImage last() const
  {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_frames.empty() ? QImage() : m_frames.back();
  }

private:
  mutable std::mutex m_lock;
  std::vector<QImage> m_frames;
};
} // namespace

// One viewer goes through all steps in turn, each building on the state the last one left. The
// count is taken before each change, and the test then waits for it to grow, as frames come on the
// viewer's own timer.
TEST_F(ViewerProgram, SendsFramesAfterBatchesCamerasSizesAndInputAndRunsNoCommand)
{
  kvnFrameSender sender(session.c_str(), queueId());
  sender.startRender(viewerProgram().c_str(), 0, 0, 200, 100, false);
  ASSERT_TRUE(waitUntil([&] { return sender.isViewerStarted(); }));
  std::atomic<quintptr> handle{0};
  sender.getWindowHandle([&](const void* h) { handle = quintptr(h); });
  ASSERT_TRUE(waitUntil([&] { return handle != 0; })) << "a token whenever frames are sent";

  // A red square seen from above, in one batch: one frame at the start size.
  const float square[12] = {-300, -300, 0, 300, -300, 0, 300, 300, 0, -300, 300, 0};
  const float normals[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  const bool flags[4] = {true, true, true, true};
  const int faces[1] = {4};
  const kvnViewerScene::Transform at = moved(0, 0, 0);
  sender.beginTransaction("batch");
  sender.addMaterial("Red", "Red", "", 0x0000ff, 1, "", "");
  sender.addComponentDef("c", "c", false, "");
  sender.addMesh("m", "c", "", square, normals, uv, uv, flags, faces, 1, 4, "Red", "Red");
  sender.addInstance("p", "Model", "c", "", at.data(), "Red");
  sender.setCamera(0, -1, 2000, 0, 0, 0, 0, 1, 0, false, false, 30, 1, 0, 0, "");
  sender.endTransaction(false);
  ASSERT_TRUE(waitUntil([&] { return sender.frames() >= 1; }));
  QImage frame = sender.last();
  EXPECT_EQ(frame.size(), QSize(200, 100));
  // The middle of 200 by 100 shows the origin, which the square covers. The limits are loose
  // because shading may darken the red.
  const QColor centre = frame.pixelColor(100, 50);
  EXPECT_GT(centre.red(), 100);
  EXPECT_LT(centre.blue(), 60);

  // The resolution command changes the size of the next frame.
  int before = sender.frames();
  sender.sendConsoleCommand(QStringLiteral("r.setRes 64x48w"));
  // The size is part of the condition, because a frame of the old size may still come in after the
  // command.
  ASSERT_TRUE(waitUntil([&] { return sender.frames() > before && sender.last().size() == QSize(64, 48); }));

  // Input zooms the camera out: the square covers less of the picture.
  auto redPixels = [](const QImage& image) {
    // Counts by the same limits as the centre check above. The background (235, 240, 245) is red
    // enough but has too much blue, so it does not count.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += image.pixelColor(x, y).red() > 100 && image.pixelColor(x, y).blue() < 60 ? 1 : 0;
    return n;
  };
  // Taken from the 64 by 48 frame, so that both counts refer to pictures of the same size.
  const int near = redPixels(sender.last());
  before = sender.frames();
  BVInputEvent wheel;
  wheel.words[0] = 2;
  wheel.words[1] = -1200;
  sender.sendInputEvent(wheel);
  ASSERT_TRUE(waitUntil([&] { return sender.frames() > before; }));
  EXPECT_LT(redPixels(sender.last()), near);

  // A removal outside any transaction shows in the next frame, as the
  // session sends the erasure of an entity.
  before = sender.frames();
  sender.removeEntity("p", "Model", false, false);
  ASSERT_TRUE(waitUntil([&] { return sender.frames() > before; })) << "no frame after a removal";
  // "p" is the only placement, so nothing red may be left, though its component and mesh were not
  // removed.
  EXPECT_EQ(redPixels(sender.last()), 0);

  // A screenshot at its own size; other command texts are journalled, never run.
  const QString shot = path("shot.png");
  const QString marker = path("ran");
  sender.sendConsoleCommand(QStringLiteral("HighResShot 32x16 %1").arg(shot));
  // Run as a command, this would create the marker file, so its absence below shows that the text
  // was not run.
  sender.sendConsoleCommand(QStringLiteral("touch %1").arg(marker));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(shot); }));
  // The frames are 64 by 48 at this point; the screenshot follows the size in its command.
  EXPECT_EQ(QImage(shot).size(), QSize(32, 16));
  EXPECT_FALSE(QFile::exists(marker));
  // The program's form: "filename=" and the path in quotes, blanks and all.
  const QString quoted = path("my shot.png");  // a blank in the name
  // Cut at the first blank, the path would end in "my" and the file waited for below would not
  // appear.
  sender.sendConsoleCommand(QStringLiteral("HighResShot 24x8 filename=\"%1\"").arg(quoted));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(quoted); }));
  EXPECT_EQ(QImage(quoted).size(), QSize(24, 8));

  sender.requestRenderExit();
  ASSERT_TRUE(waitUntil([&] { return !sender.isViewerStarted(); }));
  EXPECT_TRUE(journalCalls().contains(QStringLiteral("frame")));
}
