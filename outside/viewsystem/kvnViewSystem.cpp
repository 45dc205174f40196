/*
 * Keeps the list of open views and routes calls, input and selections between them, the console
 * and the drawings. A call that takes a database pointer usually turns it into a drawing with
 * resolve(), picks the views with viewsOf() and hands each one its share of the work. Selection
 * changes go to the console when there is one, else to a local store, and syncSelection() then
 * pushes the result to the views. Views join through viewCreated() and leave through
 * viewDestroyed(), which keep the list, the active view and the linked viewport in step.
 */
#include "kvnViewSystem.h"
#include "kvnViewPicks.h"

#include "kvnDocumentWindow.h"
#include "kvnViewCore.h"
#include "kvnViewJournal.h"

#include "IkvnConsole.h"

#include "OdAbstractViewPE.h"
#include "OdDbEntity.h"
#include "OdResBuf.h"
#include "OdDbSelectionSet.h"
#include "OdDbViewTable.h"
#include "OdDbViewTableRecord.h"
#include "OdError.h"
#include "OdGiWorldDraw.h"
#include "OdRxDynamicLinker.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaMethod>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The first system constructed takes this pointer; a later one leaves it alone and does not clear
// it when destroyed.
kvnViewSystem* g_pInstance = nullptr;

IkvnConsole* console() { return getConsole(); }

// Names the pointer as the caller passed it, before resolve(), so a call meant for the current
// drawing is journalled with a null "db".
QJsonObject dbArgs(OdRxObject* db)
{
  QJsonObject args;
  args.insert(QStringLiteral("db"), kvnViewJournal::drawing(db));
  return args;
}

OdDbObjectIdArray toArray(const std::vector<OdDbObjectId>& ids)
{
  OdDbObjectIdArray result;
  for (const OdDbObjectId& id : ids)
    result.append(id);
  return result;
}

// The name of the console receiver's slot for an event type.
const char* receiverSlot(QEvent::Type type)
{
  // These are bare names; forwardToConsole() adds the parameter list. An event type outside the
  // list gives null and is not forwarded.
  switch (type)
  {
  case QEvent::MouseButtonPress:
    return "mousePress";
  case QEvent::MouseButtonRelease:
    return "mouseRelease";
  case QEvent::MouseMove:
    return "mouseMove";
  case QEvent::MouseButtonDblClick:
    return "mouseDoubleClick";
  case QEvent::Wheel:
    return "wheel";
  case QEvent::KeyPress:
    return "keyPress";
  case QEvent::KeyRelease:
    return "keyRelease";
  default:
    return nullptr;
  }
}
}

kvnViewSystem::kvnViewSystem(QObject* parent) : QObject(parent)
{
  setObjectName(QStringLiteral("kvnViewSystem"));
  if (!g_pInstance)
    g_pInstance = this;
}

kvnViewSystem::~kvnViewSystem()
{
  // Views go before the module's code does; nothing is left for a deferred deletion.
  const QList<kvnViewCore*> views = m_views;
  // The loop walks a copy because viewDestroyed() takes views out of m_views.
  for (kvnViewCore* view : views)
    delete view->viewObject();
  const QList<QPointer<QObject>> retired = m_retired;
  // An entry whose object is already gone reads as null, and deleting null does nothing.
  for (const QPointer<QObject>& p : retired)
    delete p.data();
  m_views.clear();
  m_retired.clear();
  // Set when documentArea() built the area itself. An area found in the main window belongs to
  // that window and is not deleted here.
  delete m_pOwnArea.data();
  // Released after the views are deleted, so that a view still holding something from the module
  // goes first.
  m_pBitmapModule.release();
  if (g_pInstance == this)
    g_pInstance = nullptr;
}

kvnViewSystem* kvnViewSystem::instance() { return g_pInstance; }

// ---- internals ------------------------------------------------------------------------------

OdDbDatabase* kvnViewSystem::resolve(OdRxObject* db) const
{
  // All bits set is a marker, not an address, so it must be caught before the dynamic_cast, which
  // would read through it. Callers that hand the null result to viewsOf() then reach the views of
  // all drawings.
  if (db == reinterpret_cast<OdRxObject*>(~OdIntPtr(0)))
    return nullptr;
  // A pointer to something other than a database gives null here; it does not fall back to the
  // current drawing.
  if (db)
    return dynamic_cast<OdDbDatabase*>(db);
  // For a null argument the console's current drawing comes first, and the active view's drawing
  // serves when the console has none.
  if (IkvnConsole* pConsole = console())
    if (OdDbDatabase* pDb = dynamic_cast<OdDbDatabase*>(pConsole->currentDatabase()))
      return pDb;
  return m_pActive ? m_pActive->drawing() : nullptr;
}

// A null db matches every view. Document and headless views come first, each group in the order of
// m_views: a preview P, a document D and an embedded view E opened in that order come back as D,
// P, E. Callers rely on this for indexes and for taking the first view. The list is a copy, so
// views may be closed while walking it.
QList<kvnViewCore*> kvnViewSystem::viewsOf(OdDbDatabase* db) const
{
  QList<kvnViewCore*> documents, others;
  for (kvnViewCore* view : m_views)
  {
    if (db && view->drawing() != db)
      continue;
    (view->kind() == kvnViewCore::kDocument || view->kind() == kvnViewCore::kHeadless ? documents : others)
      .append(view);
  }
  return documents + others;
}

OdGsModule* kvnViewSystem::bitmapModule()
{
  // Loaded on first use and kept. After a failed load the pointer stays null, so the next call
  // tries again and the caller gets null.
  if (m_pBitmapModule.isNull() && odrxDynamicLinker())
  {
    try
    {
      m_pBitmapModule = odrxDynamicLinker()->loadModule(OD_T("WinBitmap.txv"), true);
    }
    catch (const OdError&)
    {
      m_pBitmapModule.release();
    }
  }
  return dynamic_cast<OdGsModule*>(m_pBitmapModule.get());
}

// Finds or makes the area that holds document windows. Null means there is nowhere to put a
// window, and createView() then makes a headless view.
QMdiArea* kvnViewSystem::documentArea()
{
  if (m_pArea)
    return m_pArea;
  // The variable is read as an integer: "1" turns windows off, while an unset variable or a word
  // such as "yes" reads as 0 and does not. An application object without widget support also means
  // headless.
  if (qEnvironmentVariableIntValue("KVN_VIEWS_HEADLESS") != 0 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
    return nullptr;
  // The first main window that has an area, or has no central widget and can be given one, is
  // used; the others are not looked at.
  for (QWidget* pTop : QApplication::topLevelWidgets())
  {
    QMainWindow* pMain = qobject_cast<QMainWindow*>(pTop);
    if (!pMain)
      continue;
    QMdiArea* pArea = qobject_cast<QMdiArea*>(pMain->centralWidget());
    // The area may sit deeper inside the central widget or elsewhere in the window, so the
    // children are searched too.
    if (!pArea)
      pArea = pMain->findChild<QMdiArea*>();
    // A central widget of someone else's is never replaced.
    if (!pArea && !pMain->centralWidget())
    {
      pArea = new QMdiArea;
      pArea->setObjectName(QStringLiteral("ViewMdiArea"));
      pArea->setViewMode(QMdiArea::TabbedView);
      pMain->setCentralWidget(pArea);
      m_pOwnArea = pArea;
    }
    if (!pArea)
      continue;
    m_pArea = pArea;
    // Connected once, because later calls return the stored area at the top. It turns the
    // activated window back into its view.
    connect(pArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* pWindow) {
      for (kvnViewCore* view : m_views)
        if (view->frame() == pWindow)
          m_pActive = view;
    });
    return pArea;
  }
  return nullptr;
}

kvnViewCore* kvnViewSystem::createView(OdDbDatabase* db)
{
  kvnViewCore* view = nullptr;
  if (QMdiArea* pArea = documentArea())
  {
    kvnDocumentWindow* pWindow = new kvnDocumentWindow(this, db);
    view = pWindow;
    // Registered before the window is added and shown, so the activation handler already finds the
    // view in m_views when the window comes to the front.
    viewCreated(view);
    pArea->addSubWindow(pWindow);
    pWindow->show();
    pArea->setActiveSubWindow(pWindow);
  }
  else
  {
    view = new kvnDocumentView(this, db, kvnViewCore::kHeadless, nullptr, false);
    viewCreated(view);
  }
  // Set here as well as by window activation, because a headless view has no window to activate.
  m_pActive = view;
  return view;
}

// Wraps the topic before sending it: "window_added" goes out as "<event-refresh:window_added>".
// Without a services instance nothing is sent.
void kvnViewSystem::broadcast(const char* topic, const QString& data)
{
  if (IkvnServices* app = IkvnServices::instance())
    app->broadcastRefresh(QStringLiteral("<event-refresh:%1>").arg(QLatin1String(topic)), data);
}

void kvnViewSystem::viewCreated(kvnViewCore* view)
{
  // A view that is registered already is left as it is, so a repeated call neither doubles the
  // entry nor announces the window twice.
  if (m_views.contains(view))
    return;
  m_views.append(view);
  // Only document and headless views get an editing host here, and a host set earlier is kept.
  // This comes before syncSelection(), which tells the host about the selection.
  if ((view->kind() == kvnViewCore::kDocument || view->kind() == kvnViewCore::kHeadless) && m_hostFactory &&
      !view->editingHost())
    view->setEditingHost(m_hostFactory(view));
  // A headless view has no window, so it is not announced.
  if (view->kind() == kvnViewCore::kDocument)
    broadcast("window_added", view->title());
  // A view opened on a drawing with a selection must show it from the start; a view without a
  // drawing is passed over.
  syncSelection(view->drawing());
}

void kvnViewSystem::viewDestroyed(kvnViewCore* view)
{
  // False means the view was never registered or has left already, so a second call changes
  // nothing and sends no second message.
  if (!m_views.removeOne(view))
    return;
  // The active pointer must not outlive its view. The view registered last takes over, whatever
  // drawing it shows.
  if (m_pActive == view)
    m_pActive = m_views.isEmpty() ? nullptr : m_views.last();
  // The drawing's view opened last stands in as its active viewport's view.
  for (auto it = m_views.crbegin(); it != m_views.crend(); ++it)
    if ((*it)->drawing() == view->drawing())
    {
      (*it)->linkViewport(true);
      break;
    }
  // The title is read from the view itself, so this has to run while the view can still answer.
  if (view->kind() == kvnViewCore::kDocument)
    broadcast("window_removed", view->title());
}

// Remembers an object waiting for deferred deletion, so the destructor can delete it if the event
// loop never gets to it. Entries already deleted are dropped first, which keeps the list short.
void kvnViewSystem::retire(QObject* view)
{
  m_retired.removeAll(QPointer<QObject>());
  m_retired.append(view);
}

void kvnViewSystem::viewActivated(kvnViewCore* view)
{
  // An activation that arrives from a view no longer registered is ignored; otherwise m_pActive
  // could point to a deleted view.
  if (m_views.contains(view))
  {
    m_pActive = view;
    view->linkViewport(true);
  }
}

bool kvnViewSystem::documentWindowMayClose(kvnViewCore* view)
{
  // The last window of a drawing closes the drawing, which the console owns:
  // it asks about changes and then closes the windows itself.
  IkvnConsole* pConsole = console();
  // True lets the window close at once. With two views of a drawing, the first may close directly;
  // the second is then the last one and takes the path below.
  if (!pConsole || !view->drawing() || viewsOf(view->drawing()).size() > 1)
    return true;
  QList<OdDbDatabase*> open;
  pConsole->openDatabases(open);
  // The console's close command cannot help with a drawing it does not list as open, so the window
  // just closes.
  if (!open.contains(view->drawing()))
    return true;
  // False keeps the window for now. Once the drawing is closed, refresh() gets "database_closed"
  // and closes the views left behind.
  pConsole->queueCommand(QStringLiteral("close"), false, view->drawing(), 0);
  return false;
}

// Either sign is enough: a non-zero busy state or the name of an active command. Without a console
// the answer is false, so picks then edit the selection.
bool kvnViewSystem::commandRunning(OdDbDatabase* db) const
{
  IkvnConsole* pConsole = console();
  return pConsole && (pConsole->commandBusyState(db) != 0 || !pConsole->activeCommandName(db).isEmpty());
}

IkvnPendingPrompt kvnViewSystem::pendingPrompt(OdDbDatabase* db) const
{
  IkvnConsole* pConsole = console();
  return pConsole ? pConsole->pendingPrompt(db) : IkvnPendingPrompt();
}

// With a console, the console holds the selection and this reads it afresh each time.
// m_ownSelection is read only when there is no console.
OdDbObjectIdArray kvnViewSystem::workingSelection(OdDbDatabase* db) const
{
  if (!db)
    return OdDbObjectIdArray();
  if (IkvnConsole* pConsole = console())
  {
    OdDbSelectionSetPtr pSet = pConsole->workingSelectionSet(db);
    return pSet.isNull() ? OdDbObjectIdArray() : pSet->objectIdArray();
  }
  return m_ownSelection.value(db);
}

void kvnViewSystem::setWorkingSelection(OdDbDatabase* db, const OdDbObjectIdArray& ids)
{
  // A selection made in the view is shown: a command that held the display
  // back while it emptied the last one (deleting it, letting it go after an
  // edit) has ended.
  m_selectionHidden.remove(db);
  if (IkvnConsole* pConsole = console())
  {
    // The selection is replaced as a whole by a new set, not edited in place, so callers must pass
    // the complete list of ids.
    OdDbSelectionSetPtr pSet = OdDbSelectionSet::createObject(db);
    for (const OdDbObjectId& id : ids)
      pSet->append(id);
    // The new set has to be in place before the refresh, which would otherwise report the old one.
    pConsole->setWorkingSelectionSet(db, pSet);
    pConsole->refreshSelection(db);
  }
  else
  {
    m_ownSelection.insert(db, ids);
    broadcast("selection_changed", QString());
  }
  // Runs on both paths, so the views show the new set without waiting for a refresh message to
  // come back.
  syncSelection(db);
}

// A drawing with no entry counts as shown, which is why removing its entry is enough to show the
// selection again.
bool kvnViewSystem::isSelectionDisplayed(OdDbDatabase* db) const { return !m_selectionHidden.value(db, false); }

void kvnViewSystem::syncSelection(OdDbDatabase* db)
{
  if (!db)
    return;
  // Hiding gives the views an empty list and leaves the working selection untouched, so showing it
  // again needs no restore.
  const OdDbObjectIdArray ids = isSelectionDisplayed(db) ? workingSelection(db) : OdDbObjectIdArray();
  for (kvnViewCore* view : viewsOf(db))
  {
    view->setShownSelection(ids);
    // The host is told after its view has the new ids, so it can read them from there.
    if (IkvnViewEditingHost* host = view->editingHost())
      host->selectionChanged();
  }
}

// Handles a click. While a command or the view's editing host is busy, the click answers the
// pending prompt; otherwise it changes the working selection.
void kvnViewSystem::deliverPick(kvnViewCore* view, const QPoint& pixel, bool toggle)
{
  OdDbDatabase* db = view->drawing();
  if (!db)
    return;
  // The default point; the hook below replaces it only when it reports a hit.
  OdGePoint3d point = view->pixelToWorld(pixel);
  if (!view->renderer().isEmpty() && m_pickHook)
  {
    // The renderer's own picture: its hook knows what lies under the pixel.
    QString entity, material;
    OdGePoint3d hit;
    if (m_pickHook(pixel, hit, entity, material))
      point = hit;
  }
  if (commandRunning(db) || (view->editingHost() && view->editingHost()->isBusy()))
  {
    IkvnConsole* pConsole = console();
    const IkvnPendingPrompt prompt = pendingPrompt(db);
    if (prompt.kind == IkvnPendingPrompt::kPoint)
    {
      // The host gets the point before the console does, so its tracking is up to date when the
      // command moves on. deliverHover() keeps the same order.
      if (IkvnViewEditingHost* host = view->editingHost())
        host->trackPoint(pixel, point);
      pConsole->pushPick(point);
    }
    else if (prompt.kind == IkvnPendingPrompt::kSelection)
    {
      // The entity under the cursor, not the point, answers a selection
      // prompt; the point goes first, as the command's last point: where
      // on the entity it was picked.
      const OdDbObjectId picked = kvnNearestPicked(toArray(view->pickEntities(pixel)), point);
      // A click on empty space sends neither point nor selection, so the prompt goes on waiting.
      if (!picked.isNull())
      {
        pConsole->pushPick(point);
        pConsole->pushSelection(OdDbObjectIdArray({picked}), toggle);
      }
    }
    // Other prompts take typed text only; a command busy between prompts
    // takes nothing.
    view->invalidateImage();
    return;
  }
  const OdDbObjectId id = kvnNearestPicked(toArray(view->pickEntities(pixel)), point);
  if (id.isNull())
    return;
  // With A and B selected, a plain click on C gives A, B, C and a toggle click on A gives B. A
  // plain click on A or a toggle click on C changes nothing and returns without a refresh.
  OdDbObjectIdArray selection = workingSelection(db);
  if (selection.contains(id))
  {
    if (!toggle)
      return;
    selection.remove(id);
  }
  else if (!toggle)
    selection.append(id);
  else
    return;
  setWorkingSelection(db, selection);
}

// Handles a dragged rectangle in the same two ways as deliverPick(): its objects go to a waiting
// selection prompt, or into the working selection when no command runs.
void kvnViewSystem::deliverWindow(kvnViewCore* view, const QPoint& from, const QPoint& to, bool toggle)
{
  OdDbDatabase* db = view->drawing();
  if (!db)
    return;
  // Dragged to the left: crossing, to the right: window.
  const bool crossing = to.x() < from.x();
  // The comparison is strict, so a straight vertical drag with equal x values counts as a window.
  const OdDbObjectIdArray ids = toArray(view->selectEntities(from, to, crossing));
  if (commandRunning(db))
  {
    // Only a selection prompt takes a window; its objects go to it.
    if (pendingPrompt(db).kind == IkvnPendingPrompt::kSelection)
      console()->pushSelection(ids, toggle);
    return;
  }
  // With A and B selected and a window over B and C, a plain drag gives A, B, C and a toggle drag
  // gives A. The contains() test keeps B from being entered twice.
  OdDbObjectIdArray selection = workingSelection(db);
  for (const OdDbObjectId& id : ids)
  {
    if (toggle)
      selection.remove(id);
    else if (!selection.contains(id))
      selection.append(id);
  }
  // Runs even when the window caught nothing, which also brings back a selection display that was
  // hidden.
  setWorkingSelection(db, selection);
}

void kvnViewSystem::deliverHover(kvnViewCore* view, const QPoint& pixel)
{
  OdDbDatabase* db = view->drawing();
  const bool hostBusy = view->editingHost() && view->editingHost()->isBusy();
  // Cursor moves matter only while something is asking for input; at other times they return here
  // without a redraw.
  if (!db || !(commandRunning(db) || hostBusy))
    return;
  const IkvnPendingPrompt prompt = pendingPrompt(db);
  if (!prompt.waits())
    return;
  OdGePoint3d point = view->pixelToWorld(pixel);
  // The host tracks the cursor only for point prompts, while the console below gets the hover
  // point for each prompt that waits.
  if (prompt.kind == IkvnPendingPrompt::kPoint && view->editingHost())
    view->editingHost()->trackPoint(pixel, point);
  console()->pushHover(point);
  // Trackers change their drawables as the cursor moves.
  view->invalidateImage();
}

// While a command runs this cancels the command and leaves the selection alone, so clearing the
// selection takes another call once the command has ended.
void kvnViewSystem::clearSelectionOf(kvnViewCore* view)
{
  OdDbDatabase* db = view->drawing();
  if (!db)
    return;
  if (commandRunning(db))
  {
    if (IkvnConsole* pConsole = console())
      pConsole->cancelRunningCommand(db);
    return;
  }
  if (IkvnConsole* pConsole = console())
  {
    // The console empties its own set here, and the views are then brought in line. Unlike
    // setWorkingSelection(), this path leaves the hidden flag as it was.
    pConsole->clearSelection(db);
    syncSelection(db);
  }
  else
    setWorkingSelection(db, OdDbObjectIdArray());
}

// Offers an input event to the console's receiver and returns whether it was handled. False also
// covers a missing console, an event type without a slot name, no receiver, and a receiver that
// lacks the slot.
bool kvnViewSystem::forwardToConsole(kvnViewCore* view, QEvent* event)
{
  IkvnConsole* pConsole = console();
  const char* slot = receiverSlot(event->type());
  if (!pConsole || !slot)
    return false;
  QObject* pReceiver = pConsole->inputReceiver(int(event->type()), view->drawing());
  if (!pReceiver)
    return false;
  const QByteArray signature = QByteArray(slot) + "(IkvnView*,QEvent*,bool&)";
  // The slot is looked up by its text at run time, so the parameter types must match exactly. A
  // mouse move looks for "mouseMove(IkvnView*,QEvent*,bool&)"; normalizing brings the text to the
  // form the meta-object stores.
  const int index = pReceiver->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature).constData());
  if (index < 0)
    return false;
  bool handled = false;
  // The slot receives the address of a variable typed IkvnView*. Passing the kvnViewCore* under
  // that type name would skip the pointer conversion between the two classes.
  IkvnView* face = view;
  // The connection must be direct: the slot writes into the local "handled", which has to be set
  // before this function returns.
  pReceiver->metaObject()->method(index).invoke(pReceiver, Qt::DirectConnection, Q_ARG(IkvnView*, face),
                                                Q_ARG(QEvent*, event), Q_ARG(bool&, handled));
  return handled;
}

IkvnViewSystem::ViewFactory kvnViewSystem::viewKindFactory(const QString& kind) const
{
  // An unknown kind gives an empty factory and adds no entry, so the caller must test the result
  // before calling it.
  return m_kinds.value(kind).factory;
}

void kvnViewSystem::closeViews(const QList<kvnViewCore*>& views)
{
  for (kvnViewCore* view : views)
  {
    // Closing one view can take others with it. Only the pointer is compared here, so a view
    // already gone is skipped without being touched.
    if (!m_views.contains(view))
      continue;
    view->closeView();
  }
}

void kvnViewSystem::refresh(const QString& topic, const QString& data)
{
  // The test looks for the topic inside the text, so both "selection_changed" and the wrapped form
  // that broadcast() sends are recognized.
  if (topic.contains(QLatin1String("selection_changed"), Qt::CaseInsensitive))
  {
    QList<OdDbDatabase*> drawings;
    for (kvnViewCore* view : m_views)
      if (view->drawing() && !drawings.contains(view->drawing()))
        drawings.append(view->drawing());
    // Each drawing is synced once, however many views it has, because syncSelection() reaches all
    // of them.
    for (OdDbDatabase* db : drawings)
      syncSelection(db);
  }
  else if (topic.contains(QLatin1String("database_closed"), Qt::CaseInsensitive))
  {
    IkvnConsole* pConsole = console();
    // Without a console there is no list of open drawings to compare with, so no view is closed.
    if (!pConsole)
      return;
    QList<OdDbDatabase*> open;
    pConsole->openDatabases(open);
    QList<kvnViewCore*> gone;
    for (kvnViewCore* view : m_views)
      if (view->drawing() && !open.contains(view->drawing()) && view->kind() != kvnViewCore::kEmbedded)
        gone.append(view);
    // The views were gathered first because closing them changes m_views.
    closeViews(gone);
  }
  (void)data;
}

// ---- IkvnViewSystem ------------------------------------------------------------------------

IkvnView* kvnViewSystem::viewOfDatabase(OdRxObject* db, int flags, int index, bool create)
{
  OdDbDatabase* pDb = resolve(db);
  IkvnView* result = nullptr;
  if (pDb && index >= 0)
  {
    // The index counts document and headless views only; previews and embedded views are left out.
    QList<kvnViewCore*> documents;
    for (kvnViewCore* view : viewsOf(pDb))
      if (view->kind() == kvnViewCore::kDocument || view->kind() == kvnViewCore::kHeadless)
        documents.append(view);
    // With two such views, index 1 gives the second. Index 2 gives null, or one new view if create
    // is set; index 5 also adds just one, so the new view need not end up at the index asked for.
    // A negative index never creates.
    if (index < documents.size())
      result = documents.at(index);
    else if (create)
      result = createView(pDb);
  }
  KVN_VIEW_JOURNAL("IkvnViewSystem::viewOfDatabase", [&] {
    QJsonObject a = dbArgs(db);
    a.insert(QStringLiteral("flags"), flags);
    a.insert(QStringLiteral("index"), index);
    a.insert(QStringLiteral("create"), create);
    return a;
  }(), result != nullptr);
  return result;
}

IkvnView* kvnViewSystem::activeView()
{
  kvnViewCore* result = nullptr;
  // The area's own active window comes first; m_pActive covers views that have no window in the
  // area.
  if (m_pArea)
    if (QMdiSubWindow* pWindow = m_pArea->activeSubWindow())
      for (kvnViewCore* view : m_views)
        if (view->frame() == pWindow)
          result = view;
  if (!result)
    result = m_pActive;
  KVN_VIEW_JOURNAL("IkvnViewSystem::activeView", QJsonObject(), result ? QJsonValue(result->title()) : QJsonValue());
  return result;
}

IkvnView* kvnViewSystem::viewAtPoint(const QPoint& global, bool documentsOnly, bool visibleOnly)
{
  kvnViewCore* result = nullptr;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
  {
    // The widget found is the innermost one under the point, so the search climbs through its
    // parents until it meets a view's widget.
    for (QWidget* pWidget = QApplication::widgetAt(global); pWidget && !result; pWidget = pWidget->parentWidget())
      if (kvnViewWidget* pView = qobject_cast<kvnViewWidget*>(pWidget))
        result = pView->view();
    // Without a window under the point (offscreen), the views' own rectangles.
    for (kvnViewCore* view : m_views)
    {
      if (result)
        break;
      kvnViewWidget* pView = view->drawingWidget();
      // Visibility is tested only in this second search. With visibleOnly off, a hidden view whose
      // rectangle holds the point counts too.
      if (pView && (!visibleOnly || pView->isVisible()) && pView->rect().contains(pView->mapFromGlobal(global)))
        result = view;
    }
    // Applied after the search, so a preview lying over a document gives null and not the document
    // behind it.
    if (result && documentsOnly && result->kind() != kvnViewCore::kDocument)
      result = nullptr;
  }
  KVN_VIEW_JOURNAL("IkvnViewSystem::viewAtPoint", [&] {
    QJsonObject a;
    a.insert(QStringLiteral("x"), global.x());
    a.insert(QStringLiteral("y"), global.y());
    return a;
  }(), result ? QJsonValue(result->title()) : QJsonValue());
  return result;
}

IkvnView* kvnViewSystem::viewOfWidget(QWidget* widget)
{
  if (!widget)
    return nullptr;
  // Matches the drawing widget itself; a frame or a child widget gives null.
  for (kvnViewCore* view : m_views)
    if (view->drawingWidget() == widget)
      return view;
  return nullptr;
}

void kvnViewSystem::updateViews(OdRxObject* db)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::updateViews", dbArgs(db));
  OdDbDatabase* pDb = resolve(db);
  // If nothing resolves there is no single selection to sync, but viewsOf(null) below still
  // redraws every view.
  if (pDb)
    syncSelection(pDb);
  for (kvnViewCore* view : viewsOf(pDb))
    view->invalidateImage();
}

void kvnViewSystem::refreshViews(OdRxObject* db)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::refreshViews", dbArgs(db));
  OdDbDatabase* pDb = resolve(db);
  // Unlike updateViews(), this rebuilds the graphics. The selection is set afterwards, so it lands
  // on the rebuilt view.
  for (kvnViewCore* view : viewsOf(pDb))
    view->regenerate();
  if (pDb)
    syncSelection(pDb);
}

void kvnViewSystem::redrawObject(const OdDbObjectId& id, OdRxObject* db)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::redrawObject", [&] {
    QJsonObject a = dbArgs(db);
    a.insert(QStringLiteral("id"), kvnViewJournal::objectId(id));
    return a;
  }());
  // A null id belongs to no drawing, and viewsOf(null) would send the redraw to every view.
  if (id.isNull())
    return;
  // Without a db argument the object's own drawing is used, not the current one, since the two can
  // differ.
  OdDbDatabase* pDb = db ? resolve(db) : id.database();
  for (kvnViewCore* view : viewsOf(pDb))
    view->redrawDrawable(id);
}

void kvnViewSystem::redrawViews(OdRxObject* db)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::redrawViews", dbArgs(db));
  for (kvnViewCore* view : viewsOf(resolve(db)))
    view->invalidateImage();
}

void kvnViewSystem::databaseModified(OdRxObject* db)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::databaseModified", dbArgs(db));
  // Marks the pictures stale without a regenerate; new objects come in through objectAppended().
  for (kvnViewCore* view : viewsOf(resolve(db)))
    view->invalidateImage();
}

void kvnViewSystem::objectAppended(const OdDbObjectId& id, int flags)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::objectAppended", [&] {
    QJsonObject a;
    a.insert(QStringLiteral("id"), kvnViewJournal::objectId(id));
    a.insert(QStringLiteral("flags"), flags);
    return a;
  }());
  // As in redrawObject(), a null id would otherwise reach the views of all drawings.
  if (id.isNull())
    return;
  for (kvnViewCore* view : viewsOf(id.database()))
    view->appendDrawable(id);
}

void kvnViewSystem::notifyDrawingRescaled(OdRxObject* db)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::notifyDrawingRescaled", dbArgs(db));
  // A full regenerate, since a plain redraw could reuse graphics built for the former scale.
  for (kvnViewCore* view : viewsOf(resolve(db)))
    view->regenerate();
}

void kvnViewSystem::refreshWindows(OdRxObject* db)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::refreshWindows", dbArgs(db));
  // Null means all drawings here, not the current one, so resolve() is skipped.
  OdDbDatabase* pDb = db ? resolve(db) : nullptr;
  for (kvnViewCore* view : viewsOf(pDb))
    if (view->kind() == kvnViewCore::kDocument)
    {
      // A renamed window leaves the open-windows menu under its old name.
      const QString title = view->title();
      if (QWidget* pFrame = view->frame())
      {
        // The frame still carries the old title at this point, so it must be compared before it is
        // overwritten. Going from "a.dwg" to "b.dwg" sends window_removed with "a.dwg", then
        // window_added with "b.dwg".
        if (!pFrame->windowTitle().isEmpty() && pFrame->windowTitle() != title)
          broadcast("window_removed", pFrame->windowTitle());
        pFrame->setWindowTitle(title);
      }
      if (QWidget* pDrawing = view->drawingWidget())
        pDrawing->setWindowTitle(title);
      broadcast("window_added", title);
    }
}

void kvnViewSystem::setSelectionDisplay(bool display, int flags)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::setSelectionDisplay", [&] {
    QJsonObject a;
    a.insert(QStringLiteral("display"), display);
    a.insert(QStringLiteral("flags"), flags);
    return a;
  }());
  QList<OdDbDatabase*> drawings;
  // The current drawing alone is switched if there is one; otherwise each drawing that has a view
  // is, once.
  if (OdDbDatabase* pDb = resolve(nullptr))
    drawings.append(pDb);
  else
    for (kvnViewCore* view : m_views)
      if (view->drawing() && !drawings.contains(view->drawing()))
        drawings.append(view->drawing());
  for (OdDbDatabase* pDb : drawings)
  {
    // The flag is stored the other way round: display false stores true. It holds until the next
    // call here, a new selection through setWorkingSelection(), or releaseViews().
    m_selectionHidden.insert(pDb, !display);
    syncSelection(pDb);
  }
}

void kvnViewSystem::showSelected(bool selected, const OdDbObjectId& id)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::showSelected", [&] {
    QJsonObject a;
    a.insert(QStringLiteral("selected"), selected);
    a.insert(QStringLiteral("id"), kvnViewJournal::objectId(id));
    return a;
  }());
  if (id.isNull())
    return;
  // Changes the highlight in the views only; the working selection stays as it is.
  for (kvnViewCore* view : viewsOf(id.database()))
    view->setHighlighted(id, selected);
}

bool kvnViewSystem::applyNamedView(const QString& name, OdRxObject* db)
{
  OdDbObjectId record;
  // This lookup writes its own journal line, so one call here leaves two, the lookup first.
  const bool found = viewRecordByName(record, name, db);
  OdDbDatabase* pDb = resolve(db);
  if (found && pDb)
  {
    // The drawing's active viewport takes the named view's camera.
    OdDbObjectPtr viewport = pDb->activeViewportId().openObject(OdDb::kForWrite);
    OdDbObjectPtr named = record.openObject();
    // The protocol extension gives viewports and named views a common camera interface, so
    // setView() can copy between the two classes.
    OdAbstractViewPEPtr pe = viewport.isNull() ? OdAbstractViewPEPtr() : OdAbstractViewPE::cast(viewport);
    if (!pe.isNull() && !named.isNull())
      pe->setView(viewport, named);
  }
  if (found)
  {
    QList<kvnViewCore*> views = viewsOf(pDb);
    // Beyond the stored viewport one open view is moved too: the active one if it shows this
    // drawing, else the first from viewsOf(), where documents lead.
    kvnViewCore* target = m_pActive && m_pActive->drawing() == pDb ? m_pActive : (views.isEmpty() ? nullptr : views.first());
    if (target && target->gsView())
    {
      OdDbGsManager::setViewFromRecord(target->gsView(), record);
      // Remembered so that currentNamedView() can report it later.
      target->setNamedView(record);
      target->invalidateImage();
    }
  }
  KVN_VIEW_JOURNAL("IkvnViewSystem::applyNamedView", [&] {
    QJsonObject a = dbArgs(db);
    a.insert(QStringLiteral("name"), name);
    return a;
  }(), found);
  return found;
}

OdDbObjectId kvnViewSystem::currentNamedView(OdRxObject* db) const
{
  OdDbObjectId result;
  // A null db asks for the active view's record, not for the current drawing's as in most calls
  // that go through resolve().
  OdDbDatabase* pDb = db ? resolve(db) : nullptr;
  if (!pDb && m_pActive)
    result = m_pActive->namedView();
  else
    for (kvnViewCore* view : viewsOf(pDb))
      if (!view->namedView().isNull())
      {
        // The active view's record wins and ends the search; failing that, the last one found
        // stays. With view 1 on record A and view 2 on record B, the result is A if view 1 is
        // active and B if neither is.
        result = view->namedView();
        if (view == m_pActive)
          break;
      }
  KVN_VIEW_JOURNAL("IkvnViewSystem::currentNamedView", dbArgs(db), kvnViewJournal::objectId(result));
  return result;
}

bool kvnViewSystem::viewRecordByName(OdDbObjectId& record, const QString& name, OdRxObject* db) const
{
  bool found = false;
  OdDbDatabase* pDb = resolve(db);
  if (pDb && !name.trimmed().isEmpty())
  {
    try
    {
      OdDbViewTablePtr pTable = pDb->getViewTableId().openObject();
      if (!pTable.isNull())
      {
        // Spaces around the name are ignored, so " Top " finds "Top". A name not in the table
        // gives a null id, and "record" keeps the caller's value.
        const OdDbObjectId id = pTable->getAt(OdString::fromQString(name.trimmed()));
        if (!id.isNull())
        {
          record = id;
          found = true;
        }
      }
    }
    catch (const OdError&)
    {
      found = false;
    }
  }
  KVN_VIEW_JOURNAL("IkvnViewSystem::viewRecordByName", [&] {
    QJsonObject a = dbArgs(db);
    a.insert(QStringLiteral("name"), name);
    return a;
  }(), found);
  return found;
}

namespace {

// The image frame of a named view: xdata of the application "KVN_IMAGE_FRAME"
// holding width and height (1071), the partial flag (1070) and the rectangle
// left, top, right, bottom (1040 each).
const OdChar* const kFrameApp = OD_T("KVN_IMAGE_FRAME");
// Applied when a frame is written and again when it is read. imageSizeAllowed() repeats the number
// for rendered images, so a change here needs one there.
const int kMaxFrameSide = 16384;

} // namespace

bool kvnViewSystem::viewImageFrame(const OdDbObjectId& record, int& width, int& height, double rect[4],
                                   bool& partial) const
{
  bool found = false;
  try
  {
    OdDbObjectPtr object = record.isNull() ? OdDbObjectPtr() : record.openObject();
    OdResBufPtr chain = object.isNull() ? OdResBufPtr() : object->xData(kFrameApp);
    // These are plain pointers into the list that "chain" keeps alive, so they must not be used
    // after it ends.
    std::vector<OdResBuf*> items;
    // The first item of the chain holds the application name, so reading starts at the one after
    // it.
    for (OdResBufPtr item = chain.isNull() ? OdResBufPtr() : chain->next(); !item.isNull(); item = item->next())
      items.push_back(item.get());
    // Seven items are two sizes, one flag and four reals. Another count or type order means the
    // data is not a frame and is ignored.
    if (items.size() == 7 && items[0]->restype() == 1071 && items[1]->restype() == 1071 &&
        items[2]->restype() == 1070)
    {
      const int w = items[0]->getInt32(), h = items[1]->getInt32();
      double r[4];
      // The loop below stops at the first value that is not a finite real, so r is complete
      // whenever usable is still true at its end.
      bool usable = w >= 1 && w <= kMaxFrameSide && h >= 1 && h <= kMaxFrameSide;
      for (int k = 0; k < 4 && usable; ++k)
      {
        usable = items[3 + k]->restype() == 1040 && std::isfinite(items[3 + k]->getDouble());
        r[k] = usable ? items[3 + k]->getDouble() : 0.0;
      }
      if (usable)
      {
        // The outputs are written only after all values have passed, so a failed call leaves the
        // caller's variables as they were.
        width = w;
        height = h;
        std::copy(r, r + 4, rect);
        partial = items[2]->getInt16() != 0;
        found = true;
      }
    }
  }
  catch (const OdError&)
  {
    found = false;
  }
  KVN_VIEW_JOURNAL("IkvnViewSystem::viewImageFrame", [&] {
    QJsonObject a;
    a.insert(QStringLiteral("record"), kvnViewJournal::objectId(record));
    return a;
  }(), found);
  return found;
}

bool kvnViewSystem::setViewImageFrame(const OdDbObjectId& record, int width, int height, const double rect[4],
                                      bool partial)
{
  bool done = false;
  // The limits are those the reader applies, so a frame accepted here can be read back.
  if (!record.isNull() && width >= 1 && width <= kMaxFrameSide && height >= 1 && height <= kMaxFrameSide &&
      std::all_of(rect, rect + 4, [](double v) { return std::isfinite(v); }))
  {
    OdDbObjectPtr object = record.openObject(OdDb::kForWrite);
    if (!object.isNull() && object->isKindOf(OdDbViewTableRecord::desc()))
    {
      // The application name must be registered in the drawing before xdata can be stored under
      // it.
      if (OdDbDatabase* pDb = object->database())
        pDb->newRegApp(kFrameApp);
      // The order must match what viewImageFrame() expects. A partial 800 by 600 frame becomes the
      // name, 1071 with 800, 1071 with 600, 1070 with 1, then four 1040 values.
      OdResBufPtr chain = OdResBuf::newRb(1001, kFrameApp);
      OdResBufPtr last = chain->setNext(OdResBuf::newRb(1071, OdInt32(width)));
      last = last->setNext(OdResBuf::newRb(1071, OdInt32(height)));
      last = last->setNext(OdResBuf::newRb(1070, OdInt16(partial ? 1 : 0)));
      for (int k = 0; k < 4; ++k)
        last = last->setNext(OdResBuf::newRb(1040, rect[k]));
      object->setXData(chain);
      done = true;
    }
  }
  KVN_VIEW_JOURNAL("IkvnViewSystem::setViewImageFrame", [&] {
    QJsonObject a;
    a.insert(QStringLiteral("record"), kvnViewJournal::objectId(record));
    a.insert(QStringLiteral("width"), width);
    a.insert(QStringLiteral("height"), height);
    a.insert(QStringLiteral("partial"), partial);
    return a;
  }(), done);
  return done;
}

void kvnViewSystem::registerViewKind(const QString& kind, const QString& title, ViewFactory factory)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::registerViewKind", [&] {
    QJsonObject a;
    a.insert(QStringLiteral("kind"), kind);
    a.insert(QStringLiteral("title"), title);
    return a;
  }());
  // An empty kind is refused because an empty renderer name stands for the drawing itself.
  if (kind.isEmpty() || !factory)
    return;
  // Registering a kind again replaces its title and factory.
  m_kinds.insert(kind, ViewKind{title, factory});
}

void kvnViewSystem::unregisterViewKind(const QString& kind)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::unregisterViewKind", [&] {
    QJsonObject a;
    a.insert(QStringLiteral("kind"), kind);
    return a;
  }());
  // Removed before the views are switched back, so no view can fetch the old factory on the way.
  m_kinds.remove(kind);
  // Views of that kind go back to the drawing.
  for (kvnViewCore* view : m_views)
    if (view->renderer() == kind)
      view->setRenderer(QString());
}

void kvnViewSystem::setRendererPickHook(PickHook hook)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::setRendererPickHook", [&] {
    QJsonObject a;
    a.insert(QStringLiteral("set"), bool(hook));
    return a;
  }());
  // An empty hook takes the old one away; deliverPick() tests for that before calling it.
  m_pickHook = hook;
}

OdGsModule* kvnViewSystem::graphicsModule(OdRxObject* db)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::graphicsModule", dbArgs(db));
  // The same module serves every drawing; the result is null if it could not be loaded.
  return bitmapModule();
}

void kvnViewSystem::backstageHidden(bool hidden)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::backstageHidden", [&] {
    QJsonObject a;
    a.insert(QStringLiteral("hidden"), hidden);
    return a;
  }());
  // Stores the state without redrawing; the redraw comes with backstageHiddenUpdate().
  m_backstageHidden = hidden;
}

void kvnViewSystem::backstageHiddenUpdate()
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::backstageHiddenUpdate");
  // The backstage covered the views; they show the drawing again.
  for (kvnViewCore* view : m_views)
    view->invalidateImage();
}

void kvnViewSystem::closeAllDocuments(bool ask)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::closeAllDocuments", [&] {
    QJsonObject a;
    a.insert(QStringLiteral("ask"), ask);
    return a;
  }());
  // Collected first because closing changes m_views. Previews and embedded views stay open.
  QList<kvnViewCore*> documents;
  for (kvnViewCore* view : m_views)
    if (view->kind() == kvnViewCore::kDocument || view->kind() == kvnViewCore::kHeadless)
      documents.append(view);
  closeViews(documents);
}

bool kvnViewSystem::releaseViews(OdRxObject* db)
{
  // Journalled before anything closes, while the drawing can still be named.
  KVN_VIEW_JOURNAL("IkvnViewSystem::releaseViews", dbArgs(db), true);
  OdDbDatabase* pDb = resolve(db);
  // The test matters: viewsOf(null) returns every view, and all of them would be closed.
  if (pDb)
    closeViews(viewsOf(pDb));
  // Both tables are keyed by the drawing's address. A later drawing could be given the same
  // address and would inherit a stale flag or selection.
  m_selectionHidden.remove(pDb);
  m_ownSelection.remove(pDb);
  return true;
}

bool kvnViewSystem::ucsGridEnabled(OdRxObject* db) const
{
  bool on = false;
  // One view showing its grid is enough; a drawing without views gives false.
  for (kvnViewCore* view : viewsOf(resolve(db)))
    on = on || view->isGridVisible();
  KVN_VIEW_JOURNAL("IkvnViewSystem::ucsGridEnabled", dbArgs(db), on);
  return on;
}

IkvnView* kvnViewSystem::createEmbeddedView(OdRxObject* db, QWidget* parent, QWidget* toolBar, int mode, bool a,
                                            bool b, bool c)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::createEmbeddedView", [&] {
    QJsonObject args = dbArgs(db);
    args.insert(QStringLiteral("mode"), mode);
    return args;
  }());
  (void)toolBar;
  (void)a;
  (void)b;
  (void)c;
  // Cast directly and not through resolve(), so a null db gives an embedded view without a
  // drawing, not one on the current drawing. attachEmbeddedView() can set it later.
  OdDbDatabase* pDb = dynamic_cast<OdDbDatabase*>(db);
  // Widgets need a QApplication; under a plain core application the view is made without them.
  const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  kvnDocumentView* view = new kvnDocumentView(this, pDb, kvnViewCore::kEmbedded, parent, widgets);
  viewCreated(view);
  return view;
}

void kvnViewSystem::attachEmbeddedView(IkvnView* view, OdRxObject* db)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::attachEmbeddedView", dbArgs(db));
  // The pointer is only compared with the registered views, so one that is not in the list is
  // ignored. A null db leaves the view without a drawing.
  for (kvnViewCore* own : m_views)
    if (own == view)
    {
      own->setDrawing(dynamic_cast<OdDbDatabase*>(db));
      syncSelection(own->drawing());
    }
}

IkvnView* kvnViewSystem::createPreview(OdRxObject* db, int flags)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::createPreview", [&] {
    QJsonObject a = dbArgs(db);
    a.insert(QStringLiteral("flags"), flags);
    return a;
  }());
  OdDbDatabase* pDb = dynamic_cast<OdDbDatabase*>(db);
  // A preview needs a drawing at once, since it is zoomed to the drawing's extents before it is
  // returned.
  if (!pDb)
    return nullptr;
  const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  kvnDocumentView* view = new kvnDocumentView(this, pDb, kvnViewCore::kPreview, nullptr, widgets);
  viewCreated(view);
  view->zoomToExtents();
  return view;
}

void kvnViewSystem::followCurrentUcs()
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::followCurrentUcs");
  // Points are read on the current UCS's plane at every use; the views only redraw.
  m_followUcs = true;
  for (kvnViewCore* view : m_views)
    view->invalidateImage();
}

// Draws a grip at a fixed size in pixels, facing the screen, whatever the zoom or view direction.
// The shape numbers are those gripGlyphForFlags() returns; an unknown one is drawn as a square.
void kvnViewSystem::drawGripGlyph(const OdGePoint3d& point, int glyph, OdGiViewportDraw* draw, int sizePixels,
                                  int status, const OdGePoint3d* dragPoint)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::drawGripGlyph", [&] {
    QJsonObject a;
    a.insert(QStringLiteral("glyph"), glyph);
    a.insert(QStringLiteral("size"), sizePixels);
    a.insert(QStringLiteral("status"), status);
    return a;
  }());
  if (!draw)
    return;
  const OdGePoint3d at = dragPoint ? *dragPoint : point;
  // Half the glyph in world units, in the plane of the screen.
  OdGePoint2d density;
  draw->viewport().getNumPixelsInUnitSquare(at, density, false);
  // The density is pixels per world unit; a value of zero falls back to one unit per pixel and
  // avoids a division by zero.
  const double perPixel = density.x > 0.0 ? 1.0 / density.x : 1.0;
  // With a size of 10 and 5 pixels per unit, a pixel is 0.2 units and h is 1, so the glyph is 2
  // units or 10 pixels across. A size below 1 counts as 1.
  const double h = std::max(1, sizePixels) * perPixel / 2.0;
  // The eye's x and y axes in world coordinates span the screen plane. Normalizing them removes
  // any scale in the matrix, so h alone sets the size.
  const OdGeMatrix3d eyeToWorld = draw->viewport().getEyeToWorldTransform();
  const OdGeVector3d u = eyeToWorld.getCsXAxis().normal() * h, v = eyeToWorld.getCsYAxis().normal() * h;
  // Must hold the largest shape plus one closing point; the circle uses 24 + 1.
  OdGePoint3d pts[32];
  int count = 0;
  switch (glyph)
  {
  case 1:  // circle
    for (count = 0; count < 24; ++count)
    {
      // Steps of 15 degrees; the closing point is not computed here but copied from the first one
      // below.
      const double a = 2.0 * 3.14159265358979323846 * count / 24.0;
      pts[count] = at + u * std::cos(a) + v * std::sin(a);
    }
    break;
  case 2:  // triangle
    pts[0] = at + v;
    pts[1] = at - u - v;
    pts[2] = at + u - v;
    count = 3;
    break;
  default:  // square
    pts[0] = at - u - v;
    pts[1] = at + u - v;
    pts[2] = at + u + v;
    pts[3] = at - u + v;
    count = 4;
    break;
  }
  // Hot grips (status 2 and 3) are filled.
  if (status >= 2)
    draw->geometry().polygon(count, pts);
  // A polyline does not close itself, so the first point is repeated: a square has 4 corners and
  // is drawn with 5 points. Filled grips get this outline too.
  pts[count] = pts[0];
  draw->geometry().polyline(count + 1, pts);
}

// Bit 0x2 is tested first and wins: flags 3 gives 2, flags 1 gives 1 and flags 4 gives 0.
int kvnViewSystem::gripGlyphForFlags(int flags) const
{
  // 0 square, 1 circle, 2 triangle.
  const int glyph = (flags & 0x2) ? 2 : (flags & 0x1) ? 1 : 0;
  KVN_VIEW_JOURNAL("IkvnViewSystem::gripGlyphForFlags", [&] {
    QJsonObject a;
    a.insert(QStringLiteral("flags"), flags);
    return a;
  }(), glyph);
  return glyph;
}

bool kvnViewSystem::drawsTerrainIn2D() const
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::drawsTerrainIn2D", QJsonObject(), false);
  return false;
}

bool kvnViewSystem::transparentTerrain(bool& transparent) const
{
  // Overwritten whatever the caller passed in; the returned true is a separate answer.
  transparent = false;
  KVN_VIEW_JOURNAL("IkvnViewSystem::transparentTerrain", QJsonObject(), true);
  return true;
}

// ---- images and zoom ----------------------------------------------------------------------

namespace
{
QJsonObject sizeArgs(OdRxObject* db, int width, int height)
{
  QJsonObject a = dbArgs(db);
  a.insert(QStringLiteral("width"), width);
  a.insert(QStringLiteral("height"), height);
  return a;
}

// Accepts 1 to 16384 on each side. At the limit a 32-bit image takes 1 GiB, so larger requests are
// refused before a view is made.
bool imageSizeAllowed(int width, int height)
{
  return width > 0 && height > 0 && width <= 16384 && height <= 16384;
}
}

QImage kvnViewSystem::viewImage(IkvnView* view, bool overlay)
{
  QImage image;
  // The pointer is used only for comparison, so an unknown view gives a null image. The plain
  // image is copied to detach it from the view's own buffer, which later redraws may change.
  for (kvnViewCore* own : m_views)
    if (own == view)
      image = overlay ? own->composedImage() : own->image().copy();
  KVN_VIEW_JOURNAL("IkvnViewSystem::viewImage", [&] {
    QJsonObject a;
    a.insert(QStringLiteral("overlay"), overlay);
    return a;
  }(), image.isNull() ? QJsonValue() : QJsonValue(QStringLiteral("%1x%2").arg(image.width()).arg(image.height())));
  return image;
}

QImage kvnViewSystem::drawingImage(OdRxObject* db, int width, int height)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::drawingImage", sizeArgs(db, width, height));
  OdDbDatabase* pDb = dynamic_cast<OdDbDatabase*>(db);
  if (!pDb || !imageSizeAllowed(width, height))
    return QImage();
  // A temporary view without widgets that is not handed to viewCreated() here. It ends with the
  // function.
  kvnDocumentView view(this, pDb, kvnViewCore::kPreview, nullptr, false);
  // The size is set before the zoom, because fitting the extents depends on the shape of the
  // image.
  view.resizeDevice(QSize(width, height));
  view.zoomToExtents();
  // The copy must own its pixels, since the view and its image are gone once this returns.
  return view.image().copy();
}

QImage kvnViewSystem::drawingImageWithCamera(OdRxObject* db, int width, int height, const OdGePoint3d& position,
                                             const OdGePoint3d& target, const OdGeVector3d& up, double fieldWidth,
                                             double fieldHeight, bool perspective)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::drawingImageWithCamera", [&] {
    QJsonObject a = sizeArgs(db, width, height);
    a.insert(QStringLiteral("fieldWidth"), fieldWidth);
    a.insert(QStringLiteral("fieldHeight"), fieldHeight);
    a.insert(QStringLiteral("perspective"), perspective);
    return a;
  }());
  OdDbDatabase* pDb = dynamic_cast<OdDbDatabase*>(db);
  if (!pDb || !imageSizeAllowed(width, height))
    return QImage();
  kvnDocumentView view(this, pDb, kvnViewCore::kPreview, nullptr, false);
  view.resizeDevice(QSize(width, height));
  // The caller's camera takes the place of the zoom to extents; the device size is again set
  // first.
  view.setView(position, target, up, fieldWidth, fieldHeight, 0.0, perspective);
  return view.image().copy();
}

void kvnViewSystem::zoomExtents(OdRxObject* db)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::zoomExtents", dbArgs(db));
  for (kvnViewCore* view : viewsOf(resolve(db)))
    view->zoomToExtents();
}

void kvnViewSystem::zoomViews(OdRxObject* db, double factor)
{
  KVN_VIEW_JOURNAL("IkvnViewSystem::zoomViews", [&] {
    QJsonObject a = dbArgs(db);
    a.insert(QStringLiteral("factor"), factor);
    return a;
  }());
  // Written as a negated comparison so that NaN is refused along with zero and negative factors;
  // the second test refuses infinity.
  if (!(factor > 0.0) || !std::isfinite(factor))
    return;
  for (kvnViewCore* view : viewsOf(resolve(db)))
  {
    const QSize size = view->deviceSize();
    // Zooms about the middle of each view, so the centre stays in place: for an 800 by 600 view
    // that is the pixel (400, 300).
    view->zoomAbout(QPointF(size.width() / 2.0, size.height() / 2.0), factor);
  }
}
