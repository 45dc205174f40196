#ifndef KVN_SHELL_SERVICES_H
#define KVN_SHELL_SERVICES_H

// The program's services of the shell itself, each an object of its own that
// the application makes, owns and registers under its service's id: the
// settings and names ("kvn.IAppSettings"), the GUI thread and its events
// ("kvn.IEventLoop"), the main window with its docks and menus
// ("kvn.IMainWindow"), what the program tells and asks the user
// ("kvn.IMessages") and the shared graphics ("kvn.IGraphics"). Each gets the
// state it needs when made and finds the other services as any module does.
// Another program on the same shell (the converter) brings its own kinds of
// the main window, messages and graphics.
#include "IkvnAppSettings.h"
#include "IkvnEventLoop.h"
#include "IkvnGraphics.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "kvnHelpAddresses.h"
#include "kvnLabelTextStyles.h"
#include "kvnModuleTable.h"
#include "kvnStartupSwitches.h"

#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class IkvnConsole;
class QDockWidget;
class QSettings;
class kvnCustomization;

// The names, folders and settings: the settings file the application opened,
// the start-up switches it keeps and the translations folder.
class kvnAppSettings : public QObject, public IkvnAppSettings
{
  Q_OBJECT
  Q_INTERFACES(IkvnAppSettings)

public:
  // saveProperties writes the application properties before a project switch.
  kvnAppSettings(const QString& builtInName, const QString& builtInTitle, QSettings& settings,
                 kvnStartupSwitches& switches, std::function<void()> saveProperties, bool converterProgram = false);

  // A remote queue was named ("/remote:").
  bool isRemoteMode() const override { return !m_switches.remoteQueueId.isEmpty(); }
  bool isConverterProgram() const override { return m_converterProgram; }
  void setIntOption1(quint8 value) override { m_option1 = value; }
  int intOption1() const override { return m_option1; }
  void setIntOption2(int value) override { m_option2 = value; }
  int intOption2() const override { return m_option2; }

  QString applicationName() const override;
  QString appConfigFolder() const override;
  // "FixedAppName" when set, else the built-in title.
  QString appTitle() const override;
  bool hasStartupProject() const override { return !m_switches.projectFile.isEmpty(); }
  void saveStateBeforeProjectSwitch() override;
  QString startupProjectPath() const override { return m_switches.projectFile; }
  QString currentLanguage() const override;
  QSettings& settings() override { return m_settings; }
  void setSettingText(const QString& key, const QString& value) override;

  // "<program folder>/translations"; another folder for tests.
  QString translationsFolder() const;
  void setTranslationsFolder(const QString& folder) { m_translationsFolder = folder; }

private:
  QString m_builtInName;
  QString m_builtInTitle;
  QSettings& m_settings;
  kvnStartupSwitches& m_switches;
  std::function<void()> m_saveProperties;
  bool m_converterProgram;
  QString m_translationsFolder;
  quint8 m_option1 = 0;
  int m_option2 = 0;
};

// The GUI thread, the adopted worker threads, held and blocked event
// processing and the closing mark.
class kvnEventLoop : public QObject, public IkvnEventLoop
{
  Q_OBJECT
  Q_INTERFACES(IkvnEventLoop)

public:
  // Made on the GUI thread.
  kvnEventLoop();

  bool isGuiThread() const override;
  void adoptWorkerThread(OdSharedPtr<std::thread> thread) override;
  void holdEventProcessing(bool hold) override;
  void processPendingEvents() override;
  void setEventBlock(QObject* receiver, bool block) override;
  // The main window is closing, the closing mark is set or Qt is going down.
  bool isClosing() const override;

  // Events for a blocked receiver are dropped.
  bool isBlocked(QObject* receiver) const { return receiver && m_blockedReceivers.contains(receiver); }
  // The window whose "IsClosing" property counts for isClosing.
  void setWindow(QObject* window) { m_window = window; }
  void markClosing() { m_closing = true; }
  bool isClosingMarked() const { return m_closing.load(); }
  // Joins the adopted threads in adoption order (also those adopted meanwhile).
  void joinAdoptedThreads();

private:
  Qt::HANDLE m_guiThread = nullptr;
  QPointer<QObject> m_window;
  std::atomic<bool> m_closing{ false };
  int m_eventHold = 0;
  bool m_eventsWaiting = false;
  QMutex m_threadsMutex;
  std::vector<OdSharedPtr<std::thread>> m_adoptedThreads;
  QSet<QObject*> m_blockedReceivers;
};

// The main window and what hangs on it: the menus, the customisation manager,
// window geometry, the modules' docks, the help dock and backstage, command
// help addresses and the outside text editor.
class kvnMainWindow : public QObject, public IkvnMainWindow
{
  Q_OBJECT
  Q_INTERFACES(IkvnMainWindow)

public:
  // What the start-up's module table did and whether it started with a
  // project: the application's, read when asked.
  kvnMainWindow(const QList<kvnModuleLoadResult>& moduleResults, const bool& startedWithProject);
  ~kvnMainWindow() override;

  QMainWindow* mainWindow() const override { return m_window.data(); }
  QMenu* applicationMenu() const override { return m_menu.get(); }
  QMenu* sharedContextMenu() const override { return m_menu.get(); }
  // Made on the first call, unless the application is closing.
  kvnCustomization* customization() const override;
  void saveWidgetGeometry(QWidget* widget, const QString& key) override;
  void restoreWidgetGeometry(QWidget* widget, const QString& key, int defaultWidth, int defaultHeight) override;
  QString cuiFileForModule(const QString& moduleFileName) const override;
  QString commandOfModuleNotLoaded(const QString& command) const override
  {
    return kvnCommandOfModuleNotLoaded(command, m_moduleResults);
  }
  bool isHelpDockVisible() const override;
  bool isBackstageVisible() const override;
  QString helpUrlFor(const QString& command) override;
  bool openInDocumentEditor(const QString& path, bool modal) override;
  void saveDockWidgetState(const QString& key, QDockWidget* dock) override;
  void addDockWidget(const QString& key, QDockWidget* dock, Qt::DockWidgetArea area, const QSize& defaultSize) override;
  void saveAllDockWidgetStates() override;
  void watchDockWidget(const QString& key, QDockWidget* dock) override;
  void trackDockWidget(const QString& key, QDockWidget* dock) override;

  void setMainWindow(QMainWindow* window) { m_window = window; }
  // The customisation manager when it has been made, else null (makes none).
  kvnCustomization* customizationIfMade() const { return m_customization.get(); }
  // Deletes the customisation manager (its shortcuts went with the main window).
  void releaseCustomization();
  // Places every keyed dock of the main window where it was left.
  virtual void restoreAllDockWidgets();
  // The key a dock was added or watched with; empty when none.
  QString dockKey(QDockWidget* dock) const { return m_dockKeys.value(dock); }
  // The help addresses are read again (the customisation changed).
  void clearHelpAddresses() { m_helpAddresses.clear(); }
  void releaseMenu() { m_menu.reset(); }

private slots:
  void onWatchedWidgetVisibility(bool visible);
  void onWatchedWidgetDockChange(Qt::DockWidgetArea area);
  void onTrackedWidgetVisibility(bool visible);

private:
  bool dockSavingAllowed() const;
  void saveWatchedDock(QDockWidget* dock);

  const QList<kvnModuleLoadResult>& m_moduleResults;
  const bool& m_startedWithProject;
  QPointer<QMainWindow> m_window;
  std::unique_ptr<QMenu> m_menu;
  mutable std::unique_ptr<kvnCustomization> m_customization;
  QHash<QDockWidget*, QString> m_dockKeys;
  bool m_dockPlacementInProgress = false;
  kvnHelpAddresses m_helpAddresses;
};

// Status-bar messages, message boxes, modal dialogs, busy and "please wait"
// windows, over the main window.
class kvnMessages : public QObject, public IkvnMessages
{
  Q_OBJECT
  Q_INTERFACES(IkvnMessages)

public:
  void showStatusMessage(const QString& text, int timeout) override;
  int messageBox(const QString& title, const QString& text, const QString& informative, const QString& detailed,
                 QMessageBox::Icon icon, QMessageBox::StandardButtons buttons, int closeAfter) override;
  int runModalDialog(QDialog* dialog) override;
  void showTextStyleDialog() override;
  void showBusyProgress(const QString& label, bool* done, std::function<void()> cancel, QWidget* parent) override;
  OdSharedPtr<IkvnProgressWindow> createProgressWindow(const QString& title) override;

  // The answer of a box nobody can click: its first button.
  static int firstButton(QMessageBox::StandardButtons buttons);
  // The button the start-up script's next line names ("Yes", "No", ...), the
  // box's escape button when the prompt is cancelled.
  static int typedButton(IkvnConsole* console, const QString& question, QMessageBox::StandardButtons buttons);
  // A message box's texts, icon, buttons and full opacity.
  static void fillMessageBox(QMessageBox& box, const QString& title, const QString& text, const QString& informative,
                             const QString& detailed, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons);
};

// The render lock, the render sessions resting while entities rebuild and the
// label text styles.
class kvnGraphics : public QObject, public IkvnGraphics
{
  Q_OBJECT
  Q_INTERFACES(IkvnGraphics)

public:
  IRenderLocker* createRenderLocker(const char* name, void (*wait)(), void (*release)(int)) override;
  bool isRenderLockPending() const override;
  void suspendRenderSessions() override;
  void resumeRenderSessions() override;
  const OdGiTextStyle* textStyleFor(const OdString& typeface, double textSize, bool bold, bool italic, int family,
                                    int charset, int pitch) override;

private:
  kvnLabelTextStyles m_textStyles;
};

// The registered object of T's id cast to T (Qt's cast only), or null.
template <class T>
T* kvnRegisteredAs()
{
  IkvnServices* services = IkvnServices::instance();
  return services ? services->findServiceAs<T>() : nullptr;
}

#endif
