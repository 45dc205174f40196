// The main window's layout on a real X server (the tests skip elsewhere):
// the first window fits its screen, docks whose contents ask for much keep
// the window on the screen, a long prompt never widens the layout or moves
// the input line, the docks keep sane minimum sizes, boxes open centred on
// the window and a dialog without a visible owner opens over it.
#include "OdqMainWindow.h"
#include "kvnShellWindowTestSupport.h"

#include "IkvnConsole.h"
#include "OdqPropertyDialog.h"
#include "OdqServices.h"
#include "OdRxDynamicLinker.h"
#include "kvnApplication.h"
#include "kvnBackstageView.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace {

void settle(int ms = 300) { kvnSettleEvents(ms); }

// The window system answers in its own time on a busy machine: events are
// handled until the layout holds (or ten seconds pass), then a little more.
void settleUntil(const std::function<bool()>& holds)
{
  QElapsedTimer timer;
  timer.start();
  while (!holds() && timer.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  settle(100);
}

class MainWindowLayout : public kvnMainWindowOnDisplayTest
{
protected:
  QRect screenArea() const { return m_window->windowHandle()->screen()->availableGeometry(); }

  // A dock whose content asks for at least the given size, added as the
  // modules add theirs.
  QDockWidget* greedyDock(const char* name, Qt::DockWidgetArea area, QSize asked)
  {
    auto* dock = new QDockWidget(QString::fromLatin1(name), m_window.get());
    dock->setObjectName(QString::fromLatin1(name));
    auto* content = new QLabel(QStringLiteral("content"));
    // The minimum size hint, not an explicit minimum: what a big form gives.
    content->setMinimumSize(0, 0);
    content->setText(QString(asked.width() / 6, QLatin1Char('W')));
    content->setWordWrap(false);
    content->setMinimumHeight(asked.height());
    dock->setWidget(content);
    kvnFindService<IkvnMainWindow>()->addDockWidget(QString::fromLatin1(name), dock, area, QSize(400, 250));
    dock->show();
    return dock;
  }
};

#define EXPECT_ON_SCREEN(what)                                                                                      \
  EXPECT_TRUE(screenArea().contains(m_window->frameGeometry()))                                                    \
    << what << ": window " << m_window->frameGeometry().x() << "," << m_window->frameGeometry().y() << " "         \
    << m_window->frameGeometry().width() << "x" << m_window->frameGeometry().height() << " on "                  \
    << screenArea().width() << "x" << screenArea().height()

} // namespace

TEST_F(MainWindowLayout, TheWindowStaysOnItsScreenAndTheDocksKeepSaneSizes)
{
  EXPECT_ON_SCREEN("the first window");
  m_console->executeCommand(QStringLiteral("qnew"));
  ASSERT_NE(m_console->currentDatabase(), nullptr);

  // Placed as a wider screen placed it, reaching past this one's edge.
  m_window->setGeometry(160, 100, screenArea().width() - 80, 800);
  // Docks as the gallery and the animation editor bring them: wide forms.
  greedyDock("WideGallery", Qt::BottomDockWidgetArea, QSize(405, 180));
  greedyDock("WideEditor", Qt::BottomDockWidgetArea, QSize(1064, 170));
  greedyDock("ProjectFiles", Qt::LeftDockWidgetArea, QSize(90, 70));
  greedyDock("TallBrowser", Qt::LeftDockWidgetArea, QSize(350, 210));
  const auto onScreen = [this] { return screenArea().contains(m_window->frameGeometry()); };
  settleUntil(onScreen);
  EXPECT_ON_SCREEN("with the modules' docks");

  QDockWidget* console = m_window->findChild<QDockWidget*>(QStringLiteral("kvnConsoleDock"));
  ASSERT_NE(console, nullptr);
  EXPECT_GE(console->width(), 300) << "the command line has room to type";
  auto* prompt = console->findChild<QLabel*>(QStringLiteral("kvnConsolePrompt"));
  auto* line = console->findChild<QLineEdit*>(QStringLiteral("kvnConsoleLine"));
  ASSERT_NE(prompt, nullptr);
  ASSERT_NE(line, nullptr);
  const int width = m_window->width();
  const QPoint lineAt = line->mapTo(m_window.get(), QPoint(0, 0));

  // A prompt as long as a command's with every keyword.
  QString keywords;
  for (int i = 0; i < 60; ++i)
    keywords += QStringLiteral(" Keyword%1").arg(i);
  prompt->setText(QStringLiteral("Specify next point or [") + keywords + QStringLiteral("]:"));
  settleUntil(onScreen);
  EXPECT_EQ(m_window->width(), width) << "the prompt widened the layout";
  EXPECT_ON_SCREEN("with a long prompt");
  EXPECT_EQ(line->mapTo(m_window.get(), QPoint(0, 0)).x(), lineAt.x()) << "the input line moved with the prompt";

  // The layer manager opens with room for its table.
  QDockWidget* layers = m_window->findChild<QDockWidget*>(QStringLiteral("LayersDockable"));
  ASSERT_NE(layers, nullptr);
  layers->show();
  settleUntil([&] { return onScreen() && layers->height() >= 200; });
  EXPECT_GE(layers->height(), 200) << "content min " << (layers->widget() ? layers->widget()->minimumHeight() : -1)
                                   << " window " << m_window->height() << " visible " << layers->isVisible()
                                   << " floating " << layers->isFloating();
  EXPECT_ON_SCREEN("with the layer manager");

  // Through the backstage and back: the drawing keeps its room.
  const QSize drawing = m_window->documentArea()->size();
  kvnBackstageState::projectOpen = true;
  m_window->backstage()->open();
  settle(800);
  m_window->backstage()->close();
  settle(800);
  kvnBackstageState::projectOpen = false;
  settleUntil([&] {
    return onScreen() && m_window->documentArea()->width() >= drawing.width() * 9 / 10 &&
           m_window->documentArea()->height() >= drawing.height() * 9 / 10;
  });
  const QSize after = m_window->documentArea()->size();
  EXPECT_GE(after.width(), drawing.width() * 9 / 10) << after.width() << " was " << drawing.width();
  EXPECT_GE(after.height(), drawing.height() * 9 / 10) << after.height() << " was " << drawing.height();
  EXPECT_ON_SCREEN("after the backstage");
}

TEST_F(MainWindowLayout, BoxesAndDialogsOpenOverTheWindow)
{
  // Off the screen's centre, where a box without an owner would go.
  m_window->setGeometry(20, 30, 900, 640);
  settle();
  const QPoint centre = m_window->frameGeometry().center();
  QRect boxAt;
  QTimer::singleShot(500, [&] {
    if (QWidget* box = QApplication::activeModalWidget())
    {
      boxAt = box->frameGeometry();
      box->close();
    }
  });
  kvnFindService<IkvnMessages>()->messageBox(QStringLiteral("Layout"), QStringLiteral("A box"), QString(), QString(), QMessageBox::Information,
                    QMessageBox::Ok, 0);
  ASSERT_TRUE(boxAt.isValid()) << "the box never showed";
  EXPECT_TRUE(screenArea().contains(boxAt));
  EXPECT_LE(std::abs(boxAt.center().x() - centre.x()) + std::abs(boxAt.center().y() - centre.y()), 60)
    << "box at " << boxAt.x() << "," << boxAt.y() << ", window centre " << centre.x() << "," << centre.y();

  // A dialog whose owner is hidden (a parked dock, a closed page) opens over the window.
  QWidget hiddenOwner;
  QDialog dialog(&hiddenOwner);
  dialog.resize(300, 200);
  bool shownOverWindow = false;
  QTimer::singleShot(500, [&] {
    shownOverWindow = dialog.isVisible() && dialog.windowHandle() && dialog.windowHandle()->isExposed() &&
                      dialog.parentWidget() == m_window.get();
    dialog.reject();
  });
  execDialog(&dialog);
  EXPECT_TRUE(shownOverWindow);
}
