/*
 * Runs the ribbon as four stacked rows: title, tabs, page area and bottom. m_pages and the tabs
 * run in parallel, so an index must mean the same page in both, and insertions and removals change
 * the two together. The tab bar holds the current index; a change goes through onTabChanged to
 * showCurrentPage, which tells the pages which of them is current and fits that one to the area.
 * While minimised, the page area lives in a pop-up that a tab click opens. Actions added to the
 * bar become corner buttons in actionEvent.
 */
#include "QtnRibbonBar.h"
#include "QtnRibbonBackstageView.h"
#include "QtnRibbonPage.h"
#include "QtnRibbonPaint_p.h"
#include "QtnRibbonQuickAccessBar.h"
#include "QtnRibbonSystemButton.h"
#include "QtnRibbonSystemMenu.h"

#include <QAction>
#include <QActionEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace Qtitan {

// The page tabs, drawn as ribbon tabs: the current one joins the page below.
class RibbonTabBar : public QTabBar
{
public:
  RibbonTabBar(RibbonBar* bar, QWidget* parent)
    : QTabBar(parent)
    , m_bar(bar)
  {
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setDocumentMode(true);
    // Without tracking, move events come only while a button is held, and the hover fill would not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

  // Set by RibbonPagePopup as it shows and hides. While the ribbon is minimised, paintEvent marks
  // the current tab only when this is true.
  bool popupShown = false;

protected:
  QSize tabSizeHint(int index) const override
  {
    const QFontMetrics fm = fontMetrics();
    // A text 40 pixels wide in a font 15 pixels high gives a tab of 66 by 26.
    return QSize(fm.horizontalAdvance(tabText(index)) + 26, fm.height() + 11);
  }
  QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

public:
  // Always a tab's height, also while empty, so the row never squeezes it.
  QSize sizeHint() const override
  {
    return QSize(QTabBar::sizeHint().width(), fontMetrics().height() + 11);
  }
  QSize minimumSizeHint() const override
  {
    return QSize(QTabBar::minimumSizeHint().width(), fontMetrics().height() + 11);
  }

protected:

  void paintEvent(QPaintEvent*) override
  {
    QPainter p(this);
    const Private::RibbonColors colors = Private::ribbonColors(this);
    const bool showSelected = !m_bar->isMinimized() || popupShown;
    for (int i = 0; i < count(); ++i) {
      if (!isTabVisible(i))
        continue;
      const QRect r = tabRect(i);
      const bool selected = showSelected && i == currentIndex();
      QColor text = selected ? colors.pageText : colors.tabText;
      if (selected) {
        p.fillRect(r.adjusted(0, 2, 0, 1), colors.page);
        // Left, top and right are outlined; the bottom edge stays open towards the page.
        p.setPen(colors.border);
        p.drawLine(r.left(), r.bottom(), r.left(), r.top() + 2);
        p.drawLine(r.left(), r.top() + 2, r.right(), r.top() + 2);
        p.drawLine(r.right(), r.top() + 2, r.right(), r.bottom());
      } else if (i == m_hover && isTabEnabled(i)) {
        QColor hover = colors.tabText;
        hover.setAlpha(28);
        p.fillRect(r.adjusted(1, 3, -1, 0), hover);
      }
      if (!isTabEnabled(i))
        text.setAlpha(110);
      p.setPen(text);
      p.drawText(r.adjusted(0, 2, 0, 0), Qt::AlignCenter, tabText(i));
    }
  }

  void mousePressEvent(QMouseEvent* event) override
  {
    // The base class goes first, so that a press that selects a tab has switched the page before
    // onTabClicked opens the pop-up. A press beside the tabs reports -1, which onTabClicked
    // ignores.
    QTabBar::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
      m_bar->onTabClicked(tabAt(event->pos()));
  }

  void mouseDoubleClickEvent(QMouseEvent* event) override
  {
    QTabBar::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && tabAt(event->pos()) >= 0)
      m_bar->setMinimized(!m_bar->isMinimized());
  }

  void mouseMoveEvent(QMouseEvent* event) override
  {
    const int hover = tabAt(event->pos());
    // Repaints only when the pointer crosses to another tab or leaves them; -1 stands for no tab.
    if (hover != m_hover) {
      m_hover = hover;
      update();
    }
    QTabBar::mouseMoveEvent(event);
  }

  void leaveEvent(QEvent* event) override
  {
    m_hover = -1;
    update();
    QTabBar::leaveEvent(event);
  }

private:
  RibbonBar* m_bar;
  int m_hover = -1;
};

// Holds the pages; the current one fills it. Its height fits the tallest page,
// so switching pages never moves what lies below the ribbon.
class RibbonPageArea : public QWidget
{
public:
  explicit RibbonPageArea(RibbonBar* bar)
    : QWidget(bar)
    , m_bar(bar)
  {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

  QSize sizeHint() const override
  {
    // This is the least height, kept even without pages. If it comes to 100 and two pages want 90
    // and 120, the area asks for 120. Pages whose tab is hidden count as well.
    int height = Private::groupContentHeight(this) + fontMetrics().height() + 14;
    for (RibbonPage* page : m_bar->pages())
      height = qMax(height, page->sizeHint().height());
    return QSize(200, height);
  }
  QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

  // No layout manages the pages, so this has to run after each resize, layout request and page
  // switch. With no current page it does nothing.
  void placeCurrent()
  {
    if (RibbonPage* page = m_bar->currentPage())
      page->setGeometry(rect());
  }

protected:
  bool event(QEvent* event) override
  {
    // As the area has no layout, a visible page whose size hint changes makes Qt post this event
    // here. The news is passed up to the bar's layout and the page is fitted again.
    if (event->type() == QEvent::LayoutRequest) {
      updateGeometry();
      placeCurrent();
    }
    return QWidget::event(event);
  }
  void resizeEvent(QResizeEvent*) override { placeCurrent(); }
  void paintEvent(QPaintEvent*) override
  {
    QPainter p(this);
    const Private::RibbonColors colors = Private::ribbonColors(this);
    p.fillRect(rect(), colors.page);
    p.setPen(colors.border);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
  }

private:
  RibbonBar* m_bar;
};

// The pop-up that shows the page area while the ribbon is minimised.
class RibbonPagePopup : public QFrame
{
public:
  // Qt::Popup makes this a window of its own that closes on a click outside it. The tab mark is
  // therefore kept in showEvent and hideEvent, which run however it is closed.
  RibbonPagePopup(RibbonBar* bar, RibbonTabBar* tabs)
    : QFrame(bar, Qt::Popup)
    , m_tabs(tabs)
  {
    setFrameShape(QFrame::NoFrame);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
  }

  void setContent(QWidget* content)
  {
    // Adding the widget to the layout makes it a child of the pop-up. Changing the parent can hide
    // a widget, hence the show() that follows.
    m_layout->addWidget(content);
    content->show();
  }

protected:
  void showEvent(QShowEvent* event) override
  {
    m_tabs->popupShown = true;
    m_tabs->update();
    QFrame::showEvent(event);
  }
  void hideEvent(QHideEvent* event) override
  {
    m_tabs->popupShown = false;
    m_tabs->update();
    QFrame::hideEvent(event);
  }

private:
  RibbonTabBar* m_tabs;
  QVBoxLayout* m_layout;
};

namespace {
// isHidden() alone is also true for a child that has not been shown yet. The attribute tells a
// deliberate hide() from that state.
bool explicitlyHidden(const QWidget* w)
{
  return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// QTabBar::setTabVisible with an unchanged value drops a pending relayout
// of the tabs, so it is only called for a real change.
void setTabShown(QTabBar* tabs, int index, bool shown)
{
  if (tabs->isTabVisible(index) != shown)
    tabs->setTabVisible(index, shown);
}

QHBoxLayout* rowLayout(QWidget* row, int left, int right)
{
  auto layout = new QHBoxLayout(row);
  layout->setContentsMargins(left, 0, right, 0);
  layout->setSpacing(2);
  return layout;
}
}

RibbonBar::RibbonBar(QWidget* parent)
  : QWidget(parent)
  , m_layout(new QVBoxLayout(this))
{
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(0);

  m_titleRow = new QWidget(this);
  m_titleLayout = rowLayout(m_titleRow, 4, 4);
  m_title = new QLabel(m_titleRow);
  m_title->setAlignment(Qt::AlignCenter);
  m_titleLayout->addStretch(1);
  m_titleLayout->addWidget(m_title);
  m_titleLayout->addStretch(1);

  m_tabRow = new QWidget(this);
  m_tabLayout = rowLayout(m_tabRow, 0, 4);
  m_tabLayout->setSpacing(0);
  m_tabBar = new RibbonTabBar(this, m_tabRow);
  m_tabLayout->addSpacing(4);
  m_tabLayout->addWidget(m_tabBar);
  m_tabLayout->addStretch(1);
  m_cornerLayout = new QHBoxLayout;
  m_cornerLayout->setSpacing(1);
  m_tabLayout->addLayout(m_cornerLayout);

  m_pageArea = new RibbonPageArea(this);
  m_popup = new RibbonPagePopup(this, m_tabBar);

  m_bottomRow = new QWidget(this);
  m_bottomLayout = rowLayout(m_bottomRow, 4, 4);
  m_bottomLayout->addStretch(1);

  // In no row yet: placeQuickAccessBar() chooses one at the end of the constructor, when both row
  // layouts exist.
  m_quickAccessBar = new RibbonQuickAccessBar(this);

  m_layout->addWidget(m_titleRow);
  m_layout->addWidget(m_tabRow);
  m_layout->addWidget(m_pageArea);
  m_layout->addWidget(m_bottomRow);

  m_minimizeAction = new QAction(tr("Minimize the Ribbon"), this);
  m_minimizeAction->setCheckable(true);
  // setMinimized() sets this action's check mark in turn; its test for an unchanged state ends the
  // circle.
  connect(m_minimizeAction, &QAction::toggled, this, [this](bool on) { setMinimized(on); });

  connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) { onTabChanged(index); });

  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  placeQuickAccessBar();
}

// The base class destructor deletes the children after m_pages is already gone. A destroyed
// handler still connected would then work on a dead list.
RibbonBar::~RibbonBar()
{
  // Pages go with the bar; their tabs need no bookkeeping any more.
  for (RibbonPage* page : qAsConst(m_pages))
    QObject::disconnect(page, nullptr, this, nullptr);
}

RibbonPage* RibbonBar::addPage(const QString& title)
{
  return insertPage(m_pages.size(), title);
}

void RibbonBar::addPage(RibbonPage* page)
{
  insertPage(m_pages.size(), page);
}

RibbonPage* RibbonBar::insertPage(int index, const QString& title)
{
  auto page = new RibbonPage(m_pageArea, title);
  insertPage(index, page);
  return page;
}

void RibbonBar::insertPage(int index, RibbonPage* page)
{
  // Null and a page already in the bar are ignored, so a page has one tab at most.
  if (!page || m_pages.contains(page))
    return;
  // With three pages, an index of 9 becomes 3 and -1 becomes 0.
  index = qBound(0, index, m_pages.size());
  page->showAsCurrent(false);
  page->setParent(m_pageArea);
  page->showAsCurrent(false);
  // The list grows before the tab bar. The first tab becomes current inside insertTab and emits
  // currentChanged at once, and onTabChanged must find the page at that index.
  m_pages.insert(index, page);
  // Serves pages deleted from outside; removePage() cuts this connection first. The page is
  // already being destroyed here, so only its pointer value may be used.
  connect(page, &QObject::destroyed, this, [this, page] {
    const int i = m_pages.indexOf(page);
    if (i >= 0) {
      m_pages.removeAt(i);
      m_tabBar->removeTab(i);
    }
  });
  m_tabBar->insertTab(index, page->title());
  setTabShown(m_tabBar, index, page->isPageVisible());
  m_tabBar->setTabEnabled(index, page->isEnabled());
  // A tab added beside others leaves the current page as it is and need not emit currentChanged,
  // so the new page's state is settled here.
  showCurrentPage();
  m_pageArea->updateGeometry();
}

void RibbonBar::removePage(RibbonPage* page)
{
  removePage(m_pages.indexOf(page));
}

// Also deletes the page, once control is back in the event loop, so callers must not keep the
// pointer.
void RibbonBar::removePage(int index)
{
  if (index < 0 || index >= m_pages.size())
    return;
  RibbonPage* page = m_pages.at(index);
  QObject::disconnect(page, nullptr, this, nullptr);
  page->showAsCurrent(false);
  // The list shrinks before the tab bar: removeTab may emit currentChanged at once, and
  // onTabChanged then looks up the new index in a list that must already lack this page.
  m_pages.removeAt(index);
  m_tabBar->removeTab(index);
  // Off the tree at once, so that look-ups by name no longer find it.
  page->setParent(nullptr);
  page->deleteLater();
  showCurrentPage();
  m_pageArea->updateGeometry();
}

void RibbonBar::clearPages()
{
  // Keeps onTabChanged from emitting currentPageChanged. With the last of three pages current,
  // removal from the back would otherwise announce the second page and then the first.
  m_clearing = true;
  while (!m_pages.isEmpty())
    removePage(m_pages.size() - 1);
  m_clearing = false;
}

RibbonPage* RibbonBar::page(int index) const
{
  return m_pages.value(index);
}

int RibbonBar::pageCount() const
{
  return m_pages.size();
}

int RibbonBar::pageIndex(RibbonPage* page) const
{
  return m_pages.indexOf(page);
}

QList<RibbonPage*> RibbonBar::pages() const
{
  return m_pages;
}

int RibbonBar::currentPageIndex() const
{
  return m_tabBar->currentIndex();
}

RibbonPage* RibbonBar::currentPage() const
{
  // An empty tab bar reports -1, for which value() returns null.
  return m_pages.value(m_tabBar->currentIndex());
}

void RibbonBar::setCurrentPageIndex(int index)
{
  // Also catches the -1 that setCurrentPage() passes on for a page that is not in the bar.
  if (index >= 0 && index < m_pages.size())
    m_tabBar->setCurrentIndex(index);
}

void RibbonBar::setCurrentPage(RibbonPage* page)
{
  setCurrentPageIndex(m_pages.indexOf(page));
}

void RibbonBar::onTabChanged(int index)
{
  // The page is switched before the signal, so listeners find the new one in place. When the last
  // tab goes, the index is -1 and nothing is emitted.
  showCurrentPage();
  if (!m_clearing && index >= 0 && index < m_pages.size())
    emit currentPageChanged(m_pages.at(index));
}

void RibbonBar::onTabClicked(int index)
{
  // Unless minimised, the page is already in view and a click needs no more than the tab change.
  if (!m_minimized || index < 0)
    return;
  // The pop-up is a window, so its place is given in screen coordinates: the lower left corner of
  // the tab row, across the bar's full width.
  const QPoint topLeft = m_tabRow->mapToGlobal(QPoint(0, m_tabRow->height()));
  m_popup->setGeometry(QRect(topLeft, QSize(width(), m_pageArea->sizeHint().height())));
  m_popup->show();
}

void RibbonBar::showCurrentPage()
{
  // The tab bar leaves this out while hidden, and the row keeps its old size.
  m_tabBar->updateGeometry();
  m_tabLayout->invalidate();
  const int current = m_tabBar->currentIndex();
  for (int i = 0; i < m_pages.size(); ++i)
    m_pages.at(i)->showAsCurrent(i == current);
  m_pageArea->placeCurrent();
}

// Copies title, enabled state and visibility from the page to its tab, so the page must hold its
// new values before this is called. A page outside the bar is ignored.
void RibbonBar::pageChanged(RibbonPage* page)
{
  const int index = m_pages.indexOf(page);
  if (index < 0)
    return;
  m_tabBar->setTabText(index, page->title());
  m_tabBar->setTabEnabled(index, page->isEnabled());
  setTabShown(m_tabBar, index, page->isPageVisible());
  // A tab that shows again while every other was hidden becomes current.
  const int current = m_tabBar->currentIndex();
  if (current >= 0 && !m_tabBar->isTabVisible(current) && page->isPageVisible())
    m_tabBar->setCurrentIndex(index);
  showCurrentPage();
}

QAction* RibbonBar::addSystemButton(const QString& text)
{
  return addSystemButton(QIcon(), text);
}

QAction* RibbonBar::addSystemButton(const QIcon& icon, const QString& text)
{
  // There is one system button per bar. A further call gives the existing action a new icon and
  // text and returns it, with its menu left alone.
  if (m_systemButton) {
    QAction* action = m_systemButton->defaultAction();
    action->setIcon(icon);
    action->setText(text);
    return action;
  }
  auto action = new QAction(icon, text, this);
  action->setMenu(new RibbonSystemMenu(this));
  m_systemButton = new RibbonSystemButton(m_tabRow);
  m_systemButton->setDefaultAction(action);
  m_systemButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Index 0 puts the button ahead of the spacing and the tabs.
  m_tabLayout->insertWidget(0, m_systemButton);
  return action;
}

RibbonSystemButton* RibbonBar::systemButton() const
{
  return m_systemButton;
}

QMenu* RibbonBar::addMenu(const QString& title)
{
  auto menu = new QMenu(title, this);
  addAction(menu->menuAction(), Qt::ToolButtonTextOnly);
  return menu;
}

QAction* RibbonBar::addAction(QAction* action, Qt::ToolButtonStyle style)
{
  if (!action)
    return nullptr;
  // An action event cannot carry the style, so it waits in this member. QWidget::addAction
  // delivers ActionAdded before it returns, so actionEvent reads the right value. The reset
  // afterwards gives actions added through the plain QWidget call an icon-only button.
  m_pendingStyle = style;
  QWidget::addAction(action);
  m_pendingStyle = Qt::ToolButtonIconOnly;
  return action;
}

QAction* RibbonBar::addAction(const QIcon& icon, const QString& text, Qt::ToolButtonStyle style, QMenu* menu)
{
  auto action = new QAction(icon, text, this);
  if (menu)
    action->setMenu(menu);
  return addAction(action, style);
}

void RibbonBar::actionEvent(QActionEvent* event)
{
  QAction* action = event->action();
  if (event->type() == QEvent::ActionAdded) {
    QToolButton* button = Private::actionButton(action, m_tabRow);
    button->setToolButtonStyle(m_pendingStyle);
    if (action->menu())
      button->setPopupMode(QToolButton::InstantPopup);
    // Without a following action, or with one that has no corner button, the new one goes to the
    // end. The lists of actions and buttons take the same index, as removal finds the button by
    // its action's place.
    const int before = event->before() ? m_cornerActions.indexOf(event->before()) : -1;
    const int index = before >= 0 ? before : m_cornerActions.size();
    m_cornerActions.insert(index, action);
    m_cornerButtons.insert(index, button);
    m_cornerLayout->insertWidget(index, button);
  } else if (event->type() == QEvent::ActionRemoved) {
    const int index = m_cornerActions.indexOf(action);
    if (index >= 0) {
      m_cornerActions.removeAt(index);
      QWidget* button = m_cornerButtons.takeAt(index);
      button->hide();
      // Deleted later, since the removal may come from a click on this very button.
      button->deleteLater();
    }
  }
  QWidget::actionEvent(event);
}

void RibbonBar::setMinimized(bool minimized)
{
  // An unchanged state returns early, which also stops the circle with m_minimizeAction. Disabled
  // minimisation blocks only the way in; restoring still works.
  if (minimized == m_minimized || (minimized && !m_minimizationEnabled))
    return;
  m_minimized = minimized;
  if (minimized) {
    // There is a single page area, and it moves with its pages between the bar's layout and the
    // pop-up.
    m_layout->removeWidget(m_pageArea);
    m_popup->setContent(m_pageArea);
  } else {
    m_popup->hide();
    // Puts the area back under the bar. With the title row at 0 and the tab row at 1, it returns
    // to index 2, above the bottom row.
    m_layout->insertWidget(m_layout->indexOf(m_tabRow) + 1, m_pageArea);
    m_pageArea->show();
  }
  m_minimizeAction->setChecked(minimized);
  m_tabBar->update();
  updateGeometry();
  emit minimizationChanged(minimized);
}

void RibbonBar::setMinimizationEnabled(bool enabled)
{
  m_minimizationEnabled = enabled;
  m_minimizeAction->setEnabled(enabled);
  // A ribbon that is minimised at this moment opens again, as its action can no longer be used to
  // restore it.
  if (!enabled)
    setMinimized(false);
}

void RibbonBar::setQuickAccessBarPosition(QuickAccessBarPosition position)
{
  // The int overload casts whatever number it gets, so values other than the two positions are
  // dropped here.
  if (position != QATopPosition && position != QABottomPosition)
    return;
  m_quickAccessPosition = position;
  placeQuickAccessBar();
}

void RibbonBar::setQuickAccessBarPosition(int position)
{
  setQuickAccessBarPosition(QuickAccessBarPosition(position));
}

void RibbonBar::showQuickAccess(bool show)
{
  m_quickAccessBar->setVisible(show);
}

bool RibbonBar::isQuickAccessVisible() const
{
  // Reads the deliberate state rather than isVisible(), so the answer holds before the window is
  // first shown.
  return !explicitlyHidden(m_quickAccessBar);
}

void RibbonBar::placeQuickAccessBar()
{
  QWidget* customize = m_quickAccessBar->customizeButton();
  // Taking a widget out of a layout that does not hold it does nothing, so both rows are cleared
  // without asking which one had it.
  m_titleLayout->removeWidget(m_quickAccessBar);
  m_titleLayout->removeWidget(customize);
  m_bottomLayout->removeWidget(m_quickAccessBar);
  m_bottomLayout->removeWidget(customize);
  const bool top = m_quickAccessPosition == QATopPosition;
  QWidget* row = top ? m_titleRow : m_bottomRow;
  QHBoxLayout* layout = top ? m_titleLayout : m_bottomLayout;
  // Read before setParent(), which itself hides the widget. Only a bar that was not hidden on
  // purpose is shown again below.
  const bool wasHidden = explicitlyHidden(m_quickAccessBar);
  m_quickAccessBar->setParent(row);
  customize->setParent(row);
  layout->insertWidget(0, m_quickAccessBar);
  layout->insertWidget(1, customize);
  if (!wasHidden) {
    m_quickAccessBar->show();
    customize->show();
  }
  updateTitleRow();
}

// A row appears only when it has something to hold. Without the frame theme and with the quick
// access bar at the bottom, the title row is hidden and the bottom row shown; with the bar on top
// it is the other way round.
void RibbonBar::updateTitleRow()
{
  const bool quickAccess = isQuickAccessVisible();
  const bool top = m_quickAccessPosition == QATopPosition;
  m_quickAccessBar->customizeButton()->setVisible(quickAccess);
  m_title->setVisible(m_frameTheme);
  m_titleRow->setVisible(m_frameTheme || (top && quickAccess));
  m_bottomRow->setVisible(!top && quickAccess);
}

void RibbonBar::setFrameThemeEnabled(bool enabled)
{
  m_frameTheme = enabled;
  updateTitleRow();
  // Announced on every call, so that a check mark connected later still follows.
  emit frameThemeChanged(enabled);
}

bool RibbonBar::isBackstageVisible() const
{
  return m_systemButton && m_systemButton->backstage() && m_systemButton->backstage()->isVisible();
}

QSize RibbonBar::sizeHint() const
{
  // Never narrower than 200 pixels. While minimised, the page area is out of this layout, so the
  // height shrinks by it.
  return QSize(qMax(200, m_layout->sizeHint().width()), m_layout->sizeHint().height());
}

void RibbonBar::contextMenuEvent(QContextMenuEvent* event)
{
  // The menu and the event live only for this call, so slots of showRibbonContextMenu must be
  // connected directly and keep neither pointer.
  QMenu menu(this);
  menu.addAction(m_minimizeAction);
  // The accepted flag carries the listeners' answer: it is set before the signal, and a slot that
  // ignores the event keeps the menu from opening.
  event->accept();
  emit showRibbonContextMenu(&menu, event);
  const bool show = event->isAccepted();
  // Handled here either way: the window must not put up a menu of its own.
  event->accept();
  if (show && !menu.isEmpty())
    menu.exec(event->globalPos());
}

void RibbonBar::watchWindow()
{
  QWidget* w = window();
  if (w == m_watchedWindow)
    return;
  if (m_watchedWindow)
    m_watchedWindow->removeEventFilter(this);
  // A bar that is a window itself watches nothing. Otherwise the title is taken over at once, and
  // eventFilter follows later changes.
  m_watchedWindow = w != this ? w : nullptr;
  if (m_watchedWindow) {
    m_watchedWindow->installEventFilter(this);
    m_title->setText(m_watchedWindow->windowTitle());
  }
}

bool RibbonBar::eventFilter(QObject* object, QEvent* event)
{
  if (object == m_watchedWindow && event->type() == QEvent::WindowTitleChange)
    m_title->setText(m_watchedWindow->windowTitle());
  return QWidget::eventFilter(object, event);
}

bool RibbonBar::event(QEvent* event)
{
  switch (event->type()) {
  // Either event can mean that the bar now sits in another window; watchWindow() returns early if
  // it does not.
  case QEvent::ParentChange:
  case QEvent::Show:
    watchWindow();
    break;
  case QEvent::PaletteChange:
  case QEvent::StyleChange:
  case QEvent::Polish: {
    // Text on the tab row follows the row's colour, which may be dark.
    const QColor text = Private::ribbonColors(this).tabText;
    QPalette p = m_tabRow->palette();
    // The tab row's palette stands for both rows, as they are set together. Comparing first avoids
    // setting the same colours again on every such event.
    if (p.color(QPalette::ButtonText) != text || p.color(QPalette::WindowText) != text) {
      p.setColor(QPalette::ButtonText, text);
      p.setColor(QPalette::WindowText, text);
      m_tabRow->setPalette(p);
      m_titleRow->setPalette(p);
    }
    break;
  }
  default:
    break;
  }
  return QWidget::event(event);
}

void RibbonBar::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  const Private::RibbonColors colors = Private::ribbonColors(this);
  p.fillRect(rect(), colors.tabRow);
  // Painted over the first fill, so the bottom row takes the window's colour instead of the tab
  // row's.
  if (m_bottomRow->isVisible())
    p.fillRect(m_bottomRow->geometry(), palette().color(QPalette::Window));
}

} // namespace Qtitan
