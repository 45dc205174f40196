#ifndef KVN_APPLICATION_H
#define KVN_APPLICATION_H

// The main program's application object: the Qt application, the service
// registry and what the program alone does. Each service (settings, event
// loop, main window, messages, graphics, documents, drawing identities,
// materials, units, blocks, terrain points, picking, plot styles, shared
// state) is an object of its own that it makes, owns and registers under the
// service's id; modules find them with kvnFindService<T>(). It opens the
// settings file "<config>/settings/MirrelOrbis.ini", starts the platform
// through the host services and offers the application properties
// ("kvn.IAppProps").
//
// The start-up creates it first and does not delete it; its exit path
// (prepareExit, then shutdownPlatform) does what must happen before the
// process ends: the closing mark, adopted threads joined, the platform shut
// down, the settings written.
#include "IkvnApplication.h"
#include "kvnDrawingServices.h"
#include "kvnModuleTable.h"
#include "kvnPicking.h"
#include "kvnPlotStyles.h"
#include "kvnSharedState.h"
#include "kvnRegistryApplication.h"
#include "kvnShellServices.h"
#include "kvnStartupSwitches.h"
#include "kvnThumbnails.h"

#include <QApplication>
#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>

class QTranslator;
class kvnOdAppProps;

// The kinds of service another program on the same shell brings; each one
// left empty is the program's own.
struct kvnShellKinds
{
  std::unique_ptr<kvnPicking> picking;
  std::function<std::unique_ptr<kvnMainWindow>(const QList<kvnModuleLoadResult>&, const bool&)> mainWindow;
  std::unique_ptr<kvnMessages> messages;
  std::unique_ptr<kvnGraphics> graphics;
  // The settings answer that this is the converter program.
  bool converterProgram = false;
};

class kvnApplication : public QApplication, public kvnRegistryApplicationOf<IkvnApplication>
{
  Q_OBJECT
  Q_INTERFACES(IkvnApplication IkvnServices)

public:
  // The built-in application name; the settings file is named after it.
  static constexpr const char* builtInName() { return "MirrelOrbis"; }
  static constexpr const char* builtInTitle() { return "MIRREL ORBIS v1.22.505.0"; }

  // Platform errors of the initialisation reach the caller.
  kvnApplication(int& argc, char** argv);
  ~kvnApplication() override;

  // The running application object, or null.
  static kvnApplication* instance();

  // The registry's dispatch, and the drawings the picking follows and the
  // help addresses that follow the refresh.
  void broadcastRefresh(const QString& topic, const QString& data) override;
  using IkvnApplication::broadcastRefresh;

  // ---- The service objects
  kvnAppSettings& appSettings() const { return *m_appSettings; }
  kvnEventLoop& eventLoop() const { return *m_events; }
  kvnMainWindow& windows() const { return *m_windows; }
  kvnMessages& messages() const { return *m_messages; }
  kvnGraphics& graphics() const { return *m_graphics; }
  kvnDocuments& documents() const { return *m_documents; }
  kvnDrawingIdentity& identities() const { return *m_identities; }
  kvnDrawingMaterials& materials() const { return *m_materials; }
  kvnDrawingUnits& units() const { return *m_units; }
  kvnBlocks& blocks() const { return *m_blocks; }
  kvnTerrainPoints& terrainPoints() const { return *m_terrainPoints; }
  kvnPicking& picking() const { return *m_picking; }
  kvnPlotStyles& plotStyles() const { return *m_plotStyles; }
  kvnSharedState& sharedState() const { return *m_sharedState; }

  // ---- The program's own
  // The name kept for an object; a nameless object is named after its class
  // and a new identity first.
  virtual QString stableObjectName(QObject* object);
  // The content library folder read at construction ("Tavisto/Contents").
  QString contentLibraryFolder() const { return m_contentLibraryFolder; }
  // Stores the choice, installs the translators of the language ("default":
  // none installed) and asks for a restart when the effective language changed.
  void setLanguage(const QString& code);
  // The codes of the application translation files present, then "default".
  QStringList availableLanguages() const;
  // The name to show for a code ("Default", the native language name).
  QString languageDisplayName(const QString& code) const;

  const kvnStartupSwitches& startupSwitches() const { return m_switches; }
  void setStartupSwitches(const kvnStartupSwitches& switches) { m_switches = switches; }
  void resetStartupProject() { m_switches.resetProjectValues(); }
  // A start-up project was given; set by the deferred start-up step.
  bool startedWithProject() const { return m_startedWithProject; }
  void setStartedWithProject(bool started) { m_startedWithProject = started; }

  // The main window of the window service, the event loop's closing check,
  // the platform's and the properties' dialogs.
  void setMainWindow(QMainWindow* window);
  // Set by the main window's close handling when it goes on with closing.
  void setMainWindowClosing(bool closing) { m_mainWindowClosing = closing; }
  bool mainWindowClosing() const { return m_mainWindowClosing; }

  kvnOdAppProps* appProps() const;

  // What the start-up's module table did, row by row (diagnostics).
  void setModuleLoadResults(const QList<kvnModuleLoadResult>& results) { m_moduleResults = results; }
  const QList<kvnModuleLoadResult>& moduleLoadResults() const { return m_moduleResults; }

  // Events reach objects of other threads on their thread: by a blocking
  // call only where that thread runs an event loop and cannot be waiting for
  // the sender; otherwise a plain event is posted and any other dropped.
  // Events of blocked receivers are dropped. An exception a queued call
  // raises goes to queuedCallFailed (kvnQueuedCallGuard.h).
  bool notify(QObject* receiver, QEvent* event) override;
  // Tells the user, once the event that failed has ended, that a task ended
  // with the error's text; an answer for a prompt that is gone is dropped.
  virtual void queuedCallFailed(const std::exception_ptr& error);
  // The terrain modeller's module object, or null while it is not registered.
  void* terrainModeller() const;

  // The exit path, after the event loop: sets the closing mark and joins the
  // adopted threads in adoption order.
  void prepareExit();
  // Shuts the platform down once (host services), then writes the settings.
  void shutdownPlatform();

  // The main window's "IsClosing" property.
  static bool isMainWindowClosing(const QObject* window);

  // The title bar of a top-level window or floating dock frame: the icon and
  // the "TitleBarChecked" mark; the decorations are the window manager's.
  void applyWindowTitleBar(QWidget* widget);
  void applyTitleBarsToActiveWindows();
  // The about page's macros replaced and its resource pictures inlined.
  void expandAboutMacros(QString& html);

protected:
  // Another program on the same shell: its own application name, which
  // also names its settings file, and its own kinds of some services.
  kvnApplication(int& argc, char** argv, const QString& name, kvnShellKinds kinds = {});
  // The registry's dispatch of a refresh topic to its subscribers.
  void dispatchRefresh(const QString& topic, const QString& data) { m_registry.broadcastRefresh(topic, data); }

private:
  // Registers each service object under its id (undone by unregisterServices).
  void registerServices();
  void unregisterServices();
  std::vector<std::pair<QString, QObject*>> serviceObjects() const;

  QSettings* m_settings = nullptr;
  QPointer<kvnOdAppProps> m_props;
  kvnStartupSwitches m_switches;
  QString m_contentLibraryFolder;
  bool m_mainWindowClosing = false;
  bool m_startedWithProject = false;
  bool m_platformDown = false;
  QHash<QString, QTranslator*> m_translators;
  QList<kvnModuleLoadResult> m_moduleResults;
  std::unique_ptr<kvnEventLoop> m_events;
  std::unique_ptr<kvnAppSettings> m_appSettings;
  std::unique_ptr<kvnMainWindow> m_windows;
  std::unique_ptr<kvnMessages> m_messages;
  std::unique_ptr<kvnGraphics> m_graphics;
  std::unique_ptr<kvnDocuments> m_documents;
  std::unique_ptr<kvnDrawingIdentity> m_identities;
  std::unique_ptr<kvnDrawingMaterials> m_materials;
  std::unique_ptr<kvnDrawingUnits> m_units;
  std::unique_ptr<kvnBlocks> m_blocks;
  std::unique_ptr<kvnTerrainPoints> m_terrainPoints;
  std::unique_ptr<kvnPicking> m_picking;
  std::unique_ptr<kvnPlotStyles> m_plotStyles;
  std::unique_ptr<kvnSharedState> m_sharedState;
};

#endif
