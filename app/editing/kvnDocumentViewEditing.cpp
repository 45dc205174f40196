/*
 * Gives a document view its grips and object snaps by passing the view's mouse events to a grip
 * manager and a snap manager. attach() ties both to the view's graphics and detach() unties them;
 * graphicsReleasing() and graphicsBuilt() run these around a rebuild, so the object outlives the
 * graphics it draws in. Grips follow the console's selection set through selectionChanged(). The
 * mouse methods for grips do nothing without a command context or while a press is still being
 * handled. trackPoint() works apart from that and snaps only while the console waits for a point.
 */
#include "kvnDocumentViewEditing.h"

#include "IkvnConsole.h"
#include "OdDbGripMenu.h"
#include "OdDbHostAppServices.h"
#include "OdGsLayoutHelper.h"
#include "OdGsView.h"
#include "OdRxObjectImpl.h"
#include "kvnConversions.h"

#include <QMenu>
#include <QWidget>

namespace {
// Live editing objects: raised in the constructor, lowered in the destructor, read through
// managerCount().
int g_managers = 0;

// The grip a right click on hot grips opens the menu of: the first hot grip
// with data and a right-click handler that is not shared. Unlike the press,
// the right click needs no mapping flag (0x40): that flag asks for the
// handler when the grip turns hot.
OdExGripData* menuGrip(const OdExGripDataPtrArray& hotGrips)
{
  for (const OdExGripDataPtr& g : hotGrips)
    if (!g->gripData.isNull() && g->gripData->rtClk() && !g->shared)
      return g.get();
  return nullptr;
}
} // namespace

// Tidies up the snap display when a command ends in any of the three ways. The destructor of the
// host sets host to null, so a call that still arrives does nothing.
struct kvnDocumentViewEditing::CommandWatch : public OdEdCommandStackReactor
{
  kvnDocumentViewEditing* host = nullptr;
  void commandEnded(OdEdCommand*, OdEdCommandContext*) override { refresh(); }
  void commandCancelled(OdEdCommand*, OdEdCommandContext*) override { refresh(); }
  void commandFailed(OdEdCommand*, OdEdCommandContext*) override { refresh(); }
  // A command's snap marker goes with it.
  void refresh()
  {
    if (!host || !host->m_snap)
      return;
    // Tracking points are refreshed after every command, but the marker is cleared and the view
    // redrawn only if a snap was showing.
    host->m_snap->refreshTrackingPoints();
    if (host->m_snap->snapMode() == OdBaseSnapManager::kNoSnap)
      return;
    host->m_snap->clearSnapMarker();
    if (host->m_view)
      host->m_view->refresh();
  }
};

kvnDocumentViewEditing::kvnDocumentViewEditing(IkvnView* view)
  : m_view(view), m_widget(view ? view->widget() : nullptr), m_manager(new OdStaticRxObject<OdExGripManager>()),
    m_snap(new OdStaticRxObject<OSnapManager>())
{
  ++g_managers;
  if (view && view->database())
    m_snap->initTrackingPoints(view->database());
  OdSmartPtr<OdRxObjectImpl<CommandWatch>> watch = OdRxObjectImpl<CommandWatch>::createObject();
  watch->host = this;
  m_commandWatch = watch;
  if (OdEdCommandStackPtr stack = odedRegCmds())
    stack->addReactor(m_commandWatch);
  // Comes last because it uses both managers. If the view has no graphics yet, graphicsBuilt()
  // calls it again later.
  attach();
}

kvnDocumentViewEditing::~kvnDocumentViewEditing()
{
  // The order matters: first no more command callbacks, then the snap manager is taken out of the
  // view, and only then are the managers freed. m_snap->reset() clears the snap manager's state,
  // while m_snap.reset() below destroys it.
  if (OdEdCommandStackPtr stack = odedRegCmds())
    stack->removeReactor(m_commandWatch);
  static_cast<CommandWatch*>(m_commandWatch.get())->host = nullptr;
  m_snap->reset();
  detach();
  m_snap.reset();
  m_manager.reset();
  --g_managers;
}

void kvnDocumentViewEditing::attach()
{
  if (m_view && m_view->graphicsView())
  {
    m_snapView = m_view->graphicsView();
    m_snapView->add(m_snap.get(), nullptr);
  }
  IkvnConsole* console = getConsole();
  OdDbDatabase* db = m_view ? m_view->database() : nullptr;
  OdDbCommandContext* context =
    console && db ? OdDbCommandContext::cast(console->commandContextOf(db)).get() : nullptr;
  // The snap manager may be in the view already at this point. Only the grips need the layout
  // helper and the command context.
  if (!m_view || !m_view->layoutHelper() || !context)
    return;
  // The console is looked up at each call instead of being captured, and without one the selection
  // is a null set.
  m_manager->attachHost(m_view->layoutHelper(), m_view->graphicsModel(true), context, [db](OdDbCommandContext*) {
    IkvnConsole* c = getConsole();
    return c ? c->selectionSetOf(db) : OdDbSelectionSetPtr();
  });
  // Objects selected before the graphics were built get their grips now.
  selectionChanged();
}

void kvnDocumentViewEditing::detach()
{
  // The remembered view is touched only if it is still the current one. Otherwise it may already
  // be gone, and the pointer is just dropped.
  if (m_snapView && m_view && m_view->graphicsView() == m_snapView)
    m_snapView->erase(m_snap.get());
  m_snapView = nullptr;
  m_manager->detachHost();
}

void kvnDocumentViewEditing::graphicsReleasing()
{
  // The grips leave the views they were added to while those still stand.
  if (m_manager->commandContext())
    m_manager->syncWithSelection(nullptr);
  m_snap->clearSnapMarker();
  detach();
}

void kvnDocumentViewEditing::graphicsBuilt() { attach(); }

void kvnDocumentViewEditing::install(IkvnViewSystem* views)
{
  if (!views)
    return;
  views->setEditingHostFactory([](IkvnView* view) -> IkvnViewEditingHost* { return new kvnDocumentViewEditing(view); });
}

int kvnDocumentViewEditing::managerCount() { return g_managers; }

void kvnDocumentViewEditing::selectionChanged()
{
  IkvnConsole* console = getConsole();
  if (!console || !m_view || !m_manager->commandContext())
    return;
  OdDbSelectionSetPtr set = console->selectionSetOf(m_view->database());
  m_manager->syncWithSelection(set);
  m_view->refresh();
}

bool kvnDocumentViewEditing::leftPress(const QPoint& device, bool shift)
{
  if (m_busy || !m_manager->commandContext())
    return false;
  // The stretch command runs inside the press; presses meanwhile answer its prompt.
  m_busy = true;
  bool taken = false;
  // An exception must not leave m_busy set, or every later press, hover and right click would be
  // turned away.
  try
  {
    taken = m_manager->pressAt(device.x(), device.y(), shift);
  }
  catch (...)
  {
    m_busy = false;
    throw;
  }
  m_busy = false;
  if (taken && m_view)
    m_view->refresh();
  return taken;
}

// Returns true when the click was used up, even if the handler gave no menu or the user closed it
// without choosing.
bool kvnDocumentViewEditing::rightClick(const QPoint& device, const QPoint& global)
{
  if (m_busy || !m_manager->commandContext())
    return false;
  OdExGripDataPtrArray at, hot;
  m_manager->gripsAtScreenPoint(device.x(), device.y(), at);
  m_manager->gripsWithStatus(kGripHot, hot);
  bool onHot = false;
  // The click has to hit a hot grip, but the handler comes from the first suitable hot grip. With
  // A and B hot and both fit, a click on B runs A's handler if A comes first.
  for (const OdExGripDataPtr& g : at)
    onHot = onHot || g->status == kGripHot;
  OdExGripData* grip = onHot ? menuGrip(hot) : nullptr;
  if (!grip)
    return false;
  OdDbGripDataArray data;
  OdDbStubPtrArray ents;
  OdExGripManager::rightClickArguments(hot, data, ents);
  OdString name;
  ODHMENU menu = nullptr;
  ContextMenuItemIndexPtr callback = nullptr;
  grip->gripData->rtClk()(data, ents, name, menu, callback);
  // Takes the menu over from the raw handle, so it is freed on every way out of this method.
  std::unique_ptr<OdDbGripMenu> gripMenu = OdDbGripMenu::takeMenu(menu);
  if (!gripMenu)
    return true;
  QMenu qmenu(m_widget);
  // A std::function, because the lambda calls itself by name for each submenu.
  std::function<void(QMenu*, const OdDbGripMenu&)> fill = [&](QMenu* into, const OdDbGripMenu& from) {
    for (const OdDbGripMenu::Item& item : from.items())
    {
      if (item.separator)
        into->addSeparator();
      else if (item.subMenu)
        fill(into->addMenu(kvnToQString(item.text)), *item.subMenu);
      else
        into->addAction(kvnToQString(item.text))->setData(int(item.id));
    }
  };
  fill(&qmenu, *gripMenu);
  QAction* chosen = qmenu.exec(global);
  // exec() returns null when the menu is dismissed, and then the callback is not called.
  if (chosen && callback)
    callback(unsigned(chosen->data().toInt()));
  return true;
}

void kvnDocumentViewEditing::cursorMoved(const QPoint& device)
{
  if (m_busy || !m_manager->commandContext())
    return;
  if (m_manager->hoverAt(device.x(), device.y()) && m_view)
    m_view->refresh();
}

// world is input and output: it comes in as the plain cursor point and is replaced only when a
// snap is found. On false it is unchanged.
bool kvnDocumentViewEditing::trackPoint(const QPoint& device, OdGePoint3d& world)
{
  (void)device;
  // A query still running for an earlier move gives up.
  m_cancelSnap = true;
  IkvnConsole* console = getConsole();
  OdDbDatabase* db = m_view ? m_view->database() : nullptr;
  OdGsView* view = m_view ? m_view->graphicsView() : nullptr;
  if (!console || !db || !view || !db->appServices())
    return false;
  const IkvnPendingPrompt prompt = console->pendingPrompt(db);
  if (prompt.kind != IkvnPendingPrompt::kPoint)
    return false;
  // Read at every move, so a change of the snap modes takes effect during a running prompt.
  const int osmode = db->appServices()->getOSMODE();
  m_snap->setStoredSnapModes(OdUInt32(osmode));
  if (!snapsWith(osmode))
    return false;
  if (view != m_snapView)
  {
    view->add(m_snap.get(), nullptr);
    m_snapView = view;
  }
  if (prompt.tracker != m_snap->tracker())
    m_snap->setTracker(prompt.tracker);
  // The query works on a copy, so a failed one can't leave a half-changed point in world.
  OdGePoint3d point = world;
  bool trackingChanged = false;
  m_cancelSnap = false;
  try
  {
    m_snap->snap(view, point, prompt.hasBasePoint ? &prompt.basePoint : nullptr, &trackingChanged, &m_cancelSnap);
  }
  catch (const OdError&)
  {
    // That move has no snap.
    return false;
  }
  if (m_snap->snapMode() == 0)
    return false;
  world = point;
  return true;
}
