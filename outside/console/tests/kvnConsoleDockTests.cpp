// The console with a main window: the dock at the bottom, typed answers,
// Esc, and the prompt with its keywords.
#include "kvnConsoleDock.h"
#include "kvnConsoleTestSupport.h"
#include "kvnLineTyping.h"

#include "IkvnViewSystem.h"
#include "OdPropSource.h"

#include "OdEdCommandStack.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

class ConsoleDockTest : public ConsoleTest
{
protected:
  void SetUp() override
  {
    m_window.reset(new QMainWindow);
    m_window->show();
    ConsoleTest::SetUp();
    // A hang guard only: a prompt nobody answers is cancelled.
    m_guard.setSingleShot(true);
    QObject::connect(&m_guard, &QTimer::timeout, [this]() {
      if (m_console)
        m_console->cancelCommand(nullptr);
    });
    m_guard.start(10000);
  }
  void TearDown() override
  {
    m_guard.stop();
    ConsoleTest::TearDown();
    m_window.reset();
  }

  // Types the lines one after the other, each once a prompt waits for it;
  // then presses Esc.
  void typeLater(QStringList lines)
  {
    QMetaObject::invokeMethod(
      m_service,
      [this, lines]() mutable {
        m_prompts.append(m_service->dock()->promptLabel()->text());
        QLineEdit* edit = m_service->dock()->lineEdit();
        if (kvnTypeNextLine(edit, lines))
          typeLater(lines);
      },
      Qt::QueuedConnection);
  }

  std::unique_ptr<QMainWindow> m_window;
  QTimer m_guard;
  QStringList m_prompts;
};

TEST_F(ConsoleDockTest, TypedLinesAnswerThePromptAndEscCancels)
{
  ASSERT_NE(m_service->dock(), nullptr);
  EXPECT_EQ(m_window->dockWidgetArea(m_service->dock()), Qt::BottomDockWidgetArea);
  EXPECT_FALSE(m_service->isHeadless());

  int keyword = -1;
  QString text;
  bool cancelled = false;
  addCommand(QStringLiteral("asktyped"), [&](OdEdCommandContext* ctx) {
    keyword = ctx->userIO()->getKeyword(OD_T("Side"), OD_T("Left Right"));
    text = ctx->userIO()->getString(OD_T("Name:"), OdEd::kGstAllowSpaces).toQString();
    try
    {
      ctx->userIO()->getPoint(OD_T("Point:"));
    }
    catch (const OdEdCancel&)
    {
      cancelled = true;
    }
  });
  typeLater({QStringLiteral("r"), QStringLiteral("front garden")});
  m_console->executeCommand(QStringLiteral("asktyped"));

  EXPECT_EQ(keyword, 1);
  EXPECT_EQ(text, QStringLiteral("front garden"));
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(m_prompts, (QStringList{QStringLiteral("Side [Left/Right]:"), QStringLiteral("Name:"),
                                     QStringLiteral("Point:")}));
  EXPECT_EQ(m_service->dock()->promptLabel()->text(), QStringLiteral("Command:"));
  EXPECT_TRUE(m_service->dock()->historyView()->toPlainText().contains(QStringLiteral("Name: front garden")));
}

// A command object run outside the console's texts (as the grip stretch
// runs) prompts through it; once it ended the prompt is the idle one again,
// also while later commands run and after them.
TEST_F(ConsoleDockTest, APromptOfACommandRunOutsideTheConsoleGoesWhenItEnds)
{
  addCommand(QStringLiteral("stretchlike"), [](OdEdCommandContext* ctx) {
    ctx->userIO()->getPoint(OD_T("Specify stretch point:"));
  });
  addCommand(QStringLiteral("quiet"), [](OdEdCommandContext*) {});
  OdEdCommandPtr command = odedRegCmds()->lookupCmd(OD_T("stretchlike"));
  ASSERT_FALSE(command.isNull());
  // Answered by a click, as the stretch is.
  QMetaObject::invokeMethod(
    m_service,
    [this]() {
      m_prompts.append(m_service->dock()->promptLabel()->text());
      m_service->pushPick(OdGePoint3d(5, 5, 0));
    },
    Qt::QueuedConnection);
  odedRegCmds()->executeCommand(command.get(), m_service->commandContext());
  EXPECT_EQ(m_prompts.value(0), QStringLiteral("Specify stretch point:"));
  EXPECT_EQ(m_service->dock()->promptLabel()->text(), QStringLiteral("Command:"));
  EXPECT_EQ(m_service->pendingPrompt(nullptr).kind, IkvnPendingPrompt::kNone);
  m_console->executeCommand(QStringLiteral("quiet"));
  EXPECT_EQ(m_service->dock()->promptLabel()->text(), QStringLiteral("Command:"));
}

// Esc pressed in the command line ends the prompt of a command run outside
// the console's texts (the grip stretch): a click in the view after it is a
// click, not the stretch point.
TEST_F(ConsoleDockTest, EscInTheCommandLineEndsAPromptOfACommandRunOutsideIt)
{
  bool cancelled = false;
  addCommand(QStringLiteral("stretchlike"), [&](OdEdCommandContext* ctx) {
    try
    {
      ctx->userIO()->getPoint(OD_T("Specify stretch point:"));
    }
    catch (const OdEdCancel&)
    {
      cancelled = true;
    }
  });
  OdEdCommandPtr command = odedRegCmds()->lookupCmd(OD_T("stretchlike"));
  ASSERT_FALSE(command.isNull());
  // Esc in the command line once the prompt waits; a click after it.
  QMetaObject::invokeMethod(
    m_service,
    [this]() {
      m_prompts.append(m_service->dock()->promptLabel()->text());
      QLineEdit* edit = m_service->dock()->lineEdit();
      edit->setFocus();
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(edit, &escape);
      QMetaObject::invokeMethod(m_service, [this]() { m_service->pushPick(OdGePoint3d(5, 5, 0)); },
                                Qt::QueuedConnection);
    },
    Qt::QueuedConnection);
  odedRegCmds()->executeCommand(command.get(), m_service->commandContext());
  EXPECT_EQ(m_prompts.value(0), QStringLiteral("Specify stretch point:"));
  EXPECT_TRUE(cancelled) << "the stretch point was taken after Esc";
  EXPECT_EQ(m_service->dock()->promptLabel()->text(), QStringLiteral("Command:"));
  EXPECT_EQ(m_service->pendingPrompt(nullptr).kind, IkvnPendingPrompt::kNone);
}

TEST_F(ConsoleDockTest, EnterAtTheIdleCommandLineRunsTheText)
{
  QString got;
  addCommand(QStringLiteral("typedcmd"), [&](OdEdCommandContext* ctx) {
    got = ctx->userIO()->getString(OD_T("Word:")).toQString();
  });
  m_service->dock()->lineEdit()->setText(QStringLiteral("TypedCmd hello"));
  emit m_service->dock()->lineEdit()->returnPressed();
  ASSERT_TRUE(waitUntil([&]() { return !got.isEmpty(); }));
  EXPECT_EQ(got, QStringLiteral("hello"));
}

// Without a display a box cannot be answered: "quit" over a changed drawing
// asks on the console, where a script's next line answers; with no answer the
// quit is cancelled and the drawing stays open, changed.
TEST_F(ConsoleDockTest, QuitOverAChangedDrawingWithoutADisplayAsksWithoutABox)
{
  ASSERT_FALSE(kvnConsoleService::displayCanAnswer());
  bool quit = false;
  m_service->setQuitHandler([&quit]() { quit = true; });
  bool boxShown = false;
  QTimer boxGuard;
  QObject::connect(&boxGuard, &QTimer::timeout, [&boxShown]() {
    if (QWidget* modal = QApplication::activeModalWidget())
    {
      boxShown = true;
      modal->close();
    }
  });
  boxGuard.start(200);

  EXPECT_TRUE(m_console->executeCommand(QStringLiteral("qnew")).isVoid());
  OdDbDatabase* db = current();
  ASSERT_NE(db, nullptr);
  addLine(db, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
  m_console->setDatabaseModified(db, true);
  m_console->executeCommand(QStringLiteral("quit"));
  EXPECT_FALSE(boxShown);
  EXPECT_FALSE(quit);
  EXPECT_EQ(current(), db);
  EXPECT_TRUE(m_console->isDatabaseModified(db));
  EXPECT_TRUE(historyHas(QStringLiteral("nobody can answer without a display")));
  EXPECT_TRUE(historyHas(QStringLiteral("Quit cancelled.")));
  boxGuard.stop();
}

// With the view system the program has, each drawing is a tab of the main
// window named by its file: "saveas" and "qnew" of a named drawing rename it.
TEST_F(ConsoleDockTest, TheDrawingsTabTakesTheNameItIsSavedUnder)
{
  ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
  QTemporaryDir dir;
  // The text of the current drawing's tab.
  auto tab = [this]() {
    QMdiArea* area = m_window->findChild<QMdiArea*>();
    QTabBar* bar = area ? area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    IkvnView* view = getViewSystem() ? getViewSystem()->viewOfDatabase(current(), 0, 0, false) : nullptr;
    QMdiSubWindow* window = dynamic_cast<QMdiSubWindow*>(view);
    const int index = area && window ? area->subWindowList().indexOf(window) : -1;
    return bar && index >= 0 ? bar->tabText(index) : QString();
  };
  ASSERT_TRUE(m_console->executeCommand(QStringLiteral("qnew")).isVoid());
  QCoreApplication::processEvents();
  EXPECT_EQ(tab(), QStringLiteral("Drawing"));
  m_console->executeCommand(QStringLiteral("saveas \"%1\"").arg(dir.filePath(QStringLiteral("front garden.dwg"))));
  QCoreApplication::processEvents();
  EXPECT_EQ(tab(), QStringLiteral("front garden.dwg"));
  m_console->executeCommand(QStringLiteral("qnew \"%1\"").arg(dir.filePath(QStringLiteral("terrace.dwg"))));
  QCoreApplication::processEvents();
  EXPECT_EQ(tab(), QStringLiteral("terrace.dwg"));
  if (IkvnViewSystem* views = getViewSystem())
    views->closeAllDocuments(false);
  QCoreApplication::processEvents();
}

// Keys typed in a drawing's view, where the focus is after "qnew", go to the
// command line: the text and Enter run the command; Esc stays the view's.
TEST_F(ConsoleDockTest, KeysTypedInADrawingsViewGoToTheCommandLine)
{
  ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
  ASSERT_TRUE(m_console->executeCommand(QStringLiteral("qnew")).isVoid());
  QCoreApplication::processEvents();
  IkvnView* view = getViewSystem()->viewOfDatabase(current(), 0, 0, false);
  ASSERT_TRUE(view && view->widget());
  QWidget* widget = view->widget();
  const auto press = [widget](int key, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &event);
  };
  for (const QChar c : QStringLiteral("circle 2,2 1"))
    press(c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(c.toUpper().unicode()), QString(c));
  EXPECT_EQ(m_service->dock()->lineEdit()->text(), QStringLiteral("circle 2,2 1"));
  press(Qt::Key_Escape, QString());
  EXPECT_EQ(m_service->dock()->lineEdit()->text(), QStringLiteral("circle 2,2 1")) << "Esc in the view is the view's";
  press(Qt::Key_Return, QString());
  ASSERT_TRUE(waitUntil([&]() {
    OdDbBlockTableRecordPtr space = current()->getModelSpaceId().safeOpenObject();
    return !space->entityIds().isEmpty();
  }));
  EXPECT_TRUE(m_service->dock()->lineEdit()->text().isEmpty());
  if (IkvnViewSystem* views = getViewSystem())
    views->closeAllDocuments(false);
  QCoreApplication::processEvents();
}

// A tool panel of its own for a command.
class NoteSource : public OdPropSource
{
public:
  bool getPropertyValuesXml(OdString& xml) override
  {
    xml += OD_T("<Property Name=\"Note\" Value=\"1\" Type=\"string\"/>");
    return true;
  }
};

// While a command shows its tool panel and its prompts change, the drawing
// under the cursor stays where it is: a second pick lands where the user
// aimed.
TEST_F(ConsoleDockTest, TheViewStaysPutWhileToolPanelsAndPromptsComeAndGo)
{
  ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
  m_window->resize(900, 700);
  ASSERT_TRUE(m_console->executeCommand(QStringLiteral("qnew")).isVoid());
  IkvnView* view = getViewSystem()->viewOfDatabase(current(), 0, 0, false);
  ASSERT_NE(view, nullptr);
  if (QMdiSubWindow* window = dynamic_cast<QMdiSubWindow*>(view))
    window->showMaximized();
  QCoreApplication::processEvents();
  view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100, 0, false);
  const OdGePoint3d aimed(30, 70, 0);
  QPoint before;
  ASSERT_TRUE(view->worldToScreen(aimed, before));
  QStringList moves;
  auto look = [&](const char* when) {
    QCoreApplication::processEvents();
    QPoint now;
    if (!view->worldToScreen(aimed, now) || now != before)
      moves << QStringLiteral("%1: (%2, %3)").arg(QLatin1String(when)).arg(now.x() - before.x()).arg(now.y() - before.y());
  };
  NoteSource panel;
  addCommand(QStringLiteral("panelled"), [&](OdEdCommandContext* ctx) {
    m_console->showToolPanel(ctx->baseDatabase(), &panel, false);
    look("panel shown");
    try
    {
      ctx->userIO()->getPoint(OD_T("First point:"));
      ctx->userIO()->getPoint(
        OD_T("Next point of the hedge line, or the length along the last direction, or Enter to end the line:"));
    }
    catch (...)
    {
    }
    m_console->removeToolPanel(ctx->baseDatabase(), &panel);
  });
  QTimer::singleShot(0, m_service, [&]() {
    look("first prompt");
    m_service->pushPick(OdGePoint3d(1, 1, 0));
    QTimer::singleShot(0, m_service, [&]() {
      look("long prompt");
      m_console->cancelRunningCommand(nullptr);
    });
  });
  m_console->executeCommand(QStringLiteral("panelled"));
  look("after the command");
  EXPECT_TRUE(moves.isEmpty()) << moves.join(QLatin1String("; ")).toStdString();
  getViewSystem()->closeAllDocuments(false);
  QCoreApplication::processEvents();
}

} // namespace
