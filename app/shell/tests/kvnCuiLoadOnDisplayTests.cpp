// "cuiload" typed into the main window's command line with no file name: the
// file asked for and typed at its prompt, the group loaded, loaded again,
// unloaded and loaded once more.
#include "kvnShellWindowTestSupport.h"

#include "IkvnMainWindow.h"
#include "kvnCustomization.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using CuiLoadOnDisplay = kvnMainWindowOnDisplayTest;

// Gives an empty list when the window service or its customisation manager is not there, so the
// callers need no null checks.
QStringList loadedGroups()
{
  IkvnMainWindow* window = kvnFindService<IkvnMainWindow>();
  kvnCustomization* manager = window ? window->customization() : nullptr;
  return manager ? manager->enabledGroupNames() : QStringList();
}

TEST_F(CuiLoadOnDisplay, TheSameFileLoadsAgainAtThePromptAndAfterAnUnload)
{
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("garden.cui"));
  // The name in the MenuGroup element, Garden, is what loadedGroups() reports and what the unload
  // command is given.
  kvn::testing::writeFile(file, QByteArray("<?xml version=\"1.0\"?>\n<CustSection><FileVersion MajorVersion=\"0\"/>"
                                           "<Header><CommonConfiguration/><WorkspaceRoot/></Header><MenuGroup Name=\""
                                           "Garden\"><MacroGroup Name=\"User\"/><MenuRoot/></MenuGroup></CustSection>\n"));
  QDockWidget* console = m_window->findChild<QDockWidget*>(QStringLiteral("kvnConsoleDock"));
  ASSERT_NE(console, nullptr);
  auto* line = console->findChild<QLineEdit*>(QStringLiteral("kvnConsoleLine"));
  auto* prompt = console->findChild<QLabel*>(QStringLiteral("kvnConsolePrompt"));
  ASSERT_NE(line, nullptr);
  ASSERT_NE(prompt, nullptr);
  // Types into the console line as a user would, then lets events run for 200 ms so that queued
  // work has taken effect before the checks.
  auto type = [&](const QString& text) {
    line->setFocus();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    kvnSettleEvents(200);
  };

  // The file prompt gets the file's name typed; a box is read and closed;
  // after ten seconds every prompt is cancelled, so that nothing waits for ever.
  int prompts = 0;
  int ticks = 0;
  QStringList boxes;
  QTimer answers;
  answers.setInterval(100);
  QObject::connect(&answers, &QTimer::timeout, [&]() {
    // At 100 ms a tick the limit is passed after about ten seconds, counted from the start of the
    // timer and not per prompt.
    if (++ticks > 100)
    {
      QTest::keyClick(line, Qt::Key_Escape);
      return;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w))
        if (d->isVisible())
        {
          if (auto* box = qobject_cast<QMessageBox*>(d))
            boxes << box->text();
          // Queued, so the box is rejected from the event loop after this walk over the top-level
          // widgets is finished.
          QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
        }
    if (prompt->text().contains(QLatin1String("CUI file")))
    {
      ++prompts;
      // The label is the sign that a file is wanted; clearing it first keeps a later tick from
      // answering and counting the same prompt twice.
      prompt->setText(QString());
      QTest::keyClicks(line, file);
      QTest::keyClick(line, Qt::Key_Return);
    }
  });
  answers.start();

  type(QStringLiteral("cuiload"));
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(loadedGroups(), QStringList{"Garden"});
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();

  type(QStringLiteral("cuiload"));
  EXPECT_EQ(prompts, 2);
  EXPECT_EQ(loadedGroups(), QStringList{"Garden"});
  EXPECT_EQ(boxes.filter(QStringLiteral("already loaded")).size(), 1) << boxes.join('|').toStdString();

  type(QStringLiteral("cuiunload Garden"));
  EXPECT_TRUE(loadedGroups().isEmpty());
  // The list still holds the notice of the second load, which would fail the check after the
  // third.
  boxes.clear();
  type(QStringLiteral("cuiload"));
  EXPECT_EQ(prompts, 3);
  EXPECT_EQ(loadedGroups(), QStringList{"Garden"});
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
  // No prompt is expected any more; the last command only takes the group out again.
  answers.stop();
  type(QStringLiteral("cuiunload Garden"));
}

} // namespace
