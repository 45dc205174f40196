/*
 * Runs modal dialogs through one route, runModal, and builds property dialogs out of nested box
 * layouts. exec and execDialog both end in runModal, which first tries typed answers, then the
 * headless handlers, and only then opens the dialog and waits. The two handlers live in function
 * statics shared by the whole process, so one that is installed serves later dialogs too until it
 * is replaced. Within a dialog, addWidget, addButtonBox and pushLayout act on whatever topLayout
 * returns at that moment, so the order of pushes and pops decides where a widget lands.
 */
#include "OdqPropertyDialog.h"
#include "OdqTypedDialog.h"

#include "IkvnMainWindow.h"
#include "WidgetUtils.h"
#include "kvnHeadless.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QAbstractButton>
#include <QPushButton>

namespace {
OdqPropertyDialog::HeadlessHandler& headlessHandler()
{
  static OdqPropertyDialog::HeadlessHandler handler;
  return handler;
}
}

OdqPropertyDialog::OdqPropertyDialog(QWidget* parent, Qt::WindowFlags flags)
  : QDialog(parent, flags)
  , m_layout(new QVBoxLayout(this))
{
  setAttribute(Qt::WA_DeleteOnClose, false);
  qRegisterMetaType<QDialogButtonBox::ButtonRole>();
}

QBoxLayout* OdqPropertyDialog::pushLayout(QBoxLayout* layout, int stretch)
{
  QBoxLayout* top = topLayout();
  if (!layout)
  {
    const bool vertical = top->direction() == QBoxLayout::TopToBottom || top->direction() == QBoxLayout::BottomToTop;
    layout = vertical ? static_cast<QBoxLayout*>(new QHBoxLayout) : static_cast<QBoxLayout*>(new QVBoxLayout);
  }
  // A layout that already has a parent is only pushed, not added a second time, so an existing
  // part of the dialog can be made the target again.
  if (!layout->parent())
    top->addLayout(layout, stretch);
  m_layouts.append(layout);
  return layout;
}

// Entries whose layout was deleted meanwhile have turned null and are thrown away on the way down.
// The popped layout stays in the dialog; it just stops receiving widgets. Null means only the box
// layout is left.
QBoxLayout* OdqPropertyDialog::popLayout()
{
  while (!m_layouts.isEmpty())
  {
    QPointer<QBoxLayout> layout = m_layouts.takeLast();
    if (layout)
      return layout;
  }
  return nullptr;
}

QBoxLayout* OdqPropertyDialog::topLayout() const
{
  for (int i = m_layouts.size() - 1; i >= 0; --i)
    if (m_layouts.at(i))
      return m_layouts.at(i);
  return m_layout;
}

void OdqPropertyDialog::removeWidget(QWidget* widget)
{
  if (widget)
    topLayout()->removeWidget(widget);
}

// QDialogButtonBox emits clicked before accepted or rejected, so for a click in the box the signal
// and the handler run while the dialog is still open. The handler's result is not used.
void OdqPropertyDialog::onButtonBoxClicked(QAbstractButton* button)
{
  if (!button || !m_buttonBox)
    return;
  const QDialogButtonBox::ButtonRole role = m_buttonBox->buttonRole(button);
  emit buttonBoxClicked(role);
  if (!m_buttonHandler)
    return;
  // Keeps the handler alive for the call even when it clears itself.
  const QSharedPointer<OdqIOnButtonClickedAlgo> handler = m_buttonHandler;
  handler->onButtonClicked(role, button, this);
}

OdqPropertyDialog::~OdqPropertyDialog() = default;

bool OdqPropertyDialog::event(QEvent* event)
{
  if (event->type() == QEvent::StyleChange)
  {
    QWidget* source = parentWidget();
    if (!source)
      if (IkvnMainWindow* app = kvnFindService<IkvnMainWindow>())
        source = app->mainWindow();
    if (source)
    {
      QPalette palette = source->palette();
      const QBrush window(palette.color(QPalette::Window));
      for (int group = 0; group < int(QPalette::NColorGroups); ++group)
      {
        palette.setBrush(QPalette::ColorGroup(group), QPalette::Base, window);
        palette.setBrush(QPalette::ColorGroup(group), QPalette::Window, window);
      }
      // This raises a PaletteChange event, not another StyleChange, so event does not call itself
      // without end.
      setPalette(palette);
    }
  }
  return QDialog::event(event);
}

bool OdqPropertyDialog::hasDefaultButton() const
{
  for (const QPushButton* button : findChildren<QPushButton*>())
    if (button->isDefault() && button->isVisible())
      return true;
  return false;
}

void OdqPropertyDialog::keyPressEvent(QKeyEvent* event)
{
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // QDialog would reject on Escape, so the key stops here; the event stays accepted and does not
  // travel on to a parent.
  if (!m_defaultKeys && (event->key() == Qt::Key_Escape || (enter && !hasDefaultButton())))
    return;
  QDialog::keyPressEvent(event);
}

QWidget* OdqPropertyDialog::addWidget(QWidget* widget, int stretch, Qt::Alignment alignment)
{
  if (widget)
    topLayout()->addWidget(widget, stretch, alignment);
  return widget;
}

QDialogButtonBox* OdqPropertyDialog::addButtonBox(QDialogButtonBox::StandardButtons buttons)
{
  if (!buttons)
    return nullptr;
  auto* box = new QDialogButtonBox(buttons, this);
  connect(box, &QDialogButtonBox::clicked, this, &OdqPropertyDialog::onButtonBoxClicked);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  m_buttonBox = box;
  // The box goes into the current top layout, so nested layouts have to be popped first if it is
  // to sit below them.
  topLayout()->addWidget(box);
  return box;
}

bool OdqPropertyDialog::isHeadless() { return kvnIsHeadless(); }

void OdqPropertyDialog::setHeadlessHandler(HeadlessHandler handler) { headlessHandler() = std::move(handler); }

static OdqPropertyDialog::DialogHandler& dialogHandler()
{
  static OdqPropertyDialog::DialogHandler handler;
  return handler;
}

void OdqPropertyDialog::setDialogHandler(DialogHandler handler) { dialogHandler() = std::move(handler); }

bool OdqPropertyDialog::canBeAnswered()
{
  return !isHeadless() || headlessHandler() || dialogHandler();
}

namespace {

// The one run of every modal dialog: without a display a test's handler
// answers it or it counts as cancelled; with one it is fitted onto its screen
// and run modally.
int runModal(QDialog* dialog, const std::function<int()>& modalRun)
{
  if (!dialog)
    return 0;
  dialog->adjustSize();
  // Where a script or the command's words answer, at the console: a file
  // chooser is asked by those who run it (kvnTypedFilePath).
  if (!qobject_cast<QFileDialog*>(dialog) && odqDialogAnswersTyped())
  {
    const int result = odqAnswerDialogTyped(dialog, odqWidgetDialogParts(dialog));
    return result > 0 ? result : 0;
  }
  if (OdqPropertyDialog::isHeadless())
  {
    // Nobody could answer a modal dialog here: a test's handler answers it,
    // otherwise it counts as cancelled.
    const OdqPropertyDialog::HeadlessHandler& handler = headlessHandler();
    auto* propertyDialog = qobject_cast<OdqPropertyDialog*>(dialog);
    int result = 0;
    if (propertyDialog && handler)
      result = handler(propertyDialog);
    else if (dialogHandler())
      result = dialogHandler()(dialog);
    // A result of the dialog's own (done with a code above 1) passes through.
    if (result == 1)
      dialog->accept();
    else if (result > 1 && !propertyDialog)
      dialog->done(result);
    else
      dialog->reject();
    // With a handler returning 2, a colour dialog ends with done(2) and 2 is returned, while a
    // property dialog is rejected and gives 0.
    return result == 1 || (result > 1 && !propertyDialog) ? result : 0;
  }
  // Over a window the user sees: a dialog without one is given the main
  // window, so that it is mapped above it and not lost behind a hidden one.
  QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
  // setParent resets the window flags, so they are passed again with Qt::Dialog; without it the
  // dialog would become a plain child inside the main window.
  if (!owner || !owner->isVisible())
    if (IkvnMainWindow* app = kvnFindService<IkvnMainWindow>())
      if (QWidget* main = app->mainWindow(); main && main != dialog && main->isVisible())
        dialog->setParent(main, dialog->windowFlags() | Qt::Dialog);
  dialog->updateGeometry();
  z3uUi::WidgetUtils::fixWindowPosition(dialog);
  // The modal run below blocks until the dialog closes, so raising it is queued for its event
  // loop. With the dialog as context the timer is dropped if the dialog dies first.
  QTimer::singleShot(0, dialog, [dialog] {
    dialog->raise();
    dialog->activateWindow();
  });
  const int result = modalRun();
  return result > 0 ? result : 0;
}

} // namespace

int OdqPropertyDialog::exec()
{
  // QDialog::exec is named outright because a virtual call would come back here and recurse. Codes
  // other than 1 become Rejected.
  return runModal(this, [this] { return QDialog::exec(); }) == 1 ? QDialog::Accepted : QDialog::Rejected;
}

int execDialog(QDialog* dialog)
{
  if (auto* propertyDialog = qobject_cast<OdqPropertyDialog*>(dialog))
    return propertyDialog->exec() == QDialog::Accepted ? 1 : 0;
  return runModal(dialog, [dialog] { return dialog->exec(); });
}
