// A ribbon main window on a real X server with the console docked and a
// document view of a drawing: a screenshot taken from the server shows the
// ribbon and the drawing. The PNG is written into the test's temporary
// folder; with KVN_KEEP_IMAGES set the folder is kept (and the PNG copied
// into KVN_KEEP_IMAGES when that names a folder).
#include "kvnStandInsFixture.h"

#include "QtitanRibbon.h"
#include "kvnImageChecks.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QWindow>

#include <memory>

namespace {

class RibbonWindowTest : public StandInsTest
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server (run through run-under-xvfb.sh)";
    // The window first: the console docks into the main window it finds.
    m_window.reset(new Qtitan::RibbonMainWindow);
    m_window->setWindowTitle(QStringLiteral("Stand-ins"));
    Qtitan::RibbonPage* page = m_window->ribbonBar()->addPage(QStringLiteral("Home"));
    Qtitan::RibbonGroup* group = page->addGroup(QStringLiteral("Draw"));
    group->addAction(QIcon(), QStringLiteral("Line"), Qt::ToolButtonTextUnderIcon);
    group->addAction(QIcon(), QStringLiteral("Circle"), Qt::ToolButtonTextUnderIcon);
    m_window->resize(1100, 800);
    StandInsTest::SetUp();
  }
  void TearDown() override
  {
    if (!m_window)
      return;
    unloadStandIns();
    m_window.reset();
    StandInsTest::TearDown();
  }

  // Runs the event loop until the window is on the screen and painted.
  bool showAndSettle()
  {
    m_window->show();
    if (!waitUntil([&] { return m_window->windowHandle() && m_window->windowHandle()->isExposed(); }))
      return false;
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return true;
  }

  std::unique_ptr<Qtitan::RibbonMainWindow> m_window;
};

using kvn::testing::colourCount;

TEST_F(RibbonWindowTest, ScreenshotShowsTheRibbonTheConsoleAndTheDrawing)
{
  m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr);
  OdDbDatabase* db = current();
  ASSERT_NE(db, nullptr);
  addLine(db, OdGePoint3d(10, 20, 0), OdGePoint3d(90, 20, 0), 1);
  addLine(db, OdGePoint3d(10, 80, 0), OdGePoint3d(90, 80, 0), 5);
  addCircle(db, OdGePoint3d(50, 50, 0), 12, 3);
  IkvnView* view = m_views->viewOfDatabase(db);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->widget(), nullptr);
  if (QMdiSubWindow* document = dynamic_cast<QMdiSubWindow*>(view))
    document->showMaximized();
  ASSERT_TRUE(showAndSettle());
  m_views->zoomExtents(db);
  m_views->updateViews(db);
  view->widget()->repaint();
  ASSERT_TRUE(showAndSettle());

  // Taken from the X server: what a person sees.
  const QImage shot = m_window->windowHandle()->screen()->grabWindow(m_window->winId()).toImage();
  ASSERT_FALSE(shot.isNull());
  ASSERT_EQ(shot.size(), m_window->size());
  QTemporaryDir dir;
  const bool keep = !qEnvironmentVariableIsEmpty("KVN_KEEP_IMAGES");
  dir.setAutoRemove(!keep);
  const QString file = dir.filePath(QStringLiteral("ribbon-window.png"));
  ASSERT_TRUE(shot.save(file));
  if (keep)
  {
    const QDir keepDir(qEnvironmentVariable("KVN_KEEP_IMAGES"));
    if (keepDir.exists())
      QFile::copy(file, keepDir.filePath(QStringLiteral("ribbon-window.png")));
    std::printf("screenshot: %s\n", qPrintable(file));
  }

  // The ribbon: tab and button texts on its background.
  QWidget* ribbon = m_window->ribbonBar();
  ASSERT_TRUE(ribbon->isVisible());
  const QRect ribbonRect(ribbon->mapTo(m_window.get(), QPoint(0, 0)), ribbon->size());
  EXPECT_GT(ribbonRect.height(), 40);
  EXPECT_GT(colourCount(shot, ribbonRect), 8);

  // The console dock with its command line.
  QDockWidget* dock = m_window->findChild<QDockWidget*>();
  ASSERT_NE(dock, nullptr);
  EXPECT_TRUE(dock->isVisible());
  EXPECT_NE(dock->findChild<QLineEdit*>(), nullptr);

  // The drawing where the view puts it.
  QWidget* drawing = view->widget();
  ASSERT_TRUE(drawing->isVisible());
  const QPoint origin = drawing->mapTo(m_window.get(), QPoint(0, 0));
  EXPECT_FALSE(ribbonRect.intersects(QRect(origin, drawing->size())));
  struct Place
  {
    const char* what;
    OdGePoint3d at;
    int color;
  };
  const Place places[] = {{"red line", OdGePoint3d(30, 20, 0), 1},
                          {"blue line", OdGePoint3d(70, 80, 0), 5},
                          {"green circle", OdGePoint3d(62, 50, 0), 3}};
  for (const Place& place : places)
    EXPECT_TRUE(colorNear(shot, origin + pixelOf(view, place.at), paletteRgb(place.color))) << place.what;
  EXPECT_EQ(shot.pixel(origin + pixelOf(view, OdGePoint3d(50, 50, 0))) & 0xFFFFFF, 0xFFFFFFu);
}

} // namespace
