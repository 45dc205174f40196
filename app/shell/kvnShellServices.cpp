// The shell services' settings, event loop, messages and graphics.
#include "kvnShellServices.h"

#include "kvnRenderSessions.h"
#include "IkvnMessages.h"
#include "IkvnGraphics.h"

#include "IkvnConsole.h"
#include "IkvnDocuments.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdqHostBoxes.h"
#include "OdqMainWindow.h"
#include "OdqPropertyDialog.h"
#include "OdqServices.h"
#include "kvnProgressWindows.h"
#include "kvnRenderLocker.h"
#include "odqTextStyleManager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMetaEnum>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

// ---- Settings

kvnAppSettings::kvnAppSettings(const QString& builtInName, const QString& builtInTitle, QSettings& settings,
                               kvnStartupSwitches& switches, std::function<void()> saveProperties,
                               bool converterProgram)
  : m_builtInName(builtInName), m_builtInTitle(builtInTitle), m_settings(settings), m_switches(switches),
    m_saveProperties(std::move(saveProperties)), m_converterProgram(converterProgram)
{
}

QString kvnAppSettings::applicationName() const
{
  QCoreApplication* app = QCoreApplication::instance();
  const QString fixed = app ? app->property("FixedAppName").toString() : QString();
  // A property that is missing or empty falls back to the built-in name.
  return fixed.isEmpty() ? m_builtInName : fixed;
}

QString kvnAppSettings::appConfigFolder() const
{
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString kvnAppSettings::appTitle() const
{
  QCoreApplication* app = QCoreApplication::instance();
  // The test here is whether the property is set at all: set but empty, it gives the built-in name
  // and not the built-in title.
  return app && app->property("FixedAppName").isValid() ? applicationName() : m_builtInTitle;
}

void kvnAppSettings::saveStateBeforeProjectSwitch()
{
  if (m_switches.projectFile.isEmpty())
    return;
  IkvnMainWindow* windows = kvnFindService<IkvnMainWindow>();
  QMainWindow* main = windows ? windows->mainWindow() : nullptr;
  if (auto* window = qobject_cast<OdqMainWindow*>(main))
    window->saveWindowState();
  if (windows)
    windows->saveWidgetGeometry(main, QString());
  if (m_saveProperties)
    m_saveProperties();
  // Has to follow the savers above, so that settings they changed are written to the file before
  // the wait.
  m_settings.sync();
  // The next instance reads what was just written.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  m_switches.projectFile.clear();
}

QString kvnAppSettings::translationsFolder() const
{
  return m_translationsFolder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/translations")
                                        : m_translationsFolder;
}

// A missing setting means "default", while one stored as empty means the system's language. With
// "de-DE" as the first system language the code becomes "de", and it is returned only if
// kvnOdaQtApp_de.qm is in the translations folder; otherwise the answer is "default".
QString kvnAppSettings::currentLanguage() const
{
  QString code = m_settings.value(QStringLiteral("currentLanguage"), QStringLiteral("default")).toString();
  if (code == QLatin1String("default"))
    return code;
  if (code.isEmpty()) {
    const QStringList languages = QLocale::system().uiLanguages();
    code = languages.isEmpty() ? QString() : languages.first().section(QLatin1Char('-'), 0, 0);
  }
  // "/" as the separator on this system: the file test must be able to match.
  const QString file = translationsFolder() + QStringLiteral("/kvnOdaQtApp_") + code + QStringLiteral(".qm");
  return QFileInfo::exists(file) ? code : QStringLiteral("default");
}

void kvnAppSettings::setSettingText(const QString& key, const QString& value)
{
  m_settings.setValue(key, value);
}

// ---- Event loop

kvnEventLoop::kvnEventLoop() : m_guiThread(QThread::currentThreadId())
{
}

bool kvnEventLoop::isGuiThread() const
{
  return QThread::currentThreadId() == m_guiThread;
}

void kvnEventLoop::adoptWorkerThread(OdSharedPtr<std::thread> thread)
{
  if (!thread.get())
    return;
  QMutexLocker lock(&m_threadsMutex);
  m_adoptedThreads.push_back(thread);
}

void kvnEventLoop::joinAdoptedThreads()
{
  // A joined thread may have adopted another: repeat until all are joined.
  for (size_t i = 0;; ++i) {
    OdSharedPtr<std::thread> thread;
    {
      // The mutex is held only while the pointer is copied. Joining under it would deadlock with a
      // thread that is just calling adoptWorkerThread. The copy also keeps the thread object alive
      // when the vector grows meanwhile.
      QMutexLocker lock(&m_threadsMutex);
      if (i >= m_adoptedThreads.size())
        break;
      thread = m_adoptedThreads[i];
    }
    // The calling thread may itself be among the adopted ones, and a thread cannot join itself.
    if (thread.get() && thread->joinable() && thread->get_id() != std::this_thread::get_id())
      thread->join();
  }
  QMutexLocker lock(&m_threadsMutex);
  m_adoptedThreads.clear();
}

// Holds are counted and must be paired with releases. Requests made during a hold are merged:
// after two holds and three requests the first release does nothing, and the second brings the
// count to 0 and processes events once.
void kvnEventLoop::holdEventProcessing(bool hold)
{
  m_eventHold += hold ? 1 : -1;
  if (!hold && m_eventHold == 0 && m_eventsWaiting)
    processPendingEvents();
}

void kvnEventLoop::processPendingEvents()
{
  if (m_eventHold >= 1) {
    m_eventsWaiting = true;
    return;
  }
  // A release without a hold leaves the count at -1; it is put back to 0 here so that the next
  // hold takes effect.
  m_eventHold = 0;
  // Cleared before the events run, because a handler may hold processing and ask again, and that
  // request must not be lost.
  m_eventsWaiting = false;
  QCoreApplication::processEvents();
}

// Blocks are not counted: one unblocking lifts the block however often it was set.
void kvnEventLoop::setEventBlock(QObject* receiver, bool block)
{
  if (block)
    m_blockedReceivers.insert(receiver);
  else
    m_blockedReceivers.remove(receiver);
}

bool kvnEventLoop::isClosing() const
{
  // A window already destroyed counts as not closing; the mark and Qt's own state then decide.
  const bool windowClosing = m_window && m_window->property("IsClosing").toBool();
  return windowClosing || m_closing.load() || QCoreApplication::closingDown();
}

// ---- Messages

namespace {
QString appTr(const char* text) { return QCoreApplication::translate("kvnApplication", text); }
} // namespace

void kvnMessages::showStatusMessage(const QString& text, int timeout)
{
  IkvnMainWindow* windows = kvnFindService<IkvnMainWindow>();
  // Without a main window the text is dropped.
  if (QMainWindow* window = windows ? windows->mainWindow() : nullptr)
    window->statusBar()->showMessage(text, timeout);
}

int kvnMessages::messageBox(const QString& title, const QString& text, const QString& informative,
                            const QString& detailed, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                            int closeAfter)
{
  IkvnConsole* console = getConsole();
  const bool headless = odqHostIsHeadless();
  // On a display a box opened while a script has lines left is the script's
  // as it is without one: nobody is meant to click it.
  if (headless || (console && console->hasMoreTextInput())) {
    // Nobody could answer: noted and logged, answered with the first button;
    // what it says is the command's result, so the console says it too.
    const QString body = informative.isEmpty() ? text : text + QLatin1Char('\n') + informative;
    // Logged only where no console says it: a line said twice reads as two.
    if (headless)
      odqNoteHeadlessBox(icon, title, body, !console);
    // A question of the script is answered by its next line.
    const bool scripted = !headless || qEnvironmentVariableIsSet("KVN_CONSOLE_SCRIPT");
    // The bit test is true when more than one button is offered: Yes and No together leave a bit
    // set, Ok alone leaves 0. A box with a single button asks nothing, so it takes no line from
    // the script.
    if (console && scripted && (buttons & (buttons - 1)))
      return typedButton(console, title.isEmpty() ? body : title + QStringLiteral(": ") + body, buttons);
    if (console)
      console->printMessage(title.isEmpty() ? body : title + QStringLiteral(": ") + body);
    return firstButton(buttons);
  }
  IkvnMainWindow* windows = kvnFindService<IkvnMainWindow>();
  QMainWindow* main = windows ? windows->mainWindow() : nullptr;
  // Over the window the user works in: centred on it when shown.
  QMessageBox box(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : main);
  fillMessageBox(box, title, text, informative, detailed, icon, buttons);
  box.setWindowIcon(QApplication::windowIcon());
  QTimer timer;
  if (closeAfter > 0) {
    if (main) {
      const QRect frame = main->geometry();
      // The size has to be known before the box can be placed with its corner at the window's
      // lower right.
      box.adjustSize();
      box.move(frame.right() - box.width(), frame.bottom() - box.height());
    }
    // Only the size is restored: the corner placement above stays.
    IkvnAppSettings* settings = kvnFindService<IkvnAppSettings>();
    const int w = settings ? settings->settings().value(QStringLiteral("24.1/messageBox/w"), 350).toInt() : 350;
    const int h = settings ? settings->settings().value(QStringLiteral("24.1/messageBox/h"), 200).toInt() : 200;
    box.resize(w, h);
    timer.setInterval(closeAfter);
    // The first timeout comes after closeAfter milliseconds. From then on the timer fires every 20
    // ms and takes 0.1 off the opacity, so the box fades in about ten steps, some 0.2 s, and is
    // then rejected. Capturing the two locals by reference holds because exec below does not
    // return before the box is finished.
    connect(&timer, &QTimer::timeout, &box, [&box, &timer]() {
      if (box.windowOpacity() <= 0.0) {
        timer.stop();
        box.reject();
        box.close();
        return;
      }
      if (box.isVisible()) {
        if (timer.interval() != 20)
          timer.setInterval(20);
        box.setWindowOpacity(std::max(0.0, box.windowOpacity() - 0.1));
      }
    });
    timer.start();
  }
  return box.exec();
}

// Asks the question as a keyword prompt on the console. Keywords and codes are filled side by
// side, so the index that comes back picks the code: Yes and No give the prompt "Yes No", and
// index 1 returns No.
int kvnMessages::typedButton(IkvnConsole* console, const QString& question, QMessageBox::StandardButtons buttons)
{
  const QMetaObject& box = QMessageBox::staticMetaObject;
  const QMetaEnum names = box.enumerator(box.indexOfEnumerator("StandardButtons"));
  QStringList keywords;
  QList<int> codes;
  // Each standard button is one bit, so shifting left visits them in rising order of value.
  for (int button = QMessageBox::FirstButton; button <= QMessageBox::LastButton; button <<= 1)
    if (buttons & button) {
      keywords.append(QString::fromLatin1(names.valueToKey(button)));
      codes.append(button);
    }
  OdEdCommandContext* context = console->commandContextOf(console->currentDatabase());
  try {
    if (context && context->userIO()) {
      // simplified turns line breaks into single spaces, which keeps the question on one line.
      const int index = context->userIO()->getKeyword(OdString::fromQString(question.simplified()),
                                                      OdString::fromQString(keywords.join(QLatin1Char(' '))));
      if (index >= 0 && index < codes.size())
        return codes.at(index);
    }
  } catch (const OdEdCancel&) {
  }
  // As Escape on the box: its Cancel, else its No, else its last button.
  for (int escape : {int(QMessageBox::Cancel), int(QMessageBox::No), int(QMessageBox::Abort), int(QMessageBox::Close)})
    if (buttons & escape)
      return escape;
  return codes.isEmpty() ? int(QMessageBox::NoButton) : codes.last();
}

int kvnMessages::firstButton(QMessageBox::StandardButtons buttons)
{
  // First means the lowest bit, not the order on screen: Yes and No give Yes. An empty set gives
  // NoButton.
  for (int button = QMessageBox::FirstButton; button <= QMessageBox::LastButton; button <<= 1)
    if (buttons & button)
      return button;
  return QMessageBox::NoButton;
}

void kvnMessages::fillMessageBox(QMessageBox& box, const QString& title, const QString& text,
                                 const QString& informative, const QString& detailed, QMessageBox::Icon icon,
                                 QMessageBox::StandardButtons buttons)
{
  box.setIcon(icon);
  box.setText(text);
  box.setInformativeText(informative);
  box.setDetailedText(detailed);
  box.setStandardButtons(buttons);
  box.setWindowTitle(title);
  // The fade in messageBox starts from full opacity and counts down from here.
  box.setWindowOpacity(1.0);
}

int kvnMessages::runModalDialog(QDialog* dialog) { return execDialog(dialog); }

void kvnMessages::showTextStyleDialog()
{
  IkvnConsole* console = getConsole();
  // A missing console also leaves this null, so the console can be used without a further test
  // below.
  OdDbDatabase* pDb = console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
  if (!pDb)
    return;
  // Nobody could choose: nothing blocks and nothing changes.
  if (odqHostIsHeadless()) {
    console->printMessage(appTr("The text style dialog needs a display."));
    return;
  }
  ::showTextStyleDialog();
}

// Returns while the dialog is still open. The dialog keeps the done pointer and watches it, so the
// flag must outlive the dialog.
void kvnMessages::showBusyProgress(const QString& label, bool* done, std::function<void()> cancel, QWidget* parent)
{
  IkvnMainWindow* windows = kvnFindService<IkvnMainWindow>();
  auto* dialog = new kvnBusyProgressDialog(parent ? parent : windows ? windows->mainWindow() : nullptr, done,
                                           std::move(cancel));
  dialog->setLabelText(label);
  dialog->setMinimumWidth(375);
  dialog->setWindowIcon(QApplication::windowIcon());
  dialog->show();
  dialog->raise();
  // Lets the dialog be painted before the caller goes on with its work. While event processing is
  // held the request is only remembered.
  if (IkvnEventLoop* events = kvnFindService<IkvnEventLoop>())
    events->processPendingEvents();
}

OdSharedPtr<IkvnProgressWindow> kvnMessages::createProgressWindow(const QString& title)
{
  return OdSharedPtr<IkvnProgressWindow>(new kvnProgressWindowEx(title));
}

// ---- Graphics

IRenderLocker* kvnGraphics::createRenderLocker(const char* name, void (*wait)(), void (*release)(int))
{
  // The constructor waits until the lock is held, so the caller gets a locker that already owns
  // it. Deleting the locker releases the lock, and that has to happen on the same thread.
  return new QRenderLocker(name, wait, release);
}

bool kvnGraphics::isRenderLockPending() const
{
  return QRenderLocker::isPending();
}

void kvnGraphics::suspendRenderSessions()
{
  kvnSuspendRenderSessions();
}

void kvnGraphics::resumeRenderSessions()
{
  kvnResumeRenderSessions();
}

const OdGiTextStyle* kvnGraphics::textStyleFor(const OdString& typeface, double textSize, bool bold, bool italic,
                                               int family, int charset, int pitch)
{
  // The host services are looked up anew on each call and are null while no documents service is
  // registered.
  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  return m_textStyles.styleFor(documents ? documents->hostAppServices() : nullptr, typeface, textSize, bold, italic,
                               family, charset, pitch);
}
