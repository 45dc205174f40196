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

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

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
  QMainWindow* mainWindow() const override { return nullptr; }
  bool isRemoteMode() const override { return false; }
  bool isHelpDockVisible() const override { return false; }
  bool isBackstageVisible() const override { return false; }
  void showTextStyleDialog() override {}
  bool openInDocumentEditor(const QString&, bool) override { return false; }
  void showStatusMessage(const QString& text, int timeout) override;
  void broadcastRefresh(const QString& topic, const QString& data, int flag) override;
  using IkvnApplication::broadcastRefresh;
  void addDockWidget(const QString&, QDockWidget*, Qt::DockWidgetArea, const QSize&) override {}
  void saveDockWidgetState(const QString&, QDockWidget*) override {}
  void saveAllDockWidgetStates() override {}
  void watchDockWidget(const QString&, QDockWidget*) override {}
  void saveWidgetGeometry(QWidget*, const QString&) override {}
  void restoreWidgetGeometry(QWidget*, const QString&, int, int) override {}
  void restoreAllDockWidgets() override {}
  void suspendRenderSessions() override;
  void resumeRenderSessions() override;
  bool cachedGeomExtents(OdDbObject* pObject, const OdGeMatrix3d& xform, OdGeBoundBlock3d& box,
                         QRecursiveMutex* mutex) override;
  void removeCachedGeomExtents(OdDbObject*, QRecursiveMutex*) override {}
  int messageBox(const QString& title, const QString& text, const QString& informative, const QString& detailed,
                 QMessageBox::Icon icon, QMessageBox::StandardButtons buttons, int closeAfter) override;
  void showBusyProgress(const QString& label, bool* done, std::function<void()> cancel, QWidget* parent) override;
  // The text of the first exception a queued call raised (kept, not shown:
  // the run fails with it), or empty.
  void queuedCallFailed(const std::exception_ptr& error) override;
  const QString& queuedCallFailure() const { return m_queuedCallFailure; }

private:
  void loadModules();
  void updateAppPaths();

  std::unique_ptr<QTemporaryDir> m_temporary;
  QStringList m_moduleFailures;
  QString m_queuedCallFailure;
};

#endif
