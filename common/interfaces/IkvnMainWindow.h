#ifndef IKVN_MAIN_WINDOW_H
#define IKVN_MAIN_WINDOW_H

// The main window and what hangs on it: its menus, the customisation manager, saved
// window geometry, module docks, the help dock and backstage, command help addresses
// and the outside text editor.
// The application is the provider (kvnFindService<IkvnMainWindow>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "kvnServices.h"

#include <QString>
#include <QStringList>
#include <QSize>
#include <QtPlugin>

class QDockWidget;
class QMainWindow;
class QMenu;
class QWidget;
class kvnCustomization;

#define KVN_MAINWINDOW_IID "kvn.IMainWindow"

class IkvnMainWindow
{
public:
  virtual ~IkvnMainWindow() = default;

  static constexpr const char* serviceId() { return KVN_MAINWINDOW_IID; }

  // The main window, or null before it exists (and in programs without one).
  virtual QMainWindow* mainWindow() const { return nullptr; }
  // The application-wide popup menu, or null.
  virtual QMenu* applicationMenu() const { return nullptr; }
  // The parentless context menu of the document views, made at start and
  // kept for the application's life (the customisation's mouse-button menus); null without one.
  virtual QMenu* sharedContextMenu() const { return nullptr; }
  // The customisation manager, made on the first call and kept to the end;
  // null in programs without one.
  virtual kvnCustomization* customization() const { return nullptr; }

  // ---- Window geometry under "24.1/<key>/w", "h", "x", "y", "_state" (an
  // empty key: "24.1/w" ..., the main window's own geometry).
  virtual void saveWidgetGeometry(QWidget* widget, const QString& key) { (void)widget; (void)key; }
  // Applies the saved size, position and state; the given size and a centred
  // position where nothing is saved.
  virtual void restoreWidgetGeometry(QWidget* widget, const QString& key, int defaultWidth,
                                     int defaultHeight)
  {
    (void)widget; (void)key; (void)defaultWidth; (void)defaultHeight;
  }

  // The customisation file registered for a module ("<base name>.cui"); empty
  // without the customisation manager or an entry.
  virtual QString cuiFileForModule(const QString& moduleFileName) const
  {
    (void)moduleFileName;
    return QString();
  }
  // For a command that no loaded module offers: which module of the program
  // offers it and how that module is loaded; empty when none does.
  virtual QString commandOfModuleNotLoaded(const QString& command) const
  {
    (void)command;
    return QString();
  }

  // The main window's help dock and backstage view are shown.
  virtual bool isHelpDockVisible() const { return false; }
  virtual bool isBackstageVisible() const { return false; }

  // Another CAD program's profile keys: none on this platform.
  virtual QStringList otherCadProfileKeys() const { return QStringList(); }
  // The help address of a command: the customisation macros' "HtmlHelpUrl",
  // else the built-in table; empty when none.
  virtual QString helpUrlFor(const QString& command)
  {
    (void)command;
    return QString();
  }
  // Opens the file in the outside text editor, waiting for it when modal;
  // false, silently, when the editor is absent.
  virtual bool openInDocumentEditor(const QString& path, bool modal)
  {
    (void)path; (void)modal;
    return false;
  }
  // Dock placement under the module's own key ("/area", "/floating",
  // "/siblings", "/pos", "/size", "/visible") and the main window state.
  virtual void saveDockWidgetState(const QString& key, QDockWidget* dock) { (void)key; (void)dock; }
  // Adds a module's dock where it was left (area 0: floating).
  virtual void addDockWidget(const QString& key, QDockWidget* dock, Qt::DockWidgetArea area, const QSize& defaultSize)
  {
    (void)key; (void)dock; (void)area; (void)defaultSize;
  }
  virtual void saveAllDockWidgetStates() {}
  // Records the dock's key and saves its placement whenever the user moves it.
  virtual void watchDockWidget(const QString& key, QDockWidget* dock) { (void)key; (void)dock; }
  // As watchDockWidget, and also saves the placement when the dock is shown
  // or hidden.
  virtual void trackDockWidget(const QString& key, QDockWidget* dock) { watchDockWidget(key, dock); }
};

Q_DECLARE_INTERFACE(IkvnMainWindow, KVN_MAINWINDOW_IID)

#endif
