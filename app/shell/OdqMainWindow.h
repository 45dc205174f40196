#ifndef ODQ_MAIN_WINDOW_H
#define ODQ_MAIN_WINDOW_H

// The ribbon main window: status bar, the tabbed document area as central
// widget, and the console, which its construction loads. Created once by the
// start-up without parent, deleted after the event loop.
#include "QtnRibbonMainWindow.h"
#include "kvnBackstageView.h"
#include "kvnCustomizationHost.h"
#include "kvnModuleTable.h"

#include <QDateTime>
#include <QHash>
#include <QMenu>
#include <QUrl>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QPointer>

class OdRxObject;
class QActionGroup;
class QMimeData;
class kvnHelpView;
class QDockWidget;
class QMdiArea;
class QToolBar;
class QContextMenuEvent;
namespace Qtitan { class RibbonPage; }

class OdqMainWindow : public Qtitan::RibbonMainWindow, public kvnCustomizationHost
{
  Q_OBJECT

public:
  // consoleLoader: the load of the console step (tests); empty: the linker.
  explicit OdqMainWindow(const kvnModuleLoader& consoleLoader = kvnModuleLoader());
  ~OdqMainWindow() override;

  // False until the constructor has finished (its shortcuts exist).
  bool isConstructed() const { return m_setUp; }
  bool isSetUp() const { return isConstructed(); }
  bool consoleLoaded() const { return m_consoleLoaded; }
  QMdiArea* documentArea() const { return m_documentArea; }

  // The backstage behind the ribbon's system button, made once.
  // The backstage, made on first use (its pages, then the customisation's entries).
  kvnBackstageView* backstage();
  void ensureBackstage();
  bool isBackstageVisible() const override;
  // The customisation build's names: the system button and backstage made
  // when missing, the project flag, the stored properties of built widgets.
  void ensureSystemButton() override;
  bool makesBackstageWhenShown() const override { return true; }
  bool isProjectOpenInRun() const override { return projectOpenFlag(); }
  bool restoreObjectState(QObject* object, const QString& included, const QString& excluded,
                          const QString& separator) override
  {
    return restoreObjectProperties(object, included, excluded, separator);
  }
  bool saveObjectState(QObject* object, const QString& included, const QString& excluded,
                       const QString& separator) override
  {
    return saveObjectProperties(object, included, excluded, separator);
  }
  // Hidden less than two seconds ago: dock moves then are the backstage's, not the user's.
  bool isBackstageRecentlyHidden() const;
  QDockWidget* helpDock() const { return m_helpDock.data(); }
  QDockWidget* layersDock() const { return m_layersDock.data(); }
  // The layers dock "LayersDockable", hidden, placed on the left (once).
  void createLayersDock();
  bool backstageRecentlyToggled() const { return isBackstageRecentlyHidden(); }
  // The process-wide "a project is open" flag that the backstage keeps.
  static bool& projectOpenFlag() { return kvnBackstageState::projectOpen; }
  // A dock or toolbar shown while the backstage covers the window is hidden
  // again and comes back when the backstage hides.
  void holdDockForBackstage(QDockWidget* dock, bool visible) { holdForBackstage(dock, visible); }
  void holdForBackstage(QWidget* widget, bool visible);
  // The deferred step of showing the backstage: every dock hidden, its
  // visibility kept first when not kept yet.
  void hideDocksForBackstage();
  // The visibility kept for a widget while the backstage shows.
  bool isParkedForBackstage(QWidget* widget) const { return m_savedVisibility.contains(widget); }
  bool hasSavedBackstageLayout() const { return !m_savedLayout.isNull(); }

  // Set once work has started (a start-up project, later the backstage); never cleared.
  static bool workSessionStarted();

  // Window, dock and browser state into the settings; only with a start-up project.
  void saveWindowState();

  // Geometry under "24.1/<key>/w", "h", "x", "y", "_state" (the empty key: the
  // main window's own, with its floor of 400 by 300 on the desktop). Nothing
  // stored, or not a number: the default size centred on the reference (the
  // default screen for the empty key). A top-level window whose place lies
  // off its screen's available area is centred on that area.
  static void restoreWidgetGeometry(QWidget* reference, QWidget* target, const QString& key, int width, int height);
  static void saveWidgetGeometry(QWidget* target, const QString& key);
  // The object's properties under "24.1/objectProps/<class>/<object name>/<property>",
  // included (split at the separator) and not excluded (a substring test);
  // nothing for an object without a name.
  static bool restoreObjectProperties(QObject* object, const QString& included, const QString& excluded,
                                      const QString& separator);
  static bool saveObjectProperties(QObject* object, const QString& included, const QString& excluded,
                                   const QString& separator);

  // Keeps the console on the drawing whose tab was clicked (ViewMdiArea.cpp).
  static void syncActiveDrawing(QMdiArea* area, QMdiSubWindow* subWindow);
  QMdiSubWindow* lastActiveDocument() const { return m_lastActiveDocument.data(); }

  void showLayerDock() { showLayersWidget(); }
  // Applies a theme by name ("Default", "Fusion", a ribbon style with its
  // colour theme such as "Office2016Black") and stores it under
  // "24.1/objectProps/theme"; an empty or unknown name leaves the style. The
  // name already current does nothing.
  void applyTheme(const QString& theme);
  // Checks the style action of the current theme, only it.
  virtual void updateThemeActions();
  QString currentThemeName() const { return m_themeName; }
  QString initialStyleName() const { return m_initialStyleName; }
  QMenu* optionsMenu() const { return m_optionsMenu.data(); }
  QActionGroup* styleActions() const { return m_styleActions; }
  QAction* minimizeRibbonAction() const { return m_minimizeMenuAction; }
  QAction* customizeWorkspaceAction() const { return m_customizeAction; }
  // 1 s after construction: the help browser back to the help page, the
  // docked browsers of the last session ("num_docked_browsers",
  // "browser_<i>_url", "browser_<i>_title") shown again.
  void restoreDockedBrowsers();
  // The visible docked browsers into the settings (the hidden ones are dropped).
  void saveDockedBrowsers();
  // A link of a help page: resources, web pages inside the view, "cmd:"
  // links through the console (once within 100 ms); others nothing.
  bool navigateBrowser(kvnHelpView* view, const QUrl& url);
  // The page's product macros filled in and its white and black turned into
  // the palette's base and bright-text colours.
  static QString themedHelpHtml(const QString& html);
  void themeHelpPage(kvnHelpView* view, const QString& html);
  // The help dock's view, made with the first page it shows.
  kvnHelpView* helpBrowser() const;
  // The title a page shows: tr("Web Browser") for a non-empty title, else none.
  static QString pageTitle(const QString& title);
  // Drops: the drawing file extensions (lower case, no dot); the other CAD
  // program's clipboard formats for a drawing database (into bytes, the last
  // found, and into target, every one found); the local files of the drop
  // that something opens, in order.
  static bool isDrawingExtension(const QString& extension);
  static bool findCadClipboardData(const QMimeData* mime, OdRxObject* database, QByteArray* bytes,
                                   QMimeData* target);
  static QStringList droppedFiles(const QMimeData* mime);
  bool pendingCadDrop() const { return m_pendingCadDrop; }

  // Shows a page (a resource, a local file or a web address): 0 in the help
  // dock, 1 in a modal dialog, 2 in a docked browser of its own, 3 in the
  // system's browser. False for an empty or invalid address, a missing file
  // or resource, and for a docked browser of that title already there
  // (which is shown again).
  Q_INVOKABLE bool showHtmlPage(QString target, QString title, int mode);

public slots:
  // F1: "help" with the console's help topic.
  void showHelp();
  // F8: flips ORTHOMODE of the current drawing.
  void toggleOrtho();
  void changedBrowserSource(QUrl url);
  void clickedBrowserAnchor(QUrl url);
  void unlockCommandViaBrowser();
  // Backspace outside text fields: "undo" to the waiting command.
  void sendUndoToCommandLine();
  void showBackStage();
  // Shows the layers dock, made when missing.
  void showLayersWidget();
  void onToolbarVisibilityChanged(QToolBar* toolbar, bool visible);
  void onDockVisibilityChanged(QDockWidget* widget, bool visible) { holdForBackstage(widget, visible); }
  // Forwards to the console's object of the current drawing.
  void inputAngleAndDistance();

protected slots:
  void showQuickAccessCustomizeMenu(QMenu* menu);
  void switchQuickAccessBarPosition();
  void onRibbonPageChanged(Qtitan::RibbonPage* page) { (void)page; }
  void onCustomizeDialogAccepted();
  void onCurrentStyleChanged(QString style) { (void)style; }
  void optionsTheme(QAction* action);
  void subWindowActivated(QMdiSubWindow* subWindow);
  void maximizeRibbonToggle();
  void minimizationRibbonChangedIcon(bool minimized);
  void showRibbonContextMenu(QMenu* menu, QContextMenuEvent* event);
  // Runs the macro that the sending shortcut carries (its property "macro").
  void onMacroShortcut();
  void onShowBackstage();
  void onHideBackstage();
  // The chosen code becomes the application's language; the menu moves its check mark.
  void onLanguageChanged(QAction* action);

protected:
  // With drawings open the console's "quit" runs first (it asks for each
  // modified drawing and may be cancelled); the window closes when none is
  // left. Closing writes the application properties, the window geometry
  // and, with a start-up project, the window state.
  void closeEvent(QCloseEvent* event) override;
  // Docks added get their minimum sizes kept within caps; the window is
  // kept on its screen whenever its layout changes.
  bool event(QEvent* event) override;
  // A visible backstage is raised above the window's other children after the resize.
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void createShortcuts();
  void processHelpPage(kvnHelpView* view);
  // The Options menu with its Style and Language menus, Styled TitleBar,
  // What's This, the ribbon's minimise button and the quick access entries.
  void buildOptionsMenu();
  QMenu* buildStyleMenu(QWidget* parent);

public:
  // One checkable entry per available language, carrying its code; the current one checked.
  static void fillLanguageMenu(QMenu* menu);

private:
  // The window really closes: variables, properties, geometry.
  void finishClose(QCloseEvent* event);
  // Dock options, corners, tab positions and the hidden help dock "HelpDockContainer".
  void arrangeDocks();
  // Moves and shrinks the window (not below its layout's minimum) into the
  // available area of its screen.
  void fitIntoScreen();

  QMdiArea* m_documentArea = nullptr;
  QPointer<QMdiSubWindow> m_lastActiveDocument;
  QPointer<kvnBackstageView> m_backstage;
  QPointer<QDockWidget> m_helpDock;
  QPointer<QWidget> m_helpBrowserWidget;
  QString m_lastBrowserCommand;
  QPointer<QDockWidget> m_layersDock;
  QString m_initialStyleName;
  QString m_themeName = QStringLiteral("Default");
  QPointer<QMenu> m_optionsMenu;
  QActionGroup* m_styleActions = nullptr;
  QAction* m_minimizeButton = nullptr;
  QAction* m_minimizeMenuAction = nullptr;
  QAction* m_showBelow = nullptr;
  QAction* m_showAbove = nullptr;
  QAction* m_customizeAction = nullptr;
  bool m_backstageShown = false;
  // While the backstage shows: the toolbars' and docks' visibility before,
  // and the window's state.
  QHash<QWidget*, bool> m_savedVisibility;
  QByteArray m_savedLayout;
  // projectOpen as the last hide of the backstage left it.
  bool m_projectOpenCopy = false;
  void setBackstageParkedControlsEnabled(bool enabled);
  bool m_resizing = false;
  // A drag with CAD data entered; its data waits on the clipboard.
  bool m_pendingCadDrop = false;
  // Set at every show and hide; a backstage never shown was never "recently hidden".
  QDateTime m_backstageTime;
  bool m_setUp = false;
  bool m_consoleLoaded = false;
};

#endif
