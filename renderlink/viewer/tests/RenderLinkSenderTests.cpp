// The application's end alone: its guards, the viewer start, the
// material-map cache and generator, the clean-up of cached maps.
#include "RenderLinkViewerTesting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <memory>
#include <signal.h>
#include <thread>

namespace
{
using M = RenderLinkMessages;

// What the generator was handed, process-wide like the generator itself.
struct GeneratorCall
{
  // The fields are filled by position in recordGenerator(), so their order here must match the
  // braces there.
  std::string material;
  int first = 0, second = 0, third = 0, fourth = 0;
  double value = 0;
  bool firstFlag = false, secondFlag = false;
  // The thread the generator ran on, which tells a direct call from one made on a worker task.
  std::thread::id thread;
  // Kept so that a test decides when, how often and with what result to answer, even after the
  // sender is destroyed.
  RenderLinkSender::MaterialMapsReply reply = nullptr;
};
// Has no lock. Tests read it only after the call that triggers the generator has returned.
std::vector<GeneratorCall> g_generated;

// Only records and never answers, so no MATMAPS message follows until a test calls the stored
// reply. The quality and format arguments are not kept.
void recordGenerator(int first, int second, const char* material, RenderLinkSender::MaterialMapsReply reply, int third,
                     int fourth, double value, MaterialQualityType, MaterialImageFormat, bool firstFlag,
                     bool secondFlag)
{
  g_generated.push_back(
    {material, first, second, third, fourth, value, firstFlag, secondFlag, std::this_thread::get_id(), reply});
}

class ViewerSender : public kvnLinkTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_folder.isValid());
    // The session folder sits one level inside the temporary folder, so a test can place a file
    // beside it and still have it cleaned up.
    ASSERT_TRUE(QDir().mkpath(m_folder.path() + QStringLiteral("/session")));
    // Ends in a slash because file names are appended to it directly.
    sessionFolder = m_folder.path() + QStringLiteral("/session/");
    session = sessionFolder.toStdWString();
    // The list is global and outlives each fixture, so calls left by an earlier test would spoil
    // the counts.
    g_generated.clear();
    sender = std::make_unique<kvnRecordingSender>(session.c_str(), &recordGenerator, queueId());
  }
  void TearDown() override
  {
    // The sender goes first, while the base fixture and the session folder are still in place.
    sender.reset();
    kvnLinkTest::TearDown();
  }
  void touch(const QString& path)
  {
    // Creates an empty file, or empties an existing one; the QFile destructor closes it. A failed
    // ASSERT here leaves only this helper, and the calling test carries on with the failure noted.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  static bool waitForFile(const QString& path)
  {
    // A steady clock keeps the limit right even if the system time is changed during the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLinkTestWaitMs);
    while (!QFile::exists(path))
    {
      if (std::chrono::steady_clock::now() > until)
        return false;
      QThread::msleep(20);
    }
    return true;
  }

  QTemporaryDir m_folder;
  QString sessionFolder;
  std::wstring session;
  std::unique_ptr<kvnRecordingSender> sender;
};

// Calls every guarded operation once.
void callGuarded(RenderLinkSender& s)
{
  // The identity matrix, as 16 floats.
  const float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  s.setCamera(0, 0, 0, 1, 1, 1, 0, 0, 1, false, false, 60, 0, 0, 0, "");
  s.setSunByPos(0, 1, 2);
  s.setSunByTime(1, 2, 3, 4);
  s.setToneMapper(1, 1, 1, false, 1);
  s.removeEntity("e", "Model", false, false);
  s.removeEntityMeshes("e");
  s.clearSession();
  // Null arrays with zero counts: the smallest mesh the call accepts, enough to see whether a
  // message goes out.
  s.addMesh("m", "d", "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, "", "");
  s.addGroup("g", "Model", "", t, "");
  s.addInstance("i", "Model", "c", "", t, "");
  s.spawnInstances("s", "Model", "c", "", 1, t, "");
  s.addComponentDef("c", "c", false, "");
  s.addMaterial("mat", "", "", 0, 1, "", "");
  // The one call here that sends no message itself: with nothing cached it reaches the generator.
  // Hence 25 calls but 24 messages.
  s.generateMaterialMaps("mat", 1, 2, 3, 4, 1, MaterialQualityType(0), MaterialImageFormat(0), false, false);
  s.setFileTransform("f", t);
  s.setFileVisible("f", true);
  s.placeAsset(L"/a.fbx", false, false, nullptr);
  s.setAssetTransform("f", t);
  s.setAssetVisible("f", true);
  s.getWindowHandle(nullptr);
  s.setRenderPaused(true);
  s.setNavigationType(UnrealNavigationType(1));
  s.takePicture(L"/x.png", 1, 1);
  s.requestRenderExit();
  s.requestSaveData();
}

// The operations that send whatever the viewer's state.
void callUnguarded(RenderLinkSender& s)
{
  const float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  s.addLight("l", "Model", 1, 0, PointLight, 0, 0, 0, 0, false, 0, L"", t, false);
  s.beginTransaction("T");
  s.endTransaction(false);
  s.sendInputEvent(BVInputEvent{});
  s.mountExternalPak(L"/p.pak", nullptr);
  s.enumExternalContents(nullptr);
  s.sendConsoleCommand(QStringLiteral("cmd"));
  s.assureEntityConnected(QStringLiteral("a"), QStringLiteral("b"));
}

// Names as they appear in the messages, in the order callUnguarded() makes its calls. The check
// compares whole lists, so a new call there needs its name at the same position here.
const std::vector<std::string> kUnguardedNames = {"addLight",   "BEGINTRAN",  "ENDTRAN", "InputEvent",
                                                  "mountPak",   "listAssets", "execCmd", "ent_conn"};

TEST_F(ViewerSender, GuardedOperationsSendOnlyWhileTheViewerIsStartedAndTheChannelRuns)
{
  // Runs both groups and expects the given guarded names first, followed by the eight unguarded
  // ones. SCOPED_TRACE adds the phase to a failure, since all phases share these lines.
  const auto check = [&](const char* when, std::vector<std::string> expected) {
    SCOPED_TRACE(when);
    sender->clearSent();
    callGuarded(*sender);
    callUnguarded(*sender);
    expected.insert(expected.end(), kUnguardedNames.begin(), kUnguardedNames.end());
    EXPECT_EQ(sender->sentNames(), expected);
  };
  check("before INIT", {});
  sender->startViewer();
  // Drops whatever was kept so far, so that the count below covers callGuarded() alone.
  sender->clearSent();
  callGuarded(*sender);
  EXPECT_EQ(sender->sent().size(), 24u);
  EXPECT_TRUE(sender->isViewerStarted());
  sender->endViewer();
  check("after EXIT", {});
  // Started again, so that the stopped channel is the only thing holding the guarded operations
  // back.
  sender->startViewer();
  sender->setChannelRunning(false);
  // Exit and save ask only whether the viewer is started.
  check("with the channel not running", {"EXIT", "SAVE"});
  sender->setChannelRunning(true);
  // callGuarded() ran four times: before INIT, started, after EXIT and with the channel stopped.
  // Only the second run got through to the generator.
  EXPECT_TRUE(g_generated.size() == 1u);  // only while started
}

TEST_F(ViewerSender, PauseGoesOutOnlyOnAChangeAndUnofferedOperationsRaise)
{
  sender->startViewer();
  // Four calls, two messages: the first false matches the initial state, true is a change, the
  // second true is not, and the last false is a change again.
  sender->setRenderPaused(false);
  sender->setRenderPaused(true);
  sender->setRenderPaused(true);
  sender->setRenderPaused(false);
  EXPECT_EQ(sender->sentNames(), (std::vector<std::string>{"SETPAUSE", "SETPAUSE"}));
  // True only for a std::exception whose text is exactly "not implemented". Returning normally or
  // raising with another text counts as false.
  const auto raises = [](const std::function<void()>& call) {
    try
    {
      call();
    }
    catch (const std::exception& error)
    {
      return std::string(error.what()) == "not implemented";
    }
    return false;
  };
  EXPECT_TRUE(raises([&] { sender->isPaused(); }));
  EXPECT_TRUE(raises([&] { sender->enableVR(true); }));
  EXPECT_TRUE(raises([&] { sender->setNavigationSpeed(3); }));
  EXPECT_TRUE(raises([&] { sender->addFile(L"/a", false, false, nullptr, nullptr); }));
  EXPECT_TRUE(raises([&] { sender->setEntityCustomMethod("e", QStringLiteral("m")); }));
  // A negative spawn count sends nothing.
  sender->clearSent();
  // The transforms are null, so a sender that went on to read them for this count would fail here
  // too.
  sender->spawnInstances("s", "Model", "c", "", -3, nullptr, "");
  EXPECT_TRUE(sender->sent().empty());
}

TEST_F(ViewerSender, StartRenderPassesItsArgumentsAndStartsOnlyOnce)
{
  const std::wstring program = kvnTestProgram("kvnFakeViewerProgram").toStdWString();
  const QString started = sessionFolder + QStringLiteral("started.txt");
  const QString queue = QString::number(sender->queueId());
  // Waits for the program's report, reads it and deletes it. Without the deletion the next call
  // would find the old file at once and check the previous start again.
  const auto startedLines = [&] {
    EXPECT_TRUE(waitForFile(started));
    QFile file(started);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Skipping empty parts drops the piece after a final newline, so the list holds just the
    // reported lines.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    file.close();
    QFile::remove(started);
    return lines;
  };
  // A start that fails leaves the way open for the next.
  kvnLogCapture log;
  // No such program exists, so the sender must not count as running, or the next start would be
  // turned away.
  sender->startRender(L"/no/such/viewer", false);
  EXPECT_FALSE(sender->isProcessRunning());

  // The program writes what it was given and ends at once, so whether it
  // still runs here depends on the machine: its file shows that it started.
  sender->startRender(program.c_str(), 10, 20, 800, 600, true);
  const QStringList first = startedLines();
  // absolutePath() gives the session folder without its closing slash. The starter line must carry
  // this process's id, and the queue id comes ahead of the options.
  EXPECT_EQ(first, (QStringList{QStringLiteral("folder ") + QDir(sessionFolder).absolutePath(),
                                QStringLiteral("starter ") + QString::number(::getpid()), "argument " + queue,
                                "argument -vr", "argument -ResX=800", "argument -ResY=600", "argument -WinX=10",
                                "argument -WinY=20"}));
  // The program ends at once: the sender sees that and starts again.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLinkTestWaitMs);
  // A start while the old process still counts as running would only log, so the end has to be
  // seen first.
  while (sender->isProcessRunning() && std::chrono::steady_clock::now() < until)
    QThread::msleep(20);
  ASSERT_FALSE(sender->isProcessRunning());
  // In this two-argument form false brings "-vr" and true, tried below, leaves it out, whereas the
  // form with a window position was given true and passed "-vr". No -Res or -Win options appear
  // without a window size.
  sender->startRender(program.c_str(), false);
  EXPECT_EQ(startedLines(), (QStringList{QStringLiteral("folder ") + QDir(sessionFolder).absolutePath(),
                                         QStringLiteral("starter ") + QString::number(::getpid()),
                                         "argument " + queue, "argument -vr"}));
  const auto until2 = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLinkTestWaitMs);
  while (sender->isProcessRunning() && std::chrono::steady_clock::now() < until2)
    QThread::msleep(20);
  // Same form with true: the queue id is the only argument left.
  sender->startRender(program.c_str(), true);
  EXPECT_EQ(startedLines(), (QStringList{QStringLiteral("folder ") + QDir(sessionFolder).absolutePath(),
                                         QStringLiteral("starter ") + QString::number(::getpid()),
                                         "argument " + queue}));
  // A lower bound rather than an exact number, so additional log lines that mention startRender
  // don't break the test.
  EXPECT_GE(log.count(QStringLiteral("startRender")), 3);
}

TEST_F(ViewerSender, TheSecondStartWhileTheViewerRunsOnlyLogs)
{
  const std::wstring program = kvnTestProgram("kvnFakeViewerProgram").toStdWString();
  kvnLogCapture log;
  // A child process gets its copy of the environment when it starts, so the variable must be set
  // before startRender(). Removing it straight afterwards keeps it from programs started later and
  // doesn't touch the running one.
  qputenv("KVN_FAKE_VIEWER_STAY", "1");
  sender->startRender(program.c_str(), true);
  qunsetenv("KVN_FAKE_VIEWER_STAY");
  ASSERT_TRUE(sender->isProcessRunning());
  ASSERT_TRUE(waitForFile(sessionFolder + QStringLiteral("started.txt")));
  // The first start's report is removed so that a new one could only come from a second program.
  QFile::remove(sessionFolder + QStringLiteral("started.txt"));
  const qint64 pid = sender->viewerProcessId();
  sender->startRender(program.c_str(), true);
  EXPECT_EQ(log.count(QStringLiteral("Process already running...")), 1);
  // An unchanged process id shows that the first viewer was neither replaced nor restarted.
  EXPECT_EQ(sender->viewerProcessId(), pid);
  EXPECT_FALSE(QFile::exists(sessionFolder + QStringLiteral("started.txt")));
  // Once the viewer's process is gone the sender knows at once.
  ::kill(pid_t(pid), SIGKILL);
  // The end of a killed process is noticed a little later than the kill() call, so the state is
  // polled up to the limit.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLinkTestWaitMs);
  while (sender->isProcessRunning() && std::chrono::steady_clock::now() < until)
    QThread::msleep(20);
  EXPECT_FALSE(sender->isProcessRunning());
}

TEST_F(ViewerSender, CachedMapsAnswerAtOnceAndMissingOnesGoToTheGenerator)
{
  sender->startViewer();
  // Five of the seven map kinds; _emission and _ao are left out. The request is still answered
  // from the folder, so a set without those two counts as cached.
  for (const char* suffix : {"_diffuse.jpg", "_alpha.jpg", "_normal.jpg", "_specular.jpg", "_glossy.jpg"})
    touch(sessionFolder + QStringLiteral("Stone") + QLatin1String(suffix));
  sender->generateMaterialMaps("Stone", 1, 2, 3, 4, 0.5f, MaterialQualityType(1), MaterialImageFormat(2), true, false);
  // Nothing reached the generator: the existing files were enough.
  EXPECT_TRUE(g_generated.empty());
  std::vector<kvnSentMessage> sent = sender->sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "MATMAPS");
  {
    kvnRecordingReceiver viewer(session.c_str(), queueId());
    // Feeds the sender's own bytes to the real receiver, so the two ends' idea of the layout is
    // checked against each other rather than against a hand-written payload.
    viewer.onMessage("MATMAPS", sent[0].bytes.data(), int(sent[0].bytes.size()));
    const std::string base = sessionFolder.toStdString() + "Stone";
    // One call for each map that exists, with its path and kind number; the two absent maps cause
    // no call. The order is part of the expectation.
    EXPECT_EQ(viewer.calls(), (std::vector<std::string>{
                                "onMaterialMapReady(Stone," + base + "_diffuse.jpg,1)",
                                "onMaterialMapReady(Stone," + base + "_alpha.jpg,0)",
                                "onMaterialMapReady(Stone," + base + "_normal.jpg,6)",
                                "onMaterialMapReady(Stone," + base + "_specular.jpg,3)",
                                "onMaterialMapReady(Stone," + base + "_glossy.jpg,4)"}));
  }

  // A miss goes to the generator, whose reply goes out; a false reply only logs.
  sender->clearSent();
  sender->generateMaterialMaps("Wood", 1, 2, 3, 4, 0.5f, MaterialQualityType(1), MaterialImageFormat(2), true, false);
  ASSERT_EQ(g_generated.size(), 1u);
  // A copy, because the list is cleared further down.
  const GeneratorCall call = g_generated[0];
  EXPECT_EQ(call.material, "Wood");
  // Four different values, so two swapped arguments would show.
  EXPECT_EQ(std::vector<int>({call.first, call.second, call.third, call.fourth}), std::vector<int>({1, 2, 3, 4}));
  // 0.5 is exact in binary, so widening float to double leaves it equal.
  EXPECT_EQ(call.value, 0.5);
  EXPECT_TRUE(call.firstFlag && !call.secondFlag);
  // A successful reply may leave map paths empty and still sends one MATMAPS message.
  call.reply("Wood", true, L"d", L"a", L"", L"n", L"s", L"g", L"");
  // Capturing starts after the successful reply, so the count belongs to the failed one alone.
  kvnLogCapture log;
  call.reply("Wood", false, L"", L"", L"", L"", L"", L"", L"");
  EXPECT_EQ(sender->sentNames(), std::vector<std::string>{"MATMAPS"});
  EXPECT_EQ(log.count(QStringLiteral("Unable to create maps for material Wood")), 1);

  // The viewer's request runs the generator on a worker task while the listener waits.
  g_generated.clear();
  // Field order matters, as the payload carries no names: four ints, a float, two ints, the
  // material name, then two one-byte flags.
  const kvnPayload request = kvnPayload()
                               .value(int32_t(5)).value(int32_t(6)).value(int32_t(7)).value(int32_t(8))
                               .value(2.0f).value(int32_t(0)).value(int32_t(0)).text("Brick")
                               .value(uint8_t(0)).value(uint8_t(1));
  // Seven four-byte fields make 28 and the two flags 30; the text adds 8 bytes besides its
  // letters, giving 38, and "Brick" adds 5, so 43 in all.
  EXPECT_EQ(request.size(), 38 + 5);
  sender->onMessage("MAPSGEN", request.data(), request.size());
  // Can be checked at once, since onMessage() returns only after the worker has finished.
  ASSERT_EQ(g_generated.size(), 1u);
  EXPECT_EQ(g_generated[0].material, "Brick");
  EXPECT_EQ(g_generated[0].fourth, 8);
  // onMessage() ran on this thread, so a different id proves that the generator was called
  // elsewhere.
  EXPECT_NE(g_generated[0].thread, std::this_thread::get_id());
}

TEST_F(ViewerSender, AMaterialNameThatLeavesTheSessionFolderIsRefused)
{
  sender->startViewer();
  // A file beside the session folder that an unsafe name would reach.
  const QString outside = m_folder.path() + QStringLiteral("/xDbMaterial_diffuse.jpg");
  // With "../xDbMaterial" the path would become session/../xDbMaterial_diffuse.jpg, which is
  // exactly this file.
  touch(outside);
  // Covers climbing out, a plain separator, the bare parent folder and two control characters.
  for (const char* name : {"../xDbMaterial", "a/b", "..", "tab\tname", "bell\x07"})
  {
    SCOPED_TRACE(name);
    kvnLogCapture log;
    // Called directly, as the application would; the viewer is started, so the name check and not
    // the start guard stops it.
    sender->generateMaterialMaps(name, 1, 2, 3, 4, 1, MaterialQualityType(0), MaterialImageFormat(0), false, false);
    EXPECT_EQ(log.count(QStringLiteral("Maps are not made for an unsafe material name")), 1);
  }
  // A refused name leads neither to a generator run nor to an answer from the cache.
  EXPECT_TRUE(g_generated.empty());
  EXPECT_TRUE(sender->sent().empty());
  // A name with a NUL inside, as a viewer may send it.
  const std::string withNul("ab\0/../x", 8);
  // The string was built with an explicit length of 8, so the part after the NUL is kept. A check
  // that stopped at the NUL would see just "ab" and let the name through.
  const kvnPayload request = kvnPayload()
                               .value(int32_t(1)).value(int32_t(2)).value(int32_t(3)).value(int32_t(4))
                               .value(1.0f).value(int32_t(0)).value(int32_t(0)).text(withNul)
                               .value(uint8_t(0)).value(uint8_t(0));
  sender->onMessage("MAPSGEN", request.data(), request.size());
  EXPECT_TRUE(g_generated.empty());

  // The removal clean-up checks its id the same way.
  kvnLogCapture log;
  // Appended to the session folder, this id again leads to the file outside, and it contains the
  // word DbMaterial that the clean-up looks for.
  sender->removeEntity("/../xDbMaterial", "Model", false, false);
  EXPECT_TRUE(QFile::exists(outside));
  EXPECT_EQ(log.count(QStringLiteral("Cached maps are not removed for an unsafe id")), 1);
  // Only the file clean-up is refused; the removal itself still goes to the viewer.
  EXPECT_EQ(sender->sentNames(), std::vector<std::string>{"remEntity"});
}

TEST_F(ViewerSender, RemovingAMaterialDeletesItsCachedMapsByTheExactWord)
{
  sender->startViewer();
  // All seven kinds, including the two that the cache test leaves out, so no leftover of a removed
  // material stays behind.
  const QStringList suffixes = {"_diffuse.jpg", "_alpha.jpg",    "_emission.jpg", "_normal.jpg",
                                "_specular.jpg", "_glossy.jpg", "_ao.jpg"};
  for (const QString& suffix : suffixes)
  {
    // The same name in two spellings, side by side. This needs a file system that tells upper from
    // lower case, or both would be one file.
    touch(sessionFolder + QStringLiteral("DbMaterial_7") + suffix);
    touch(sessionFolder + QStringLiteral("dbmaterial_7") + suffix);
  }
  sender->removeEntity("DbMaterial_7", "Model", false, false);
  sender->removeEntity("dbmaterial_7", "Model", false, false);
  for (const QString& suffix : suffixes)
  {
    // "DbMaterial" marks an id as a material and its files go; "dbmaterial" doesn't match, so
    // those files stay.
    EXPECT_FALSE(QFile::exists(sessionFolder + QStringLiteral("DbMaterial_7") + suffix)) << suffix.toStdString();
    EXPECT_TRUE(QFile::exists(sessionFolder + QStringLiteral("dbmaterial_7") + suffix)) << suffix.toStdString();
  }
  // Both removals reach the viewer, whether or not files were deleted.
  EXPECT_EQ(sender->sentNames(), (std::vector<std::string>{"remEntity", "remEntity"}));
}

TEST_F(ViewerSender, AMapReplyAfterTheSenderIsGoneIsDropped)
{
  sender->startViewer();
  // No files exist for "Late", so the request goes to the generator, which leaves it unanswered.
  sender->generateMaterialMaps("Late", 1, 2, 3, 4, 1, MaterialQualityType(0), MaterialImageFormat(0), false, false);
  ASSERT_EQ(g_generated.size(), 1u);
  // The reply must stay callable after its sender is destroyed, as a slow generator may answer
  // late.
  const RenderLinkSender::MaterialMapsReply reply = g_generated[0].reply;
  // Destroys the sender early; the reset in TearDown() then finds an empty pointer and does
  // nothing.
  sender.reset();
  kvnLogCapture log;
  // A success reply, which would send MATMAPS if the sender still lived. Here it must leave a
  // single log line and touch nothing of the old sender.
  reply("Late", true, L"d", L"a", L"", L"n", L"s", L"g", L"");
  EXPECT_EQ(log.count(QStringLiteral("the sender that asked is gone")), 1);
}
} // namespace
