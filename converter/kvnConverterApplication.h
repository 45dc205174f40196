#ifndef KVN_CONVERTER_APPLICATION_H
#define KVN_CONVERTER_APPLICATION_H

// The application object of kvnModelConvert: the main program's shell
// (registry, settings, host services, application properties) without a main
// window. It is named "Brovane Model Files Converter", keeps its settings in
// "<config>/settings/Brovane Model Files Converter.ini", works in a temporary
// folder of its own process and loads the modules a conversion needs by name.
//
// Without a main window nothing places, saves or restores windows and docks;
// refresh topics go straight to their subscribers; entity boxes are measured
// afresh each time; a message box that would wait for a click in a run
// without a display writes its text to standard error instead.
#include "kvnApplication.h"

#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"
#include "OdGsView.h"

#include <QRecursiveMutex>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class OdDbDatabase;
class OdDbEntity;

// The last point pick of the converter, with what it was made in: the view,
// its matrix, the mode, the device points and the drawing's change count.
class kvnConverterPickCache
{
public:
  kvnConverterPickCache();
  ~kvnConverterPickCache();
  kvnConverterPickCache(const kvnConverterPickCache&) = delete;
  kvnConverterPickCache& operator=(const kvnConverterPickCache&) = delete;

  // Counts the changes of pDb from now on (none: stops counting).
  void watch(const OdDbDatabase* pDb);
  OdUInt64 changes() const;

  bool valid = false;
  const OdGsView* view = nullptr;
  const OdDbDatabase* database = nullptr;
  OdUInt64 changesSeen = 0;
  OdGsView::SelectionMode mode = OdGsView::kPoint;
  OdGsDCPoint d0, d1;
  OdGeMatrix3d worldToDevice;
  std::vector<OdDbObjectIdArray> paths;  // innermost first, as reported
  std::vector<OdGsMarker> markers;
  QRecursiveMutex mutex;                 // every opening of a pick
  int traversals = 0;                    // walks of the model space so far
  int replays = 0;                       // picks answered from the cache

private:
  class ChangeCounter;
  std::unique_ptr<ChangeCounter> m_counter;
};

// The converter's picking service: a point pick walks the model space along
// the pick ray (other modes go to the view), the same pick again answered from
// the last one; entity boxes are measured afresh each time, and the pick in
// block references tests serially.
class kvnConverterPicking : public kvnPicking
{
  Q_OBJECT

public:
  kvnConverterPicking();
  ~kvnConverterPicking() override;

  void traverse_select(OdGsView* pView, const OdGsDCPoint* points, int count, OdGsSelectionReactor* pReactor,
                       OdGsView::SelectionMode mode, std::function<bool(const int&)> callback,
                       int limit) const override;
  bool entityRayHit(OdDbEntity* pEntity, const OdGeMatrix3d& modelToWorld, const OdGeLinearEnt3d& line,
                    OdGePoint3d& hit, OdGeVector3d& normal, OdInt32& marker, QRecursiveMutex* mutex) override;
  bool cachedGeomExtents(OdDbObject* pObject, const OdGeMatrix3d& xform, OdGeBoundBlock3d& box,
                         QRecursiveMutex* mutex) override;
  void removeCachedGeomExtents(OdDbObject*, QRecursiveMutex*) override {}
  const kvnConverterPickCache& pickCache() const { return *m_pick; }

protected:
  bool parallelPick() const override { return false; }

private:
  std::unique_ptr<kvnConverterPickCache> m_pick;
};

// The converter's main window service: there is no main window, so nothing
// places, saves or restores windows and docks, and no outside editor opens.
class kvnConverterMainWindow : public kvnMainWindow
{
  Q_OBJECT

public:
  using kvnMainWindow::kvnMainWindow;
  QMainWindow* mainWindow() const override { return nullptr; }
  bool isHelpDockVisible() const override { return false; }
  bool isBackstageVisible() const override { return false; }
  bool openInDocumentEditor(const QString&, bool) override { return false; }
  void addDockWidget(const QString&, QDockWidget*, Qt::DockWidgetArea, const QSize&) override {}
  void saveDockWidgetState(const QString&, QDockWidget*) override {}
  void saveAllDockWidgetStates() override {}
  void watchDockWidget(const QString&, QDockWidget*) override {}
  void saveWidgetGeometry(QWidget*, const QString&) override {}
  void restoreWidgetGeometry(QWidget*, const QString&, int, int) override {}
  void restoreAllDockWidgets() override {}
};

// The converter's messages: status texts to the debug log, boxes that nobody
// could click written to standard error, no text style chooser.
class kvnConverterMessages : public kvnMessages
{
  Q_OBJECT

public:
  void showStatusMessage(const QString& text, int timeout) override;
  int messageBox(const QString& title, const QString& text, const QString& informative, const QString& detailed,
                 QMessageBox::Icon icon, QMessageBox::StandardButtons buttons, int closeAfter) override;
  void showBusyProgress(const QString& label, bool* done, std::function<void()> cancel, QWidget* parent) override;
  void showTextStyleDialog() override {}
};

// The converter's graphics: only the physics renderer has sessions to rest.
class kvnConverterGraphics : public kvnGraphics
{
  Q_OBJECT

public:
  void suspendRenderSessions() override;
  void resumeRenderSessions() override;
};

class kvnConverterApplication : public kvnApplication
{
  Q_OBJECT

public:
  static constexpr const char* converterName() { return "Brovane Model Files Converter"; }
  // The modules a conversion needs, loaded in this order.
  static QStringList moduleNames();

  // A module that does not load is reported on standard error and listed in
  // moduleLoadFailures; platform errors of the start reach the caller.
  kvnConverterApplication(int& argc, char** argv);
  ~kvnConverterApplication() override;

  // The process's own temporary folder under the host services' temporary
  // path, named after the application; removed with its content at the end.
  QString temporaryFolder() const;
  // The modules of moduleNames that did not load, each with the loader's text.
  const QStringList& moduleLoadFailures() const { return m_moduleFailures; }
  // The settings key that stands for the program's "App Paths" entry.
  static QString appPathsKey(const QString& programFile);

  // ---- IkvnApplication, as the converter has it
  void broadcastRefresh(const QString& topic, const QString& data) override;
  using IkvnApplication::broadcastRefresh;
  // The text of the first exception a queued call raised (kept, not shown:
  // the run fails with it), or empty.
  void queuedCallFailed(const std::exception_ptr& error) override;
  // The picking service, the converter's kind.
  kvnConverterPicking& converterPicking() const { return static_cast<kvnConverterPicking&>(picking()); }
  const kvnConverterPickCache& pickCache() const { return converterPicking().pickCache(); }
  const QString& queuedCallFailure() const { return m_queuedCallFailure; }

private:
  void loadModules();
  void updateAppPaths();

  std::unique_ptr<QTemporaryDir> m_temporary;
  QStringList m_moduleFailures;
  QString m_queuedCallFailure;
};

#endif
