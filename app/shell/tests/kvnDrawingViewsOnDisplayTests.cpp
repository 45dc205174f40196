// The drawing views of the main window on a real X server (the tests skip
// elsewhere), with commands typed into the console's input line: what a
// command draws is on the screen without a mouse move, in every open
// drawing, and a paper layout shows its sheet and the model inside a
// viewport placed with "mview". The pixels are read back from the screen.
#include "OdqMainWindow.h"
#include "kvnShellWindowTestSupport.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdqServices.h"
#include "OdRxDynamicLinker.h"
#include "ViewMdiArea.h"
#include "kvnApplication.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

bool dark(QRgb c) { return qGray(c) < 110; }

class MainWindowViews : public kvnMainWindowOnDisplayTest
{
protected:
  void SetUp() override
  {
    kvnMainWindowOnDisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    m_window->resize(1100, 850);
    m_area = qobject_cast<ViewMdiArea*>(m_window->centralWidget());
    ASSERT_TRUE(m_area);
    kvnSettleEvents(400);
  }

  // The line typed into the console's input line and entered.
  void type(const QString& line)
  {
    QWidget* dock = m_console->consoleWidget(m_console->currentDatabase());
    QLineEdit* edit = dock ? dock->findChild<QLineEdit*>() : nullptr;
    ASSERT_TRUE(edit) << "no input line";
    edit->setFocus();
    QTest::keyClicks(edit, line);
    QTest::keyClick(edit, Qt::Key_Return);
    kvnSettleEvents(400);
  }

  // The line typed key by key into whatever widget has the focus, and entered.
  static void typeWhereTheFocusIs(const QString& line)
  {
    for (const QChar c : line)
    {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_TRUE(focus) << "no widget has the focus";
      QTest::keyClick(focus, c.toLatin1());
    }
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClick(focus, Qt::Key_Return);
    kvnSettleEvents(400);
  }

  static size_t entities(OdRxObject* db)
  {
    OdDbBlockTableRecordPtr space = OdDbDatabase::cast(db)->getModelSpaceId().safeOpenObject();
    return space->entityIds().size();
  }

  IkvnView* viewOf(OdRxObject* db) const { return getViewSystem()->viewOfDatabase(db, 0, 0, false); }

  // What the screen shows of the drawing widget of the drawing's view.
  QImage onScreen(OdRxObject* db)
  {
    IkvnView* view = viewOf(db);
    QWidget* widget = view ? view->widget() : nullptr;
    if (!widget)
      return QImage();
    const QPoint at = widget->mapTo(m_window.get(), QPoint(0, 0));
    return m_window->windowHandle()
      ->screen()
      ->grabWindow(m_window->winId(), at.x(), at.y(), widget->width(), widget->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
  }

  QPoint pixelOf(OdRxObject* db, const OdGePoint3d& world)
  {
    OdGePoint2d screen;
    IkvnView* view = viewOf(db);
    if (!view || !view->worldToScreen(world, screen))
      return QPoint(-1, -1);
    return QPoint(qRound(screen.x), qRound(screen.y));
  }

  // A dark pixel within two pixels of the world point's pixel.
  bool drawnAt(const QImage& image, const QPoint& p)
  {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (image.valid(p.x() + dx, p.y() + dy) && dark(image.pixel(p.x() + dx, p.y() + dy)))
          return true;
    return false;
  }

  // A circle typed about the middle of the drawing's view, a fraction of its height across:
  // the world point on it to the right of its centre.
  OdGePoint3d typeCircle(OdRxObject* db, double fraction)
  {
    IkvnView* view = viewOf(db);
    if (!view)
      return OdGePoint3d();
    const OdGePoint3d c = view->target();
    const double r = view->fieldHeight() * fraction;
    type(QStringLiteral("circle %1,%2 %3").arg(c.x, 0, 'f', 4).arg(c.y, 0, 'f', 4).arg(r, 0, 'f', 4));
    return c + OdGeVector3d(r, 0, 0);
  }

  void clickTab(int index)
  {
    emit m_area->tabBar()->tabBarClicked(index);
    m_area->tabBar()->setCurrentIndex(index);
    kvnSettleEvents(400);
  }

  ViewMdiArea* m_area = nullptr;
};

} // namespace

// A circle typed in the first drawing shows at once; so does one in a second
// drawing, then one more in the first once its tab is clicked again, and one
// more in the second: no mouse move and no regeneration in between.
TEST_F(MainWindowViews, WhatACommandDrawsShowsAtOnceInEveryOpenDrawing)
{
  type(QStringLiteral("qnew"));
  OdRxObject* first = m_console->currentDatabase();
  ASSERT_TRUE(first && viewOf(first));
  const OdGePoint3d a = typeCircle(first, 0.3);
  EXPECT_TRUE(drawnAt(onScreen(first), pixelOf(first, a))) << "the first circle of the first drawing";
  const OdGePoint3d b = typeCircle(first, 0.2);
  EXPECT_TRUE(drawnAt(onScreen(first), pixelOf(first, b))) << "the second circle of the first drawing";

  type(QStringLiteral("qnew"));
  OdRxObject* second = m_console->currentDatabase();
  ASSERT_TRUE(second && second != first && viewOf(second));
  const OdGePoint3d c = typeCircle(second, 0.3);
  EXPECT_TRUE(drawnAt(onScreen(second), pixelOf(second, c))) << "the first circle of the second drawing";

  clickTab(0);
  ASSERT_EQ(m_console->currentDatabase(), first);
  const OdGePoint3d d = typeCircle(first, 0.1);
  EXPECT_TRUE(drawnAt(onScreen(first), pixelOf(first, d))) << "a circle in the first drawing again";

  clickTab(1);
  ASSERT_EQ(m_console->currentDatabase(), second);
  const OdGePoint3d e = typeCircle(second, 0.15);
  EXPECT_TRUE(drawnAt(onScreen(second), pixelOf(second, e))) << "a circle in the second drawing again";
}

// Keys go where the focus is, as a user types: after "qnew" and after a click
// on a drawing's tab they reach the command line, and the command typed runs
// in that drawing.
TEST_F(MainWindowViews, TypingAfterQnewOrATabClickReachesTheCommandLine)
{
  type(QStringLiteral("qnew"));
  OdRxObject* first = m_console->currentDatabase();
  type(QStringLiteral("qnew"));
  OdRxObject* second = m_console->currentDatabase();
  ASSERT_TRUE(first && second && first != second);
  ASSERT_NO_FATAL_FAILURE(typeWhereTheFocusIs(QStringLiteral("circle 0,0 5")));
  EXPECT_EQ(entities(second), 1u) << "typed after qnew";

  const QRect tab = m_area->tabBar()->tabRect(0);
  QTest::mouseClick(m_area->tabBar(), Qt::LeftButton, Qt::NoModifier, tab.center());
  kvnSettleEvents(400);
  ASSERT_EQ(m_console->currentDatabase(), first);
  ASSERT_NO_FATAL_FAILURE(typeWhereTheFocusIs(QStringLiteral("circle 0,0 3")));
  EXPECT_EQ(entities(first), 1u) << "typed after a click on the tab";
  EXPECT_EQ(entities(second), 1u);
}

// The animation editor that "createanimation" opens gives the keys back:
// the next line typed reaches the command line and runs.
TEST_F(MainWindowViews, TypingAfterCreateAnimationReachesTheCommandLine)
{
  OdRxModulePtr animator = odrxDynamicLinker()->loadModule(OD_T("kvnAnimator"), false);
  ASSERT_FALSE(animator.isNull());
  type(QStringLiteral("qnew"));
  OdRxObject* db = m_console->currentDatabase();
  ASSERT_TRUE(db);
  type(QStringLiteral("circle 0,0 5"));
  ASSERT_EQ(entities(db), 1u);
  type(QStringLiteral("createanimation"));
  const size_t made = entities(db);
  ASSERT_GT(made, 1u) << "the animation and its camera path";
  ASSERT_NO_FATAL_FAILURE(typeWhereTheFocusIs(QStringLiteral("circle 0,0 3")));
  EXPECT_EQ(entities(db), made + 1) << "typed after createanimation";
}

// Ticking "Animation Camera" on the camera track of the animation that
// "createanimation" made shows its camera; unticking it gives the user's view back.
TEST_F(MainWindowViews, UntickingTheAnimationCameraGivesTheUsersViewBack)
{
  OdRxModulePtr animator = odrxDynamicLinker()->loadModule(OD_T("kvnAnimator"), false);
  ASSERT_FALSE(animator.isNull());
  type(QStringLiteral("qnew"));
  OdRxObject* db = m_console->currentDatabase();
  ASSERT_TRUE(db && viewOf(db));
  type(QStringLiteral("circle 20,10 5"));
  type(QStringLiteral("zoom e"));
  const OdGePoint3d position = viewOf(db)->position(), target = viewOf(db)->target();
  const double width = viewOf(db)->fieldWidth();
  type(QStringLiteral("createanimation"));

  QAbstractItemView* tree = m_window->findChild<QAbstractItemView*>(QStringLiteral("trackTree"));
  QCheckBox* camera = m_window->findChild<QCheckBox*>(QStringLiteral("animationCamera"));
  ASSERT_TRUE(tree && tree->model() && camera);
  const QPoint track = tree->visualRect(tree->model()->index(0, 0)).center();
  QTest::mouseMove(tree->viewport(), track);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, track);
  kvnSettleEvents(400);
  const QPoint box(4, camera->height() / 2);
  QTest::mouseClick(camera, Qt::LeftButton, Qt::NoModifier, box);
  kvnSettleEvents(400);
  ASSERT_TRUE(camera->isChecked());
  ASSERT_TRUE(viewOf(db)->isPerspective()) << "the animation's camera";

  QTest::mouseClick(camera, Qt::LeftButton, Qt::NoModifier, box);
  kvnSettleEvents(400);
  ASSERT_FALSE(camera->isChecked());
  IkvnView* view = viewOf(db);
  EXPECT_FALSE(view->isPerspective());
  EXPECT_LT(view->position().distanceTo(position), 1e-9);
  EXPECT_LT(view->target().distanceTo(target), 1e-9);
  EXPECT_NEAR(view->fieldWidth(), width, 1e-9);
}

// "ctab Layout1" shows the paper sheet, white on the grey round it; a viewport
// placed with "mview" and "zoom e" shows the model's circle inside its frame.
TEST_F(MainWindowViews, APaperLayoutShowsItsSheetAndTheModelInAViewport)
{
  type(QStringLiteral("qnew"));
  OdRxObject* db = m_console->currentDatabase();
  ASSERT_TRUE(db && viewOf(db));
  typeCircle(db, 0.3);
  type(QStringLiteral("ctab Layout1"));
  ASSERT_FALSE(OdDbDatabase::cast(db)->getTILEMODE());

  // The new drawing's sheet is ISO A4 across: 297 x 210 mm.
  QImage screen = onScreen(db);
  const QPoint inside = pixelOf(db, OdGePoint3d(148, 105, 0)), outside = pixelOf(db, OdGePoint3d(-4, 105, 0));
  ASSERT_TRUE(screen.valid(inside) && screen.valid(outside));
  EXPECT_EQ(screen.pixel(inside) & 0xffffff, 0xffffffu) << "the sheet is white";
  EXPECT_LT(qGray(screen.pixel(outside)), 230) << "round the sheet is grey";
  EXPECT_GT(qGray(screen.pixel(outside)), 100);

  type(QStringLiteral("mview 10,10 270,190"));
  type(QStringLiteral("zoom e"));
  screen = onScreen(db);
  // Inside the frame, a few pixels in from it: the circle's pixels.
  const QRect frame = QRect(pixelOf(db, OdGePoint3d(10, 190, 0)), pixelOf(db, OdGePoint3d(270, 10, 0))).normalized();
  ASSERT_GT(frame.width(), 100);
  int drawn = 0;
  for (int y = frame.top() + 5; y < frame.bottom() - 5; ++y)
    for (int x = frame.left() + 5; x < frame.right() - 5; ++x)
      if (screen.valid(x, y) && dark(screen.pixel(x, y)))
        ++drawn;
  EXPECT_GT(drawn, 100) << "the model's circle inside the viewport";
}
