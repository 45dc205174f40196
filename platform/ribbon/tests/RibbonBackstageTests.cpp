/*
 * Tests the backstage view together with the system button and the main window: page and command
 * order, opening and closing, a prevented close, a subclass with its own close handler and a
 * backstage made on request. The fixture builds a window with one ribbon page and a system button,
 * hands the backstage to the window and counts its show and hide signals. Its tests act through
 * the button, the Escape key or direct calls and then compare counts and visibility. The last two
 * tests need another setup and build their own widgets.
 */
#include "RibbonTestSupport.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QVBoxLayout>

using namespace Qtitan;
using ribbontest::colourIcon;
using ribbontest::flushDeletes;

namespace {

// A backstage as the main program makes it: for the ribbon bar, then moved to the window.
class BackstageTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    window.resize(800, 500);
    window.setCentralWidget(new QMdiArea);
    bar = window.ribbonBar();
    bar->addPage(QStringLiteral("Home"));
    bar->addSystemButton(colourIcon(Qt::blue), QStringLiteral("Home"));
    backstage = new RibbonBackstageView(bar);
    // A child's geometry is relative to its parent, so with the window as parent it can be
    // compared with window.rect().
    backstage->setParent(&window);
    bar->systemButton()->setBackstage(backstage);
    QObject::connect(backstage, &RibbonBackstageView::aboutToShow, [this] { ++shown; });
    QObject::connect(backstage, &RibbonBackstageView::aboutToHide, [this] { ++hidden; });
  }

  RibbonBackstagePage* makePage(const QString& title)
  {
    auto page = new RibbonBackstagePage(backstage);
    page->setWindowTitle(title);
    page->setWindowIcon(colourIcon(Qt::yellow));
    auto layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(title));
    layout->addWidget(new RibbonBackstageSeparator(Qt::Horizontal));
    return page;
  }

  // Sent straight to the backstage, so the result does not depend on which widget has the focus.
  void pressEscape()
  {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(backstage, &press);
  }

  RibbonMainWindow window;
  RibbonBar* bar = nullptr;
  RibbonBackstageView* backstage = nullptr;
  int shown = 0;
  int hidden = 0;
};

TEST_F(BackstageTest, PagesCommandsAndSeparatorsInOrder)
{
  RibbonBackstagePage* home = makePage(QStringLiteral("Home"));
  RibbonBackstagePage* open = makePage(QStringLiteral("Open"));
  QAction* homeAction = backstage->addPage(home);
  QAction* openAction = backstage->addPage(open);
  QAction* separator = backstage->addSeparator();
  QAction* command = backstage->addAction(colourIcon(Qt::red), QStringLiteral("Save"));

  EXPECT_EQ(homeAction->text(), QStringLiteral("Home"));
  EXPECT_FALSE(homeAction->icon().isNull());
  EXPECT_TRUE(separator->isSeparator());
  EXPECT_EQ(backstage->actions(), (QList<QAction*>{homeAction, openAction, separator, command}));
  // The first page added becomes active and checks its action without any call to setActivePage().
  EXPECT_EQ(backstage->activePage(), home);
  EXPECT_TRUE(homeAction->isChecked());

  backstage->setActivePage(open);
  EXPECT_EQ(backstage->activePage(), open);
  EXPECT_TRUE(openAction->isChecked());
  EXPECT_FALSE(homeAction->isChecked());
  homeAction->trigger();
  EXPECT_EQ(backstage->activePage(), home);

  // Extra commands come and go without touching the pages.
  auto extra = new QAction(QStringLiteral("Plot"), &window);
  extra->setProperty("kvnBackstageViewExtra", true);
  backstage->QWidget::addAction(extra);
  // Counted with the extra command in place; once it is removed and pending deletes have run,
  // exactly one button less must remain.
  const int buttons = backstage->findChildren<QToolButton*>().size();
  backstage->removeAction(extra);
  flushDeletes();
  EXPECT_EQ(backstage->findChildren<QToolButton*>().size(), buttons - 1);
  EXPECT_EQ(backstage->actions().size(), 4);
}

TEST_F(BackstageTest, ShowsOverTheWindowAndClosesWithEscape)
{
  backstage->addPage(makePage(QStringLiteral("Home")));
  window.show();
  EXPECT_FALSE(backstage->isVisible());  // not shown along with its window

  bar->systemButton()->click();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(backstage->isVisible());
  EXPECT_TRUE(bar->isBackstageVisible());
  EXPECT_EQ(backstage->geometry(), window.rect());
  // An open backstage has to follow the window's size, not just take it when it opens.
  window.resize(900, 600);
  EXPECT_EQ(backstage->geometry(), window.rect());

  backstage->open();  // already open: nothing announced
  EXPECT_EQ(shown, 1);

  pressEscape();
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(backstage->isVisible());

  // Two clicks are one open and one close, so both counters go from 1 to 2.
  bar->systemButton()->click();
  bar->systemButton()->click();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(hidden, 2);
}

TEST_F(BackstageTest, ClosePreventedKeepsItOpen)
{
  window.show();
  backstage->open();
  backstage->setClosePrevented(true);
  EXPECT_TRUE(backstage->isClosePrevented());
  // close() reports the refusal, and Escape and the button meet the same one: no aboutToHide is
  // counted.
  EXPECT_FALSE(backstage->close());
  pressEscape();
  bar->systemButton()->click();
  EXPECT_TRUE(backstage->isVisible());
  EXPECT_EQ(hidden, 0);

  backstage->setClosePrevented(false);
  EXPECT_TRUE(backstage->close());
  EXPECT_EQ(hidden, 1);
}

// The program's own view decides in its close handler; the kit keeps to it.
class OwnCloseRules : public RibbonBackstageView
{
public:
  using RibbonBackstageView::RibbonBackstageView;
  bool allow = true;

protected:
  void closeEvent(QCloseEvent* event) override
  {
    // Setting the flag inside the handler shows that it does not override the event: the accepted
    // state alone decides whether close() succeeds.
    setClosePrevented(true);
    event->setAccepted(allow);
  }
};

TEST(BackstageCloseHandler, TheSubclassHandlerDecides)
{
  QWidget host;
  host.resize(300, 200);
  OwnCloseRules view(&host);
  host.show();
  view.open();
  EXPECT_TRUE(view.close());  // prevented, but the handler accepted
  // Needed again because the accepted close before it hid the view.
  view.open();
  view.allow = false;
  EXPECT_FALSE(view.close());
  EXPECT_TRUE(view.isVisible());
}

} // namespace

// A button without a backstage asks for one when pressed and opens what its
// owner made; the next press closes it as usual.
TEST(BackstageOnRequest, TheButtonOpensTheBackstageItsOwnerMakesWhenAsked)
{
  RibbonMainWindow window;
  window.resize(800, 500);
  window.setCentralWidget(new QMdiArea);
  RibbonBar* bar = window.ribbonBar();
  bar->addSystemButton(colourIcon(Qt::blue), QStringLiteral("Home"));
  RibbonSystemButton* button = bar->systemButton();
  int requests = 0;
  // Runs while the click is still being handled, so the button finds its new backstage as soon as
  // the signal returns.
  QObject::connect(button, &RibbonSystemButton::backstageRequested, [&] {
    ++requests;
    auto* made = new RibbonBackstageView(bar);
    made->setParent(&window);
    button->setBackstage(made);
  });
  window.show();
  ASSERT_EQ(button->backstage(), nullptr);

  button->click();
  EXPECT_EQ(requests, 1);
  ASSERT_NE(button->backstage(), nullptr);
  EXPECT_TRUE(button->backstage()->isVisible());
  // The button has a backstage now, so this click sends no request and goes to the closing branch.
  button->click();
  EXPECT_EQ(requests, 1) << "made once";
  EXPECT_FALSE(button->backstage()->isVisible());
}
