/*
 * Tests the ribbon bar, its pages and groups, the layout of controls in a group, and the small
 * menu and title bar classes. The bar tests use a main window and check what the page objects, the
 * tab bar and the signals say after each call. The group layout tests use a plain host widget:
 * they place actions, force a layout and then compare geometry, icon sizes and button styles,
 * mainly by relation rather than by fixed pixels. Mouse and context menu events are built and sent
 * directly, so their effect is there when the next line runs.
 */
#include "RibbonTestSupport.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QWidgetAction>
#include <QLayout>
#include <QLineEdit>

using namespace Qtitan;
using ribbontest::colourIcon;
using ribbontest::findOrAddRibbonGroup;
using ribbontest::flushDeletes;

namespace {

class RibbonBarTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    window.resize(900, 500);
    bar = window.ribbonBar();
  }

  QTabBar* tabs() const { return bar->findChild<QTabBar*>(); }

  RibbonMainWindow window;
  RibbonBar* bar = nullptr;
};

TEST_F(RibbonBarTest, PagesAreFoundByObjectNameAndGoneAfterClearing)
{
  RibbonPage* home = bar->addPage(QStringLiteral("Home"));
  home->setObjectName(QStringLiteral("ID_TabHome_Home"));
  RibbonPage* draw = bar->addPage(QStringLiteral("Draw"));
  draw->setObjectName(QStringLiteral("ID_TabDraw_Draw"));
  ASSERT_EQ(bar->pageCount(), 2);
  EXPECT_EQ(bar->page(0), home);
  EXPECT_EQ(bar->page(1), draw);
  EXPECT_EQ(tabs()->tabText(1), QStringLiteral("Draw"));
  EXPECT_EQ(window.findChild<RibbonPage*>(QStringLiteral("ID_TabHome_Home")), home);

  // A build clears the tabs and then looks pages up by name to reuse them:
  // a cleared page must not be found any more, even before it is deleted.
  bar->clearPages();
  EXPECT_EQ(bar->pageCount(), 0);
  EXPECT_EQ(tabs()->count(), 0);
  EXPECT_EQ(window.findChild<RibbonPage*>(QStringLiteral("ID_TabHome_Home")), nullptr);
  flushDeletes();

  // Index 0 is valid in an empty bar, and the first page becomes current without being chosen.
  RibbonPage* again = bar->insertPage(0, QStringLiteral("Again"));
  EXPECT_EQ(bar->pageIndex(again), 0);
  EXPECT_EQ(bar->currentPage(), again);
}

TEST_F(RibbonBarTest, PageTitleAndVisibilityDriveTheTabs)
{
  RibbonPage* a = bar->addPage(QStringLiteral("A"));
  RibbonPage* b = bar->addPage(QStringLiteral("B"));
  window.show();
  b->setTitle(QStringLiteral("Bee"));
  EXPECT_EQ(tabs()->tabText(1), QStringLiteral("Bee"));

  // A page that is not current still reads as visible: stored states use the property.
  EXPECT_EQ(bar->currentPage(), a);
  EXPECT_TRUE(b->property("visible").toBool());
  b->setProperty("visible", false);
  EXPECT_FALSE(tabs()->isTabVisible(1));
  EXPECT_FALSE(b->isPageVisible());
  // The method and the property must act on the same state: this brings back the tab that the
  // property hid, though b is not current.
  b->setVisible(true);
  EXPECT_TRUE(tabs()->isTabVisible(1));

  b->setEnabled(false);
  EXPECT_FALSE(tabs()->isTabEnabled(1));

  // Hiding the current page moves the selection to a visible one.
  b->setEnabled(true);
  bar->setCurrentPage(b);
  // Hiding a leaves b, hiding b then leaves no visible page at all, and showing a again has to
  // select it.
  a->setVisible(false);
  b->setVisible(false);
  a->setVisible(true);
  EXPECT_EQ(bar->currentPage(), a);
  EXPECT_TRUE(a->isVisible());
}

TEST_F(RibbonBarTest, SwitchingPagesAnnouncesTheNewPageOnce)
{
  RibbonPage* a = bar->addPage(QStringLiteral("A"));
  RibbonPage* b = bar->addPage(QStringLiteral("B"));
  window.show();
  QList<RibbonPage*> seen;
  QObject::connect(bar, &RibbonBar::currentPageChanged, [&](RibbonPage* page) { seen.append(page); });

  bar->setCurrentPageIndex(1);
  ASSERT_EQ(seen.size(), 1);
  EXPECT_EQ(seen.at(0), b);
  EXPECT_TRUE(b->isVisible());
  EXPECT_FALSE(a->isVisible());

  bar->setCurrentPageIndex(1);  // no change, no signal
  EXPECT_EQ(seen.size(), 1);

  // A click on a tab does the same.
  const QPoint centre = tabs()->tabRect(0).center();
  // A press alone switches the tab, so no release is sent.
  QMouseEvent press(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tabs(), &press);
  ASSERT_EQ(seen.size(), 2);
  EXPECT_EQ(seen.at(1), a);

  // The string form of the signal, with the namespace spelt out, connects too.
  QObject receiver;
  // String connections are matched by the text of the signature, so the spelling with Qtitan::
  // must equal the one moc recorded; connect() returns false on a mismatch.
  EXPECT_TRUE(QObject::connect(bar, SIGNAL(currentPageChanged(Qtitan::RibbonPage*)), &receiver, SLOT(deleteLater())));
}

TEST_F(RibbonBarTest, MinimisingTogglesAndAnnounces)
{
  RibbonPage* page = bar->addPage(QStringLiteral("Home"));
  page->addGroup(QStringLiteral("Clipboard"))->addAction(colourIcon(Qt::red), QStringLiteral("Paste"),
                                                         Qt::ToolButtonTextUnderIcon);
  window.show();
  // Measured with a filled group as the reference for both the smaller minimised height and the
  // full height after restoring.
  const int fullHeight = bar->sizeHint().height();
  QList<bool> seen;
  QObject::connect(bar, &RibbonBar::minimizationChanged, [&](bool on) { seen.append(on); });

  bar->setMinimized(true);
  EXPECT_TRUE(bar->isMinimized());
  EXPECT_TRUE(bar->minimizeAction()->isChecked());
  EXPECT_LT(bar->sizeHint().height(), fullHeight);
  bar->setMinimized(true);
  ASSERT_EQ(seen, QList<bool>{true});

  // A double click on a tab brings the pages back.
  const QPoint centre = tabs()->tabRect(0).center();
  // Sent on its own, without a press and release before it, so only the double click can have
  // caused the change.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, centre, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tabs(), &dbl);
  EXPECT_FALSE(bar->isMinimized());
  EXPECT_EQ(seen, (QList<bool>{true, false}));
  EXPECT_EQ(bar->sizeHint().height(), fullHeight);
  EXPECT_TRUE(page->isVisible());

  // The bar's own action toggles as well.
  bar->minimizeAction()->trigger();
  EXPECT_TRUE(bar->isMinimized());
  EXPECT_EQ(seen.size(), 3);
}

TEST_F(RibbonBarTest, ContextMenuShowsOnlyWhenTheEventStaysAccepted)
{
  bar->addPage(QStringLiteral("Home"));
  window.show();
  int announced = 0;
  QMenu* offered = nullptr;
  // The handler refuses the event, which is how a program suppresses the menu; had it stayed
  // accepted, the menu would run and hold the test up.
  QObject::connect(bar, &RibbonBar::showRibbonContextMenu, [&](QMenu* menu, QContextMenuEvent* event) {
    ++announced;
    offered = menu;
    EXPECT_FALSE(menu->isEmpty());
    event->setAccepted(false);
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), bar->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(bar, &event);  // returns at once: no menu runs
  EXPECT_EQ(announced, 1);
  EXPECT_NE(offered, nullptr);
  EXPECT_TRUE(event.isAccepted());  // not passed on to the window
}

TEST_F(RibbonBarTest, SystemButtonMenusAndCornerActions)
{
  EXPECT_EQ(bar->systemButton(), nullptr);
  QAction* home = bar->addSystemButton(colourIcon(Qt::blue), QStringLiteral("Home"));
  ASSERT_NE(bar->systemButton(), nullptr);
  EXPECT_EQ(bar->systemButton()->defaultAction(), home);
  ASSERT_NE(home->menu(), nullptr);  // the menu used when there is no backstage
  // A second call keeps the one system button and returns the action it already has.
  EXPECT_EQ(bar->addSystemButton(QStringLiteral("Again")), home);

  QMenu* options = bar->addMenu(QStringLiteral("Options"));
  options->setObjectName(QStringLiteral("MnuAppOptions"));
  EXPECT_EQ(window.findChild<QMenu*>(QStringLiteral("MnuAppOptions")), options);
  QAction* minimise = bar->addAction(colourIcon(Qt::green), QStringLiteral("Minimize the Ribbon"),
                                     Qt::ToolButtonIconOnly);
  EXPECT_TRUE(bar->actions().contains(minimise));
  EXPECT_TRUE(bar->actions().contains(options->menuAction()));
  // Disabling the action disables its button, as the backstage bookkeeping relies on.
  minimise->setEnabled(false);
  bool found = false;
  // The button is not handed out by addAction(), so it is found through its default action; the
  // flag makes sure that the checks in the loop ran at all.
  for (QToolButton* b : bar->findChildren<QToolButton*>())
    if (b->defaultAction() == minimise) {
      found = true;
      EXPECT_FALSE(b->isEnabled());
      EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
  EXPECT_TRUE(found);
}

TEST_F(RibbonBarTest, FrameThemeIsAnnouncedOnEverySet)
{
  QList<bool> seen;
  QObject::connect(bar, &RibbonBar::frameThemeChanged, [&](bool on) { seen.append(on); });
  bar->setFrameThemeEnabled(true);
  bar->setFrameThemeEnabled(true);
  bar->setFrameThemeEnabled(false);
  // Two equal sets give two entries: unlike the minimised state, this signal is not held back when
  // the value stays the same.
  EXPECT_EQ(seen, (QList<bool>{true, true, false}));
  EXPECT_FALSE(bar->isFrameThemeEnabled());
  bar->setKeyTipsEnabled(false);
  EXPECT_FALSE(bar->keyTipsEnabled());
}

TEST_F(RibbonBarTest, QuickAccessBarPositionAndCustomizeMenu)
{
  RibbonQuickAccessBar* qab = bar->quickAccessBar();
  QAction* save = qab->addAction(colourIcon(Qt::darkBlue), QStringLiteral("Save"));
  qab->setVisible(true);
  window.show();
  EXPECT_EQ(bar->quickAccessBarPosition(), RibbonBar::QATopPosition);
  const int yAbove = qab->mapTo(&window, QPoint(0, 0)).y();
  // With 2 the bar has to end up lower, so its y must grow; setting 1 through the property below
  // leads back to QATopPosition.
  bar->setQuickAccessBarPosition(2);
  EXPECT_EQ(int(bar->quickAccessBarPosition()), 2);
  // The move is laid out by posted events, so these have to run before the position is read.
  QApplication::processEvents();
  EXPECT_GT(qab->mapTo(&window, QPoint(0, 0)).y(), yAbove);
  EXPECT_TRUE(qab->isVisible());
  bar->setProperty("quickAccessBarPosition", 1);
  EXPECT_EQ(bar->quickAccessBarPosition(), RibbonBar::QATopPosition);

  QStringList entries;
  QObject::connect(qab, &RibbonQuickAccessBar::showCustomizeMenu, [&](QMenu* menu) {
    for (QAction* a : menu->actions())
      entries << a->text();
    menu->addAction(QStringLiteral("Customize Workspace"));
    // If the menu runs a loop of its own, this timer closes it, so the test does not wait for a
    // user.
    QTimer::singleShot(0, menu, &QMenu::close);
  });
  qab->showCustomizeMenuAt(QPoint(10, 10));
  EXPECT_TRUE(entries.contains(QStringLiteral("Save")));
  EXPECT_TRUE(save->isVisible());
}

TEST(RibbonGroupTest, FindOrAddReturnsTheSameGroupForTheSameTitle)
{
  RibbonBar bar;
  RibbonPage* page = bar.addPage(QStringLiteral("Home"));
  RibbonGroup* first = findOrAddRibbonGroup(page, QStringLiteral("Draw"));
  RibbonGroup* second = findOrAddRibbonGroup(page, QStringLiteral("Modify"));
  EXPECT_NE(first, second);
  EXPECT_EQ(findOrAddRibbonGroup(page, QStringLiteral("Draw")), first);
  EXPECT_EQ(page->groupCount(), 2);
  EXPECT_EQ(first->parentPage(), page);
  EXPECT_EQ(first->ribbonBar(), &bar);
  EXPECT_EQ(first->contentsMargins(), QMargins(15, 15, 15, 15));

  page->removeGroup(first);
  EXPECT_EQ(page->groupCount(), 1);
  // Removal takes the group out of the page's children at once, so findChild() returns the other
  // group even before pending deletes run.
  EXPECT_EQ(page->findChild<RibbonGroup*>(), second);
  page->clearGroups();
  EXPECT_EQ(page->groupCount(), 0);
  flushDeletes();
}

// Lays out one group in a plain host widget of a known size, so positions can be compared without
// a main window around it.
class RibbonGroupLayoutTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    bar = new RibbonBar(&host);
    host.resize(900, 300);
    page = bar->addPage(QStringLiteral("Home"));
    group = page->addGroup(QStringLiteral("Draw"));
  }

  // Parented to the group for its lifetime but not placed in it; a test still has to add it.
  QAction* action(const QString& text)
  {
    return new QAction(colourIcon(Qt::darkGreen), text, group);
  }

  // Widgets are not laid out until they are shown, so the host is shown and posted events run
  // first. activate() then applies what is still pending, and geometry read afterwards is up to
  // date.
  void layoutNow()
  {
    host.show();
    QApplication::processEvents();
    group->layout()->activate();
  }

  static QSize metric(QStyle::PixelMetric m)
  {
    const int side = QApplication::style()->pixelMetric(m);
    return QSize(side, side);
  }

  // Null when the action has no control or its control is not a button control, which the
  // ASSERT_NE checks rely on.
  RibbonButtonControl* buttonOf(QAction* a) const
  {
    return qobject_cast<RibbonButtonControl*>(group->controlByAction(a));
  }

  QWidget host;
  RibbonBar* bar = nullptr;
  RibbonPage* page = nullptr;
  RibbonGroup* group = nullptr;
};

TEST_F(RibbonGroupLayoutTest, LargeButtonsTakeAColumnSmallOnesStackThree)
{
  QAction* large = group->addAction(action(QStringLiteral("Line")), Qt::ToolButtonTextUnderIcon);
  QList<QAction*> small;
  // Four small buttons are one more than a column holds, so the last must start a second column.
  for (int i = 0; i < 4; ++i)
    small << group->addAction(action(QStringLiteral("Small %1").arg(i)), Qt::ToolButtonTextBesideIcon);
  layoutNow();

  ASSERT_NE(buttonOf(large), nullptr);
  EXPECT_TRUE(buttonOf(large)->isLarge());
  EXPECT_EQ(buttonOf(large)->toolButton()->iconSize(), metric(QStyle::PM_LargeIconSize));
  const QRect l = buttonOf(large)->geometry();
  QList<QRect> s;
  for (QAction* a : small) {
    ASSERT_NE(buttonOf(a), nullptr);
    EXPECT_FALSE(buttonOf(a)->isLarge());
    EXPECT_EQ(buttonOf(a)->toolButton()->iconSize(), metric(QStyle::PM_SmallIconSize));
    EXPECT_EQ(buttonOf(a)->toolButton()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    s << buttonOf(a)->geometry();
  }
  // Three small buttons share one column, each a third of the large one's height.
  EXPECT_LT(l.right(), s[0].left());
  EXPECT_EQ(s[0].left(), s[1].left());
  EXPECT_EQ(s[1].left(), s[2].left());
  EXPECT_LT(s[0].top(), s[1].top());
  EXPECT_LT(s[1].top(), s[2].top());
  // Were the large button 66 high, three small ones of 22 pass, since 44 is below 66; two to a
  // column, at 33 each, would not.
  EXPECT_LT(s[0].height() * 2, l.height());
  EXPECT_GT(s[3].left(), s[0].left());
  EXPECT_EQ(s[3].top(), s[0].top());
  // The caption is below the buttons.
  EXPECT_LT(l.bottom(), group->height() - group->fontMetrics().height());
}

TEST_F(RibbonGroupLayoutTest, SizeDefinitionsAsTheCustomisationSetsThem)
{
  // One customisation: style, imageOnly and small are what the test sets, large and shown are what
  // it expects back; buttonStyle only labels a failure.
  struct Case
  {
    const char* buttonStyle;
    Qt::ToolButtonStyle style;
    bool imageOnly;
    bool small;
    bool large;
    Qt::ToolButtonStyle shown;
  };
  // The first row asks for text beside the icon but does not set small, so its button comes out
  // large with the text under the icon.
  const Case cases[] = {
    {"", Qt::ToolButtonTextBesideIcon, false, false, true, Qt::ToolButtonTextUnderIcon},
    {"LargeImage", Qt::ToolButtonIconOnly, true, false, true, Qt::ToolButtonIconOnly},
    {"SmallImage", Qt::ToolButtonIconOnly, true, true, false, Qt::ToolButtonIconOnly},
    {"SmallImageAndText", Qt::ToolButtonTextBesideIcon, false, true, false, Qt::ToolButtonTextBesideIcon},
    {"SplitButton", Qt::ToolButtonTextUnderIcon, false, false, true, Qt::ToolButtonTextUnderIcon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttonStyle);
    auto menu = new OfficePopupMenu;
    menu->setTooltipVisible(true);
    menu->addAction(QStringLiteral("Entry"));
    QAction* entry = action(QStringLiteral("Command"));
    entry->setMenu(menu);
    QAction* placed = group->addAction(entry, c.style, menu, QToolButton::MenuButtonPopup, 1);
    ASSERT_EQ(placed, entry);
    auto control = qobject_cast<RibbonButtonControl*>(group->controlByAction(placed));
    ASSERT_NE(control, nullptr);
    for (int size : {2, 1, 0, 3})
      control->sizeDefinition(size)->setLabelVisible(!c.imageOnly);
    for (int size = 0; size <= 3; ++size)
      control->sizeDefinition(size)->setImageSize(RibbonControlSizeDefinition::ImageLarge);
    // LargeImage and SmallImage are set up alike until here. Calling setToolButtonStyle() with the
    // same icon-only style is what makes the second one small, although all four definitions ask
    // for large images.
    if (c.small)
      control->setToolButtonStyle(c.style);
    else
      control->toolButton()->setMinimumWidth(64);
    // A property the program puts on the tool button must still be there after the layout, so the
    // layout may not replace the button.
    control->toolButton()->setProperty("lastAction", QVariant::fromValue(menu->actions().first()));
    layoutNow();
    EXPECT_EQ(control->isLarge(), c.large);
    EXPECT_EQ(control->toolButton()->toolButtonStyle(), c.shown);
    if (!c.small) {
      EXPECT_GE(control->width(), 64);
    }
    EXPECT_EQ(control->toolButton()->property("lastAction").value<QAction*>(), menu->actions().first());
    // The group is emptied before the menu is deleted, so no control is left using the menu, and
    // the next row starts from an empty group.
    group->clear();
    delete menu;
  }
}

TEST_F(RibbonGroupLayoutTest, ActionsRemovedHiddenAndPlainOrWidgetActions)
{
  QAction* a = group->addAction(action(QStringLiteral("A")), Qt::ToolButtonTextUnderIcon);
  QAction* b = group->addAction(action(QStringLiteral("B")), Qt::ToolButtonTextUnderIcon);
  layoutNow();
  const int twoWide = group->sizeHint().width();

  b->setVisible(false);
  layoutNow();
  // A hidden action gives its room back: the control stays in the group but no longer counts in
  // the width.
  EXPECT_TRUE(group->controlByAction(b)->isHidden());
  EXPECT_LT(group->sizeHint().width(), twoWide);
  b->setVisible(true);

  // The same action placed again moves, it is not shown twice.
  group->addAction(a, Qt::ToolButtonTextUnderIcon);
  // The action goes behind b: the count stays 2 and its control is now at index 1, not 0.
  EXPECT_EQ(group->controlCount(), 2);
  EXPECT_EQ(group->controlByIndex(1), group->controlByAction(a));

  // A plain action from QWidget::addAction becomes a small button; a widget
  // action shows its widget.
  QAction* plain = action(QStringLiteral("Plain"));
  // The qualified call passes by the group's own addAction(); Qt tells the group of the new action
  // by an ActionAdded event.
  group->QWidget::addAction(plain);
  ASSERT_NE(buttonOf(plain), nullptr);
  EXPECT_FALSE(buttonOf(plain)->isLarge());
  auto edit = new QLineEdit;
  QAction* widgetAction = group->addWidget(edit);
  layoutNow();
  EXPECT_TRUE(edit->isVisible());
  EXPECT_TRUE(qobject_cast<QWidgetAction*>(widgetAction));
  EXPECT_TRUE(plain->associatedWidgets().contains(group));

  group->removeAction(a);
  EXPECT_EQ(group->controlByAction(a), nullptr);
  group->clear();
  EXPECT_EQ(group->controlCount(), 0);
  EXPECT_TRUE(group->actions().isEmpty());
  flushDeletes();
  EXPECT_TRUE(group->findChildren<RibbonButtonControl*>().isEmpty());
  EXPECT_EQ(edit->parentWidget(), nullptr);  // handed back to its action
}

TEST_F(RibbonGroupLayoutTest, ToolBarControlDealsButtonsIntoRows)
{
  auto control = new RibbonToolBarControl(group);
  QList<RibbonButton*> buttons;
  for (int i = 0; i < 6; ++i) {
    auto button = new RibbonButton(group);
    button->setDefaultAction(action(QStringLiteral("T%1").arg(i)));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    control->addWidget(button);
    buttons << button;
  }
  group->addControl(control);
  layoutNow();
  // Six buttons in three rows are two per row: 0 and 1 share the first row, and 2 begins the
  // second.
  EXPECT_EQ(control->rowCount(), 3);
  EXPECT_EQ(buttons[0]->y(), buttons[1]->y());
  EXPECT_LT(buttons[1]->y(), buttons[2]->y());
  EXPECT_EQ(buttons[0]->iconSize(), metric(QStyle::PM_SmallIconSize));

  for (int size = 0; size <= 3; ++size)
    control->sizeDefinition(size)->setImageSize(RibbonControlSizeDefinition::ImageLarge);
  layoutNow();
  // With large icons the six are dealt into two rows of three: 0 to 2 above, and 3 begins the
  // second row.
  EXPECT_EQ(control->rowCount(), 2);
  EXPECT_EQ(buttons[0]->y(), buttons[2]->y());
  EXPECT_LT(buttons[2]->y(), buttons[3]->y());
  EXPECT_EQ(buttons[0]->iconSize(), metric(QStyle::PM_LargeIconSize));
}

TEST(RibbonMenus, ClassChainAndWindowTitleBar)
{
  RibbonSystemMenu system;
  EXPECT_TRUE(qobject_cast<PopupMenu*>(&system));
  OfficePopupMenu office;
  office.setTooltipVisible(true);
  EXPECT_TRUE(office.toolTipsVisible());
  EXPECT_TRUE(qobject_cast<QMenu*>(&office));

  EXPECT_EQ(WindowTitleBar::get(nullptr), nullptr);
  QWidget window;
  WindowTitleBar* titleBar = WindowTitleBar::get(&window);
  ASSERT_NE(titleBar, nullptr);
  // The second call finds the object made by the first as a direct child, which is also why it
  // appears among the window's children.
  EXPECT_EQ(WindowTitleBar::get(&window), titleBar);
  titleBar->update();
  titleBar->setVisible(true);
  EXPECT_TRUE(titleBar->isVisible());
  EXPECT_TRUE(window.children().contains(titleBar));
}

} // namespace
