/*
 * Runs thumbnail jobs inside the test process through generateThumbnail, on a fake clock, so that
 * the number of render passes follows from the quality and the clock's step alone. The fixture
 * sets a manager over the shared server state, writes one red material and records in done and
 * passes what the reply callback is given. The tests vary quality, policy, session, window and
 * brightness, then look at the result, the pending count and the number of live renderer objects.
 * In them a job that replies returns 0, and one that does not returns -1.
 */
#include "kvnMaterialsPreviewManager.h"
#include "kvnPreviewTesting.h"

#include <QFile>
#include <QTemporaryDir>

#include <condition_variable>
#include <future>
#include <thread>

namespace
{
class kvnPreviewJob : public kvnPreviewStateTest
{
protected:
  void SetUp() override
  {
    kvnPreviewStateTest::SetUp();
    createContext();
    // An unknown name falls back to the first session, so the table must not be empty when a job
    // runs; createContext fills it. The window handle is ignored because the name already arrives
    // as that of the window's session.
    manager = std::make_unique<MaterialsPreviewManager>([](const QByteArray& name, uint64_t) {
      const kvnPreviewSessions& sessions = previewServerState().sessions;
      auto it = sessions.find(QString::fromUtf8(name));
      return it != sessions.end() ? it->second : sessions.begin()->second;
    });
    // Every reading of the clock is a step of the fake time.
    manager->clock = [this] { return now += step; };
    manager->closingDown = [] { return false; };
    material = dir.filePath("red.jsinfo").toUtf8();
    QFile file(QString::fromUtf8(material));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"surface":[{"diffuseColor":{"valueType":1,"scalarValue":[1,0,0,1]}}]})");
  }
  void TearDown() override
  {
    manager.reset();
    kvnPreviewStateTest::TearDown();
  }
  // The quality is a budget in seconds of the fake clock: 1 allows 1000 ms. Returns once the job
  // has ended, so done and passes can be read right after it.
  int job(int quality, int policy = 2, uint64_t window = 0, double brightness = 0, int size = 8,
          const QByteArray& session = "matball", bool context = true, const QByteArray& file = QByteArray())
  {
    return generateThumbnail(manager.get(), window, size, size, file.isEmpty() ? material : file, "red",
                             [this](const QByteArray& key, kvnMaterialPreviewScene& scene) {
                               done.emplace_back(key, &scene);
                               // Taken inside the callback, while the frame buffer still holds the
                               // passes of this job.
                               passes.push_back(samples(scene));
                             },
                             quality, session, brightness, policy, 1.0f, &context);
  }
  // Gets the number of passes from the raw frame buffer: the fourth float of a pixel counts its
  // samples, one for each pass. The canvas needs at least one pixel, since four floats are copied
  // out.
  static int samples(const kvnMaterialPreviewScene& scene)
  {
    float first[4] = {0, 0, 0, 0};
    std::vector<float> data(size_t(scene.canvasWidth) * scene.canvasHeight * 4);
    // The size is in bytes, four to a float: an 8x8 canvas has 256 floats, so 1024.
    pvrFrameBufferGetInfo(scene.frameBuffer, PVR_FRAMEBUFFER_DATA, data.size() * 4, data.data(), nullptr);
    std::copy_n(data.data(), 4, first);
    return int(first[3]);
  }
  kvnMaterialPreviewScene& scene(const char* name) { return *previewServerState().sessions.at(name); }

  QTemporaryDir dir;
  QByteArray material;
  std::unique_ptr<MaterialsPreviewManager> manager;
  // Atomic because two job threads read the clock at once in the test with a second request.
  std::atomic<int64_t> now{0};
  std::atomic<int64_t> step{100};
  std::vector<std::pair<QByteArray, kvnMaterialPreviewScene*>> done;
  std::vector<int> passes;
};
} // namespace

TEST_F(kvnPreviewJob, OneRequestRendersWithinItsBudget)
{
  kvnDebugCapture capture;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(0, job(1));
  // 100 ms a clock reading: the budget of a second ends after the tenth pass.
  ASSERT_EQ(1u, done.size());
  EXPECT_EQ("red", done[0].first);
  EXPECT_EQ(&scene("matball"), done[0].second);
  EXPECT_EQ(10, passes[0]);
  EXPECT_EQ(0, pendingRequestCount("matball"));
  EXPECT_TRUE(kvnDebugCapture::contains("Setting preview canvas size for session matball : 8x8"));
  // The material sits on the ball's three shapes.
  EXPECT_EQ(8, scene("matball").canvasWidth);
  // Same size again: no new set-up, and every object the job made is gone afterwards.
  kvnDebugCapture::lines().clear();
  // Counted after the first job, whose set-up makes buffers that stay with the session.
  const size_t objects = pvrObjectCount();
  EXPECT_EQ(0, job(1));
  EXPECT_EQ(objects, pvrObjectCount());
  EXPECT_FALSE(kvnDebugCapture::contains("Setting preview canvas size"));
  // Another size sets the session up again.
  EXPECT_EQ(0, job(1, 2, 0, 0, 12));
  EXPECT_TRUE(kvnDebugCapture::contains("Setting preview canvas size for session matball : 12x12"));
  ::testing::internal::GetCapturedStdout();
}

TEST_F(kvnPreviewJob, PassLoopBoundsOnAMonotonicClock)
{
  ::testing::internal::CaptureStdout();
  // A reply needs at least six passes. Steps of 500 ms use up the 1000 ms after two, hence -1;
  // with 167 ms five passes take 835 and six take 1002, just enough. A step of 0 stops the clock,
  // so only the cap on passes ends that loop.
  struct Case
  {
    const char* what;
    int quality;
    int64_t start, step;
    int result, passes;
  };
  // A budget counted in whole calendar seconds would end the 999 ms start at once.
  const Case cases[] = {
    {"a second boundary right after the start", 1, 999, 1, 0, 1000},
    {"budget spent before the sixth pass", 1, 0, 500, -1, 0},
    {"exactly six passes", 1, 0, 167, 0, 6},
    {"quality zero renders nothing", 0, 0, 100, -1, 0},
    {"negative quality", -3, 0, 100, -1, 0},
    {"at most 10001 passes", 1000000, 0, 0, 0, 10001},
  };
  for (const Case& c : cases)
  {
    done.clear();
    passes.clear();
    // The first reading adds a step before it returns, so this makes it return exactly start: 998
    // + 1 = 999 in the first row.
    now = c.start - c.step;
    step = c.step;
    const size_t objects = pvrObjectCount();
    // The long rows use a 2x2 canvas, which keeps thousands of passes cheap.
    EXPECT_EQ(c.result, job(c.quality, 2, 0, 0, c.passes > 100 ? 2 : 8)) << c.what;
    EXPECT_EQ(c.result == 0 ? 1u : 0u, done.size()) << c.what;
    if (c.result == 0)
    {
      EXPECT_EQ(c.passes, passes[0]) << c.what;
    }
    EXPECT_EQ(0, pendingRequestCount("matball")) << c.what;
    // The first row is left out here: its job is the first of this fixture and makes buffers that
    // outlive it.
    if (c.passes <= 100)
    {
      EXPECT_EQ(objects, pvrObjectCount()) << c.what;
    }
  }
  ::testing::internal::GetCapturedStdout();
}

TEST_F(kvnPreviewJob, FailuresGiveNoReplyAndLeaveNothingBehind)
{
  ::testing::internal::CaptureStdout();
  // Sets the session up, so that the object count below is a steady baseline, and leaves the one
  // reply that done must still hold after each failure.
  EXPECT_EQ(0, job(1));
  const size_t objects = pvrObjectCount();
  kvnDebugCapture capture;
  struct Case
  {
    const char* what;
    std::function<int()> run;
  };
  // The cases share one manager and run in order, so each puts back what it changed; otherwise the
  // next would fail for the wrong reason.
  const std::vector<Case> cases = {
    {"no render context", [&] { return job(1, 2, 0, 0, 8, "matball", false); }},
    {"missing material file", [&] { return job(1, 2, 0, 0, 8, "matball", true, dir.filePath("none").toUtf8()); }},
    {"a stop request", [&] {
       addStopRequest("matball");
       return job(1);
     }},
    {"closing down", [&] {
       manager->closingDown = [] { return true; };
       const int r = job(1);
       manager->closingDown = [] { return false; };
       return r;
     }},
    {"manager closed", [&] {
       manager->closed = true;
       const int r = job(1);
       manager->closed = false;
       return r;
     }},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(-1, c.run()) << c.what;
    EXPECT_TRUE(done.size() == 1u) << c.what;
    EXPECT_EQ(0, pendingRequestCount("matball")) << c.what;
    EXPECT_EQ(objects, pvrObjectCount()) << c.what;
  }
  // The stop request was used up by the job it stopped.
  EXPECT_EQ(0, job(1));
  ::testing::internal::GetCapturedStdout();
}

TEST_F(kvnPreviewJob, BusyPoliciesWithAnotherRequestOfTheKey)
{
  ::testing::internal::CaptureStdout();
  // With another request counted, policy 0 gives up at once and logs it, policy 1 returns -1
  // without that line, and policy 2 renders all the same. 7 has no meaning of its own and acts
  // like 2.
  struct Case
  {
    int policy;
    int result;
    bool aborted;
  };
  // The other request of the key waits: counted, not yet at its pass loop.
  const Case cases[] = {{0, -1, true}, {1, -1, false}, {2, 0, false}, {7, 0, false}};
  for (const Case& c : cases)
  {
    kvnDebugCapture capture;
    kvnDebugCapture::lines().clear();
    // Plays the other request. The job must leave the count at 1, taking back only what it added
    // itself.
    adjustPendingRequests("matball", 1);
    EXPECT_EQ(c.result, job(1, c.policy)) << c.policy;
    EXPECT_EQ(c.aborted, kvnDebugCapture::contains("Thumbnail Creation Request aborted for material red")) << c.policy;
    EXPECT_EQ(1, pendingRequestCount("matball")) << c.policy;
    adjustPendingRequests("matball", -1);
    // Policy 1 asked the busy key to stop; this job, the first to check, took the request.
    EXPECT_FALSE(isStopRequested("matball")) << c.policy;
  }
  ::testing::internal::GetCapturedStdout();
}

TEST_F(kvnPreviewJob, ASecondRequestWaitsForTheFirst)
{
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(0, job(1));
  // The first job stops in its first clock reading until the second one is counted.
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> hold{true};
  manager->clock = [&] {
    // The exchange lets exactly one reading through to the wait, even with two threads on the
    // clock; a plain test and reset could hold both.
    if (hold.exchange(false))
    {
      entered.set_value();
      released.wait();
    }
    return now += 100;
  };
  for (int policy : {0, 1, 2})
  {
    done.clear();
    hold = true;
    // A promise can be fulfilled only once, so each round needs new ones. They are replaced before
    // a thread starts, as the clock uses them by reference.
    entered = std::promise<void>();
    release = std::promise<void>();
    released = release.get_future().share();
    std::future<int> first = std::async(std::launch::async, [&] { return job(1, policy); });
    entered.get_future().wait();
    std::future<int> second = std::async(std::launch::async, [&] { return job(1, policy); });
    // The second one waits for the render lock in its import; the first goes on.
    EXPECT_EQ(1, pendingRequestCount("matball"));
    // Must come before first.get(), which would otherwise wait forever for a job held in its
    // clock.
    release.set_value();
    EXPECT_EQ(0, first.get()) << policy;
    // Even policy 0 renders here, unlike in the test above, where the other request stays counted
    // while the job checks.
    EXPECT_EQ(0, second.get()) << policy;
    EXPECT_EQ(2u, done.size()) << policy;
  }
  ::testing::internal::GetCapturedStdout();
}

TEST_F(kvnPreviewJob, LightIntensityFromTheBrightness)
{
  EXPECT_FLOAT_EQ(0.5f, lightIntensityScale(-2));
  EXPECT_FLOAT_EQ(1.0f, lightIntensityScale(0));
  EXPECT_FLOAT_EQ(2.0f, lightIntensityScale(4));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(0, job(1, 2, 0, 4));
  float scale = 0;
  EXPECT_EQ(PVR_SUCCESS, pvrEnvironmentLightGetIntensityScale(scene("matball").envLight, &scale));
  EXPECT_FLOAT_EQ(2.0f, scale);
  ::testing::internal::GetCapturedStdout();
}

TEST_F(kvnPreviewJob, WindowRequestsRenderInTheWindowSessionAndSendTheirFrames)
{
  ::testing::internal::CaptureStdout();
  std::vector<std::tuple<uint64_t, int, int, int>> frames;
  manager->frameSink = [&](uint64_t window, int width, int height, const QByteArray& bgra) {
    frames.emplace_back(window, width, height, bgra.size());
  };
  EXPECT_EQ(0, job(1, 2, 0x5eed, 0, 6));
  ASSERT_EQ(1u, done.size());
  EXPECT_EQ(&scene("matball_wnd"), done[0].second);
  // One frame for each of the ten passes, not just the finished picture.
  ASSERT_EQ(10u, frames.size());
  EXPECT_EQ(std::make_tuple(uint64_t(0x5eed), 6, 6, 6 * 6 * 4), frames.back());
  EXPECT_EQ(0, scene("matball").canvasWidth) << "the other session is untouched";
  // An unknown session name renders in the first session of the table.
  done.clear();
  EXPECT_EQ(0, job(1, 2, 0, 0, 8, "no such session"));
  EXPECT_EQ(&scene("matball"), done[0].second);
  ::testing::internal::GetCapturedStdout();
}

TEST_F(kvnPreviewJob, FrameToBitmapGivesBgraBytes)
{
  kvnMaterialPreviewScene s;
  s.canvasWidth = 2;
  s.canvasHeight = 1;
  s.pixels = {1.0f, 0.5f, 0.0f, 1.0f, -1.0f, 2.0f, 0.999f, 0.0f};
  const QByteArray bytes = frameToBitmap(s);
  ASSERT_EQ(8, bytes.size());
  // Red and blue change places, values are clamped to 0..1 and then cut, not rounded: 0.5 * 255 =
  // 127.5 gives 127, 0.999 * 255 = 254.7 gives 254.
  const std::vector<int> expected = {0, 127, 255, 255, 254, 255, 0, 0};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(expected[size_t(i)], uint8_t(bytes[i])) << i;
  // Seven floats no longer fill two pixels; the result is empty rather than a read past the end.
  s.pixels.pop_back();
  EXPECT_TRUE(frameToBitmap(s).isEmpty());
}
