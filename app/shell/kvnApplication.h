#ifndef KVN_APPLICATION_H
#define KVN_APPLICATION_H

// The main program's application object: the Qt application and, through
// IkvnApplication, the hub every module reaches (service registry, settings,
// folders, the main window, host services). It opens the settings file
// "<config>/settings/MirrelOrbis.ini", starts the platform through the host
// services and offers the application properties ("kvn.IAppProps").
//
// The start-up creates it first and does not delete it; its exit path
// (prepareExit, then shutdownPlatform) does what must happen before the
// process ends: the closing mark, adopted threads joined, the platform shut
// down, the settings written.
#include "IkvnApplication.h"
#include "kvnFormatModules.h"
#include "kvnHelpAddresses.h"
#include "kvnLabelTextStyles.h"
#include "kvnModuleTable.h"
#include "kvnPicking.h"
#include "kvnPlotStyles.h"
#include "kvnSharedState.h"
#include "kvnRegistryApplication.h"
#include "kvnStartupSwitches.h"
#include "kvnThumbnails.h"
#include "OdGiTextStyle.h"

#include <QApplication>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QMainWindow>
#include <QMenu>
#include <QMutex>
#include <QPointer>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class OdRxObject;
class OdString;
class OdDbBlockTableRecord;
class QTranslator;
class kvnCustomization;
class kvnOdAppProps;
class kvnThumbnailCache;
class QDockWidget;
class IkvnConsole;

class kvnApplication : public QApplication, public kvnRegistryApplication
{
  Q_OBJECT
  Q_INTERFACES(IkvnApplication IkvnServices IkvnAppSettings IkvnBlocks IkvnDocuments IkvnDrawingIdentity
               IkvnDrawingMaterials IkvnDrawingUnits IkvnEventLoop IkvnGraphics IkvnMainWindow IkvnMessages
               IkvnPicking IkvnPlotStyles IkvnSharedState IkvnTerrainPoints)

public:
  // The built-in application name; the settings file is named after it.
  static constexpr const char* builtInName() { return "MirrelOrbis"; }

  // Platform errors of the initialisation reach the caller.
  kvnApplication(int& argc, char** argv);
  ~kvnApplication() override;

  // The running application object, or null.
  static kvnApplication* instance();

  // ---- IkvnApplication
  bool isGuiThread() const override;
  void setByBlockMaterialOverride(const OdDbObjectId& id) override { m_byBlockMaterial = id; }
  OdDbObjectId byBlockMaterialOverride() const override { return m_byBlockMaterial; }
  bool isRemoteMode() const override { return !m_switches.remoteQueueId.isEmpty(); }
  QString applicationName() const override;
  QString appConfigFolder() const override;
  QMainWindow* mainWindow() const override { return m_mainWindow.data(); }
  QMenu* applicationMenu() const override { return m_menu.get(); }
  QMenu* sharedContextMenu() const override { return m_menu.get(); }
  OdDbHostAppServices* hostAppServices() const override;
  bool hasStartupProject() const override { return !m_switches.projectFile.isEmpty(); }
  void saveStateBeforeProjectSwitch() override;
  QString startupProjectPath() const override { return m_switches.projectFile; }
  QString currentLanguage() const override;
  // The registry's dispatch, and the drawings the picking follows and the
  // help addresses that follow the refresh.
  void broadcastRefresh(const QString& topic, const QString& data, int flag) override;
  using IkvnApplication::broadcastRefresh;
  void showStatusMessage(const QString& text, int timeout) override;
  void saveWidgetGeometry(QWidget* widget, const QString& key) override;
  void restoreWidgetGeometry(QWidget* widget, const QString& key, int defaultWidth, int defaultHeight) override;
  OdStringArray databaseModulesOfApplication(OdRxObject* pDb, bool names) const override;
  OdRxModule* databaseModuleForObject(OdRxObject* pDb) override;
  OdRxModule* databaseModuleForExtension(const OdString& extension) override;
  QString cuiFileForModule(const QString& moduleFileName) const override;
  OdDbDatabasePtr readDrawingFile(const OdString& fileName, bool allowCPConversion, bool partialLoad,
                                  Oda::FileShareMode shareMode, const OdPassword& password) override;
  QSettings& settings() override { return *m_settings; }
  void adoptWorkerThread(OdSharedPtr<std::thread> thread) override;
  void setSettingText(const QString& key, const QString& value) override;
  OdSharedPtr<kvnIProgressWindow> createProgressWindow(const QString& title, bool flag) override;
  bool isHelpDockVisible() const override;
  bool isBackstageVisible() const override;
  // The name kept for an object; a nameless object is named after its class
  // and a new identity first.
  virtual QString stableObjectName(QObject* object);
  // The customisation manager ("kvn.CustomManager"): made on the first call
  // without parent, deleted when the application ends.
  kvnCustomization* customization() const override;
  // The customisation manager when it has been made, else null (makes none).
  kvnCustomization* customizationIfMade() const { return m_customization.get(); }
  OdString getDbGuid(OdDbDatabase* pDb, bool renew) override;
  OdString renewDbGuid(OdDbDatabase* pDb, bool full) override;
  bool hasDbGuid(OdDbDatabase* pDb) const override;
  OdString readDbGuid(OdDbDatabase* pDb) const override;
  QString objectReference(const OdDbObjectId& id) override;
  IRenderLocker* createRenderLocker(const char* name, void (*wait)(), void (*release)(int)) override;
  void suspendRenderSessions() override;
  void resumeRenderSessions() override;
  int runModalDialog(QDialog* dialog) override;
  int messageBox(const QString& title, const QString& text, const QString& informative, const QString& detailed,
                 QMessageBox::Icon icon, QMessageBox::StandardButtons buttons, int closeAfter) override;
  void showTextStyleDialog() override;
  bool isRenderLockPending() const override;
  void holdEventProcessing(bool hold) override;
  void processPendingEvents() override;
  bool terrainElevationAt(OdDbDatabase* pDb, const OdGePoint2d& point, double& elevation) override;
  bool clickedPointElevation(OdDbDatabase* pDb, const OdGePoint3d& point, double& elevation) override;
  bool clickedTerrainPoint(OdDbDatabase* pDb, const OdGePoint3d& point, OdGePoint3d& result) override;
  QStringList drawingHistory() const override;
  QStringList projectHistory() const override;
  void showBusyProgress(const QString& label, bool* done, std::function<void()> cancel, QWidget* parent) override;
  bool isClosing() const override;
  bool isMaterialInUse(const OdDbObjectId& materialId) override;
  void scheduleXBlockGraphicsRefresh(OdDbDatabase* pDb) override;
  OdDbObjectId objectIdFromReference(const QString& reference, OdDbDatabase* pDb) override;
  OdDbDatabasePtr databaseFromReference(const QString& reference) override;
  OdDbDatabasePtr databaseFromGuid(const QUuid& guid) override;
  void setEventBlock(QObject* receiver, bool block) override;
  bool activeViewportShows2D(OdDbDatabase* pDb) override;
  bool isXBlockReference(const OdDbObjectId& referenceId, OdDbEntityPtr* pXBlock) override;
  bool isXBlockDefinition(const OdDbObjectId& recordId, OdDbEntityPtr* pXBlock) override;
  double unitConversionFactor(OdDb::UnitsValue from, OdDb::UnitsValue to) const override;
  void convertModelSpaceUnits(OdDbDatabase* pDb, OdDb::UnitsValue from, OdDb::UnitsValue to) override;
  bool waitForFile(const QString& path, int timeout, bool watch) override;

  // ---- Picking, plot styles and shared state: each its own service object,
  // registered under its own id; the application answers for them through it.
  kvnPicking& picking() const { return *m_picking; }
  kvnPlotStyles& plotStyles() const { return *m_plotStyles; }
  kvnSharedState& sharedState() const { return *m_sharedState; }
  void setContextObjectId(const OdDbObjectId& id) override { m_sharedState->setContextObjectId(id); }
  OdDbObjectId contextObjectId() const override { return m_sharedState->contextObjectId(); }
  bool selectionHasSubentities() const override { return m_picking->selectionHasSubentities(); }
  void setSelectionHasSubentities(bool has) override { m_picking->setSelectionHasSubentities(has); }
  OdDbSelectionFilter* selectionFilter(int key) const override { return m_picking->selectionFilter(key); }
  void setSelectionFilter(int key, OdDbSelectionFilter* filter) override { m_picking->setSelectionFilter(key, filter); }
  void clearSelectionFilter(int key) override { m_picking->clearSelectionFilter(key); }
  void setSelectionFilteringOff(bool off) override { m_picking->setSelectionFilteringOff(off); }
  bool entityRayHit(OdDbEntity* pEntity, const OdGeMatrix3d& modelToWorld, const OdGeLinearEnt3d& line,
                    OdGePoint3d& hit, OdGeVector3d& normal, OdInt32& marker, QRecursiveMutex* mutex) override
  {
    return m_picking->entityRayHit(pEntity, modelToWorld, line, hit, normal, marker, mutex);
  }
  bool entityRectangleHit(OdDbEntity* pEntity, const QRect& rectangle, const OdGeMatrix3d& modelToWorld,
                          const OdGeMatrix3d& worldToDevice, int mode, const OdGeLinearEnt3d& line,
                          QMap<OdUInt64, OdGePoint3d>& hits, QRecursiveMutex* mutex) override
  {
    return m_picking->entityRectangleHit(pEntity, rectangle, modelToWorld, worldToDevice, mode, line, hits, mutex);
  }
  bool cachedGeomExtents(OdDbObject* pObject, const OdGeMatrix3d& xform, OdGeBoundBlock3d& box,
                         QRecursiveMutex* mutex) override
  {
    return m_picking->cachedGeomExtents(pObject, xform, box, mutex);
  }
  void removeCachedGeomExtents(OdDbObject* pObject, QRecursiveMutex* mutex) override
  {
    m_picking->removeCachedGeomExtents(pObject, mutex);
  }
  void pickInBlockReference(const kvnPickViewInfo& view, OdDbBlockReference* pReference, int pointCount,
                            const OdGePoint3d* points, int mode, int flags, const OdRxObject* pFilter,
                            OdGeMatrix3d xform, kvnPickCandidateArray& candidates,
                            std::function<bool(const int&)> stop, OdDbObjectIdArray* containers) override
  {
    m_picking->pickInBlockReference(view, pReference, pointCount, points, mode, flags, pFilter, xform, candidates,
                                    std::move(stop), containers);
  }
  void traverseSelect(OdGsView* pView, const OdGsDCPoint* points, int count, OdGsSelectionReactor* pReactor,
                      OdGsView::SelectionMode mode, int flag) override
  {
    m_picking->traverseSelect(pView, points, count, pReactor, mode, flag);
  }
  void traverseSelectWithCallback(OdGsView* pView, const OdGsDCPoint* points, int count,
                                  OdGsSelectionReactor* pReactor, OdGsView::SelectionMode mode,
                                  std::function<bool(const int&)> callback) override
  {
    m_picking->traverseSelectWithCallback(pView, points, count, pReactor, mode, std::move(callback));
  }
  bool editPlotStyleFile(const OdString& path) override { return m_plotStyles->editPlotStyleFile(path); }
  void editCurrentPlotStyle(OdDbDatabasePtr pDb) override { m_plotStyles->editCurrentPlotStyle(pDb); }
  void setCurrentStyleSheet(OdDbDatabasePtr pDb, const OdString& styleSheet) override
  {
    m_plotStyles->setCurrentStyleSheet(pDb, styleSheet);
  }
  void setPlotStyleMode(OdDbDatabasePtr pDb, bool colorDependent) override
  {
    m_plotStyles->setPlotStyleMode(pDb, colorDependent);
  }
  void setPlotStyleModeOfFile(const QString& path, bool colorDependent) override
  {
    m_plotStyles->setPlotStyleModeOfFile(path, colorDependent);
  }

  // Redraws the multi-representation block graphics of an open drawing.
  void refreshXBlockGraphics(OdDbDatabase* pDb);
  QString missingTexturePath() override;
  void checkDrawingUnits(OdDbDatabase* pDb) override;
  void relocateDrawingResources(OdDbDatabasePtr pDb, const QString& drawingPath) override;
  void reloadExternalReferences(OdDbDatabasePtr pDb, bool unloadFirst) override;
  // Finds an external reference that moved inside the project again; true
  // when it ends up loaded. The host is the first drawing up the chain that
  // is no reference itself.
  bool repairExternalReferencePath(OdDbBlockTableRecord* pRecord) override;

  // ---- The program's own
  // The content library folder read at construction ("Tavisto/Contents").
  QString contentLibraryFolder() const { return m_contentLibraryFolder; }
  // Stores the choice, installs the translators of the language ("default":
  // none installed) and asks for a restart when the effective language changed.
  void setLanguage(const QString& code);
  // The codes of the application translation files present, then "default".
  QStringList availableLanguages() const;
  // The name to show for a code ("Default", the native language name).
  QString languageDisplayName(const QString& code) const;
  // "<program folder>/translations"; another folder for tests.
  QString translationsFolder() const;
  void setTranslationsFolder(const QString& folder) { m_translationsFolder = folder; }

  const kvnStartupSwitches& startupSwitches() const { return m_switches; }
  void setStartupSwitches(const kvnStartupSwitches& switches) { m_switches = switches; }
  void resetStartupProject() { m_switches.resetProjectValues(); }
  // A start-up project was given; set by the deferred start-up step.
  bool startedWithProject() const { return m_startedWithProject; }
  void setStartedWithProject(bool started) { m_startedWithProject = started; }

  void setMainWindow(QMainWindow* window);
  // Set by the main window's close handling when it goes on with closing.
  void setMainWindowClosing(bool closing) { m_mainWindowClosing = closing; }
  bool mainWindowClosing() const { return m_mainWindowClosing; }

  kvnOdAppProps* appProps() const;

  // What the start-up's module table did, row by row (diagnostics).
  void setModuleLoadResults(const QList<kvnModuleLoadResult>& results) { m_moduleResults = results; }
  QString commandOfModuleNotLoaded(const QString& command) const override
  {
    return kvnCommandOfModuleNotLoaded(command, m_moduleResults);
  }
  const QList<kvnModuleLoadResult>& moduleLoadResults() const { return m_moduleResults; }

  // Runs target through the host services while they name fileName as the
  // file being worked on.
  bool callWithCurrentFileOfHost(const std::function<bool(OdRxObject*, const OdString&, int)>& target,
                                 OdRxObject* source, const OdString& fileName, int flag) override;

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
  // Joins the adopted threads in adoption order (also those adopted meanwhile).
  void joinAdoptedThreads();
  // Shuts the platform down once (host services), then writes the settings.
  void shutdownPlatform();
  bool isClosingMarked() const { return m_closing.load(); }

  // The main window's "IsClosing" property.
  static bool isMainWindowClosing(const QObject* window);

protected:
  // Another program on the same shell: its own application name, which
  // also names its settings file.
  // It brings its own picking service (none: the program's).
  kvnApplication(int& argc, char** argv, const QString& name, std::unique_ptr<kvnPicking> picking = nullptr);
  // The answer of a box nobody can click: its first button.
  static int firstButton(QMessageBox::StandardButtons buttons);
  // The button the start-up script's next line names ("Yes", "No", ...), the
  // box's escape button when the prompt is cancelled.
  static int typedButton(IkvnConsole* console, const QString& question, QMessageBox::StandardButtons buttons);
  // A message box's texts, icon, buttons and full opacity.
  static void fillMessageBox(QMessageBox& box, const QString& title, const QString& text, const QString& informative,
                             const QString& detailed, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons);
  // The registry's dispatch of a refresh topic to its subscribers.
  void dispatchRefresh(const QString& topic, const QString& data) { m_registry.broadcastRefresh(topic, data); }

private:
  QString m_builtInName;
  QSettings* m_settings = nullptr;
  std::unique_ptr<QMenu> m_menu;
  mutable std::unique_ptr<kvnCustomization> m_customization;
  QPointer<kvnOdAppProps> m_props;
  QPointer<QMainWindow> m_mainWindow;
  kvnStartupSwitches m_switches;
  QString m_contentLibraryFolder;
  Qt::HANDLE m_guiThread = nullptr;
  bool m_mainWindowClosing = false;
  bool m_startedWithProject = false;
  bool m_platformDown = false;
  std::atomic<bool> m_closing{ false };
  int m_eventHold = 0;
  bool m_eventsWaiting = false;
  QMutex m_threadsMutex;
  std::vector<OdSharedPtr<std::thread>> m_adoptedThreads;
  QHash<QString, QTranslator*> m_translators;
  QString m_translationsFolder;
  QList<kvnModuleLoadResult> m_moduleResults;
  OdDbObjectId m_byBlockMaterial;
  kvnFormatModules m_formatModules;
  QSet<QObject*> m_blockedReceivers;
  std::unique_ptr<kvnPicking> m_picking;
  std::unique_ptr<kvnPlotStyles> m_plotStyles;
  std::unique_ptr<kvnSharedState> m_sharedState;
  // ---- Thumbnails, docks and title bars, help addresses, documents, title and about page
public:
  QImage fileThumbnail(const QString& path, int width, int height) override;
  QImage drawingFilePreview(const QString& path) override;
  QStringList otherCadProfileKeys() const override;
  QString helpUrlFor(const QString& command) override;
  bool openInDocumentEditor(const QString& path, bool modal) override;
  void saveDockWidgetState(const QString& key, QDockWidget* dock) override;
  void addDockWidget(const QString& key, QDockWidget* dock, Qt::DockWidgetArea area, const QSize& defaultSize) override;
  void saveAllDockWidgetStates() override;
  void watchDockWidget(const QString& key, QDockWidget* dock) override;
  void trackDockWidget(const QString& key, QDockWidget* dock) override;
  const OdGiTextStyle* textStyleFor(const OdString& typeface, double textSize, bool bold, bool italic, int family,
                                    int charset, int pitch) override;
  void copyMaterialToDrawing(OdDbObject* pSourceMaterial, OdDbDatabase* pTarget) override;
  void repointDrawingReferences(OdDbDatabasePtr pDb, const QString& oldPath, const QString& oldPrefix,
                                const QString& newPath, const QString& newPrefix) override;
  // Places every keyed dock of the main window where it was left.
  virtual void restoreAllDockWidgets();
  // The title bar of a top-level window or floating dock frame: the icon and
  // the "TitleBarChecked" mark; the decorations are the window manager's.
  void applyWindowTitleBar(QWidget* widget);
  void applyTitleBarsToActiveWindows();
  // The key a dock was added or watched with; empty when none.
  QString dockKey(QDockWidget* dock) const { return m_dockKeys.value(dock); }
  // The thumbnail cache (folder "<config>/thumbnails").
  kvnThumbnailCache& thumbnailCache();

  // The name ("FixedAppName" when set, else the built-in one) and the title
  // ("FixedAppName" when set, else the built-in title).
  QString appName() const { return applicationName(); }
  QString appTitle() const override;
  static constexpr const char* builtInTitle() { return "MIRREL ORBIS v1.22.505.0"; }
  // The about page's macros replaced and its resource pictures inlined.
  void expandAboutMacros(QString& html);

private slots:
  void onWatchedWidgetVisibility(bool visible);
  void onWatchedWidgetDockChange(Qt::DockWidgetArea area);
  void onTrackedWidgetVisibility(bool visible);

private:
  bool dockSavingAllowed() const;
  void saveWatchedDock(QDockWidget* dock);
  std::unique_ptr<kvnThumbnailCache> m_thumbnails;
  QHash<QDockWidget*, QString> m_dockKeys;
  bool m_dockPlacementInProgress = false;
  kvnHelpAddresses m_helpAddresses;
  kvnLabelTextStyles m_textStyles;
};

#endif
