// The viewer host widget driven through Qt events: the viewer start and its
// throttle, the executable choice, pause and resume, the frame view, the
// start-up sequence, full screen, input in both modes, refresh topics and
// destruction.
#include "kvnEngineTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Creates the missing parent folders first, because QFile::open makes the file but no directories.
// The file stays empty, as its existence is all the choice looks at. A failed ASSERT returns from
// this helper only, and the calling test runs on.
void touch(const QString& path)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Runs the event loop while it polls, so that timers and queued calls on this thread can make the
// condition true. A timeout is not reported: the caller has to check the result itself.
void waitFor(const std::function<bool()>& condition, int ms = 3000)
{
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// Adds the candidates from the lowest rank to the highest, so each new file must win over those
// already there: UE4 plain, UE4 shipping, UE5 plain, UE5 shipping.
TEST(UnrealWidget, TheExecutableIsTheFirstThatExistsInTheLinuxLayout)
{
  QTemporaryDir folder;
  const QString ue5 = folder.path() + QStringLiteral("/kvnUnrealViewerResources/UE5/kvnViewer/Binaries/Linux/kvnViewer");
  const QString ue4 = folder.path() + QStringLiteral("/kvnUnrealViewerResources/UE4/kvnViewer/Binaries/Linux/kvnViewer");
  // Starts as true so that the false expected below can only come from the call.
  bool five = true;
  EXPECT_EQ(QUnrealDbRenderWidget::chooseViewerExecutable(folder.path(), &five), ue4) << "none: the last candidate";
  EXPECT_FALSE(five);
  touch(ue4);
  EXPECT_EQ(QUnrealDbRenderWidget::chooseViewerExecutable(folder.path(), &five), ue4);
  touch(ue4 + QStringLiteral("-Linux-Shipping"));
  EXPECT_EQ(QUnrealDbRenderWidget::chooseViewerExecutable(folder.path(), &five), ue4 + QStringLiteral("-Linux-Shipping"));
  EXPECT_FALSE(five);
  touch(ue5);
  EXPECT_EQ(QUnrealDbRenderWidget::chooseViewerExecutable(folder.path(), &five), ue5);
  EXPECT_TRUE(five);
  EXPECT_TRUE(QUnrealDbRenderWidget::isGeneration5());
  touch(ue5 + QStringLiteral("-Linux-Shipping"));
  EXPECT_EQ(QUnrealDbRenderWidget::chooseViewerExecutable(folder.path(), &five), ue5 + QStringLiteral("-Linux-Shipping"));
  // The generation flag is static and was left true by the UE5 choice. A choice in an empty folder
  // must set it back, even when the caller passes no pointer for it.
  QTemporaryDir empty;
  QUnrealDbRenderWidget::chooseViewerExecutable(empty.path());
  EXPECT_FALSE(QUnrealDbRenderWidget::isGeneration5());
}

// Gives each test a drawing with one box, a session on it and a widget that are linked both ways:
// the widget holds a counted reference to the session, and the session is told its widget.
class UnrealWidgetTest : public EngineSessionTest
{
protected:
  void SetUp() override
  {
    EngineSessionTest::SetUp();
    append(box(1, 1, 1));
    newSession();
    widget = new QUnrealDbRenderWidget(session.get());
    session->setWidget(widget);
  }
  void TearDown() override
  {
    // The widget goes before the base class tears down what its session uses. Tests that delete it
    // themselves set it to null, which makes this delete a no-op.
    delete widget;
    EngineSessionTest::TearDown();
  }
  QUnrealDbRenderWidget* widget = nullptr;
};

TEST_F(UnrealWidgetTest, ShowingStartsTheViewerOnceInTenSecondsAndHidingPausesIt)
{
  widget->show();
  EXPECT_EQ(link()->callsStarting(QStringLiteral("startRender")).size(), 1);
  EXPECT_TRUE(link()->callsStarting(QStringLiteral("startRender")).value(0).contains(
      QStringLiteral("/kvnUnrealViewerResources/")));
  // Compares the whole list, so a second resume on the first show would fail as well.
  EXPECT_EQ(link()->callsStarting(QStringLiteral("setRenderPaused")), QStringList{QStringLiteral("setRenderPaused 0")});
  EXPECT_TRUE(widget->isShownFlag());
  widget->hide();
  EXPECT_EQ(link()->calls.last(), QStringLiteral("setRenderPaused 1"));
  EXPECT_FALSE(widget->isShownFlag());
  // With the process reported as gone, only the ten-second limit can hold back the next start.
  link()->processRunning = false;
  widget->show();
  EXPECT_EQ(link()->callsStarting(QStringLiteral("startRender")).size(), 1) << "within ten seconds of the last try";
  widget->hide();
  // Moves the last try 11 seconds into the past, just over the limit, instead of waiting for it.
  widget->setLastViewerStart(QDateTime::currentDateTime().addSecs(-11));
  widget->show();
  EXPECT_EQ(link()->callsStarting(QStringLiteral("startRender")).size(), 2);
  // A process still running is not started again.
  widget->hide();
  // The limit has passed again, so here the running process alone keeps the count at 2.
  widget->setLastViewerStart(QDateTime::currentDateTime().addSecs(-11));
  link()->processRunning = true;
  widget->show();
  EXPECT_EQ(link()->callsStarting(QStringLiteral("startRender")).size(), 2);
}

TEST_F(UnrealWidgetTest, AViewerThatDoesNotStartLeavesThePlaceholderAndOneConsoleLine)
{
  link()->startsProcess = false;
  widget->show();
  EXPECT_TRUE(console.printed.contains(QStringLiteral("/kvnUnrealViewerResources/"))) << console.printed;
  EXPECT_EQ(widget->viewerWindow(), quintptr(0));
  // The cast tells the two inner widgets apart, since kvnViewerFrameView derives from QWidget and
  // not from QFrame.
  EXPECT_TRUE(qobject_cast<QFrame*>(widget->innerWidget()));
}

TEST_F(UnrealWidgetTest, TheTokenMakesAFrameViewThatPaintsTheNewestFrame)
{
  startViewer();
  widget->show();
  widget->resize(40, 30);
  // The token is set on the session, and drawSkippedDrawings carries it to the widget, which then
  // swaps its inner widget.
  session->m_viewerWindow = quintptr(0x4b564e46);
  session->drawSkippedDrawings();
  ASSERT_TRUE(qobject_cast<kvnViewerFrameView*>(widget->innerWidget()));
  QImage red(8, 6, QImage::Format_RGBA8888);
  red.fill(Qt::red);
  // As the link's listener thread does.
  std::thread([&] { kvnViewerFrame::deliver(session->frame(), red); }).join();
  // The join has ended the delivery; this lets the widget's own thread handle what was posted to
  // it before the pixel is read.
  QCoreApplication::processEvents();
  // 40x30 is five times the 8x6 frame in both directions, so the centre (20, 15) shows source
  // pixel (4, 3). A frame painted unscaled would leave that point uncovered.
  widget->innerWidget()->resize(40, 30);
  const QImage shown = widget->innerWidget()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(20, 15), QColor(Qt::red));
  // The viewer gone: the placeholder again and the link dropped.
  session->m_viewerWindow = 0;
  session->drawSkippedDrawings();
  EXPECT_TRUE(qobject_cast<QFrame*>(widget->innerWidget()));
  EXPECT_EQ(session->m_sender, nullptr);
}

TEST_F(UnrealWidgetTest, TheStartUpSequenceFollowsTheHandOver)
{
  startViewer();
  widget->show();
  // Drops the calls made by the start and the first show, so that index 0 below is the first call
  // after the hand-over.
  link()->calls.clear();
  widget->setWindowHandle(quintptr(0x4b564e46));
  waitFor([&] { return !link()->callsStarting(QStringLiteral("command spawneruseinstances")).isEmpty(); });
  const QStringList calls = link()->calls;
  EXPECT_EQ(calls.value(0), QStringLiteral("setCamera"));
  const int tone = calls.indexOf(QStringLiteral("setToneMapper"));
  // indexOf gives -1 when the call is missing, and mid would then compare from the start of the
  // list, so the test stops here instead.
  ASSERT_GE(tone, 0);
  EXPECT_EQ(calls.mid(tone + 1, 2), (QStringList{QStringLiteral("command DisableAllScreenMessages"),
                                                 QStringLiteral("command spawneruseinstances 1")}));
  const bool five = QUnrealDbRenderWidget::isGeneration5();
  // The ray tracing command is expected for generation 4 only; the flag comes from the last
  // executable choice made in this process.
  EXPECT_EQ(calls.contains(QStringLiteral("command r.raytracing.ForceAllRayTracingEffects")), !five);
  EXPECT_TRUE(calls.contains(QStringLiteral("setRenderPaused 0")));
}

TEST_F(UnrealWidgetTest, InputGoesToTheViewerInNavigationModeAndToTheToolsOtherwise)
{
  startViewer();
  widget->show();
  widget->setNavigationMode(true);
  link()->calls.clear();
  QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, QPoint(10, 20));
  QTest::keyClick(widget, Qt::Key_A);
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 4));
  // The position has fractions on purpose: 5.7 and 6.2 must arrive as 5 and 6, cut off and not
  // rounded. The vertical angle of 120 becomes the code of the record.
  QWheelEvent wheel(QPointF(5.7, 6.2), QPointF(5.7, 6.2), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &wheel);
  QStringList inputs = link()->callsStarting(QStringLiteral("input"));
  // Each record reads type, code, x, y. The right click gives types 5 and 6 at (10, 20); the key
  // gives 9 and 10 with the Qt key as code and a position of 0, 0.
  EXPECT_EQ(inputs, (QStringList{QStringLiteral("input 5 0 10 20"), QStringLiteral("input 6 0 10 20"),
                                 QStringLiteral("input 9 %1 0 0").arg(int(Qt::Key_A)),
                                 QStringLiteral("input 10 %1 0 0").arg(int(Qt::Key_A)),
                                 QStringLiteral("input 2 120 5 6")}))
      << "double clicks are not passed on";

  // Without an active view mouse input is dropped; keys still go.
  views.hasActive = false;
  link()->calls.clear();
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
  QTest::keyClick(widget, Qt::Key_B);
  // The two records are the press and release of the key; the click adds none.
  EXPECT_EQ(link()->callsStarting(QStringLiteral("input")).size(), 2);
  views.hasActive = true;

  // Tool mode: the signals carry the active view.
  widget->setNavigationMode(false);
  link()->calls.clear();
  IkvnView* seen = nullptr;
  int presses = 0, keys = 0;
  QObject::connect(widget, &QUnrealDbRenderWidget::mousePress, [&](IkvnView* view, QEvent*, bool&) {
    seen = view;
    ++presses;
  });
  QObject::connect(widget, &QUnrealDbRenderWidget::keyPress, [&](IkvnView*, QEvent*, bool&) { ++keys; });
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QTest::keyClick(widget, Qt::Key_C);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(seen, &views.view);
  EXPECT_TRUE(link()->callsStarting(QStringLiteral("input")).isEmpty());
}

TEST_F(UnrealWidgetTest, TheWindowCloseIsTold)
{
  startViewer();
  widget->show();
  link()->calls.clear();
  widget->close();
  EXPECT_EQ(link()->callsStarting(QStringLiteral("input")), QStringList{QStringLiteral("input 11 0 0 0")});
}

TEST_F(UnrealWidgetTest, FullScreenSendsTheResolutionOnce)
{
  startViewer();
  widget->show();
  link()->calls.clear();
  widget->showFullScreen();
  waitFor([&] { return widget->isFullScreen(); });
  ASSERT_TRUE(widget->isFullScreen());
  // Sent by hand so that the step does not depend on the platform delivering a resize once the
  // window is full screen.
  QResizeEvent resized(widget->size(), QSize(640, 480));
  QApplication::sendEvent(widget, &resized);
  waitFor([&] { return widget->fullScreenApplied(); });
  const QStringList commands = link()->callsStarting(QStringLiteral("command r."));
  ASSERT_GE(commands.size(), 2);
  EXPECT_EQ(commands[0], QStringLiteral("command r.FullScreenMode 1"));
  // The size depends on the screen, so only the form is checked, such as 1920x1080w. exactMatch
  // needs the whole string to fit.
  EXPECT_TRUE(QRegExp(QStringLiteral("command r\\.setRes \\d+x\\d+w")).exactMatch(commands[1])) << commands[1];
  EXPECT_GE(views.view.activations, 2);
  // The same resize again must add nothing, because the resolution has already been applied.
  QApplication::sendEvent(widget, &resized);
  QCoreApplication::processEvents();
  EXPECT_EQ(link()->callsStarting(QStringLiteral("command r.")).size(), 2);
}

TEST_F(UnrealWidgetTest, RefreshTopicsReachTheSessionExceptTheSelection)
{
  startViewer();
  widget->show();
  const int before = session->m_refreshes;
  widget->refresh(QStringLiteral("<event-refresh:selection_changed>"), QString());
  EXPECT_EQ(session->m_refreshes, before);
  widget->refresh(QStringLiteral("<event-refresh:database_changed>"), QString());
  EXPECT_EQ(session->m_refreshes, before + 1);
  // A hidden widget drops even the topic that counted one refresh while it was shown.
  widget->hide();
  widget->refresh(QStringLiteral("<event-refresh:database_changed>"), QString());
  EXPECT_EQ(session->m_refreshes, before + 1);
}

TEST_F(UnrealWidgetTest, DestructionDetachesTheReactorAndReleasesTheSession)
{
  EXPECT_TRUE(session->m_reactorAttached);
  kvnDbUnrealRenderSession* raw = session.get();
  // Shared with the link because the list is read after the link has been destroyed.
  auto last = std::make_shared<QStringList>();
  link()->afterDeath = last;
  // Read now, since the link no longer exists when its channel is looked up below.
  const int queueId = link()->queueId();
  // Gives up the test's own reference, so that the widget holds the last one and deleting it ends
  // the session.
  session.release();
  delete widget;
  widget = nullptr;
  (void)raw;
  EXPECT_TRUE(last->contains(QStringLiteral("requestRenderExit")) || last->isEmpty());
  EXPECT_EQ(kvnDbUnrealRenderSession::sessionForDatabase(m_pDb.get()), nullptr);
  EXPECT_EQ(channelObjects(queueId), 0) << "the view's link left its channel behind";
}

TEST_F(UnrealWidgetTest, DelayedStepsOfAWidgetThatIsGoneDoNothing)
{
  startViewer();
  widget->show();
  session->m_viewerWindow = quintptr(0x4b564e46);
  // Schedules the 500 ms end of the start-up and, queued, the 250 ms start-up commands.
  session->drawSkippedDrawings();
  // Runs the queued part, so that the delayed steps are pending when the widget is deleted.
  QCoreApplication::processEvents();
  auto last = std::make_shared<QStringList>();
  link()->afterDeath = last;
  session.release();
  delete widget;
  widget = nullptr;
  QElapsedTimer timer;
  timer.start();
  // 800 ms outlasts both the 250 ms and the 500 ms delay, so a step that survived the widget would
  // run within this loop.
  while (timer.elapsed() < 800)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(last->contains(QStringLiteral("command DisableAllScreenMessages")));
  EXPECT_EQ(kvnDbUnrealRenderSession::sessionForDatabase(m_pDb.get()), nullptr);
}
