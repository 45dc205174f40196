// The receiver: start and end, the queue to the GUI thread, transactions,
// save and the replies, and messages read from their bytes.
#include "kvnRemoteTestFixture.h"

#include "OdIpcSharedMemory.h"
#include "RenderLinkMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <thread>

namespace
{
using M = RenderLinkMessages;
using Receiver = RemoteTest;

// Records the thread of every request for the current drawing.
class ThreadRecordingConsole : public kvnFakeConsole
{
public:
  // Const like the method it overrides, yet it records each call, which is why the lock and the
  // list below are mutable. Append and read of the drawing happen under one lock, since calls may
  // come from several threads.
  OdRxObject* currentDatabase() const override
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_threads.append(QThread::currentThread());
    return current;
  }
  // Hands out a copy made under the lock, so a caller can loop over it while further requests are
  // still being recorded.
  QList<QThread*> threads() const
  {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_threads;
  }

private:
  mutable std::mutex m_lock;
  mutable QList<QThread*> m_threads;
};

// Runs events until the condition holds or a few seconds have passed.
template <typename Condition> bool waitFor(Condition done)
{
  QElapsedTimer clock;
  clock.start();
  // Events run on the calling thread, so calls queued for the GUI thread get their turn here and
  // nowhere else in a test without its own event loop.
  while (!done() && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more after the loop, so a condition met by the last batch of events still counts
  // when the time is up.
  return done();
}

TEST(kvnRemoteQueueId, OnlyPositiveNumbersStartAReceiver)
{
  // Blanks around a number are accepted, but trailing letters spoil the whole text: "12x" is
  // refused, not read as 12. 99999999999 is all digits but exceeds a 32-bit int, whose largest
  // value is 2147483647.
  struct Case
  {
    const char* text;
    bool ok;
    int id;
  } cases[] = {{"4711", true, 4711}, {" 12 ", true, 12}, {"abc", false, 0}, {"0", false, 0},
               {"-5", false, 0},    {"12x", false, 0},   {"", false, 0},    {"99999999999", false, 0}};
  for (const Case& c : cases)
  {
    int id = 0;
    EXPECT_EQ(kvnParseQueueId(QString::fromLatin1(c.text), id), c.ok) << c.text;
    if (c.ok)
    {
      EXPECT_EQ(id, c.id);
    }
  }
  EXPECT_EQ(startRemoteRenderReceiver(QString()), kvnRemoteStart::NoQueue);
  EXPECT_EQ(startRemoteRenderReceiver("abc"), kvnRemoteStart::BadQueue);
  EXPECT_EQ(startRemoteRenderReceiver("0"), kvnRemoteStart::BadQueue);
  EXPECT_EQ(startRemoteRenderReceiver("-3"), kvnRemoteStart::BadQueue);
  // None of the four refused starts may leave a receiver behind.
  EXPECT_EQ(kvnExternalRenderReceiver::current(), nullptr);
}

TEST_F(Receiver, TheProcessWideReceiverStartsWithTheProjectsSessionAndEnds)
{
  // Set to another view first, so that finding "3D" after the start proves that the start switched
  // it.
  m_views.view.name = "2D";
  // Derived from the process id so that test processes running side by side use different queues:
  // process 1000 gets 8003. The remainder by 4 is 3 here and 1 for the demo host's ids, so the two
  // never meet.
  const int queue = int(::getpid()) * 8 + 3;
  ASSERT_EQ(startRemoteRenderReceiver(QString::number(queue)), kvnRemoteStart::Started);
  kvnExternalRenderReceiver* receiver = kvnExternalRenderReceiver::current();
  ASSERT_NE(receiver, nullptr);
  EXPECT_EQ(receiver->queueId(), queue);
  EXPECT_EQ(QString::fromStdWString(receiver->sessionPath()), m_projects.root + "/");
  EXPECT_EQ(m_views.view.name, QString("3D"));
  EXPECT_EQ(m_views.view.representation, 2);
  EXPECT_FALSE(receiver->viewerStarted());
  // The watch has no accessor here; it is recognised among the application's child timers as an
  // active one with an interval of 1000 ms.
  QTimer* watch = nullptr;
  for (QTimer* t : QCoreApplication::instance()->findChildren<QTimer*>())
    if (t->interval() == 1000 && t->isActive())
      watch = t;
  ASSERT_NE(watch, nullptr);
  // The channel's objects are there while the receiver lives, and go with it.
  auto channelObjects = [queue] {
    int n = 0;
    for (const std::string& name : BVInterProcessMessagesManager::channelObjectNames(queue))
      n += OdIpcSharedMemory::exists(name) ? 1 : 0;
    return n;
  };
  // Polled, because the channel's objects need not exist yet when the start returns. After the
  // deletion they are counted at once: they have to be gone by the time that call returns.
  EXPECT_TRUE(waitFor([&] { return channelObjects() > 0; }));
  deleteRemoteRenderReceiver();
  EXPECT_EQ(kvnExternalRenderReceiver::current(), nullptr);
  // Read after the receiver is gone, so the timer has to outlive it and merely be stopped.
  EXPECT_FALSE(watch->isActive());
  EXPECT_EQ(channelObjects(), 0);
}

TEST_F(Receiver, InitGoesOutOnceOnTheFirstTickWithADrawing)
{
  // Without a drawing a tick sends nothing and does not count as the start, so a later tick can
  // still send it.
  m_console.current = nullptr;
  m_receiver->timerTick();
  EXPECT_TRUE(m_receiver->sent().empty());
  EXPECT_FALSE(m_receiver->viewerStarted());
  m_console.current = m_pDb.get();
  m_receiver->timerTick();
  m_receiver->timerTick();
  // Two ticks ran with a drawing; comparing the whole list shows that the second added no further
  // message.
  EXPECT_EQ(m_receiver->sent(), std::vector<std::string>{M::kInit});
  EXPECT_TRUE(m_receiver->viewerStarted());
}

TEST_F(Receiver, CallsQueuedFromTheListenerRunOnTheGuiThreadInOrder)
{
  // These need no lock: the listener only queues the lambdas, and both the writes and the checks
  // happen on the test's own thread.
  std::vector<int> order;
  std::vector<QThread*> threads;
  std::thread listener([&] {
    for (int i = 0; i < 50; ++i)
      m_receiver->runOnMainWindowThread([&order, &threads, i] {
        order.push_back(i);
        threads.push_back(QThread::currentThread());
      });
  });
  // No events run during the join, so queueing must return without waiting for the call to be
  // carried out; otherwise both threads would wait for each other.
  listener.join();
  EXPECT_TRUE(order.empty());  // nothing ran off the GUI thread
  ASSERT_TRUE(waitFor([&] { return order.size() == 50; }));
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(order[i], i);
  for (QThread* t : threads)
    EXPECT_EQ(t, QCoreApplication::instance()->thread());

  // Scene messages from the listener thread reach the drawing only on the GUI thread.
  ThreadRecordingConsole console;
  console.current = m_pDb.get();
  app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  // A fixed start keeps the sun search independent of the clock; findDateTimeForSunPosition would
  // otherwise default to the current time.
  m_receiver->setSunSearchStart(QDateTime(QDate(2024, 6, 1), QTime(6, 0)));
  std::thread worker([&] {
    // These arrays belong to the worker and are gone after the join, before the queued calls run.
    // The calls must therefore not depend on the pointers passed in.
    const float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float uv[6] = {0, 0, 1, 0, 0, 1};
    const bool flags[3] = {true, true, true};
    // The face array holds corner counts: one entry of 3 describes the single triangle, hence 1
    // face and 3 vertices in the call.
    const int three = 3;
    m_receiver->onBeginTransaction("t");
    m_receiver->addInstance("i", "Model", "c", "", t, "");
    m_receiver->addComponentDef("c", "c", false, "");
    m_receiver->addMesh("m", "c", "", tri, tri, uv, uv, flags, &three, 1, 3, "", "");
    m_receiver->addLight("l", "Model", 1, 0, PointLight, 30, 45, 0, 0, false, 0, L"", t, false);
    m_receiver->onEndTransaction(false);
    m_receiver->setSunByPos(0, 180, 30);
    m_receiver->clearSession();
  });
  worker.join();
  EXPECT_TRUE(console.threads().isEmpty());
  // An empty queue alone is not enough: the minimum of four recorded requests keeps the loop below
  // from passing on an empty list.
  EXPECT_TRUE(waitFor([&] { return m_receiver->queuedCalls() == 0 && console.threads().size() >= 4; }));
  for (QThread* t : console.threads())
    EXPECT_EQ(t, QCoreApplication::instance()->thread());
  // The console is registered by address and lives only in this test, so it has to be taken out
  // before the scope ends.
  app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
}

TEST_F(Receiver, TheWindowHandleIsAnsweredThroughTheQueue)
{
  QMainWindow window;
  app()->window = &window;
  // Starts as a value that is neither null nor a plausible handle, so an answer that was never
  // written shows up.
  void* handle = reinterpret_cast<void*>(1);
  std::atomic<bool> done{false};
  std::thread listener([&] {
    handle = m_receiver->getWindowHandle();
    done = true;
  });
  // Events must run before the join: the listener waits for an answer that the GUI thread gives.
  // The handle itself is a plain pointer and is read only after the join.
  EXPECT_TRUE(waitFor([&] { return done.load(); }));
  listener.join();
  app()->window = nullptr;
  EXPECT_EQ(handle, reinterpret_cast<void*>(quintptr(window.winId())));
  // Asked from the GUI thread itself, where no one else would run the queue, so this call has to
  // answer directly.
  EXPECT_EQ(m_receiver->getWindowHandle(), nullptr);  // no window: 0
}

TEST_F(Receiver, NestedBracketsMakeOneTransactionAndAnAbortRollsBack)
{
  m_receiver->onBeginTransaction("outer");
  m_receiver->onBeginTransaction("inner");
  EXPECT_EQ(m_pDb->numActiveTransactions(), 1);
  EXPECT_EQ(m_receiver->transactionDepth(), 2);
  m_receiver->addComponentDef("c", "c", false, "");
  // Closes only the inner bracket: depth goes from 2 to 1, and the drawing's transaction stays
  // open until the outer end.
  m_receiver->onEndTransaction(false);
  EXPECT_EQ(m_pDb->numActiveTransactions(), 1);
  m_receiver->onEndTransaction(false);
  EXPECT_EQ(m_pDb->numActiveTransactions(), 0);
  EXPECT_FALSE(id("c").isErased());
  // Counted against the values the fixture holds as a baseline. Two brackets give one suspension,
  // one resumption and one refresh.
  EXPECT_EQ(app()->renderSuspensions() - m_suspensions, 1);
  EXPECT_EQ(app()->renderResumptions() - m_resumptions, 1);
  EXPECT_EQ(m_views.view.refreshes, 1);

  // "ENDTRAN" at depth 0 does nothing.
  m_receiver->onEndTransaction(false);
  EXPECT_EQ(app()->renderResumptions() - m_resumptions, 1);
  EXPECT_EQ(m_receiver->transactionDepth(), 0);

  const int blocks = blockCount();
  m_receiver->onBeginTransaction("aborted");
  m_receiver->addComponentDef("d", "d", false, "");
  // The block is really there inside the bracket, so the count afterwards shows a rollback and not
  // an addition that never took place.
  EXPECT_EQ(blockCount(), blocks + 1);
  m_receiver->onEndTransaction(true);
  EXPECT_EQ(blockCount(), blocks);
}

// A host that ends inside a bracket leaves no open transaction behind.
TEST_F(Receiver, ABracketStillOpenAtTheEndIsAborted)
{
  const int blocks = blockCount();
  m_receiver->onBeginTransaction("open");
  m_receiver->addComponentDef("c", "c", false, "");
  m_receiver->finish();
  EXPECT_EQ(m_pDb->numActiveTransactions(), 0);
  EXPECT_EQ(blockCount(), blocks);
  // Ending with an open bracket must also resume rendering, or the suspension made at its
  // beginning would remain.
  EXPECT_EQ(app()->renderResumptions() - m_resumptions, 1);
}

TEST_F(Receiver, SaveUsesTheModifiedNameAndAnswersAfterwards)
{
  EXPECT_EQ(kvnRemoteScene::modifiedProjectPath("C:/p/Garden.kvnPrj"), QString("C:/p/Garden.modified.kvnPrj"));
  // The extension is matched with its case: "/p/Garden.kvnprj" does not end in ".kvnPrj" and comes
  // back unchanged, without the ".modified" part.
  EXPECT_EQ(kvnRemoteScene::modifiedProjectPath("/p/Garden.kvnprj"), QString("/p/Garden.kvnprj"));
  // Without a start-up project nothing is saved, and the host hears so all the same.
  m_receiver->onSaveRequest();
  EXPECT_TRUE(m_projects.saves.isEmpty());
  EXPECT_EQ(m_receiver->sent(), std::vector<std::string>{M::kSaved});

  app()->startupProject = "/p/Garden.kvnPrj";
  m_receiver->onSaveRequest();
  EXPECT_EQ(m_projects.saves, QStringList{"/p/Garden.modified.kvnPrj"});
  EXPECT_EQ(m_receiver->sent(), (std::vector<std::string>{M::kSaved, M::kSaved}));
  // A failed save is logged and answered.
  m_projects.answer = false;
  QStringList logged;
  // A Qt message handler is a plain function pointer, so the lambda cannot capture the list and
  // reaches it through this static pointer. The previous handler is put back before the list goes
  // out of scope.
  static QStringList* sink = nullptr;
  sink = &logged;
  const QtMessageHandler previous =
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { sink->append(text); });
  m_receiver->onSaveRequest();
  qInstallMessageHandler(previous);
  app()->startupProject.clear();
  EXPECT_EQ(logged.filter("was not saved").size(), 1);
  // The answers add up over the test: one without a project, one for the successful save, and this
  // one for the failed save.
  EXPECT_EQ(m_receiver->sent().size(), 3u);
  EXPECT_EQ(m_receiver->sent().back(), std::string(M::kSaved));
}

// "SAVE" then "EXIT" from the listener: saved and answered first, then the loop ends with 0.
TEST_F(Receiver, ExitEndsTheEventLoopAfterWhatCameBefore)
{
  std::thread listener([this] {
    m_receiver->onSaveRequest();
    m_receiver->onExitRequest();
  });
  listener.join();
  EXPECT_TRUE(m_receiver->sent().empty());
  QEventLoop loop;
  // A guard against hanging: if the exit request never ends the loop, it ends after ten seconds
  // with 7, and the comparison with 0 fails.
  QTimer::singleShot(10000, &loop, [&loop] { loop.exit(7); });
  EXPECT_EQ(loop.exec(), 0);
  EXPECT_EQ(m_receiver->sent(), std::vector<std::string>{M::kSaved});
}

TEST_F(Receiver, ConsoleTextsHideShowOrRun)
{
  QMainWindow window;
  window.show();
  app()->window = &window;
  m_receiver->sendConsoleCommand("HIDE");
  EXPECT_FALSE(window.isVisible());
  m_receiver->sendConsoleCommand("Show");
  EXPECT_TRUE(window.isVisible());
  // Only the whole text counts as the window command, in any of the cases tried here; "Hide me"
  // merely begins with it and goes to the console.
  m_receiver->sendConsoleCommand("Hide me");
  EXPECT_TRUE(window.isVisible());
  app()->window = nullptr;
  m_receiver->setNavigationSpeed(7);
  // The full history shows that "HIDE" and "Show" never reached the console, and that one speed
  // setting becomes two commands, 3D before 2D.
  EXPECT_EQ(m_console.history, QStringList({"Hide me", "Viewspeed3D 7", "Viewspeed2D 7"}));
}

TEST_F(Receiver, LoadsMountsAndAssetListsAreAnsweredAsFailed)
{
  m_receiver->addFile(L"tree.fbx", false, false, "{r1}");
  m_receiver->mountExternalPak(L"a.pak");
  m_receiver->enumExternalContents();
  // The whole list is compared, so the order matters and an additional message from any of the
  // three calls would fail the test.
  EXPECT_EQ(m_receiver->sent(), (std::vector<std::string>{M::kLoadProgress, M::kModelLoaded, M::kPakMounted}));
}

// Messages as the host writes them, through the receiver's own reader.
TEST_F(Receiver, MessagesFromTheirBytesBuildTheScene)
{
  m_receiver->acceptMessages();
  // Bypasses the channel and calls the reader on the test's own thread, so results can be checked
  // without running events.
  auto deliver = [&](const char* name, const std::vector<char>& payload) {
    m_receiver->onMessage(name, payload.data(), int(payload.size()));
  };
  const float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 0, 0, 1};
  // The instance names component "c" before its definition arrives in the next message, and must
  // exist all the same. Fields are written in the order the reader takes them; the 7 in the matrix
  // is the shift along x.
  deliver(M::kAddInstance, M::Writer::build([&](M::Writer& w) {
            w.text("i");
            w.text("Model");
            w.text("c");
            w.text("");
            w.transform(t);
            w.text("");
          }));
  deliver(M::kAddComponent, M::Writer::build([](M::Writer& w) {
            w.text("c");
            w.text("c");
            w.flag(false);
            w.text("");
          }));
  EXPECT_FALSE(id("i").isNull());
  // A cut message reaches no operation.
  std::vector<char> cut = M::Writer::build([](M::Writer& w) {
    w.text("x");
    w.text("x");
    w.flag(false);
    w.text("");
  });
  // The cut takes the end while the id was written first, so a reader acting before the message is
  // complete could already have created "x".
  cut.resize(cut.size() - 3);
  deliver(M::kAddComponent, cut);
  EXPECT_TRUE(id("x").isNull());
}

} // namespace
