/*
 * Implements the items a ribbon group holds: buttons, rows of small tool buttons, foreign widgets
 * and separators. Each control owns four size definitions, and the one for its current size
 * decides about icon size, label and visibility. Changes to that definition, to the size or to a
 * button's action end in the virtual updateLayout(), where a derived class sets up its own
 * children and then calls the base version, which shows or hides the control and announces the new
 * geometry. isLarge() tells the group's layout whether the control takes a column to itself.
 */
#include "QtnRibbonControls.h"
#include "QtnRibbonButton.h"
#include "QtnRibbonGroup.h"
#include "QtnRibbonPaint_p.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace Qtitan {

RibbonControlSizeDefinition::RibbonControlSizeDefinition(RibbonControl* parent, GroupSize size)
  : QObject(parent)
  , m_size(size)
{
}

RibbonControlSizeDefinition::~RibbonControlSizeDefinition() = default;

RibbonControl* RibbonControlSizeDefinition::parentControl() const
{
  // The constructor accepts only a control as parent, so the cast holds as long as the definition
  // is not given another parent.
  return static_cast<RibbonControl*>(parent());
}

void RibbonControlSizeDefinition::setImageSize(ControlImageSize size)
{
  if (m_imageSize == size)
    return;
  m_imageSize = size;
  changed();
}

void RibbonControlSizeDefinition::setLabelVisible(bool visible)
{
  if (m_labelVisible == visible)
    return;
  m_labelVisible = visible;
  changed();
}

void RibbonControlSizeDefinition::setVisible(bool visible)
{
  if (m_visible == visible)
    return;
  m_visible = visible;
  changed();
}

// Only the definition in use triggers a new layout; edits to the other three wait until
// setCurrentSize() selects them.
void RibbonControlSizeDefinition::changed()
{
  if (parentControl()->currentSize() == m_size)
    parentControl()->updateLayout();
}

RibbonControl::RibbonControl(RibbonGroup* parentGroup)
  : QWidget(parentGroup)
{
  // The definitions have to exist before a derived constructor runs, because the button and tool
  // bar constructors already use them.
  for (int i = 0; i < 4; ++i)
    m_sizes[i] = new RibbonControlSizeDefinition(this, RibbonControlSizeDefinition::GroupSize(i));
}

RibbonControl::~RibbonControl() = default;

RibbonGroup* RibbonControl::parentGroup() const
{
  return Private::ancestorOf<RibbonGroup>(this);
}

// An enum value outside the range is clamped to the nearest size, while the int overload returns
// null for it, so callers of that one must check.
RibbonControlSizeDefinition* RibbonControl::sizeDefinition(RibbonControlSizeDefinition::GroupSize size) const
{
  return m_sizes[qBound(0, int(size), 3)];
}

RibbonControlSizeDefinition* RibbonControl::sizeDefinition(int size) const
{
  if (size < 0 || size > 3)
    return nullptr;
  return m_sizes[size];
}

void RibbonControl::setCurrentSize(RibbonControlSizeDefinition::GroupSize size)
{
  if (m_currentSize == size)
    return;
  m_currentSize = size;
  updateLayout();
}

// Only stores the pointer. The action's visibility takes effect at the next updateLayout(), which
// the caller has to see to.
void RibbonControl::setDefaultAction(QAction* action)
{
  m_action = action;
}

bool RibbonControl::isLarge() const
{
  return sizeDefinition(m_currentSize)->imageSize() == RibbonControlSizeDefinition::ImageLarge;
}

void RibbonControl::updateLayout()
{
  // Without a parent a control stays hidden rather than becoming a window.
  const bool shown = sizeDefinition(m_currentSize)->isVisible() && (!m_action || m_action->isVisible());
  // isHidden() == shown holds exactly when the present state differs from the wanted one, so
  // setVisible() is called only for a real change.
  if (parentWidget() && isHidden() == shown)
    setVisible(shown);
  updateGeometry();
}

RibbonButtonControl::RibbonButtonControl(RibbonGroup* parentGroup)
  : RibbonControl(parentGroup)
  , m_button(new RibbonButton(this))
{
  auto layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_button);
  // Within the constructor this call reaches the class's own version, which needs m_button to be
  // set.
  updateLayout();
}

RibbonButtonControl::~RibbonButtonControl() = default;

QToolButton* RibbonButtonControl::toolButton() const
{
  return m_button;
}

void RibbonButtonControl::setDefaultAction(QAction* action)
{
  // The base class has to know the action first, since updateLayout() reads its visibility from
  // there.
  RibbonControl::setDefaultAction(action);
  m_button->setDefaultAction(action);
  updateLayout();
}

void RibbonButtonControl::setToolButtonStyle(Qt::ToolButtonStyle style)
{
  m_style = style;
  updateLayout();
}

QMenu* RibbonButtonControl::menu() const
{
  return m_button->menu();
}

void RibbonButtonControl::setMenu(QMenu* menu)
{
  m_button->setMenu(menu);
  updateLayout();
}

QToolButton::ToolButtonPopupMode RibbonButtonControl::popupMode() const
{
  return m_button->popupMode();
}

void RibbonButtonControl::setPopupMode(QToolButton::ToolButtonPopupMode mode)
{
  m_button->setPopupMode(mode);
}

QString RibbonButtonControl::label() const
{
  return m_button->text();
}

bool RibbonButtonControl::isLarge() const
{
  // These two styles win over the size definition, even over one that asks for a large image.
  if (m_style == Qt::ToolButtonTextBesideIcon || m_style == Qt::ToolButtonIconOnly)
    return false;
  return RibbonControl::isLarge();
}

void RibbonButtonControl::updateLayout()
{
  const RibbonControlSizeDefinition* def = sizeDefinition(currentSize());
  const bool large = isLarge();
  const QStyle* st = style();
  const int metric = large ? st->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this)
                           : st->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  m_button->setIconSize(QSize(metric, metric));
  const bool label = def->isLabelVisible() && m_style != Qt::ToolButtonIconOnly;
  // With the follow style and a visible label, a large image gives text under a large icon and a
  // small image gives text beside a small one.
  m_button->setToolButtonStyle(!label ? Qt::ToolButtonIconOnly
                                      : (large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon));
  m_button->setLargeLayout(large);
  // A large button stretches vertically to fill its column.
  m_button->setSizePolicy(QSizePolicy::Preferred, large ? QSizePolicy::Expanding : QSizePolicy::Preferred);
  RibbonControl::updateLayout();
}

RibbonToolBarControl::RibbonToolBarControl(RibbonGroup* parentGroup)
  : RibbonControl(parentGroup)
  , m_rows(new QVBoxLayout(this))
{
  m_rows->setContentsMargins(0, 0, 0, 0);
  m_rows->setSpacing(2);
  // The first pass edits the definition of the current size and so already runs updateLayout();
  // m_rows must exist by then.
  for (int i = 0; i < 4; ++i)
    sizeDefinition(i)->setImageSize(RibbonControlSizeDefinition::ImageSmall);
}

RibbonToolBarControl::~RibbonToolBarControl()
{
  // The QWidget destructor deletes the child widgets after m_items is gone. If still connected,
  // their destroyed signals would run the handler from addItem() on a dead list.
  for (const Item& item : qAsConst(m_items))
    QObject::disconnect(item.widget, nullptr, this, nullptr);
}

QAction* RibbonToolBarControl::addAction(QAction* action, Qt::ToolButtonStyle style, QMenu* menu,
                                         QToolButton::ToolButtonPopupMode mode)
{
  if (!action)
    return nullptr;
  auto button = new RibbonButton(this);
  button->setDefaultAction(action);
  button->setToolButtonStyle(style);
  // The mode matters only when there is a menu: the one passed in, or else the action's own, which
  // the button picks up from its default action.
  if (menu) {
    button->setMenu(menu);
    button->setPopupMode(mode);
  } else if (action->menu()) {
    button->setPopupMode(mode);
  }
  addItem(button, action);
  return action;
}

QAction* RibbonToolBarControl::addAction(const QIcon& icon, const QString& text, Qt::ToolButtonStyle style,
                                         QMenu* menu, QToolButton::ToolButtonPopupMode mode)
{
  auto action = new QAction(icon, text, this);
  return addAction(action, style, menu, mode);
}

QAction* RibbonToolBarControl::addWidget(QWidget* widget)
{
  if (!widget)
    return nullptr;
  auto button = qobject_cast<QToolButton*>(widget);
  // A tool button brings its own action along. Any other widget gets a new one, which serves the
  // caller as a handle for the item.
  QAction* action = button && button->defaultAction() ? button->defaultAction() : nullptr;
  if (!action) {
    action = new QAction(this);
    action->setText(widget->objectName());
  }
  widget->setParent(this);
  addItem(widget, action);
  return action;
}

QAction* RibbonToolBarControl::addSeparator()
{
  auto separator = new RibbonSeparatorControl;
  separator->setParent(this);
  auto action = new QAction(this);
  action->setSeparator(true);
  addItem(separator, action);
  return action;
}

// Deletes the widgets, including those handed to addWidget(), but not the actions. The widgets are
// hidden at once because deleteLater() waits for the event loop; by then m_items no longer lists
// them and the destroyed handler finds no match.
void RibbonToolBarControl::clear()
{
  for (const Item& item : qAsConst(m_items)) {
    item.widget->hide();
    item.widget->deleteLater();
  }
  m_items.clear();
  updateLayout();
}

void RibbonToolBarControl::addItem(QWidget* widget, QAction* action)
{
  m_items.append(Item{widget, action});
  // Drops the entry when a widget is deleted from elsewhere. The handler only compares addresses,
  // because the object is no longer a complete widget when destroyed is emitted.
  connect(widget, &QObject::destroyed, this, [this, widget] {
    for (int i = 0; i < m_items.size(); ++i)
      if (m_items.at(i).widget == widget) {
        m_items.removeAt(i);
        break;
      }
  });
  updateLayout();
}

int RibbonToolBarControl::rowCount() const
{
  int items = 0;
  for (const Item& item : m_items)
    if (!item.action || !item.action->isSeparator())
      ++items;
  const bool large = sizeDefinition(currentSize())->imageSize() == RibbonControlSizeDefinition::ImageLarge;
  // Five small buttons give 3 rows and two give 2. The lower bound of 1 covers an empty bar and
  // keeps the division in updateLayout() valid.
  return qBound(1, items, large ? 2 : 3);
}

QList<QWidget*> RibbonToolBarControl::widgets() const
{
  QList<QWidget*> list;
  for (const Item& item : m_items)
    list.append(item.widget);
  return list;
}

void RibbonToolBarControl::updateLayout()
{
  // Take the rows apart and deal the items out again, the same count per row.
  while (QLayoutItem* row = m_rows->takeAt(0)) {
    // Deleting a layout item leaves its widget alive, so the same widgets can go into the new
    // rows.
    if (QLayout* l = row->layout())
      while (QLayoutItem* item = l->takeAt(0))
        delete item;
    delete row;
  }
  const bool large = sizeDefinition(currentSize())->imageSize() == RibbonControlSizeDefinition::ImageLarge;
  const int metric = style()->pixelMetric(large ? QStyle::PM_LargeIconSize : QStyle::PM_SmallIconSize, nullptr, this);
  int buttons = 0;
  for (const Item& item : qAsConst(m_items)) {
    if (auto button = qobject_cast<QToolButton*>(item.widget))
      button->setIconSize(QSize(metric, metric));
    if (!item.action || !item.action->isSeparator())
      ++buttons;
  }
  const int rows = rowCount();
  // Seven small buttons in 3 rows get ceil(7 / 3) = 3 per row and are dealt as 3, 3, 1. Four get 2
  // per row and so fill only two of the 3 rows.
  const int perRow = buttons > 0 ? int(std::ceil(double(buttons) / rows)) : 1;
  m_rows->addStretch(1);
  QHBoxLayout* row = nullptr;
  int inRow = 0;
  for (const Item& item : qAsConst(m_items)) {
    const bool separator = item.action && item.action->isSeparator();
    // Once a row is open, a separator neither starts another nor uses up a place, so one that
    // follows a full row stays at its end.
    if (!row || (!separator && inRow == perRow)) {
      row = new QHBoxLayout;
      row->setSpacing(0);
      row->setContentsMargins(0, 0, 0, 0);
      m_rows->addLayout(row);
      inRow = 0;
    }
    row->addWidget(item.widget);
    if (!separator)
      ++inRow;
  }
  // Together with the stretch above the rows this centres them vertically; the stretch added to
  // each row packs its items to the left.
  m_rows->addStretch(1);
  for (int i = 0; i < m_rows->count(); ++i)
    if (QLayout* l = m_rows->itemAt(i)->layout())
      static_cast<QHBoxLayout*>(l)->addStretch(1);
  RibbonControl::updateLayout();
}

// The widget must not be null. The layout makes it a child of this control.
RibbonWidgetControl::RibbonWidgetControl(RibbonGroup* parentGroup, QWidget* widget)
  : RibbonControl(parentGroup)
  , m_widget(widget)
{
  auto layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(widget);
  widget->show();
}

RibbonWidgetControl::~RibbonWidgetControl() = default;

bool RibbonWidgetControl::isLarge() const
{
  // With a row height of 22 the limit is 33: a widget 33 pixels high counts as small, one of 34
  // takes a column.
  return m_widget && m_widget->sizeHint().height() > Private::smallRowHeight(this) * 3 / 2;
}

RibbonSeparatorControl::RibbonSeparatorControl(RibbonGroup* parentGroup)
  : RibbonControl(parentGroup)
{
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

RibbonSeparatorControl::~RibbonSeparatorControl() = default;

QSize RibbonSeparatorControl::sizeHint() const
{
  return QSize(7, Private::smallRowHeight(this));
}

void RibbonSeparatorControl::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  p.setPen(Private::ribbonColors(this).border);
  // At the hinted width of 7 the line is at x = 3 with three pixels free on either side; three
  // also stay free above and below it.
  const int x = width() / 2;
  p.drawLine(x, 3, x, height() - 4);
}

} // namespace Qtitan
