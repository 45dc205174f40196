/*
 * Turns the actions of a group widget into ribbon controls, arranges these in columns and draws
 * the caption beneath them. Adding and removing goes through the QWidget action list, and
 * actionEvent() answers its events by creating, updating or dropping the matching control.
 * m_controls and m_controlActions run in parallel, so an index found in one is used in the other.
 * Size hints and placement come from one routine of the layout, which asks the controls whether
 * they are large. The option button stays outside the layout and is positioned by hand in the
 * caption band.
 */
#include "QtnRibbonGroup.h"
#include "QtnRibbonBar.h"
#include "QtnRibbonButton.h"
#include "QtnRibbonControls.h"
#include "QtnRibbonPage.h"
#include "QtnRibbonPaint_p.h"

#include <QAction>
#include <QActionEvent>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QWidgetAction>

namespace Qtitan {

// Columns of the group: a large item fills one, small items stack three high.
class RibbonGroupLayout : public QLayout
{
public:
  explicit RibbonGroupLayout(QWidget* parent)
    : QLayout(parent)
  {
    setSpacing(2);
  }
  ~RibbonGroupLayout() override
  {
    // Deletes the layout items only; the widgets are children of the group.
    qDeleteAll(m_items);
  }

  void insertControl(int index, QWidget* widget)
  {
    addChildWidget(widget);
    m_items.insert(qBound(0, index, m_items.size()), new QWidgetItem(widget));
    invalidate();
  }

  void addItem(QLayoutItem* item) override { m_items.append(item); invalidate(); }
  int count() const override { return m_items.size(); }
  // An index out of range gives null, which is how Qt's loops over a layout find the end.
  QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
  QLayoutItem* takeAt(int index) override
  {
    if (index < 0 || index >= m_items.size())
      return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
  }
  Qt::Orientations expandingDirections() const override { return {}; }
  // A dry run of the pass that setGeometry() makes, so that hint and placement agree.
  QSize sizeHint() const override { return arrange(QRect(), false); }
  QSize minimumSize() const override { return arrange(QRect(), false); }
  void setGeometry(const QRect& rect) override
  {
    QLayout::setGeometry(rect);
    arrange(rect, true);
  }

private:
  // Walks the items from left to right, collecting small ones in a column until it holds three, a
  // large item follows or the items end. Only with apply set are geometries changed; the returned
  // size is the same either way.
  QSize arrange(const QRect& rect, bool apply) const
  {
    const QWidget* group = parentWidget();
    const int rowHeight = Private::smallRowHeight(group);
    const int contentHeight = Private::groupContentHeight(group);
    const QMargins m = contentsMargins();
    const int top = rect.y() + m.top();
    const int gap = spacing();
    int x = rect.x() + m.left();
    bool placed = false;
    QList<QLayoutItem*> column;
    auto place = [&](QLayoutItem* item, const QRect& r) {
      if (apply)
        item->setGeometry(r);
    };
    // Closes the open column. Its items all get the width of the widest, and with a row height of
    // 22 they start 0, 24 and 48 pixels below the top.
    auto flush = [&] {
      if (column.isEmpty())
        return;
      int width = 0;
      for (QLayoutItem* item : qAsConst(column))
        width = qMax(width, item->sizeHint().width());
      for (int i = 0; i < column.size(); ++i)
        place(column.at(i), QRect(x, top + i * (rowHeight + 2), width, rowHeight));
      x += width + gap;
      placed = true;
      column.clear();
    };
    for (QLayoutItem* item : m_items) {
      // The item of a hidden widget is empty, so the widget leaves no hole in the columns.
      if (item->isEmpty())
        continue;
      QWidget* w = item->widget();
      auto control = qobject_cast<RibbonControl*>(w);
      const bool large = control ? control->isLarge() : (w && w->sizeHint().height() > rowHeight * 3 / 2);
      if (large) {
        // Small items still waiting come before the large one in order, so they have to be placed
        // first.
        flush();
        const int width = item->sizeHint().width();
        place(item, QRect(x, top, width, contentHeight));
        x += width + gap;
        placed = true;
      } else {
        column.append(item);
        if (column.size() == 3)
          flush();
      }
    }
    flush();
    // x stands one gap past the last column. With margins of 3, a gap of 2 and columns of 50 and
    // 40 pixels, x goes from 3 to 55 to 97 and the width is 97 - 2 + 3 = 98. A group with nothing
    // to show gets 32 pixels plus the margins.
    const int width = placed ? x - gap - rect.x() + m.right() : m.left() + m.right() + 32;
    return QSize(width, m.top() + contentHeight + m.bottom());
  }

  QList<QLayoutItem*> m_items;
};

namespace {
// Draws a corner with an arrow pointing down and right. The colour becomes part of the pixmap, so
// a new palette needs a new icon.
QIcon optionButtonIcon(const QColor& color)
{
  QPixmap pm(10, 10);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(color, 1));
  p.drawLine(1, 1, 7, 1);
  p.drawLine(1, 1, 1, 7);
  p.drawLine(3, 3, 8, 8);
  p.drawLine(8, 5, 8, 8);
  p.drawLine(5, 8, 8, 8);
  return QIcon(pm);
}
}

RibbonGroup::RibbonGroup(QWidget* parent, const QString& title)
  : QWidget(parent)
  , m_title(title)
  , m_layout(new RibbonGroupLayout(this))
  , m_optionAction(new QAction(this))
  , m_optionButton(new RibbonButton(this))
{
  // The option action is a child of the group but not in its action list, so no control is made
  // for it and clear() leaves it alone.
  m_optionButton->setDefaultAction(m_optionAction);
  m_optionButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
  m_optionButton->setIconSize(QSize(10, 10));
  m_optionButton->setFixedSize(14, 14);
  m_optionButton->hide();
  m_optionAction->setIcon(optionButtonIcon(Private::ribbonColors(this).caption));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  updateMargins();
}

RibbonGroup::~RibbonGroup()
{
  // The QWidget destructor deletes the controls after the two lists are gone, so the handler from
  // insertControl() must not run any more.
  for (RibbonControl* control : qAsConst(m_controls))
    QObject::disconnect(control, nullptr, this, nullptr);
}

RibbonPage* RibbonGroup::parentPage() const
{
  return Private::ancestorOf<RibbonPage>(this);
}

RibbonBar* RibbonGroup::ribbonBar() const
{
  return Private::ancestorOf<RibbonBar>(this);
}

void RibbonGroup::setTitle(const QString& title)
{
  if (m_title == title)
    return;
  m_title = title;
  updateGeometry();
  update();
  emit titleChanged(title);
}

bool RibbonGroup::isOptionButtonVisible() const
{
  // isHidden() reflects the button's own setting. isVisible() would be false as long as the group
  // is not on screen, and the size hint would then leave out the button.
  return !m_optionButton->isHidden();
}

void RibbonGroup::setOptionButtonVisible(bool visible)
{
  m_optionButton->setVisible(visible);
  placeOptionButton();
  updateGeometry();
}

QAction* RibbonGroup::addAction(QAction* action, Qt::ToolButtonStyle style, QMenu* menu,
                                QToolButton::ToolButtonPopupMode mode, int imageSize)
{
  if (!action)
    return nullptr;
  // QWidget::addAction() cannot carry these settings, but it sends ActionAdded before it returns.
  // They are parked here for actionEvent() and reset afterwards, so that an action added the plain
  // way gets the defaults.
  m_pending.active = true;
  m_pending.style = style;
  m_pending.menu = menu;
  m_pending.mode = mode;
  m_pending.imageSize = imageSize;
  QWidget::addAction(action);
  m_pending = Pending();
  return action;
}

QAction* RibbonGroup::addAction(const QIcon& icon, const QString& text, Qt::ToolButtonStyle style, QMenu* menu,
                                QToolButton::ToolButtonPopupMode mode)
{
  auto action = new QAction(icon, text, this);
  return addAction(action, style, menu, mode);
}

QAction* RibbonGroup::addWidget(QWidget* widget)
{
  if (!widget)
    return nullptr;
  // The widget action takes ownership of the widget, and actionEvent() fetches it back through
  // requestWidget().
  auto action = new QWidgetAction(this);
  action->setDefaultWidget(widget);
  action->setText(widget->windowTitle());
  QWidget::addAction(action);
  return action;
}

QAction* RibbonGroup::addSeparator()
{
  return Private::addSeparatorAction(this);
}

void RibbonGroup::addControl(RibbonControl* control)
{
  if (control)
    addWidget(control);
}

void RibbonGroup::removeControl(RibbonControl* control)
{
  const int index = m_controls.indexOf(control);
  // Going through the action keeps the action list and the control lists in step.
  if (index >= 0)
    removeAction(m_controlActions.at(index));
}

RibbonControl* RibbonGroup::controlByAction(QAction* action) const
{
  const int index = indexOfAction(action);
  return index >= 0 ? m_controls.at(index) : nullptr;
}

RibbonControl* RibbonGroup::controlByIndex(int index) const
{
  return m_controls.value(index);
}

int RibbonGroup::controlCount() const
{
  return m_controls.size();
}

QList<RibbonControl*> RibbonGroup::controls() const
{
  return m_controls;
}

void RibbonGroup::clear()
{
  // removeAction() changes the action list, so the loop runs over a copy.
  const QList<QAction*> all = actions();
  for (QAction* action : all)
    removeAction(action);
}

int RibbonGroup::indexOfAction(QAction* action) const
{
  return action ? m_controlActions.indexOf(action) : -1;
}

void RibbonGroup::actionEvent(QActionEvent* event)
{
  QAction* action = event->action();
  switch (event->type()) {
  case QEvent::ActionAdded: {
    RibbonControl* control = nullptr;
    if (action->isSeparator()) {
      control = new RibbonSeparatorControl(this);
    } else if (auto widgetAction = qobject_cast<QWidgetAction*>(action)) {
      // A ribbon control goes into the group as it is and any other widget gets a wrapper. If the
      // action supplies no widget, the code below makes an ordinary button.
      if (QWidget* widget = widgetAction->requestWidget(this)) {
        control = qobject_cast<RibbonControl*>(widget);
        if (control)
          control->setParent(this);
        else
          control = new RibbonWidgetControl(this, widget);
        // Ties the control's visibility to the action; a control that already has an action keeps
        // its own.
        if (!control->defaultAction())
          control->setDefaultAction(action);
      }
    }
    if (!control) {
      auto button = new RibbonButtonControl(this);
      const Pending p = m_pending.active ? m_pending : Pending();
      using Def = RibbonControlSizeDefinition;
      const bool largeStyle = p.style == Qt::ToolButtonTextUnderIcon || p.style == Qt::ToolButtonFollowStyle;
      // An explicit large or small image size wins. Otherwise the style decides: text under icon
      // gives a large image, text beside icon a small one.
      const Def::ControlImageSize image = p.imageSize == Def::ImageLarge ? Def::ImageLarge
                                        : p.imageSize == Def::ImageSmall ? Def::ImageSmall
                                        : (largeStyle ? Def::ImageLarge : Def::ImageSmall);
      // All four sizes get the same settings, so the button looks alike whichever size is current.
      for (int i = 0; i < 4; ++i) {
        button->sizeDefinition(i)->setImageSize(image);
        button->sizeDefinition(i)->setLabelVisible(p.style != Qt::ToolButtonIconOnly);
      }
      button->setDefaultAction(action);
      // The action's own menu already reaches the button through the default action and need not
      // be set again.
      if (p.menu && p.menu != action->menu())
        button->setMenu(p.menu);
      // Without settings from addAction() the whole button opens the menu.
      if (p.menu || action->menu())
        button->setPopupMode(m_pending.active ? p.mode : QToolButton::InstantPopup);
      control = button;
    }
    // A null or unknown action gives -1, and the control is then appended.
    const int before = indexOfAction(event->before());
    insertControl(before >= 0 ? before : m_controls.size(), control, action);
    break;
  }
  case QEvent::ActionRemoved: {
    const int index = indexOfAction(action);
    if (index >= 0)
      removeControlAt(index);
    break;
  }
  case QEvent::ActionChanged: {
    const int index = indexOfAction(action);
    // The action may have been shown or hidden, which updateLayout() carries over to the control.
    if (index >= 0)
      m_controls.at(index)->updateLayout();
    break;
  }
  default:
    break;
  }
  QWidget::actionEvent(event);
}

void RibbonGroup::insertControl(int index, RibbonControl* control, QAction* action)
{
  m_controls.insert(index, control);
  m_controlActions.insert(index, action);
  m_layout->insertControl(index, control);
  // Covers a control deleted from elsewhere. removeControlAt() cuts this connection first, since
  // it has already updated the lists itself.
  connect(control, &QObject::destroyed, this, [this, control] {
    const int i = m_controls.indexOf(control);
    if (i >= 0) {
      m_controls.removeAt(i);
      m_controlActions.removeAt(i);
    }
  });
  control->updateLayout();
  updateGeometry();
}

void RibbonGroup::removeControlAt(int index)
{
  RibbonControl* control = m_controls.takeAt(index);
  QAction* action = m_controlActions.takeAt(index);
  QObject::disconnect(control, nullptr, this, nullptr);
  for (int i = 0; i < m_layout->count(); ++i)
    if (m_layout->itemAt(i)->widget() == control) {
      // Removes only the layout item; what happens to the widget is decided below.
      delete m_layout->takeAt(i);
      break;
    }
  if (auto widgetAction = qobject_cast<QWidgetAction*>(action)) {
    // The action owns its widget; only a wrapper of ours goes.
    auto wrapper = qobject_cast<RibbonWidgetControl*>(control);
    // The content is released before the wrapper goes, because as a child of the wrapper it would
    // be deleted along with it.
    widgetAction->releaseWidget(wrapper ? wrapper->contentWidget() : control);
    if (wrapper) {
      wrapper->hide();
      wrapper->deleteLater();
    }
  } else {
    // Later, so that a control may remove itself from its own signal.
    control->hide();
    control->deleteLater();
  }
  updateGeometry();
}

int RibbonGroup::captionHeight() const
{
  return fontMetrics().height() + 4;
}

void RibbonGroup::updateMargins()
{
  // The caption sits in the bottom band; the group's own margins may already hold it.
  const QMargins own = contentsMargins();
  // With a 16 pixel font the caption is 20 high, so the layout keeps 24 free at the bottom. If the
  // group's own bottom margin is 24 already, only the minimum of 2 remains.
  m_layout->setContentsMargins(3, 2, 3, qMax(2, captionHeight() + 4 - own.bottom()));
  placeOptionButton();
}

void RibbonGroup::placeOptionButton()
{
  const int band = captionHeight();
  // Centres the button on the caption: at a height of 100 with a band of 20, the caption spans 78
  // to 98 and the 14 pixel button starts at 100 - 10 - 7 - 2 = 81.
  m_optionButton->move(width() - m_optionButton->width() - 3, height() - band / 2 - m_optionButton->height() / 2 - 2);
}

QSize RibbonGroup::sizeHint() const
{
  QSize size = QWidget::sizeHint();
  // A 70 pixel title with the option button asks for 70 + 16 + 16 = 102. paintEvent() takes 16 off
  // each side, which leaves exactly the 70 the title needs.
  const int caption = fontMetrics().horizontalAdvance(m_title) + 16 + (isOptionButtonVisible() ? 16 : 0);
  size.setWidth(qMax(size.width(), caption));
  return size;
}

QSize RibbonGroup::minimumSizeHint() const
{
  return sizeHint();
}

bool RibbonGroup::event(QEvent* event)
{
  switch (event->type()) {
  // The bottom margin depends on the font and on the group's own margins, so it is worked out
  // again for each of these. It is set on the layout, not on the widget, and so does not cause
  // another ContentsRectChange.
  case QEvent::ContentsRectChange:
  case QEvent::FontChange:
  case QEvent::StyleChange:
    updateMargins();
    break;
  case QEvent::PaletteChange:
    m_optionAction->setIcon(optionButtonIcon(Private::ribbonColors(this).caption));
    break;
  default:
    break;
  }
  return QWidget::event(event);
}

void RibbonGroup::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  placeOptionButton();
}

void RibbonGroup::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  const Private::RibbonColors colors = Private::ribbonColors(this);
  const int band = captionHeight();
  const int optionSpace = isOptionButtonVisible() ? 16 : 0;
  // The space for the option button is taken off both sides to keep the title centred in the
  // group.
  const QRect caption(optionSpace, height() - band - 2, width() - 2 * optionSpace, band);
  p.setPen(colors.caption);
  p.drawText(caption, Qt::AlignCenter, fontMetrics().elidedText(m_title, Qt::ElideRight, caption.width()));
  p.setPen(colors.border);
  // The dividing line on the right edge leaves four pixels free at the top and at the bottom.
  p.drawLine(width() - 1, 4, width() - 1, height() - 5);
}

} // namespace Qtitan
