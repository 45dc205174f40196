/*
 * Builds the backstage by creating its pages in a fixed order, then switches the project controls
 * by the shared projectOpen flag, which closeEvent reads again on a close. Free functions put
 * marked actions and separators on a widget, so that removeExtraActions can find them later by
 * that mark alone. Command actions hand their text to the console, at once or after the view was
 * told to close. The recent projects list is rebuilt from the application's history on every
 * update.
 */
#include "kvnBackstageView.h"
#include "IkvnDocuments.h"
#include <QFileInfo>
#include <QListWidget>
#include "kvnPackageInfo.h"

#include "IkvnConsole.h"
#include "IkvnProjectManager.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

namespace kvnBackstageState {
bool projectOpen = false;
QString newProjectPath;
QString newDrawingPath;
QString projectNameText;
QString projectDescriptionText;
} // namespace kvnBackstageState

namespace {

// Small icons of the backstage drawn near the large size. Built over a new
// style of the application style's name: a proxy over the application's own
// style would take it over (its parent and its proxy).
class BigButtonsStyle : public QProxyStyle
{
public:
  explicit BigButtonsStyle(QStyle* base) : QProxyStyle(base) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override
  {
    // The size derives from the base style's large icons: a large size of 32 gives small icons of
    // 24. Other metrics pass through unchanged.
    if (metric == QStyle::PM_SmallIconSize)
      return baseStyle()->pixelMetric(QStyle::PM_LargeIconSize, option, widget) - 8;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

} // namespace

kvnBackstageView::kvnBackstageView(QWidget* parent) : Qtitan::RibbonBackstageView(parent)
{
  createHomePage();
  createNewPage();
  createOpenPage();
  addSeparator();
  // Applies the flag to the layouts registered by now; one appended later keeps its state until
  // the next call.
  enableProjectControls();

  // create() returns null for a name it doesn't know, hence the fallback. The proxy takes
  // ownership of the base style, but setStyle takes none of the proxy, so the view becomes its
  // parent.
  QStyle* base = QStyleFactory::create(QApplication::style()->objectName());
  if (!base)
    base = QStyleFactory::create(QStringLiteral("Fusion"));
  m_style = new BigButtonsStyle(base);
  m_style->setParent(this);
  setStyle(m_style);
  setStyleSheet(QStringLiteral("background: none;"));
}

kvnBackstageView::~kvnBackstageView() = default;

void kvnBackstageView::enableProjectControls()
{
  for (QLayout* layout : projectControlLayouts)
    setLayoutEnabled(layout, kvnBackstageState::projectOpen, true);
}

void kvnBackstageView::closeEvent(QCloseEvent* event)
{
  setClosePrevented(!kvnBackstageState::projectOpen);
  if (getProjectManager() && !kvnBackstageState::projectOpen)
    event->ignore();
}

void addExtraAction(QWidget* widget, QAction* action)
{
  if (!widget || !action)
    return;
  action->setProperty("kvnBackstageViewExtra", true);
  widget->addAction(action);
}

QAction* addExtraSeparator(Qtitan::RibbonBackstageView* view)
{
  if (!view)
    return nullptr;
  QAction* separator = view->addSeparator();
  if (separator)
    separator->setProperty("kvnBackstageViewExtra", true);
  return separator;
}

void removeExtraActions(QWidget* widget)
{
  if (!widget)
    return;
  QList<QAction*> extra;
  // An action that was never marked reads as false here and stays on the widget.
  for (QAction* action : widget->actions())
    if (action->property("kvnBackstageViewExtra").toBool())
      extra.append(action);
  for (QAction* action : extra)
    widget->removeAction(action);
}

QAction* addCommandAction(Qtitan::RibbonBackstageView* view, const QIcon& icon, const QString& text,
                          const QString& command, bool closeOnExecute)
{
  if (!view)
    return nullptr;
  QAction* action = view->addAction(icon, text);
  // The properties only describe the action. The handler works from its own captured copies, so
  // changing a property later doesn't change what runs.
  action->setProperty("kvnCommandAction", true);
  action->setProperty("kvnCommandText", command);
  action->setProperty("kvnCommandCloseOnExecute", closeOnExecute);
  QPointer<Qtitan::RibbonBackstageView> guard(view);
  QObject::connect(action, &QAction::triggered, view, [guard, command, closeOnExecute]() {
    if (!guard)
      return;
    auto run = [command]() {
      // The console is looked up when the command runs, not when the action is made; without one
      // nothing happens.
      if (IkvnConsole* console = getConsole())
        console->executeCommand(command);
    };
    if (!closeOnExecute)
    {
      run();
      return;
    }
    guard->close();
    // The view is the context: gone by then, nothing runs.
    QTimer::singleShot(250, guard.data(), run);
  });
  return action;
}

void kvnBackstageView::updateRecentProjects()
{
  if (!recentProjectsList)
    return;
  // Without the service the history counts as empty, so the list is cleared and doesn't keep its
  // old entries.
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  fillRecentProjects(recentProjectsList, app ? app->recentProjectFiles() : QStringList());
}

void fillRecentProjects(QListWidget* list, const QStringList& history)
{
  if (!list)
    return;
  list->clear();
  list->setMinimumHeight(250);
  for (const QString& path : history)
  {
    if (!QFileInfo::exists(path))
      continue;
    // Fresh for each archive, so that no text or picture of the previous project can carry over.
    QString name;
    QString description;
    QImage preview;
    readProjectArchiveInfo(path, name, description, preview);
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(composeThumbnail(preview, true, 256))),
                                     QFileInfo(path).fileName() + QLatin1Char('\n') + name);
    item->setData(Qt::UserRole + 1, path);
    item->setToolTip(path);
    list->addItem(item);
  }
}
