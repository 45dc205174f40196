// The shared-memory message transport: names and roles, messages of every
// size between two processes, time-outs, concurrency, set-up failures,
// shutdown, and segments written wrongly by the other side.
#include "kvnRenderLinkTesting.h"

#include "OdIpcEvent.h"
#include "OdIpcProcess.h"
#include "OdIpcSharedMemory.h"

#include <QDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>

using M = BVInterProcessMessagesManager;

namespace
{
// Builds the line the peer prints for a message it received: name, length and checksum. Comparing
// such lines proves that the bytes arrived intact without passing them through text.
QString checksumLine(const char* name, const std::vector<char>& bytes)
{
  return QStringLiteral("got %1 %2 %3")
    .arg(QLatin1String(name))
    .arg(bytes.size())
    .arg(qulonglong(kvnLinkChecksum(bytes.data(), bytes.size())));
}

// Sends and answers the echo of the peer program.
void expectEcho(kvnLinkProcess& peer, kvnRecordingObserver& observer, kvnTestManager& manager, const char* name,
                const std::vector<char>& bytes, const char* arrivingName = nullptr)
{
  // Given when the name does not arrive as it was sent, because the transport cuts it to 12 bytes.
  const char* expectedName = arrivingName ? arrivingName : name;
  // Read under the observer's lock, as the manager's listener appends from another thread. The
  // echo is then the message at this index.
  const size_t before = observer.locked<size_t>([&] { return observer.messages.size(); });
  manager.sendMessage(name, bytes.data(), int(bytes.size()));
  EXPECT_EQ(peer.waitForLine(QStringLiteral("got ")), checksumLine(expectedName, bytes));
  ASSERT_TRUE(observer.waitFor([&] { return observer.messages.size() > before; }));
  // Copied out under the lock, so that a message arriving later cannot move the vector's storage
  // during the comparison.
  const kvnRecordedMessage echo = observer.locked<kvnRecordedMessage>([&] { return observer.messages[before]; });
  EXPECT_EQ(echo.name, expectedName);
  EXPECT_EQ(echo.bytes.size(), bytes.size());
  EXPECT_TRUE(echo.bytes == bytes) << "the echo of " << name << " differs";
}

// Linux keeps one directory per thread of the process under this path, so counting the entries
// counts the threads.
int threadsOfThisProcess()
{
  return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// Polls until the condition holds; false on the bound.
bool pollUntil(const std::function<bool()>& condition)
{
  // The steady clock keeps the bound independent of changes to the system time. The condition is
  // tried before the time is looked at, so it runs at least once.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLinkTestWaitMs);
  while (!condition())
  {
    if (std::chrono::steady_clock::now() >= until)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void quitPeer(kvnLinkProcess& peer, kvnTestManager& manager)
{
  // "quit" makes the peer leave. Waiting for its "disconnected" line first shows that it shut its
  // channel down in order, before its exit is checked.
  manager.sendMessage("quit", nullptr, 0);
  EXPECT_FALSE(peer.waitForLine(QStringLiteral("disconnected")).isEmpty());
  EXPECT_TRUE(peer.finish());
}
} // namespace

TEST_F(kvnLinkTest, NamesFollowTheQueueIdAndTheFirstSideCreates)
{
  const int negative = queueId();
  useQueueId(int(::getpid()));
  struct Case
  {
    int given;
    int used;
  };
  // A given id of 0 stands for the own process id; a negative id is used as it is.
  for (const Case c : {Case{0, int(::getpid())}, Case{negative, negative}})
  {
    SCOPED_TRACE(c.given);
    kvnRecordingObserver observer;
    {
      // The constructor alone creates the channel's objects. run() is not called in this test,
      // which is why no observer operation may be reported at the end.
      kvnTestManager first(&observer, c.given, 5);
      EXPECT_EQ(first.queueId(), c.used);
      EXPECT_TRUE(first.creator());
      const std::vector<std::string> names = M::channelObjectNames(c.used);
      const std::string id = std::to_string(c.used);
      // The order of the names matters: other tests take them by index, with 0 for the sender's
      // segment, 3 for its data event and 5 for the event that acknowledges it.
      EXPECT_EQ(names, (std::vector<std::string>{id + "_Sender", id + "_Receiver", id + "_ReceiverData",
                                                 id + "_SenderData", id + "_ReceiverDataReceived",
                                                 id + "_SenderDataReceived"}));
      for (size_t i = 0; i < names.size(); ++i)
      {
        unsigned mode = 0;
        size_t size = 0;
        ASSERT_TRUE(OdIpcSharedMemory::inspect(names[i], &mode, &size)) << names[i];
        // Mode 0600 lets just the owning user read and write the objects.
        EXPECT_EQ(mode, 0600u) << names[i];
        // The first two names are the segments; the other four are events, whose size is not
        // checked.
        if (i < 2)
        {
          EXPECT_EQ(size, size_t(M::kSegmentSize));
        }
      }
      // While the first manager lives, a second one on the same id opens the existing objects.
      // Both are in this process, so the peer's id is the own one.
      kvnTestManager second(&observer, c.used, 5);
      EXPECT_FALSE(second.creator());
      EXPECT_EQ(second.peerProcessId(), int(::getpid()));
    }
    // Both managers are gone at the end of the inner block, and none of the six objects may
    // remain.
    EXPECT_FALSE(anyObjectOf(c.used));
    EXPECT_EQ(observer.connects + observer.disconnects + int(observer.errors.size()), 0)
      << "a channel never run calls no observer operation";
  }
}

TEST_F(kvnLinkTest, MessagesOfEverySizePassBothWaysOnceAndIntact)
{
  const int64_t single = M::kLargestSingleRecord;
  struct Case
  {
    const char* name;
    int64_t length;
  };
  // The lengths surround the limit of a single record: exactly at it, one byte over, over by one
  // whole piece, and over by a piece and 3 bytes. Anything above the limit is sent split.
  const Case cases[] = {
    {"empty", 0},
    {"one", 1},
    {"small", 64},
    {"largestOne", single},
    {"oneMore", single + 1},
    {"exactPiece", single + M::kPieceSize},
    {"twoPieces", single + M::kPieceSize + 3},
  };
  // Whoever comes first creates the channel, and the two sides use opposite segments, so both
  // orders are run.
  for (const bool testCreates : {true, false})
  {
    SCOPED_TRACE(testCreates ? "the test creates" : "the peer creates");
    const int id = queueId();
    // Declared before the manager and so destroyed after it, even when an ASSERT returns early;
    // the manager's listener calls it until then.
    kvnRecordingObserver observer;
    kvnLinkProcess peer;
    std::unique_ptr<kvnTestManager> pManager;
    if (testCreates)
      pManager = std::make_unique<kvnTestManager>(&observer, id, 60);
    ASSERT_TRUE(peer.start("kvnRenderLinkPeer", {QString::number(id)}));
    EXPECT_EQ(peer.waitForLine(QStringLiteral("role")), testCreates ? "role opener" : "role creator");
    ASSERT_EQ(peer.waitForLine(QStringLiteral("connected")), QStringLiteral("connected"));
    // Built just after the peer has reported "connected"; any earlier and this side might become
    // the creator.
    if (!testCreates)
      pManager = std::make_unique<kvnTestManager>(&observer, id, 60);
    EXPECT_EQ(pManager->creator(), testCreates);
    pManager->run();
    ASSERT_TRUE(observer.waitFor([&] { return observer.connects == 1; }));
    EXPECT_EQ(pManager->peerProcessId(), int(peer.pid()));
    // Each message gets another pattern, so bytes left over in the segment from the one before
    // would not pass for the new ones.
    uint32_t seed = 1;
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.name);
      expectEcho(peer, observer, *pManager, c.name, kvnLinkPattern(size_t(c.length), seed++));
    }
    // Names are cut to 12 bytes; one of exactly 12 arrives as it is.
    expectEcho(peer, observer, *pManager, "setNavigationType", kvnLinkPattern(5, 7), "setNavigatio");
    expectEcho(peer, observer, *pManager, "twelveBytes!", kvnLinkPattern(5, 8));
    quitPeer(peer, *pManager);
    // The two extra messages are the ones sent for their names. A message delivered twice would
    // raise this count.
    EXPECT_EQ(observer.locked<size_t>([&] { return observer.messages.size(); }), std::size(cases) + 2);
    EXPECT_TRUE(observer.errors.empty());
    // The disconnection is reported by the destructor, so the manager has to go before the counter
    // is read.
    pManager.reset();
    EXPECT_EQ(observer.disconnects, 1);
  }
}

TEST_F(kvnLinkTest, AMessageSentBeforeThePeerAttachedWaitsAndTheNextWaitsForItsAcknowledgement)
{
  const int id = queueId();
  kvnRecordingObserver observer;
  kvnTestManager manager(&observer, id, 60);
  manager.run();
  const std::vector<char> first = kvnLinkPattern(100, 1), second = kvnLinkPattern(200, 2);
  // Returns although nobody is attached: the segment is free, and the message stays in it until a
  // peer reads it.
  manager.sendMessage("first", first.data(), int(first.size()));
  // The second send waits until the peer consumes the first.
  std::future<void> sending =
    std::async(std::launch::async, [&] { manager.sendMessage("second", second.data(), int(second.size())); });
  // The second send blocks in its own thread, because this thread has to start the peer that will
  // free the segment.
  kvnLinkProcess peer;
  ASSERT_TRUE(peer.start("kvnRenderLinkPeer", {QString::number(id)}));
  EXPECT_EQ(peer.waitForLine(QStringLiteral("got ")), checksumLine("first", first));
  EXPECT_EQ(peer.waitForLine(QStringLiteral("got ")), checksumLine("second", second));
  // get() also rethrows here whatever the second send may have thrown in its thread.
  sending.get();
  ASSERT_TRUE(observer.waitFor([&] { return observer.messages.size() == 2; }));
  EXPECT_EQ(observer.messages[0].name, "first");
  EXPECT_EQ(observer.messages[1].name, "second");
  quitPeer(peer, manager);
}

TEST_F(kvnLinkTest, WithoutAPeerOrAfterItWasKilledTheSecondSendTimesOut)
{
  for (const bool withPeer : {false, true})
  {
    SCOPED_TRACE(withPeer ? "killed peer" : "no peer");
    const int id = queueId();
    kvnRecordingObserver observer;
    // The last argument bounds the wait for an acknowledgement; it is small here because the test
    // has to sit the time-out through.
    kvnTestManager manager(&observer, id, 1);
    manager.run();
    kvnLinkProcess peer;
    if (withPeer)
    {
      ASSERT_TRUE(peer.start("kvnRenderLinkPeer", {QString::number(id)}));
      ASSERT_EQ(peer.waitForLine(QStringLiteral("connected")), QStringLiteral("connected"));
      // A full round trip first, so the channel is known to have worked before the peer is killed.
      expectEcho(peer, observer, manager, "hello", kvnLinkPattern(10, 3));
      peer.kill();
      EXPECT_EQ(manager.peerProcessId(), 0) << "a killed peer is not reported as there";
    }
    // The first send goes into the free segment; at the latest the next one
    // finds no acknowledgement (a killed peer may have died before it gave
    // the acknowledgement of its last message).
    int sent = 0;
    std::string failure;
    // sent also counts the failing try, as ++sent runs after the catch. Without a peer, the first
    // send passes and the second throws, which leaves sent at 2. With a killed peer the very first
    // may throw and leave it at 1.
    for (; sent < 2 && failure.empty(); ++sent)
    {
      try
      {
        manager.sendMessage("accepted", "x", 1);
      }
      catch (const std::exception& error)
      {
        failure = error.what();
      }
    }
    EXPECT_EQ(failure, "Timeout sending message to server");
    if (!withPeer)
    {
      EXPECT_EQ(sent, 2) << "with no peer at all the first message is accepted";
    }
  }
}

TEST_F(kvnLinkTest, SendsFromSeveralThreadsAreSerialisedAndPiecesNeverInterleave)
{
  const int id = queueId();
  kvnRecordingObserver observer;
  kvnTestManager manager(&observer, id, 60);
  manager.run();
  kvnLinkProcess peer;
  ASSERT_TRUE(peer.start("kvnRenderLinkPeer", {QString::number(id)}));
  ASSERT_EQ(peer.waitForLine(QStringLiteral("connected")), QStringLiteral("connected"));
  constexpr int kThreads = 4, kEach = 3;
  // Filled here completely and then just read, so the sending threads need no lock. Message i of
  // thread t has the index t * kEach + i.
  std::vector<std::vector<char>> payloads;
  std::vector<std::string> names;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEach; ++i)
    {
      // Every thread sends one split message among small ones.
      const size_t length = i == 1 ? size_t(M::kLargestSingleRecord + 1000 + t) : size_t(50 + t * 10 + i);
      // The seed differs for each message, so bytes mixed in from another message would show up in
      // the checksum and in the comparison.
      payloads.push_back(kvnLinkPattern(length, uint32_t(100 + t * kEach + i)));
      names.push_back("t" + std::to_string(t) + "m" + std::to_string(i));
    }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
      {
        // The same index as in the filling loop: the last message of thread 3 is 3 * 3 + 2 = 11.
        const size_t k = size_t(t * kEach + i);
        manager.sendMessage(names[k].c_str(), payloads[k].data(), int(payloads[k].size()));
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  ASSERT_TRUE(observer.waitFor([&] { return observer.messages.size() == payloads.size(); }));
  QStringList expected, got;
  for (size_t k = 0; k < payloads.size(); ++k)
    expected << checksumLine(names[k].c_str(), payloads[k]);
  for (size_t k = 0; k < payloads.size(); ++k)
  {
    const QString line = peer.waitForLine(QStringLiteral("got "));
    got << line;
  }
  // The threads may get their turns in any order, so both lists are sorted before they are
  // compared.
  expected.sort();
  got.sort();
  EXPECT_EQ(got, expected);
  for (const kvnRecordedMessage& echo : observer.messages)
  {
    // The echo is matched to its payload by its unique name. An unknown name gives an index equal
    // to names.size(), which the ASSERT stops before it is used.
    const size_t k = size_t(std::find(names.begin(), names.end(), echo.name) - names.begin());
    ASSERT_LT(k, names.size()) << echo.name;
    EXPECT_TRUE(echo.bytes == payloads[k]) << echo.name;
  }
  quitPeer(peer, manager);
}

TEST_F(kvnLinkTest, ASlowObserverHoldsThePeersNextSendBack)
{
  const int id = queueId();
  kvnRecordingObserver observer;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Runs while the manager delivers the message, so waiting here keeps the echo "a" unacknowledged
  // until the test releases it.
  observer.onEachMessage = [&](const char* name) {
    if (std::string(name) == "a")
      released.wait();
  };
  kvnTestManager manager(&observer, id, 60);
  manager.run();
  kvnLinkProcess peer;
  ASSERT_TRUE(peer.start("kvnRenderLinkPeer", {QString::number(id)}));
  ASSERT_EQ(peer.waitForLine(QStringLiteral("connected")), QStringLiteral("connected"));
  manager.sendMessage("a", "1", 1);
  manager.sendMessage("b", "2", 1);
  // The peer has put its echo of "a" into the segment and starts on "b", but it needs the segment
  // back first.
  EXPECT_EQ(peer.waitForLine(QStringLiteral("sent ")), QStringLiteral("sent a"));
  EXPECT_EQ(peer.waitForLine(QStringLiteral("sending ")), QStringLiteral("sending b"));
  // Held in "a", the observer gives no acknowledgement: "b" cannot have gone out.
  QThread::msleep(200);
  EXPECT_FALSE(peer.lines().contains(QStringLiteral("sent b")));
  // Lets the callback return. The acknowledgement of "a" follows, and with it the peer's send of
  // "b" goes through.
  release.set_value();
  EXPECT_EQ(peer.waitForLine(QStringLiteral("sent ")), QStringLiteral("sent b"));
  ASSERT_TRUE(observer.waitFor([&] { return observer.messages.size() == 2; }));
  EXPECT_EQ(observer.messages[1].name, "b");
  quitPeer(peer, manager);
}

TEST_F(kvnLinkTest, SetUpFailuresReachOnErrorAndClearRunning)
{
  // Compared letter for letter, so these texts must stay as the manager reports them.
  const char* const kEvents = "Unable to create all synchronization handles.";
  const char* const kSegments = "Unable to attach interprocess sharedd memory segment.";
  struct Case
  {
    const char* name;
    rlim_t fileSizeLimit;  // 0: a segment of the wrong size is already there
    std::vector<std::string> texts;
  };
  // With a limit of 1 << 20 bytes the events still fit and just the segments fail; with 16 bytes
  // neither fits, so two reports come, events first. A limit of 0 picks the branch with a segment
  // of the wrong size.
  const Case cases[] = {
    {"no room for the segments", 1 << 20, {kSegments}},
    {"no room for anything", 16, {kEvents, kSegments}},
    {"a segment of another size", 0, {kSegments}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const int id = queueId();
    kvnRecordingObserver observer;
    std::unique_ptr<kvnTestManager> pManager;
    // Each report already sees the state it describes.
    std::atomic<int> reportsWhileRunning{0};
    // Counts the reports made while isRunning() still answers true; the expected number is 0, so
    // the flag has to be cleared before the observer is called.
    observer.onEachError = [&] { reportsWhileRunning += pManager->isRunning() ? 1 : 0; };
    if (c.fileSizeLimit)
    {
      // The shared-memory file system keeps to the file size limit.
      rlimit old{};
      getrlimit(RLIMIT_FSIZE, &old);
      rlimit limited = old;
      // Just the soft limit is lowered, so the process may raise it again afterwards without
      // special rights.
      limited.rlim_cur = c.fileSizeLimit;
      // By default this signal ends the process when a file grows past the limit. Ignored, it
      // leaves the failing call to return an error, which is what the manager has to handle.
      auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
      // The limit is in force just around the constructor, where the objects are made. The failure
      // is kept and reported later, after run().
      pManager = std::make_unique<kvnTestManager>(&observer, id, 1);
      setrlimit(RLIMIT_FSIZE, &old);
      std::signal(SIGXFSZ, oldHandler);
    }
    else
    {
      kvnRecordingObserver holder;
      kvnTestManager owner(&holder, id, 1);  // a live creator whose segment is not what it should be
      const std::string sender = M::channelObjectNames(id)[0];
      // The owner stays alive, so the new manager does not take the channel for an abandoned one.
      // It opens what is there and finds a segment of 4096 bytes under the sender's name.
      OdIpcSharedMemory::unlink(sender);
      OdIpcSharedMemory small;
      ASSERT_EQ(small.create(sender, 4096), OdIpcSharedMemory::Outcome::kDone);
      pManager = std::make_unique<kvnTestManager>(&observer, id, 1);
      pManager->run();
      ASSERT_TRUE(observer.waitFor([&] { return observer.errors.size() == c.texts.size(); }));
      EXPECT_FALSE(pManager->isRunning());
      EXPECT_EQ(reportsWhileRunning, 0);
      // Destroyed here because the manager would otherwise outlive the owner and the small segment
      // of this block.
      pManager.reset();
      continue;
    }
    pManager->run();
    ASSERT_TRUE(observer.waitFor([&] { return observer.errors.size() == c.texts.size(); }));
    std::vector<std::string> texts;
    for (const auto& error : observer.errors)
    {
      // Failures of the set-up carry the code -1.
      EXPECT_EQ(error.first, -1);
      texts.push_back(error.second);
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_FALSE(pManager->isRunning());
    EXPECT_EQ(reportsWhileRunning, 0);
    EXPECT_FALSE(pManager->isConnected());
    // Nothing gets out, and nothing throws.
    pManager->sendMessage("lost", "x", 1);
    pManager.reset();
    // A channel that was never connected must not report a disconnection when it is destroyed.
    EXPECT_EQ(observer.connects + observer.disconnects, 0);
  }
}

TEST_F(kvnLinkTest, ShutdownWakesTheListenerAndMayComeFromInsideACallback)
{
  // A connected channel: the destructor wakes and joins the listener (which
  // would otherwise sleep for minutes) and reports the disconnection once.
  {
    const int id = queueId();
    kvnRecordingObserver observer;
    // Taken before the manager starts its listener. The later comparison polls, because the helper
    // thread of std::async may also need a moment to disappear.
    const int threadsBefore = threadsOfThisProcess();
    auto pManager = std::make_unique<kvnTestManager>(&observer, id, 5);
    pManager->run();
    ASSERT_TRUE(observer.waitFor([&] { return observer.connects == 1; }));
    // Destroyed in another thread, so that wait_for can report a destructor that does not return.
    auto destroyed = std::async(std::launch::async, [&] { pManager.reset(); });
    EXPECT_EQ(destroyed.wait_for(std::chrono::milliseconds(kLinkTestWaitMs)), std::future_status::ready)
        << "the listener was not woken";
    destroyed.get();
    EXPECT_EQ(observer.disconnects, 1);
    // Joined, not left behind: a listener still running would touch the freed manager.
    EXPECT_TRUE(pollUntil([&] { return threadsOfThisProcess() <= threadsBefore; }))
        << "the listener outlived its manager";
  }
  // Destroyed by its own observer while it delivers a message.
  {
    const int id = queueId();
    kvnRecordingObserver observer;
    std::unique_ptr<kvnTestManager> pReceiver;
    std::promise<void> destroyed;
    // The manager is destroyed from within its own delivery, so its destructor cannot simply wait
    // for the delivering thread to end. The promise is set after reset(), which proves that the
    // destructor came back.
    observer.onEachMessage = [&](const char*) {
      pReceiver.reset();
      destroyed.set_value();
    };
    kvnRecordingObserver senderObserver;
    // Made first and therefore the creator; it is never run, since it just has to send.
    kvnTestManager sender(&senderObserver, id, 5);
    pReceiver = std::make_unique<kvnTestManager>(&observer, id, 5);
    pReceiver->run();
    ASSERT_TRUE(observer.waitFor([&] { return observer.connects == 1; }));
    sender.sendMessage("bye", "x", 1);
    ASSERT_EQ(destroyed.get_future().wait_for(std::chrono::milliseconds(kLinkTestWaitMs)), std::future_status::ready);
    EXPECT_EQ(observer.disconnects, 1);
  }
}

// A channel whose incoming segment the test writes by hand, as a peer could.
class kvnHandWrittenSegment : public kvnLinkTest
{
public:
  void SetUp() override
  {
    m_id = queueId();
    // Made first, so it creates the objects, and never run. The test then plays its part by
    // writing the creator's outgoing segment, which the receiver reads.
    m_pCreator = std::make_unique<kvnTestManager>(&m_creatorObserver, m_id, 5);
    m_pReceiver = std::make_unique<kvnTestManager>(&observer, m_id, 5);
    m_pReceiver->run();
    ASSERT_TRUE(observer.waitFor([&] { return observer.connects == 1; }));
    const std::vector<std::string> names = M::channelObjectNames(m_id);
    // Index 0 is the creator's outgoing segment, 3 the event that announces data in it and 5 the
    // event with which the receiver gives it back.
    ASSERT_EQ(m_segment.open(names[0]), OdIpcSharedMemory::Outcome::kDone);
    ASSERT_TRUE(m_data.createOrOpen(names[3], false));
    ASSERT_TRUE(m_received.createOrOpen(names[5], true));
    // Takes away the signal the event starts with. If it stayed, the first deliver() would return
    // before the receiver had read anything.
    m_received.wait(0);  // the initial state
  }
  // The receiver goes before the creator, and the fixture's own clean-up comes last. A test may
  // already have destroyed the receiver; a second reset() does nothing.
  void TearDown() override
  {
    m_segment.close();
    m_data.close();
    m_received.close();
    m_pReceiver.reset();
    m_pCreator.reset();
    kvnLinkTest::TearDown();
  }
  char* segment() { return static_cast<char*>(m_segment.data()); }
  // Copied bytewise because records are not aligned: after a first record of 23 bytes at offset 8,
  // the next one starts at 31.
  void put64(int64_t offset, int64_t value) { std::memcpy(segment() + offset, &value, 8); }
  int64_t get64(int64_t offset) { int64_t v; std::memcpy(&v, segment() + offset, 8); return v; }
  // A record at the offset; answers the offset after it.
  int64_t putRecord(int64_t offset, const char* name, int64_t size, const std::vector<char>& payload)
  {
    // A record is 8 bytes of size, 12 bytes of name and then the payload. The size counts the 20
    // header bytes too, so 3 bytes of payload are stored as 23.
    put64(offset, size);
    char bytes[12] = {};
    // At most 12 bytes are taken, and a shorter name is filled up with zeros; a name of exactly 12
    // has no terminator.
    std::memcpy(bytes, name, strnlen(name, 12));
    std::memcpy(segment() + offset + 8, bytes, 12);
    std::memcpy(segment() + offset + 20, payload.data(), payload.size());
    // Goes by the bytes really written and not by the size claimed, so a test can claim a size
    // that does not hold.
    return offset + 20 + int64_t(payload.size());
  }
  // Hands the segment over and waits for its acknowledgement.
  void deliver()
  {
    m_data.signal();
    // The acknowledgement is expected for bad segments as well; without it the other side could
    // not send again.
    ASSERT_EQ(m_received.wait(kLinkTestWaitMs), OdIpcEvent::Wait::kSignalled);
  }
  void sendGood(const char* name)
  {
    // The segment begins with the number of records; the first record follows at offset 8.
    put64(0, 1);
    putRecord(8, name, 20 + 3, {'a', 'b', 'c'});
    deliver();
  }

  int m_id = 0;
  kvnRecordingObserver m_creatorObserver, observer;
  std::unique_ptr<kvnTestManager> m_pCreator, m_pReceiver;
  OdIpcSharedMemory m_segment;
  OdIpcEvent m_data, m_received;
};

TEST_F(kvnHandWrittenSegment, BadSegmentsAreDroppedWholeAndReportedAndTheChannelGoesOn)
{
  // Used to work out sizes that just fail to fit. The smallest record is a bare header of 20 bytes
  // after the 8 of the count, so a count of (size - 8) / 20 + 1 is one too many.
  const int64_t size = M::kSegmentSize;
  struct Case
  {
    const char* name;
    std::function<void(kvnHandWrittenSegment&)> write;
    int code;
  };
  const Case cases[] = {
    {"negative count", [](kvnHandWrittenSegment& t) { t.put64(0, -1); }, M::kBadRecordCount},
    {"huge count", [](kvnHandWrittenSegment& t) { t.put64(0, int64_t(1) << 40); }, M::kBadRecordCount},
    {"more records than fit", [&](kvnHandWrittenSegment& t) { t.put64(0, (size - 8) / 20 + 1); },
     M::kBadRecordCount},
    {"size below a header",
     [](kvnHandWrittenSegment& t) {
       // The first record is good and the second claims 19 bytes, one less than its header. The
       // good one must not be delivered either, because a segment is taken whole or not at all.
       t.put64(0, 2);
       const int64_t next = t.putRecord(8, "fine", 23, {'x', 'y', 'z'});
       t.putRecord(next, "short", 19, {});
     },
     M::kBadRecordSize},
    {"negative size", [](kvnHandWrittenSegment& t) { t.put64(0, 1); t.putRecord(8, "neg", -5, {}); }, M::kBadRecordSize},
    {"a record past the end before the last",
     [&](kvnHandWrittenSegment& t) {
       // A record of the full segment size at offset 8 ends 8 bytes past the end, yet another one
       // is announced after it.
       t.put64(0, 2);
       t.putRecord(8, "long", size, {});
     },
     M::kBadRecordSize},
    {"a split message past the 32-bit length",
     [](kvnHandWrittenSegment& t) {
       t.put64(0, 1);
       // Less the 20 header bytes, the payload would be one byte longer than a 32-bit signed
       // length can hold.
       t.putRecord(8, "huge", int64_t(std::numeric_limits<int32_t>::max()) + 21, {});
     },
     M::kBadSplitLength},
    {"records running out of the segment",
     [&](kvnHandWrittenSegment& t) {
       t.put64(0, 3);
       // The record ends 20 bytes before the end of the segment. That leaves room for one bare
       // header, while two more records are announced.
       const int64_t next = t.putRecord(8, "one", size - 8 - 20, {});
       (void)next;
     },
     M::kBadRecordSize},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const size_t errorsBefore = observer.errors.size();
    c.write(*this);
    deliver();
    // The acknowledgement does not tell whether the report has been made yet, so the test waits
    // for the error separately.
    ASSERT_TRUE(observer.waitFor([&] { return observer.errors.size() == errorsBefore + 1; }));
    EXPECT_EQ(observer.errors.back().first, c.code);
    EXPECT_EQ(get64(0), 0) << "the count is reset";
    EXPECT_TRUE(observer.messages.empty()) << "nothing of a bad segment is delivered";
    // An ordinary message after each bad segment shows that the listener is still running and in
    // step.
    sendGood("good");
    ASSERT_TRUE(observer.waitFor([&] { return observer.messages.size() == 1; }));
    EXPECT_EQ(observer.messages[0].name, "good");
    EXPECT_EQ(observer.messages[0].bytes, (std::vector<char>{'a', 'b', 'c'}));
    // Cleared under the lock for the next case. locked() hands back a value, hence the 0.
    observer.locked<int>([&] {
      observer.messages.clear();
      return 0;
    });
  }
}

TEST_F(kvnHandWrittenSegment, AnObserverThatThrowsIsReportedAndTheChannelGoesOn)
{
  observer.onEachMessage = [](const char* name) {
    if (!std::strcmp(name, "boom"))
      throw std::runtime_error("observer failed");
  };
  // sendGood() waits for the acknowledgement, so it also checks that the segment is given back
  // although the observer threw.
  sendGood("boom");
  ASSERT_TRUE(observer.waitFor([&] { return observer.errors.size() == 1; }));
  EXPECT_EQ(observer.errors[0].first, M::kListenerFault);
  EXPECT_EQ(observer.errors[0].second, "observer failed");
  sendGood("after");
  // Two, because the observer had recorded "boom" before its callback threw.
  ASSERT_TRUE(observer.waitFor([&] { return observer.messages.size() == 2; }));
  EXPECT_EQ(observer.messages[1].name, "after");
}

TEST_F(kvnHandWrittenSegment, ABadPieceMarkerOrAJoinCutShortDeliversNothing)
{
  // Ten bytes more than a single record holds, so the receiver must wait for a further piece.
  const int64_t payload = M::kLargestSingleRecord + 10;
  auto startSplit = [&] {
    put64(0, 1);
    // Just the header is written. The payload bytes are whatever the segment holds, as no message
    // from this split is meant to arrive.
    put64(8, payload + 20);
    std::memcpy(segment() + 16, "split\0\0\0\0\0\0\0", 12);
    deliver();
  };
  // A piece marker that is neither 0 nor 1.
  startSplit();
  // While a split is being joined, the receiver reads the first 8 bytes as the piece marker and
  // not as a record count.
  put64(0, 7);
  deliver();
  ASSERT_TRUE(observer.waitFor([&] { return observer.errors.size() == 1; }));
  EXPECT_EQ(observer.errors[0].first, M::kBadPieceMarker);
  sendGood("after");
  ASSERT_TRUE(observer.waitFor([&] { return observer.messages.size() == 1; }));
  EXPECT_EQ(observer.messages[0].name, "after");

  // The receiver is shut down while it waits for the rest.
  startSplit();
  // Destroyed in the middle of the join. The listener has to give up waiting, report the cut
  // message and then disconnect.
  m_pReceiver.reset();
  ASSERT_TRUE(observer.waitFor([&] { return observer.errors.size() == 2; }));
  EXPECT_EQ(observer.errors[1].first, M::kSplitCutShort);
  EXPECT_EQ(observer.messages.size(), 1u) << "a message cut short is not delivered";
  EXPECT_EQ(observer.disconnects, 1);
}

TEST(RenderLinkSegmentReader, NothingPastTheSegmentsEndIsTakenForARecord)
{
  // A 100-byte segment at the start of a larger buffer: the bytes after its
  // end hold what a walk past the end would take for a record.
  constexpr int64_t kEnd = 100;
  struct Case
  {
    const char* name;
    int64_t firstSize;  // the first of two records
    int64_t bait;       // where the second record's size is put
  };
  // In the first case the record ends far beyond 100. In the second it takes 82 bytes from offset
  // 8 and ends at 90, where just 10 of the next header's 20 bytes are left.
  const Case cases[] = {
    {"the first record runs past the end", 1000, kEnd},
    {"the second record's header is cut by the end", kEnd - 8 - 10, kEnd - 10},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Twice the segment's length, so a walk past the end stays inside the buffer and shows in the
    // result instead of crashing.
    std::vector<char> bytes(2 * kEnd, 0);
    auto put64 = [&](int64_t at, int64_t value) { std::memcpy(bytes.data() + at, &value, 8); };
    put64(0, 2);
    put64(8, c.firstSize);
    // 30 is a believable record size, so the limit of the segment is what must reject it.
    put64(c.bait, 30);
    std::memcpy(bytes.data() + c.bait + 8, "ghost", 5);
    std::vector<M::SegmentRecord> records;
    EXPECT_EQ(M::readSegmentRecords(bytes.data(), kEnd, records), M::kBadRecordSize);
    EXPECT_TRUE(records.empty());
  }
}

TEST(RenderLinkPayload, StringsRoundTripAndBoundedReadsStopAtTheEnd)
{
  struct Case
  {
    const char* name;
    std::string text;
    std::u16string wide;
  };
  const Case cases[] = {
    {"empty", "", u""},
    {"plain", "Brick_red", u"C:/maps/diffuse.png"},
    {"utf-8", "Gr\xc3\xbcn", u"Gr\u00fcn \u6728"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each string takes 8 bytes for its length and then its text, with 2 bytes per wide unit; the
    // last 8 hold the number. "plain" needs 8 + 9 + 8 + 38 + 8 = 71 bytes.
    std::vector<char> buffer(8 + c.text.size() + 8 + 2 * c.wide.size() + 8);
    char* cursor = buffer.data();
    kvnTestManager::appendString(cursor, c.text.c_str());
    EXPECT_EQ(cursor - buffer.data(), std::ptrdiff_t(8 + c.text.size()));
    kvnTestManager::appendStringW(cursor, c.wide.c_str());
    EXPECT_EQ(cursor, buffer.data() + 16 + c.text.size() + 2 * c.wide.size());
    kvnTestManager::writeSize(cursor, -42);
    const char* end = buffer.data() + buffer.size();
    const char* read = buffer.data();
    // The read forms leave the cursor where it is, so the pop form after it finds the same string
    // and then moves on.
    EXPECT_EQ(kvnTestManager::readString(read), c.text);
    EXPECT_EQ(kvnTestManager::popString(read, end), c.text);
    EXPECT_EQ(kvnTestManager::popStringW(read, end), c.wide);
    EXPECT_EQ(kvnTestManager::readSize(read), -42);
    EXPECT_EQ(kvnTestManager::popSize(read, end), -42);
    EXPECT_EQ(read, end);
    // Unbounded forms move alike.
    const char* again = buffer.data();
    EXPECT_EQ(kvnTestManager::popString(again), c.text);
    EXPECT_EQ(kvnTestManager::popStringW(again), c.wide);
    EXPECT_EQ(kvnTestManager::popSize(again), -42);
    // Every cut of the payload stops the bounded reads without reading past it.
    for (size_t cut = 0; cut < buffer.size(); ++cut)
    {
      // A copy of exactly this many bytes, so a read past the cut also leaves the allocated block,
      // where a memory checker can see it.
      const std::vector<char> part(buffer.begin(), buffer.begin() + std::ptrdiff_t(cut));
      const char* p = part.data();
      const char* partEnd = p + part.size();
      kvnTestManager::popString(p, partEnd);
      kvnTestManager::popStringW(p, partEnd);
      kvnTestManager::popSize(p, partEnd);
      // The read that meets the cut sets the cursor to null and the ones after it leave it null,
      // so one check after the last read is enough for the whole chain.
      EXPECT_EQ(p, nullptr) << cut;
    }
  }
  // An embedded zero ends the text; the cursor still passes the whole length.
  std::vector<char> zero(8 + 5);
  const int64_t five = 5;
  std::memcpy(zero.data(), &five, 8);
  std::memcpy(zero.data() + 8, "ab\0cd", 5);
  const char* p = zero.data();
  EXPECT_EQ(kvnTestManager::popString(p, zero.data() + zero.size()), "ab");
  EXPECT_EQ(p, zero.data() + zero.size());

  // Lengths that do not fit what is left, negative lengths, odd wide lengths.
  for (const int64_t stored : {int64_t(-1), int64_t(6), int64_t(1) << 62, std::numeric_limits<int64_t>::min()})
  {
    SCOPED_TRACE(stored);
    std::memcpy(zero.data(), &stored, 8);
    const char* q = zero.data();
    EXPECT_EQ(kvnTestManager::popString(q, zero.data() + zero.size()), "");
    EXPECT_EQ(q, nullptr);
    q = zero.data();
    EXPECT_EQ(kvnTestManager::popStringW(q, zero.data() + zero.size()), u"");
    EXPECT_EQ(q, nullptr);
  }
  // 3 bytes would fit into the 5 that are left, but they are not a whole number of 2-byte units.
  const int64_t odd = 3;
  std::memcpy(zero.data(), &odd, 8);
  const char* q = zero.data();
  EXPECT_EQ(kvnTestManager::popStringW(q, zero.data() + zero.size()), u"");
  EXPECT_EQ(q, nullptr);
  const int64_t negative = -3;
  std::memcpy(zero.data(), &negative, 8);
  q = zero.data();
  // Without an end pointer a negative length is answered with an exception, where the bounded
  // forms set the cursor to null.
  EXPECT_THROW(kvnTestManager::popString(q), std::length_error);
  EXPECT_THROW(kvnTestManager::readStringW(zero.data()), std::length_error);

  // Null cursors: writers do nothing, readers answer empty values and stay null.
  char* none = nullptr;
  kvnTestManager::appendString(none, "x");
  kvnTestManager::appendStringW(none, u"x");
  kvnTestManager::writeString(nullptr, "x");
  const char* nothing = nullptr;
  EXPECT_EQ(kvnTestManager::popSize(nothing), 0);
  EXPECT_EQ(kvnTestManager::popString(nothing), "");
  EXPECT_EQ(kvnTestManager::popStringW(nothing, nothing), u"");
  EXPECT_EQ(nothing, nullptr);
}

TEST_F(kvnLinkTest, AChannelLeftByACreatorThatDiedIsReplacedAndALiveOneIsOpened)
{
  const int id = queueId();
  kvnLinkProcess peer;
  ASSERT_TRUE(peer.start("kvnRenderLinkPeer", {QString::number(id)}));
  ASSERT_EQ(peer.waitForLine(QStringLiteral("role")), QStringLiteral("role creator"));
  ASSERT_EQ(peer.waitForLine(QStringLiteral("connected")), QStringLiteral("connected"));
  {
    // A live creator: this side opens its objects.
    kvnRecordingObserver observer;
    kvnTestManager opener(&observer, id, 5);
    // The peer is alive, so its channel is opened and not replaced. The opener's end must leave
    // the objects in place for their creator.
    EXPECT_FALSE(opener.creator());
    EXPECT_EQ(opener.peerProcessId(), int(peer.pid()));
  }
  peer.kill();
  ASSERT_TRUE(anyObjectOf(id)) << "a killed creator leaves its objects";
  kvnRecordingObserver observer;
  {
    // The names still exist, but their creator is dead, so this manager makes them again and takes
    // the creator's role.
    kvnTestManager next(&observer, id, 5);
    EXPECT_TRUE(next.creator()) << "the objects of a dead creator are made anew";
    EXPECT_EQ(next.peerProcessId(), 0);
    OdIpcProcessStamp creator;
    // The data event carries the process stamp of the channel's creator; it must now name this
    // process and not the killed one.
    ASSERT_TRUE(OdIpcEvent::readOwners(M::channelObjectNames(id)[3], &creator, nullptr));
    EXPECT_EQ(creator.pid, int32_t(::getpid()));
    next.run();
    ASSERT_TRUE(observer.waitFor([&] { return observer.connects == 1; }));
  }
  EXPECT_FALSE(anyObjectOf(id));
}

TEST_F(kvnLinkTest, ChannelsWhoseProcessesEndedAreRemovedWhicheverTheirQueueId)
{
  // Two channels at once, so the clean-up has to tell them apart by whether their creators live
  // and not by their ids.
  const int dead = queueId(), live = queueId();
  kvnLinkProcess killed;
  ASSERT_TRUE(killed.start("kvnRenderLinkPeer", {QString::number(dead)}));
  ASSERT_EQ(killed.waitForLine(QStringLiteral("role")), QStringLiteral("role creator"));
  killed.kill();
  // (Another process's start may already have removed the killed one's objects.)
  kvnLinkProcess peer;
  ASSERT_TRUE(peer.start("kvnRenderLinkPeer", {QString::number(live)}));
  ASSERT_EQ(peer.waitForLine(QStringLiteral("role")), QStringLiteral("role creator"));

  // Any manager's start removes the dead one's objects, not the live one's.
  {
    kvnRecordingObserver observer;
    kvnTestManager other(&observer, queueId(), 5);
  }
  EXPECT_FALSE(anyObjectOf(dead));
  EXPECT_TRUE(anyObjectOf(live));
  // Called directly while the peer still lives: nothing may be removed. The same call after kill()
  // must remove the channel, so the creator's state alone decides.
  M::removeStaleChannels();
  EXPECT_TRUE(anyObjectOf(live));
  peer.kill();
  M::removeStaleChannels();
  EXPECT_FALSE(anyObjectOf(live));
}
