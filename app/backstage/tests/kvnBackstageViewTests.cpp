// The backstage view: its pages and separator, the file menu's items after
// reloads, command actions, the close prevention and its own style.
#include "kvnBackstageView.h"

#include "IkvnApplication.h"
#include "kvnFakeConsole.h"
#include "kvnFakeProjectManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

namespace {

IkvnApplication* app() { return IkvnApplication::instance(); }

// Each test gets its own window and console, while the registry and kvnBackstageState are shared
// by the whole process.
class BackstageTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // projectOpen is static, so a value left by one test would reach the next. It is cleared here
    // and again in TearDown.
    kvnBackstageState::projectOpen = false;
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
    m_window.resize(800, 600);
    m_window.show();
  }
  void TearDown() override
  {
    // m_console dies with the fixture right after TearDown, so the pointer given to the registry
    // has to be withdrawn first.
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    kvnBackstageState::projectOpen = false;
  }
  // A separator becomes "|" in the list, so one comparison checks the texts, their order and where
  // the separators stand.
  QStringList texts(QWidget* widget)
  {
    QStringList result;
    for (QAction* action : widget->actions())
      result << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return result;
  }
  // Polls done() while events run, and returns without a failure once ms has passed. The caller
  // therefore has to check the awaited state itself afterwards.
  void waitFor(const std::function<bool()>& done, int ms = 2000)
  {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  // Parent of the views in the tests. Each view is destroyed inside its test body and so leaves
  // the window's child list before the window goes.
  QWidget m_window;
  kvnFakeConsole m_console;
};

TEST_F(BackstageTest, PagesSeparatorAndTheFileMenuAfterReloads)
{
  kvnBackstageView view(&m_window);
  EXPECT_EQ(texts(&view), (QStringList{QStringLiteral("Home"), QStringLiteral("New"), QStringLiteral("Open"),
                                       QStringLiteral("|")}));
  QAction save(QStringLiteral("Save"));
  // Three rounds of remove and add must end like one. A separator left over from an earlier round
  // would make the list longer than six entries.
  for (int reload = 0; reload < 3; ++reload)
  {
    removeExtraActions(&view);
    addExtraAction(&view, &save);
    addExtraSeparator(&view);
  }
  EXPECT_EQ(texts(&view), (QStringList{QStringLiteral("Home"), QStringLiteral("New"), QStringLiteral("Open"),
                                       QStringLiteral("|"), QStringLiteral("Save"), QStringLiteral("|")}));
  removeExtraActions(&view);
  // Three pages and their fixed separator remain: the removal takes the extras only.
  EXPECT_EQ(texts(&view).size(), 4);
  bool triggered = false;
  QObject::connect(&save, &QAction::triggered, [&] { triggered = true; });
  save.trigger();
  EXPECT_TRUE(triggered) << "a removed action is only detached";
}

TEST_F(BackstageTest, CommandActionsRunTheirCommand)
{
  // Held by pointer because the test destroys the view halfway, while a command is still pending.
  auto view = std::make_unique<kvnBackstageView>(&m_window);
  // With a project open the view is free to close, which the "quit" action below depends on.
  kvnBackstageState::projectOpen = true;
  // The last argument chooses the path: false runs the command inside trigger(), true closes the
  // view first and sends the command from a later event.
  QAction* now = addCommandAction(view.get(), QIcon(), QStringLiteral("Print"), QStringLiteral("plot"), false);
  QAction* later = addCommandAction(view.get(), QIcon(), QStringLiteral("Exit"), QStringLiteral("quit"), true);
  EXPECT_TRUE(later->property("kvnCommandAction").toBool());
  EXPECT_EQ(later->property("kvnCommandText").toString(), QStringLiteral("quit"));
  EXPECT_TRUE(later->property("kvnCommandCloseOnExecute").toBool());

  now->trigger();
  EXPECT_EQ(m_console.calls, 1);
  EXPECT_EQ(m_console.last.text, QStringLiteral("plot"));

  // The view has to be visible first, or the check that the action closed it would prove nothing.
  view->open();
  later->trigger();
  EXPECT_FALSE(view->isVisible()) << "closed at once";
  // No events are processed between trigger() and this line, so the deferred command cannot have
  // run yet and the count still stands at the one "plot".
  EXPECT_EQ(m_console.calls, 1) << "the command follows later";
  // If the command never came, the wait would end after 2000 ms and the next check would still
  // find "plot".
  waitFor([&] { return m_console.calls == 2; });
  EXPECT_EQ(m_console.last.text, QStringLiteral("quit"));

  // The view gone before the deferred step: nothing runs.
  QAction* gone = addCommandAction(view.get(), QIcon(), QStringLiteral("Exit"), QStringLiteral("close"), true);
  gone->trigger();
  view.reset();
  // There is no state to wait for when nothing should happen, so events run for a fixed 400 ms.
  // The count then stays at 2, from "plot" and "quit".
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 400)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(m_console.calls, 2);
}

TEST_F(BackstageTest, ClosingIsPreventedWhileNoProjectIsOpen)
{
  // Only a registered project manager without an open project keeps the view open. In the third
  // row there is no manager, so close() works although no project is open.
  struct Case
  {
    bool manager;
    bool project;
    bool closes;
  } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "manager " << c.manager << ", project " << c.project);
    // Declared before the view and so destroyed after it. It is also taken out of the registry at
    // the end of each round, before the next row starts.
    kvnFakeProjectManager manager;
    if (c.manager)
      app()->registerService(QStringLiteral("kvn.IProjMan"), &manager);
    kvnBackstageState::projectOpen = c.project;
    kvnBackstageView view(&m_window);
    // The Home page's controls follow the open project.
    auto* button = new QPushButton(QStringLiteral("New drawing"));
    view.projectControlLayouts.first()->addWidget(button);
    // A new button is enabled, so the two rows without a project show that this call really
    // switches it off.
    view.enableProjectControls();
    EXPECT_EQ(button->isEnabled(), c.project);
    view.open();
    EXPECT_TRUE(view.isVisible());
    view.close();
    EXPECT_EQ(!view.isVisible(), c.closes);
    // This answer follows the project alone: the third row reports the close as prevented although
    // close() has just hidden the view.
    EXPECT_EQ(view.isClosePrevented(), !c.project);
    if (c.manager)
      app()->unregisterService(QStringLiteral("kvn.IProjMan"), &manager);
  }
}

TEST_F(BackstageTest, ItsOwnStyleLeavesTheApplicationsStyleAlone)
{
  // Read before any view exists, as the values that have to be unchanged at the end.
  QStyle* appStyle = QApplication::style();
  const int large = appStyle->pixelMetric(QStyle::PM_LargeIconSize);
  const int small = appStyle->pixelMetric(QStyle::PM_SmallIconSize);
  {
    kvnBackstageView view(&m_window);
    EXPECT_NE(view.style(), appStyle);
    // The view's small icons derive from the application's large ones: with a large size of 32
    // they would be 24.
    EXPECT_EQ(view.style()->pixelMetric(QStyle::PM_SmallIconSize), large - 8);
    EXPECT_EQ(appStyle->pixelMetric(QStyle::PM_SmallIconSize), small) << "the application's style is not its proxy";
  }
  // The view and its style are gone here. A QProxyStyle owns the style it is built on, so one
  // wrapped around the application's own style would have deleted it by now.
  EXPECT_EQ(QApplication::style(), appStyle);
  EXPECT_EQ(QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize), small) << "and it is still alive";
}

} // namespace

#include "projectFilesExplorer.h"

#include <QMetaMethod>

namespace {

TEST(BackstageInterfaces, SlotsAndSignalsInTheirOrder)
{
  // Starting at methodOffset() leaves out what the base classes declare. The order is the one moc
  // writes, signals before slots, so a moved or added declaration changes the list.
  auto ownMethods = [](const QMetaObject* meta) {
    QStringList names;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
      names << QString::fromLatin1(meta->method(i).methodSignature());
    return names;
  };
  EXPECT_EQ(ownMethods(&kvnBackstageView::staticMetaObject),
            (QStringList{"createNewProject()", "createNewDocumentInProject()", "openProjectDocument()",
                         "openProject()", "openRecentProject()", "updateCurrentProjectControls()",
                         "updateRecentProjects()"}));
  // done, accept and reject appear because the class declares them again as slots. Merely
  // inherited ones would lie below the offset.
  EXPECT_EQ(ownMethods(&projectFilesExplorer::staticMetaObject),
            (QStringList{"fileDoubleClicked(QString)", "done(int)", "accept()", "reject()"}));
  EXPECT_STREQ(projectFilesExplorer::staticMetaObject.superClass()->className(), "QFileDialog");

  // The embedded browser never closes: accepting tells the file, Escape does nothing.
  projectFilesExplorer explorer;
  explorer.show();
  QStringList told;
  QObject::connect(&explorer, &projectFilesExplorer::fileDoubleClicked, [&](const QString& file) { told << file; });
  explorer.selectFile(QStringLiteral("/tmp/Garden.kvnPrj"));
  explorer.done(QDialog::Accepted);
  // This must emit nothing: the single entry in told comes from done(), and the explorer has to
  // stay visible after both calls.
  explorer.reject();
  EXPECT_TRUE(explorer.isVisible());
  // An assertion, because first() on an empty list is not allowed.
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told.first().endsWith(QLatin1String("Garden.kvnPrj")));
}

} // namespace
