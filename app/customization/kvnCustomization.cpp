// The customisation manager: construction with both histories, the refresh
// handler, saving, the dialog, the factories and destruction.
#include "kvnCustomization.h"

#include "IkvnAppProps.h"
#include "IkvnAppSettings.h"
#include "IkvnMainWindow.h"
#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "kvnCuiPath.h"
#include "kvnCustomizationHost.h"
#include "kvnSpecialControls.h"

#include "QtnRibbonBar.h"
#include "QtnRibbonGroup.h"
#include "QtnRibbonPage.h"
#include "QtnRibbonQuickAccessBar.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>
#include <QStyle>
#include <QToolBar>

namespace
{
// Null when the settings service is not registered. Reading and writing the histories then do
// nothing, and the limits keep their member defaults of 10 and 100.
QSettings* appSettings()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? &app->settings() : nullptr;
}

QMainWindow* appMainWindow()
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  return app ? app->mainWindow() : nullptr;
}
} // namespace

// The constructor and the destructor pass this same text, so what is withdrawn matches what was
// registered. Three of the topics have their own branch in refresh: the two histories and the
// toolbar size; the other four fall through to the re-evaluation of the tracked widgets and
// dynamic macros.
QString kvnCustomization::registrationId()
{
  return QStringLiteral("kvn.CustomManager|<event-refresh:database_changed>|<event-refresh:dwg_layout_changed>|"
                        "<event-refresh:dwg_cvport_changed>|<event-refresh:appvar_changed>|"
                        "<event-refresh:drawing_history_changed>|<event-refresh:projects_history_changed>|"
                        "<event-refresh:toolbarsize_changed>");
}

// Registration as a service comes last, so that the store has its owner, the histories are read
// and the default control factory is in place before others can find the manager.
kvnCustomization::kvnCustomization()
{
  m_store.setOwner(this);
  readHistory("history", 10, m_drawingHistoryLimit, m_drawingHistory);
  readHistory("prj_history", 100, m_projectHistoryLimit, m_projectHistory);
  registerControlFactory(kvnDefaultSpecialControlsFactory::instance());
  if (IkvnServices* app = IkvnServices::instance())
    app->registerService(registrationId(), this);
}

kvnCustomization::~kvnCustomization()
{
  // The service is withdrawn first, while the members that refresh uses are still intact.
  if (IkvnServices* app = IkvnServices::instance())
    app->unregisterService(registrationId(), this);
  delete m_dialog.data();
  // The shortcuts are children of the main window, which deletes them.
  for (OdSharedPtr<QShortcut>& holder : m_shortcuts)
    if (holder.refCount() == 1)
      holder.detach();
  m_shortcuts.clear();
  m_tracked.clear();
}

// Reads the keys "24.1/<prefix>/max", "count" and "path_0" onwards. The stored limit takes effect
// even when no path is accepted.
void kvnCustomization::readHistory(const char* prefix, int defaultLimit, int& limit, QStringList& list)
{
  QSettings* settings = appSettings();
  if (!settings)
    return;
  const QString base = QStringLiteral("24.1/") + QLatin1String(prefix) + QLatin1Char('/');
  limit = settings->value(base + QStringLiteral("max"), defaultLimit).toInt();
  const int count = settings->value(base + QStringLiteral("count"), 0).toInt();
  // A count outside 1 to the limit rejects the whole list rather than shortening it: with a limit
  // of 10, a count of 12 reads nothing.
  if (count < 1 || count > limit)
    return;
  for (int i = 0; i < count; ++i)
  {
    QString path = settings->value(base + QStringLiteral("path_%1").arg(i)).toString();
    // Files that have since disappeared are dropped, while the rest keep their order.
    if (path.isEmpty() || !QFileInfo::exists(path))
      continue;
    // Separators are unified before the duplicate test, so "C:\\a.dwg" and "C:/a.dwg" count as one
    // entry.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!list.contains(path))
      list.append(path);
  }
}

// An empty list leaves the stored keys as they are. After a longer list was stored, its surplus
// path keys remain, but readHistory stops at the new count and does not see them.
void kvnCustomization::writeHistory(const char* prefix, int limit, const QStringList& list)
{
  QSettings* settings = appSettings();
  if (!settings || list.isEmpty())
    return;
  const QString base = QStringLiteral("24.1/") + QLatin1String(prefix) + QLatin1Char('/');
  settings->setValue(base + QStringLiteral("max"), limit);
  settings->setValue(base + QStringLiteral("count"), list.size());
  for (int i = 0; i < list.size(); ++i)
    settings->setValue(base + QStringLiteral("path_%1").arg(i), list.at(i));
}

// Moves the path to the front. With a limit of 3, pushing d onto a, b, c gives d, a, b, and
// pushing b instead gives b, a, c. Since the old occurrence is removed first, the list grows by
// one at most and dropping a single entry is enough. The comparison is case-sensitive.
void kvnCustomization::pushHistory(QStringList& list, const QString& path, int limit)
{
  QString entry = path;
  entry.replace(QLatin1Char('\\'), QLatin1Char('/'));
  list.removeAll(entry);
  list.prepend(entry);
  if (list.size() > limit)
    list.removeLast();
}

// Loads the group again in place, so pointers to the group object remain valid. True means that
// the group exists; it does not report how the load went.
bool kvnCustomization::reloadGroup(const QString& name)
{
  kvnCustomGroup* loaded = group(name);
  if (!loaded)
    return false;
  loaded->load();
  return true;
}

// ---- Factories

void kvnCustomization::registerControlFactory(kvnICustomItemControlFactory* factory)
{
  // Registration goes through this manager's store, whereas removal and the list of controls below
  // are static members of kvnCustomGroups and need no instance.
  m_store.registerControlFactory(factory);
}

void kvnCustomization::unregisterControlFactory(kvnICustomItemControlFactory* factory)
{
  kvnCustomGroups::unregisterControlFactory(factory);
}

QList<kvnICustomItemControlFactory::Control>& kvnCustomization::specialControls()
{
  return kvnCustomGroups::specialControls();
}

// ---- Tracked widgets

void kvnCustomization::track(QObject* object, const QString& rawName)
{
  // Tracking an object again replaces its raw name. The key is a plain address, while the QPointer
  // in the value tells whether the object is still alive.
  if (object)
    m_tracked.insert(object, Tracked{QPointer<QObject>(object), rawName});
}

// The argument is compared only as an address and not dereferenced. If a tracked object has been
// destroyed and its address reused, the cleared QPointer makes the result empty.
QString kvnCustomization::trackedName(QObject* object) const
{
  const auto it = m_tracked.find(object);
  return it != m_tracked.end() && it->object ? it->rawName : QString();
}

// ---- Refresh

void kvnCustomization::refresh(const QString& qsKey, const QString& qsArg)
{
  IkvnApplication* app = IkvnApplication::instance();
  if (qsKey == QLatin1String("<event-refresh:drawing_history_changed>"))
  {
    if (qsArg.isEmpty())
      return;
    // The list is changed before the broadcast, so listeners that ask for it get the new entry.
    // The "update" key differs from the "changed" key handled here and is not among the registered
    // topics, so the broadcast does not lead back into this branch.
    pushHistory(m_drawingHistory, qsArg, m_drawingHistoryLimit);
    if (app)
      app->broadcastRefresh(QStringLiteral("<event-refresh:drawing_history_update>"), QString());
    return;
  }
  if (qsKey == QLatin1String("<event-refresh:projects_history_changed>"))
  {
    if (qsArg.isEmpty())
      return;
    pushHistory(m_projectHistory, qsArg, m_projectHistoryLimit);
    if (IkvnProjectManager* projects = getProjectManager())
      if (QMainWindow* window = appMainWindow())
      {
        // The title shows the bare project name: "C:/jobs/plant.kvnPrj" gives "plant".
        QString file = QFileInfo(projects->currentProjectFile()).fileName();
        file.remove(QStringLiteral(".kvnPrj"));
        window->setWindowTitle(kvnFindService<IkvnAppSettings>()->appTitle() + QLatin1Char(' ') + file);
      }
    // The drawing history starts afresh with a change of project, which is why both update events
    // are sent below.
    m_drawingHistory.clear();
    if (app)
    {
      app->broadcastRefresh(QStringLiteral("<event-refresh:projects_history_update>"), QString());
      app->broadcastRefresh(QStringLiteral("<event-refresh:drawing_history_update>"), QString());
    }
    return;
  }
  if (qsKey == QLatin1String("<event-refresh:toolbarsize_changed>"))
  {
    applyToolbarIconSizes();
    return;
  }
  refreshTrackedWidgets();
  if (m_store.groupNames().isEmpty())
    return;
  // Each group is refreshed in its own queued call, after the current event has been handled. The
  // lambda carries the name and looks the group up again, because the group may be gone by then;
  // with this as context, pending calls are dropped if the manager is destroyed.
  for (const QString& name : enabledGroupNames())
    QMetaObject::invokeMethod(
      this,
      [this, name]() {
        if (kvnCustomGroup* loaded = group(name))
          loaded->refreshDynamicMacros();
      },
      Qt::QueuedConnection);
}

namespace
{
// Large icons are the default, also when the application properties are unavailable.
bool largeToolbars()
{
  IkvnAppProps* props = getAppProps();
  return props ? props->boolValue(OD_T("Vars/largetoolbars"), true) : true;
}

bool isQuickAccessBar(QToolBar* bar)
{
  return qobject_cast<Qtitan::RibbonQuickAccessBar*>(bar) != nullptr;
}
} // namespace

void kvnCustomization::setToolbarIconSize(QToolBar* bar, bool large)
{
  // A quick access bar gets the small size whatever the setting says. The size comes from the
  // bar's own style; a metric of 0 leaves the icon size alone.
  const int metric =
    bar->style()->pixelMetric(large && !isQuickAccessBar(bar) ? QStyle::PM_LargeIconSize : QStyle::PM_SmallIconSize,
                              nullptr, bar);
  if (metric != 0)
    bar->setIconSize(QSize(metric, metric));
}

void kvnCustomization::applyToolbarIconSizes()
{
  QMainWindow* window = appMainWindow();
  if (!window)
    return;
  const bool large = largeToolbars();
  // findChildren searches recursively, so toolbars nested deeper in the window are covered as
  // well.
  for (QToolBar* bar : window->findChildren<QToolBar*>())
    setToolbarIconSize(bar, large);
}

void kvnCustomization::refreshTrackedWidgets()
{
  IkvnConsole* console = getConsole();
  if (!console)
    return;
  // Iterates over a copy, because evaluating expressions or changing titles can run code that
  // tracks further objects and alters m_tracked. The copy is cheap, as QMap shares its data until
  // one side is modified.
  const QMap<QObject*, Tracked> tracked = m_tracked;
  for (const Tracked& entry : tracked)
  {
    // Checked on every pass, since an object may have been destroyed after the copy was taken.
    QObject* object = entry.object.data();
    if (!object || entry.rawName.isEmpty())
      continue;
    // A leading "~" means shown but disabled and is cut from the text: "~Edit" gives the title
    // "Edit", greyed. An empty result, or "~" alone, hides the widget and disables it.
    const QString e = console->evaluateExpressions(entry.rawName);
    const QString t = e.startsWith(QLatin1Char('~')) ? e.mid(1) : e;
    const bool on = !e.startsWith(QLatin1Char('~')) && !t.isEmpty();
    const bool shown = !t.isEmpty();
    if (QMenu* menu = qobject_cast<QMenu*>(object))
    {
      // A menu's entry in its parent is represented by its menuAction, so visibility and enabled
      // state are set there and the menu then follows the action.
      QAction* action = menu->menuAction();
      if (action->isEnabled() != on)
        action->setEnabled(on);
      if (action->isVisible() != shown)
        action->setVisible(shown);
      if (menu->isEnabled() != action->isEnabled())
        menu->setEnabled(action->isEnabled());
      if (menu->title() != t)
      {
        menu->setTitle(t);
        if (QAbstractButton* button = qobject_cast<QAbstractButton*>(menu->parentWidget()))
        {
          button->setText(t);
          action->setText(t);
          button->setEnabled(action->isEnabled());
          button->setIcon(action->icon());
        }
      }
    }
    else if (Qtitan::RibbonPage* page = qobject_cast<Qtitan::RibbonPage*>(object))
    {
      if (page->isEnabled() != on)
        page->setEnabled(on);
      // Asks for the page's own flag, because QWidget::isVisible is also false while a parent is
      // hidden.
      if (page->isPageVisible() != shown)
        page->setVisible(shown);
      if (page->title() != t)
      {
        page->setTitle(t);
        if (QAbstractButton* button = qobject_cast<QAbstractButton*>(page->parentWidget()))
        {
          button->setText(t);
          button->setEnabled(on);
        }
      }
    }
    else if (Qtitan::RibbonGroup* panel = qobject_cast<Qtitan::RibbonGroup*>(object))
    {
      if (panel->isEnabled() != on)
        panel->setEnabled(on);
      if (panel->isVisible() != shown)
        panel->setVisible(shown);
      if (panel->title() != t)
      {
        panel->setTitle(t);
        if (QAbstractButton* button = qobject_cast<QAbstractButton*>(panel->parentWidget()))
          button->setText(t);
      }
    }
    else if (QAction* action = qobject_cast<QAction*>(object))
    {
      if (action->isEnabled() != on)
        action->setEnabled(on);
      if (action->isVisible() != shown)
        action->setVisible(shown);
      if (action->text() != t)
        action->setText(t);
    }
  }
}

// ---- Saving

void kvnCustomization::saveState(bool skipHistory)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  // A run started without a project saves nothing here, not even the group files; saveDialogEdits
  // covers that case.
  if (!app || !app->hasStartupProject())
    return;
  if (!skipHistory)
  {
    writeHistory("history", m_drawingHistoryLimit, m_drawingHistory);
    writeHistory("prj_history", m_projectHistoryLimit, m_projectHistory);
  }
  if (QMainWindow* window = appMainWindow())
  {
    // The converter stores no toolbar state.
    if (kvnCustomizationHost* host = app->isConverterProgram() ? nullptr : dynamic_cast<kvnCustomizationHost*>(window))
      for (QToolBar* bar : window->findChildren<QToolBar*>())
        if (!bar->objectName().isEmpty())
          host->saveObjectState(bar, QStringLiteral("enabled visible"), QString(), QStringLiteral(" "));
    // The 0 is the state version: QMainWindow::restoreState accepts the data only when it is given
    // the same number.
    app->settings().setValue(QStringLiteral("24.1/objectProps/WindowState"), window->saveState(0));
  }
  // Reached with or without the histories and also when there is no main window.
  writeGroupFiles();
}

void kvnCustomization::writeGroupFiles()
{
  // Goes through all loaded groups and not just the enabled ones, so edits to a disabled group are
  // kept too.
  for (const QString& name : m_store.groupNames())
  {
    kvnCustomGroup* loaded = group(name);
    // A group whose last load failed holds no copy of its file: never written over it.
    if (!loaded || loaded->filePath().isEmpty() || loaded->lastLoadFailed())
      continue;
    // A failure is reported for that file and the loop goes on with the remaining groups.
    if (!loaded->writeDocument(loaded->filePath()))
      kvnCuiWarning(QCoreApplication::translate("kvnCustomization", "Customization file \"%1\" could not be written")
                      .arg(loaded->filePath()));
  }
}

void kvnCustomization::saveDialogEdits()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  // saveState ends with writeGroupFiles, so either branch writes the files once. Calling saveState
  // alone would lose the edits in a run without a startup project, where it returns early.
  if (app && app->hasStartupProject())
    saveState(false);
  else
    writeGroupFiles();
}

// ---- The dialog

kvnCustomization::DialogFactory& kvnCustomization::dialogFactory()
{
  // Returned by reference so that setDialogFactory can assign to it; it stays null until the
  // program does so.
  static DialogFactory s_factory = nullptr;
  return s_factory;
}

int kvnCustomization::showConfigDialog(QWidget* parent)
{
  // The dialog is made on first use and reused for as long as it lives, in which case parent is
  // ignored. If it was destroyed meanwhile, the QPointer is null and a new one is made.
  if (!m_dialog)
  {
    if (!dialogFactory())
    {
      kvnCuiWarning(QCoreApplication::translate("kvnCustomization", "The customization dialog is not available"));
      // Callers get the same result as for a cancelled dialog.
      return QDialog::Rejected;
    }
    m_dialog = dialogFactory()(parent);
    // Connected only on creation; doing so on every call would emit the manager's signals several
    // times for one click.
    connect(m_dialog.data(), &QDialog::accepted, this, &kvnCustomization::configDialogAccepted);
    connect(m_dialog.data(), &QDialog::rejected, this, &kvnCustomization::configDialogCanceled);
  }
  return m_dialog->exec();
}
