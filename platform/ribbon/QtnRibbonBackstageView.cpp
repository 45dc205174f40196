/*
 * Builds an overlay from a fixed-width command column and a stack of pages. Actions added to the
 * view arrive in actionEvent, which makes a button or a line for each and records it in
 * m_commandWidgets. Page actions are also kept in m_actionPages, and triggering one brings its
 * page to the front. Opening passes through setVisible, which finds the host, announces itself,
 * takes the host's size and then the focus. An event filter on the host and the pages keeps size,
 * titles and icons in step.
 */
#include "QtnRibbonBackstageView.h"
#include "QtnRibbonBar.h"
#include "QtnRibbonPaint_p.h"

#include <QAction>
#include <QActionEvent>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace Qtitan {

namespace {

// The accent-coloured column that holds the commands.
class BackstageCommandBar : public QWidget
{
public:
  explicit BackstageCommandBar(QWidget* parent)
    : QWidget(parent)
  {
    setFixedWidth(176);
  }

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter p(this);
    p.fillRect(rect(), Private::ribbonColors(this).accent);
  }
};

// A command of the bar: full width, light text on the accent colour.
class BackstageButton : public QToolButton
{
public:
  explicit BackstageButton(QWidget* parent)
    : QToolButton(parent)
  {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(16, 16));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

  // At least 34 pixels high; a font 20 pixels high gives 20 + 16 = 36 instead.
  QSize sizeHint() const override { return QSize(160, qMax(34, fontMetrics().height() + 16)); }

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter p(this);
    const Private::RibbonColors colors = Private::ribbonColors(this);
    // The first match wins: a checked page keeps its dark fill under the pointer, and a disabled
    // command gets no hover fill.
    if (isChecked())
      p.fillRect(rect(), colors.accent.darker(125));
    else if (isDown())
      p.fillRect(rect(), colors.accent.darker(112));
    else if (underMouse() && isEnabled())
      p.fillRect(rect(), colors.accent.lighter(115));
    QColor text = colors.accentText;
    if (!isEnabled())
      text.setAlpha(120);
    int x = 18;
    const QIcon ic = icon();
    if (!ic.isNull()) {
      const QPixmap pm = ic.pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
      p.drawPixmap(x, (height() - iconSize().height()) / 2, pm);
      // With the 16 pixel icon the text starts at 18 + 16 + 10 = 44, without one at 18.
      x += iconSize().width() + 10;
    }
    p.setPen(text);
    QString label = this->text();
    // The text is drawn without Qt::TextShowMnemonic, so a shortcut's ampersand would otherwise
    // appear in the label.
    label.remove(QLatin1Char('&'));
    p.drawText(QRect(x, 0, width() - x - 8, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
    if (menu() || (defaultAction() && defaultAction()->menu())) {
      QPainterPath arrow;
      const int ax = width() - 14, ay = height() / 2;
      arrow.moveTo(ax, ay - 4);
      arrow.lineTo(ax + 4, ay);
      arrow.lineTo(ax, ay + 4);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(text, 1.5));
      p.drawPath(arrow);
    }
  }
};

// A line between groups of commands.
class BackstageCommandLine : public QWidget
{
public:
  explicit BackstageCommandLine(QWidget* parent)
    : QWidget(parent)
  {
    setFixedHeight(13);
  }

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter p(this);
    QColor line = Private::ribbonColors(this).accentText;
    line.setAlpha(90);
    p.setPen(line);
    p.drawLine(16, height() / 2, width() - 16, height() / 2);
  }
};

// Draws a ringed arrow pointing left. The colour is fixed in the pixmap, which is why event()
// builds the icon anew when the palette or style changes.
QIcon backIcon(const QColor& color)
{
  QPixmap pm(48, 48);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 3));
  p.drawEllipse(QRectF(3, 3, 42, 42));
  p.drawLine(QPointF(14, 24), QPointF(34, 24));
  p.drawLine(QPointF(14, 24), QPointF(22, 16));
  p.drawLine(QPointF(14, 24), QPointF(22, 32));
  return QIcon(pm);
}

} // namespace

RibbonBackstageView::RibbonBackstageView(QWidget* parent)
  : QWidget(parent)
{
  setFocusPolicy(Qt::StrongFocus);
  auto layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  m_commandBar = new BackstageCommandBar(this);
  m_commandLayout = new QVBoxLayout(m_commandBar);
  m_commandLayout->setContentsMargins(0, 10, 0, 10);
  m_commandLayout->setSpacing(0);
  m_backButton = new QToolButton(m_commandBar);
  m_backButton->setAutoRaise(true);
  m_backButton->setFocusPolicy(Qt::NoFocus);
  m_backButton->setIconSize(QSize(28, 28));
  m_backButton->setIcon(backIcon(Private::ribbonColors(this).accentText));
  m_backButton->setToolTip(tr("Back"));
  // close() rather than hide(), because only close() asks closeEvent, where m_closePrevented can
  // refuse.
  connect(m_backButton, &QToolButton::clicked, this, [this] { close(); });
  auto backRow = new QHBoxLayout;
  backRow->setContentsMargins(12, 0, 0, 0);
  backRow->addWidget(m_backButton);
  backRow->addStretch(1);
  m_commandLayout->addLayout(backRow);
  m_commandLayout->addSpacing(14);
  // Must stay the last item of the column: actionEvent places new commands just in front of it.
  m_commandLayout->addStretch(1);

  m_pages = new QStackedWidget(this);
  layout->addWidget(m_commandBar);
  layout->addWidget(m_pages, 1);

  // Hidden until opened, also when its window shows.
  QWidget::setVisible(false);
}

RibbonBackstageView::~RibbonBackstageView() = default;

QAction* RibbonBackstageView::addAction(const QIcon& icon, const QString& text)
{
  auto action = new QAction(icon, text, this);
  // Sends ActionAdded to this view before it returns; actionEvent makes the button from it.
  QWidget::addAction(action);
  return action;
}

QAction* RibbonBackstageView::addSeparator()
{
  return Private::addSeparatorAction(this);
}

QAction* RibbonBackstageView::addPage(QWidget* page)
{
  if (!page)
    return nullptr;
  // A page added a second time keeps its first action and its place.
  if (QAction* existing = pageAction(page))
    return existing;
  auto action = new QAction(page->windowIcon(), page->windowTitle(), this);
  action->setCheckable(true);
  m_actionPages.insert(action, page);
  m_pages->addWidget(page);
  // Lets eventFilter copy later changes of the page's title and icon to the action.
  page->installEventFilter(this);
  connect(action, &QAction::triggered, this, [this, page] {
    if (page)
      setActivePage(page);
  });
  QWidget::addAction(action);
  // The stack makes the first page added current by itself, so its action has to be checked here.
  updatePageChecks();
  return action;
}

// Undoes addPage but does not delete the page, which stays a hidden child of the stack. The action
// is deleted later, so it outlives a call made from its own triggered signal.
void RibbonBackstageView::removePage(QWidget* page)
{
  QAction* action = pageAction(page);
  if (!action)
    return;
  m_actionPages.remove(action);
  removeAction(action);
  action->deleteLater();
  page->removeEventFilter(this);
  m_pages->removeWidget(page);
  page->hide();
  updatePageChecks();
}

QAction* RibbonBackstageView::pageAction(QWidget* page) const
{
  for (auto it = m_actionPages.constBegin(); it != m_actionPages.constEnd(); ++it)
    if (it.value() == page)
      return it.key();
  return nullptr;
}

QWidget* RibbonBackstageView::activePage() const
{
  return m_pages->currentWidget();
}

// A null or unknown page leaves the current one in place. The checks are refreshed even then:
// clicking the current page's checkable action has just unchecked it, and this checks it again.
void RibbonBackstageView::setActivePage(QWidget* page)
{
  if (page && m_pages->indexOf(page) >= 0)
    m_pages->setCurrentWidget(page);
  updatePageChecks();
}

void RibbonBackstageView::updatePageChecks()
{
  // The values are QPointers, so a page deleted elsewhere reads as null. Without the null test it
  // would equal the null current widget of an empty stack, and its action would be checked.
  for (auto it = m_actionPages.constBegin(); it != m_actionPages.constEnd(); ++it)
    it.key()->setChecked(it.value() && it.value() == m_pages->currentWidget());
}

void RibbonBackstageView::open()
{
  show();
}

// show() and hide() end here, so the signals accompany them too. The test uses isHidden() rather
// than isVisible(), so a view already shown inside a hidden window does not announce itself twice.
void RibbonBackstageView::setVisible(bool visible)
{
  if (visible && isHidden()) {
    // The host comes first because the size depends on it. Fitting waits until after aboutToShow,
    // since eventFilter passes over host resizes while the view is hidden, including one made by a
    // slot of that signal.
    attachToHost();
    emit aboutToShow();
    fitToHost();
    QWidget::setVisible(true);
    raise();
    // With the focus here, Escape reaches keyPressEvent.
    setFocus(Qt::PopupFocusReason);
    updatePageChecks();
    return;
  }
  if (!visible && !isHidden()) {
    emit aboutToHide();
    QWidget::setVisible(false);
    return;
  }
  QWidget::setVisible(visible);
}

QWidget* RibbonBackstageView::host() const
{
  return parentWidget();
}

void RibbonBackstageView::attachToHost()
{
  // Made for the ribbon bar, the backstage covers the bar's window.
  if (auto bar = qobject_cast<RibbonBar*>(parentWidget()))
    if (bar->window() != bar)
      setParent(bar->window());
  // Moves the resize filter along when the host changes. m_watchedHost is a QPointer, so a host
  // that has been deleted needs no removal.
  if (m_watchedHost != host()) {
    if (m_watchedHost)
      m_watchedHost->removeEventFilter(this);
    m_watchedHost = host();
    if (m_watchedHost)
      m_watchedHost->installEventFilter(this);
  }
}

void RibbonBackstageView::fitToHost()
{
  if (QWidget* h = host())
    setGeometry(h->rect());
}

void RibbonBackstageView::actionEvent(QActionEvent* event)
{
  QAction* action = event->action();
  switch (event->type()) {
  case QEvent::ActionAdded: {
    QWidget* widget = nullptr;
    if (action->isSeparator()) {
      widget = new BackstageCommandLine(m_commandBar);
    } else {
      auto button = new BackstageButton(m_commandBar);
      button->setDefaultAction(action);
      if (action->menu())
        button->setPopupMode(QToolButton::InstantPopup);
      widget = button;
    }
    // A child made after its parent was shown stays hidden until told otherwise, so this call also
    // makes new commands appear.
    widget->setVisible(action->isVisible());
    // The back row, the spacing and the stretch are three items, so the first command goes in at 3
    // - 1 = 2.
    int index = m_commandLayout->count() - 1;  // before the closing stretch
    if (QWidget* before = m_commandWidgets.value(event->before()))
      index = m_commandLayout->indexOf(before);
    m_commandLayout->insertWidget(index, widget);
    m_commandWidgets.insert(action, widget);
    break;
  }
  case QEvent::ActionRemoved:
    if (QWidget* widget = m_commandWidgets.take(action)) {
      // Later: the removal may come from the command's own handler.
      m_commandLayout->removeWidget(widget);
      widget->hide();
      widget->deleteLater();
    }
    break;
  case QEvent::ActionChanged:
    if (QWidget* widget = m_commandWidgets.value(action)) {
      widget->setVisible(action->isVisible());
      // A menu may be set or taken away after the action was added. Separator lines are no tool
      // buttons and fall through the cast.
      if (auto button = qobject_cast<QToolButton*>(widget))
        button->setPopupMode(action->menu() ? QToolButton::InstantPopup : QToolButton::DelayedPopup);
    }
    break;
  default:
    break;
  }
  QWidget::actionEvent(event);
}

void RibbonBackstageView::closeEvent(QCloseEvent* event)
{
  // An ignored event leaves the view shown. This holds back Escape and the back button, but not a
  // direct hide().
  if (m_closePrevented)
    event->ignore();
  else
    event->accept();
}

void RibbonBackstageView::keyPressEvent(QKeyEvent* event)
{
  if (event->key() == Qt::Key_Escape) {
    close();
    // Accepted even when closing was refused, so that Escape does not travel on to the parent.
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool RibbonBackstageView::event(QEvent* event)
{
  switch (event->type()) {
  case QEvent::PaletteChange:
  case QEvent::StyleChange:
    m_backButton->setIcon(backIcon(Private::ribbonColors(this).accentText));
    break;
  default:
    break;
  }
  return QWidget::event(event);
}

bool RibbonBackstageView::eventFilter(QObject* object, QEvent* event)
{
  if (object == m_watchedHost && event->type() == QEvent::Resize) {
    // A hidden view can skip this, as setVisible fits it on opening.
    if (!isHidden())
      fitToHost();
  } else if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::WindowIconChange) {
    // The host's own title changes pass here too, but pageAction finds no action for the host.
    if (auto page = qobject_cast<QWidget*>(object))
      if (QAction* action = pageAction(page)) {
        action->setText(page->windowTitle());
        action->setIcon(page->windowIcon());
      }
  }
  return QWidget::eventFilter(object, event);
}

void RibbonBackstageView::paintEvent(QPaintEvent*)
{
  // Painted here rather than by the palette, so style sheets cannot see through it.
  QPainter p(this);
  p.fillRect(rect(), Private::ribbonColors(this).page);
}

} // namespace Qtitan
