/*
 * Builds the boxes and the tool panel of a property page and holds back the page's hiding and
 * showing until one moment. makeGroupContainer picks the box for a category row and returns the
 * layout to fill; a collapsible box keeps its state in the dynamic property "Maximized", which
 * setMaximized writes. In the tool panel the setters and item changes end in relayout, which
 * empties the grid and places the living items anew. The visibility manager gathers marks in two
 * sets and applies them in its destructor, so it must live until the page build is done.
 */
#include "kvnPropGroupBoxes.h"

#include "OdqPropertyModel.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolBar>
#include <QToolButton>
#include <QAbstractItemView>
#include <QVBoxLayout>

namespace {

// Both icons are painted at the first call and shared from then on: a QApplication must exist by
// then, and a later palette change does not recolour them.
const QIcon& arrowIcon(bool expanded)
{
  static const QIcon up(collapseArrowPixmap(1));
  static const QIcon down(collapseArrowPixmap(-1));
  return expanded ? up : down;
}

bool isTrue(const QString& text) { return text.toLower() == QLatin1String("true"); }

} // namespace

// ---- CollapsableGroupBox

CollapsableGroupBox::CollapsableGroupBox(bool scrollable, bool closeSiblings, QWidget* parent)
  : QGroupBox(parent)
  , m_button(new QToolButton(this))
  , m_content(new QWidget(this))
  , m_closeSiblings(closeSiblings)
{
  m_button->setStyleSheet(QStringLiteral("QToolButton { border: none; background:transparent; }"));
  // The button lies outside the layout, so resizeEvent has to repeat this placement when the width
  // changes.
  m_button->setGeometry(width() - 20, -2, 20, 20);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_content);
  if (scrollable)
  {
    // In a scrolling box m_content's own layout is taken by the scroll area, so the caller's
    // layout goes into m_scrollContent, which setWidget hands over to the scroll area.
    auto* scrollLayout = new QVBoxLayout(m_content);
    scrollLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(m_content);
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scroll->setWidgetResizable(true);
    m_scroll->setMinimumHeight(500);
    m_scrollContent = new QWidget;
    m_scroll->setWidget(m_scrollContent);
    scrollLayout->addWidget(m_scroll);
  }
  // The property is still unset, so this first call sets icon and visibility too. With
  // closeSiblings and a parent it already closes the other auto-closing boxes.
  setMaximized(true);
  connect(m_button, &QToolButton::clicked, this, &CollapsableGroupBox::toggle);
}

QLayout* CollapsableGroupBox::contentLayout() const
{
  return m_scrollContent ? m_scrollContent->layout() : m_content->layout();
}

// QWidget refuses a second layout while it has one, so the old layout must be deleted before
// another can be set. Null is ignored.
void CollapsableGroupBox::setContentLayout(QLayout* layout)
{
  if (layout)
    (m_scrollContent ? m_scrollContent : m_content)->setLayout(layout);
}

void CollapsableGroupBox::setMaximized(bool expanded)
{
  // An invalid property means that no state was applied yet. A repeated call with the same state
  // skips icon and visibility but still runs the steps below.
  const QVariant state = property("Maximized");
  if (!state.isValid() || state.toBool() != expanded)
  {
    setProperty("Maximized", expanded);
    m_button->setIcon(arrowIcon(expanded));
    m_content->setVisible(expanded);
  }
  if (expanded && m_closeSiblings && parentWidget())
  {
    // The search covers the whole tree under the parent, so auto-closing boxes nested deeper close
    // too. The inner calls pass false and never enter this loop, which ends the recursion.
    for (CollapsableGroupBox* other : parentWidget()->findChildren<CollapsableGroupBox*>())
      if (other != this && other->closesSiblings())
        other->setMaximized(false);
  }
  QSizePolicy policy = sizePolicy();
  policy.setVerticalPolicy(QSizePolicy::Fixed);
  setSizePolicy(policy);
}

// Calls QWidget's handler instead of QGroupBox's, so the style draws neither frame nor title. The
// band starts at -2, so 18 of its 20 rows are seen.
void CollapsableGroupBox::paintEvent(QPaintEvent* event)
{
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.fillRect(QRect(-2, -2, width() + 2, 20), Qt::gray);
  QFont font(painter.font().family(), painter.font().pointSize(), 75);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(5, 14, title());
  painter.end();
  if (isMaximized() && maximumHeight() < sizeHint().height())
    setMaximized(true);
}

void CollapsableGroupBox::resizeEvent(QResizeEvent* event)
{
  QGroupBox::resizeEvent(event);
  m_button->setGeometry(width() - 20, -2, 20, 20);
}

// Draws one angle per b; they pair up into two chevrons, each two pixels thick. The centre is (6,
// 7) in integer arithmetic and 14 / 5 is 2, so for direction 1 the tips lie at y = 9, 8, 5 and 4
// with legs running down, and for -1 at 11, 10, 7 and 6 with legs running up. Any direction other
// than 1 counts as -1.
QPixmap collapseArrowPixmap(int direction)
{
  QPixmap pixmap(14, 16);
  pixmap.fill(Qt::gray);
  QPainter painter(&pixmap);
  painter.setPen(QApplication::palette().color(QPalette::Text));
  const int dir = direction == 1 ? 1 : -1;
  for (int b : {-2, -1, 2, 3})
  {
    QPoint p = QRect(0, 0, 14, 16).center();
    p.ry() += dir == 1 ? 2 : 4;
    p.ry() -= b + 14 / 5;
    painter.drawLine(p, QPoint(p.x() - 2, p.y() + 2 * dir));
    painter.drawLine(QPoint(p.x() + 1, p.y()), QPoint(p.x() + 3, p.y() + 2 * dir));
  }
  return pixmap;
}

// Without a model the box has no parent and the caller owns it. The collapsible path looks at
// neither title nor existingLayout.
QPair<QBoxLayout*, QGroupBox*> makeGroupContainer(const QString& layoutKind, bool collapsible, const QModelIndex& index,
                                                  OdqPropertyModel* model, bool indent, const QString& title,
                                                  QLayout* existingLayout)
{
  QBoxLayout* inner = layoutKind.contains(QLatin1String("hor"), Qt::CaseInsensitive)
                        ? static_cast<QBoxLayout*>(new QHBoxLayout)
                        : static_cast<QBoxLayout*>(new QVBoxLayout);
  QWidget* parent = model ? model->scrollArea() : nullptr;
  const int left = indent ? 3 : 0;
  if (!collapsible)
  {
    QGroupBox* box = title.isEmpty() ? new PlainGroupBox(parent) : new QGroupBox(parent);
    if (existingLayout)
    {
      box->setLayout(existingLayout);
      // The fresh layout has no owner yet, so it is deleted by hand. The cast gives null when
      // existingLayout is a grid, for example; the caller then gets a null layout beside the box.
      delete inner;
      inner = qobject_cast<QBoxLayout*>(existingLayout);
    }
    else
      box->setLayout(inner);
    if (title.isEmpty())
    {
      if (inner)
        inner->setContentsMargins(left, 3, 0, 0);
      box->setContentsMargins(0, 0, 0, 0);
    }
    return {inner, box};
  }
  // Only the exact "true" switches these on ("expanded" is read in any case).
  auto* box = new CollapsableGroupBox(indexAttribute(index, QStringLiteral("scrollable")) == QLatin1String("true"),
                                      indexAttribute(index, QStringLiteral("autoclose_siblings")) == QLatin1String("true"),
                                      parent);
  box->setContentLayout(inner);
  inner->setContentsMargins(left, 3, 0, 0);
  // The constructor left the box open, so the fallback passed here is "true".
  const QString expanded =
    indexAttribute(index, QStringLiteral("expanded"), box->isMaximized() ? QStringLiteral("true") : QStringLiteral("false"));
  box->setMaximized(isTrue(expanded));
  return {inner, box};
}

// ---- kvnSmartToolbar

kvnSmartToolbar::kvnSmartToolbar(QWidget* parent) : kvnSmartToolbar(QString(), parent) {}

kvnSmartToolbar::kvnSmartToolbar(const QString& title, QWidget* parent)
  : QWidget(parent)
  , m_title(new QLabel(title, this))
  , m_scroll(new QScrollArea(this))
  , m_grid(new QGridLayout(m_scroll))
{
  m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_grid->setContentsMargins(1, 0, 1, 0);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->addWidget(m_title);
  outer->addWidget(m_scroll);
  setContentsMargins(0, 0, 0, 0);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_title->hide();
}

void kvnSmartToolbar::setIconSize(const QSize& size)
{
  m_iconSize = size;
  relayout();
}

void kvnSmartToolbar::setMode(int orientation)
{
  m_orientation = orientation;
  relayout();
}

void kvnSmartToolbar::setShowTitle(bool show)
{
  m_showTitle = show;
  relayout();
}

void kvnSmartToolbar::insertItem(int position, QWidget* widget, Qt::Alignment alignment, bool visible)
{
  if (!widget)
    return;
  if (position >= 0 && position <= m_items.size())
    m_items.insert(position, {widget, alignment});
  else
    m_items.append({widget, alignment});
  // Setting a parent hides a widget, so its visibility is settled only afterwards.
  if (widget->parentWidget() != this && widget->parentWidget() != m_scroll)
    widget->setParent(this);
  if (widget->isVisibleTo(this) != visible)
    widget->setVisible(visible);
  relayout();
}

// The holder belongs to the toolbar and owns the layout; it is returned so that the caller can
// show or hide the group as one item. A null layout adds nothing and gives null.
QWidget* kvnSmartToolbar::addLayoutItem(QLayout* layout, Qt::Alignment alignment, bool visible)
{
  if (!layout)
    return nullptr;
  auto* holder = new QWidget(this);
  layout->setContentsMargins(2, 0, 4, 0);
  holder->setLayout(layout);
  holder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  addItem(holder, alignment, visible);
  return holder;
}

void kvnSmartToolbar::clearItems()
{
  m_items.clear();
  relayout();
}

// Hands out the next filler of the current run and makes one only when the earlier ones are used
// up. Fillers destroyed elsewhere have become null and are dropped on the way. The size policy is
// set on every call because a reused filler may come from the other orientation.
QWidget* kvnSmartToolbar::spacer(bool horizontalFiller)
{
  while (m_spacersUsed < m_spacers.size() && !m_spacers.at(m_spacersUsed))
    m_spacers.removeAt(m_spacersUsed);
  QWidget* filler = nullptr;
  if (m_spacersUsed < m_spacers.size())
    filler = m_spacers.at(m_spacersUsed);
  else
  {
    filler = new QWidget(m_scroll);
    filler->setObjectName(QStringLiteral("kvnToolbarSpacer"));
    m_spacers.append(filler);
  }
  ++m_spacersUsed;
  if (horizontalFiller)
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  else
    filler->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  filler->show();
  return filler;
}

// Fills a line until the next item no longer fits, then starts another. row counts the lines and
// column the places within one; place swaps them for the vertical mode.
void kvnSmartToolbar::relayout()
{
  const bool blocked = blockSignals(true);
  m_title->setVisible(m_showTitle && !m_title->text().isEmpty());
  updateGeometry();
  const int availableWidth = qMax(width(), 40);
  const int availableHeight = qMax(qMax(height(), minimumHeight()), 23);

  // Start from an empty grid: every run places all items again.
  while (QLayoutItem* item = m_grid->takeAt(0))
    delete item;
  // Emptying the grid deleted only the layout items, not the widgets. The count restarts so that
  // spacer reuses its fillers from the first one.
  m_spacersUsed = 0;

  const bool horizontal = m_orientation == 1;
  const int iconW = m_iconSize.width();
  const int iconH = m_iconSize.height();
  int row = 0, column = 0, run = 0, thickness = 0, committed = 0, total = 0;
  bool lineHasItem = false;
  // Deleted widgets leave null pointers in m_items; leaving them out here makes "last" mean the
  // last living item.
  QList<int> live;
  for (int i = 0; i < m_items.size(); ++i)
    if (m_items.at(i).first)
      live.append(i);

  for (int n = 0; n < live.size(); ++n)
  {
    QWidget* widget = m_items.at(live.at(n)).first;
    const Qt::Alignment alignment = m_items.at(live.at(n)).second;
    const bool last = n == live.size() - 1;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
      button->setIconSize(m_iconSize);
    else if (auto* view = qobject_cast<QAbstractItemView*>(widget))
      view->setIconSize(m_iconSize);
    else if (auto* bar = qobject_cast<QToolBar*>(widget))
      bar->setIconSize(m_iconSize);

    const QSize minimum = widget->minimumSize();
    const QSize current = widget->size();
    const QSizePolicy policy = widget->sizePolicy();
    int itemW, itemH;
    // A widget that expands or has a minimum is measured by that minimum, not by its present size.
    // With 16-pixel icons and no minimum, a Preferred widget now 50 wide counts 52 and an
    // Expanding one 18.
    if ((policy.horizontalPolicy() & QSizePolicy::ExpandFlag) || minimum.width() > 0)
      itemW = qMax(iconW + 2, minimum.width() + 2);
    else
      itemW = qMax(qMax(current.width() + 2, iconW + 2), minimum.width() + 2);
    if ((policy.verticalPolicy() & QSizePolicy::ExpandFlag) || minimum.height() > 0)
      itemH = qMax(iconH + 2, minimum.height() + 2);
    else
      itemH = qMax(qMax(current.height() + 2, iconH + 2), minimum.height() + 2);

    // Along the line and across it, for either orientation.
    const int length = (horizontal ? qMax(itemW, iconW) : qMax(itemH, iconH)) + 2;
    const int across = horizontal ? minimum.height() + 1 : minimum.width() + 1;
    const int available = horizontal ? availableWidth : availableHeight;
    const Qt::Alignment leading = horizontal ? Qt::AlignLeft : Qt::AlignTop;
    const Qt::Alignment trailing = horizontal ? Qt::AlignRight : Qt::AlignBottom;
    auto place = [&](QWidget* w, Qt::Alignment a) {
      if (horizontal)
        m_grid->addWidget(w, row, column, a);
      else
        m_grid->addWidget(w, column, row, a);
    };

    run += length;
    thickness = qMax(qMax(thickness, across), 23);
    // The filler pushes a right- or bottom-aligned item to the far end. column is 0 here only for
    // the panel's first item: a wrapped item takes place 0 after this test.
    if (column == 0 && (alignment & trailing))
    {
      place(spacer(horizontal), Qt::Alignment());
      column = 1;
    }
    // A line that holds nothing yet takes its first item however long it is.
    if (run > available && lineHasItem)
    {
      if (alignment & leading)
        place(spacer(horizontal), alignment);
      ++row;
      column = 0;
      // The item that did not fit opens the new line, so its length is already used up there.
      run = length;
      committed = total + thickness + (last ? thickness : 0);
      thickness = 0;
      total = committed;
      lineHasItem = false;
    }
    else if (last)
    {
      if (alignment & leading)
      {
        place(spacer(horizontal), alignment);
        ++column;
      }
      committed += thickness;
      thickness = 0;
      total = committed;
    }
    else
      total = committed + thickness;
    place(widget, alignment);
    ++column;
    lineHasItem = true;
  }
  // Fillers of earlier runs that this one did not need.
  while (m_spacers.size() > m_spacersUsed)
    delete m_spacers.takeLast().data();
  blockSignals(blocked);
  // Without items the earlier limit stays. One row of items with minimum heights up to 22 gives a
  // total of 23 and a maximum height of 25.
  if (total > 0)
  {
    if (horizontal)
      m_scroll->setMaximumHeight(total + 2);
    else
      m_scroll->setMaximumWidth(total + 2);
  }
}

void kvnSmartToolbar::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  QStyleOptionToolBar option;
  option.initFrom(this);
  style()->drawPrimitive(QStyle::PE_PanelToolBar, &option, &painter, this);
}

void kvnSmartToolbar::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  relayout();
}

// ---- kvnIPropVisibilityManager

void kvnIPropVisibilityManager::setHidden(QWidget* widget, bool hidden)
{
  if (!widget)
    return;
  // Filter and connection are made once, at the widget's first mark, so this test must come before
  // the inserts. The latest mark wins, since each branch clears the other set.
  if (!m_hidden.contains(widget) && !m_shown.contains(widget))
  {
    widget->installEventFilter(this);
    connect(widget, &QObject::destroyed, this, &kvnIPropVisibilityManager::forget);
  }
  if (hidden)
  {
    m_hidden.insert(widget);
    m_shown.remove(widget);
  }
  else
  {
    m_hidden.remove(widget);
    m_shown.insert(widget);
  }
}

bool kvnIPropVisibilityManager::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::Destroy)
  {
    watched->removeEventFilter(this);
    forget(watched);
  }
  // The filter only watches; the widget still gets its event.
  return false;
}

void kvnIPropVisibilityManager::release(QWidget* widget)
{
  if (!widget || (!m_hidden.contains(widget) && !m_shown.contains(widget)))
    return;
  widget->removeEventFilter(this);
  disconnect(widget, &QObject::destroyed, this, &kvnIPropVisibilityManager::forget);
  forget(widget);
}

void kvnIPropVisibilityManager::forget(QObject* object)
{
  m_hidden.remove(object);
  m_shown.remove(object);
}

kvnIPropVisibilityManager::~kvnIPropVisibilityManager()
{
  // hide() and show() can run code that destroys or releases other marked widgets, so the loops
  // walk copies and ask the live set before each step. If hiding A deletes B, forget takes B out
  // and its stale pointer is skipped.
  const QSet<QObject*> hidden = m_hidden;
  const QSet<QObject*> shown = m_shown;
  for (QObject* object : hidden)
    if (m_hidden.contains(object))
    {
      auto* widget = static_cast<QWidget*>(object);
      widget->removeEventFilter(this);
      widget->hide();
    }
  for (QObject* object : shown)
    if (m_shown.contains(object))
    {
      auto* widget = static_cast<QWidget*>(object);
      widget->removeEventFilter(this);
      widget->show();
    }
  m_hidden.clear();
  m_shown.clear();
}
