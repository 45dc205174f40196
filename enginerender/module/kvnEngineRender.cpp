/*
 * Starts and stops the engine render module and passes requests on to the render session of the
 * drawing concerned. initApp publishes the service, loads the modules it needs and registers
 * classes, view kind and commands; uninitApp takes them back. createViewWidget, called as the view
 * kind's factory, pairs a new session with its widget. Viewer commands then find that session
 * through the command's drawing, while service calls such as sendViewerConsoleCommand go through
 * activeSession. Console text leaves through the session's m_sender, and only while the server
 * runs and the viewer has started.
 */
#include "kvnEngineRender.h"

#include "kvnDbUnrealRenderSession.h"
#include "kvnDbWaterFountain.h"
#include "kvnEngineReferences.h"
#include "kvnEngineRenderCommands.h"
#include "kvnUnrealRenderDevice.h"
#include "kvnUnrealSettingsWidget.h"
#include "kvnUnrealWidget.h"

#include "IkvnAppProps.h"
#include "kvnConversions.h"
#include "kvnServices.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "IkvnViewSystem.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdEdCommandContext.h"
#include "OdEdCommandStack.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGs.h"
#include "OdRxDynamicLinker.h"
#include "OdStaticRxObject.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QThread>


namespace {

kvnEngineRender* g_instance = nullptr;
// A count and not a flag, so suspensions nest: after two suspends, one resume leaves 1 and the
// reactors stay suspended.
int g_suspended = 0;
IkvnViewSystem* g_viewSystem = nullptr;

// Static objects are not destroyed by reference counting, so the command stack can take and drop
// its references to them freely.
OdStaticRxObject<_unrealcommand_cmd> g_unrealcommand;
OdStaticRxObject<_unrealoutliner_cmd> g_unrealoutliner;
OdStaticRxObject<_unrealpostprocess_cmd> g_unrealpostprocess;
OdStaticRxObject<_unrealcameramode_cmd> g_unrealcameramode;
OdStaticRxObject<_fountain_create_cmd> g_fountainCreate;

// initApp adds and uninitApp removes by walking this one table; a command left out of it is never
// registered.
OdEdCommand* const g_commands[] = {&g_unrealcommand, &g_unrealoutliner, &g_unrealpostprocess, &g_unrealcameramode,
                                   &g_fountainCreate};

} // namespace

namespace {

// The drawing of the command; null without one.
OdDbDatabase* commandDatabase(OdEdCommandContext* context)
{
  return context ? OdDbDatabase::cast(context->baseDatabase()).get() : nullptr;
}

// The drawing's session when its viewer is ready; null otherwise.
kvnDbUnrealRenderSession* readySession(OdDbDatabase* pDb)
{
  kvnDbUnrealRenderSession* session = pDb ? kvnDbUnrealRenderSession::sessionForDatabase(pDb) : nullptr;
  // The order matters: each test guards the pointer that the next one uses.
  if (!session || !session->m_sender || !session->m_sender->isServerRunning() || !session->m_sender->isViewerStarted())
    return nullptr;
  return session;
}

// Without a ready viewer the command is dropped silently, neither queued nor reported.
void sendToViewer(OdEdCommandContext* context, const QString& command)
{
  if (kvnDbUnrealRenderSession* session = readySession(commandDatabase(context)))
    session->m_sender->sendConsoleCommand(command);
}

} // namespace

void _unrealcommand_cmd::executeCommand(OdEdCommandContext* c)
{
  OdDbDatabase* db = commandDatabase(c);
  if (!db || !c->userIO())
    return;
  // The text is asked before the viewer is looked at.
  const OdString text = c->userIO()->getString(OD_T("Console Command"), OdEd::kGstAllowSpaces, OdString::kEmpty);
  if (text.isEmpty())
    return;
  // The session is looked up after the prompt, so no session pointer is held while the user types.
  // If no viewer is ready by then, the text is dropped.
  if (kvnDbUnrealRenderSession* session = readySession(db))
  {
    session->m_sender->sendConsoleCommand(kvnToQString(text));
  }
}

void _unrealoutliner_cmd::executeCommand(OdEdCommandContext* c) { sendToViewer(c, QStringLiteral("ShowOutliner")); }

void _unrealpostprocess_cmd::executeCommand(OdEdCommandContext* c)
{
  sendToViewer(c, QStringLiteral("PostProcessSettings"));
}

void _unrealcameramode_cmd::executeCommand(OdEdCommandContext* c)
{
  kvnDbUnrealRenderSession* session = readySession(commandDatabase(c));
  // A missing session or a widget of another class both give null here, and the command ends
  // before asking anything.
  QUnrealDbRenderWidget* widget = session ? qobject_cast<QUnrealDbRenderWidget*>(session->m_widget.data()) : nullptr;
  if (!widget || !c->userIO())
    return;
  const int type = c->userIO()->getInt(OD_T("Navigation Type (0,1,2)"), OdEd::kInpDefault, 2);
  // The prompt may have let the view close.
  session = readySession(commandDatabase(c));
  // After the prompt the old widget pointer may dangle, so it is only compared until the session
  // is known to hold the same widget. A view closed and opened again during the prompt normally
  // has another widget and ends the command.
  if (!session || session->m_widget.data() != widget)
    return;
  session->m_sender->setNavigationType(UnrealNavigationType(type));
  // Viewer and widget are switched together: 0 and 1 turn the widget's navigation mode on, 2, the
  // default answer, turns it off.
  widget->setNavigationMode(type != 2);
}

kvnEngineRender::kvnEngineRender() : QObject(nullptr) {}
kvnEngineRender::~kvnEngineRender() = default;

kvnEngineRender* kvnEngineRender::instance() { return g_instance; }
bool kvnEngineRender::isReactorSuspended() { return g_suspended > 0; }
int kvnEngineRender::suspensionCount() { return g_suspended; }

QString kvnEngineRender::objectId2String(const OdDbObjectId& id) { return engineReference(id); }
QString kvnEngineRender::object2IdString(const OdDbObject* object) { return engineReference(object); }
OdDbObjectId kvnEngineRender::string2ObjectId(const QString& reference) { return engineObjectId(reference); }
IkvnProjectManager* kvnEngineRender::projectManager() { return kvnFindService<IkvnProjectManager>(); }

// A service once found is kept, but a failed search is not: the next call looks again.
IkvnViewSystem* kvnEngineRender::viewsystem()
{
  if (!g_viewSystem)
    g_viewSystem = kvnFindService<IkvnViewSystem>();
  return g_viewSystem;
}

void kvnEngineRender::initApp()
{
  // Set before anything else, so that instance() already answers for code run by the steps below.
  g_instance = this;
  try
  {
    // A missing variable reads as 0 through the fallback, so both a missing and a zero version are
    // stored as 4; any other value is left alone.
    if (IkvnAppProps* props = getAppProps())
      if (props->intValue(OD_T("Vars/UEVersion"), 0) == 0)
        props->setVariable(OD_T("Vars/UEVersion"), OdVariant(OdInt32(4)), OD_T("int"));
    if (IkvnServices* app = IkvnServices::instance())
      app->registerService(QString::fromLatin1(KVN_IUNREALRENDER_IID), this);
    // A null class description means the drawing database classes are not registered. The throw
    // lands in the handler below and reaches the caller as 436.
    if (!OdDbEntity::desc())
      throw OdError(OdResult(255));
    OdRxDynamicLinker* linker = odrxDynamicLinker();
    m_dbModule = linker->loadModule(OD_T("TD_Db.dll"), false);
    linker->loadModule(OD_T("kvnProjects.dll"), false);
    m_viewSystemModule = linker->loadModule(OD_T("kvnViewSystem.dll"), false);
    // m_gsInitialised records that this module started the graphics system, so that uninitApp
    // shuts it down only in that case.
    if (!OdGsBaseVectorizeDevice::desc())
    {
      odgsInitialize();
      m_gsInitialised = true;
    }
    // desc() is null until rxInit has registered a class, so these tests keep a class from being
    // registered twice.
    if (!kvnUnrealRenderDevice::desc())
      kvnUnrealRenderDevice::rxInit();
    if (!kvnDbUnrealRenderSession::desc())
      kvnDbUnrealRenderSession::rxInit();
    if (!kvnDbWaterFountain::desc())
    {
      kvnDbWaterFountain::rxInit();
      kvnDbWaterFountain::registerPropertySources();
    }
    // Forgets any pointer found earlier, so that viewsystem() searches again now that
    // kvnViewSystem.dll has been loaded.
    g_viewSystem = nullptr;
    if (IkvnViewSystem* views = viewsystem())
      views->registerViewKind(QStringLiteral("UnrealRender"), tr("Navigation"), &kvnEngineRender::createViewWidget);
  }
  catch (const OdError& error)
  {
    qWarning().noquote() << QStringLiteral("kvnEngineRender did not start: %1").arg(error.description().toQString());
    // Whatever went wrong, the caller sees the same result code; the detail is only in the log
    // line. m_initialised stays false, so a later uninitApp does not try to remove commands that
    // were never added.
    throw OdError(OdResult(436));
  }
  catch (...)
  {
    qWarning("kvnEngineRender did not start");
    throw OdError(OdResult(436));
  }
  // Reached only when everything above succeeded, so no command is registered for a module that
  // failed to start.
  OdEdCommandStackPtr stack = odedRegCmds();
  for (OdEdCommand* command : g_commands)
    stack->addCommand(command);
  m_initialised = true;
}

void kvnEngineRender::uninitApp()
{
  // The view kind goes first: its factory creates sessions, whose class is unregistered further
  // down.
  if (IkvnViewSystem* views = kvnFindService<IkvnViewSystem>())
    views->unregisterViewKind(QStringLiteral("UnrealRender"));
  if (m_initialised)
  {
    OdEdCommandStackPtr stack = odedRegCmds();
    if (!stack.isNull())
      for (const OdEdCommand* command : g_commands)
        stack->removeCmd(command->groupName(), command->globalName());
  }
  m_initialised = false;
  // The desc() tests let this run after a partial start too: a class that was never registered is
  // skipped.
  if (kvnDbWaterFountain::desc())
  {
    kvnDbWaterFountain::unregisterPropertySources();
    kvnDbWaterFountain::rxUninit();
  }
  if (kvnDbUnrealRenderSession::desc())
    kvnDbUnrealRenderSession::rxUninit();
  if (kvnUnrealRenderDevice::desc())
    kvnUnrealRenderDevice::rxUninit();
  if (m_gsInitialised)
    odgsUninitialize();
  m_gsInitialised = false;
  g_viewSystem = nullptr;
  // The modules are released in the reverse order of loading, after the classes registered by this
  // module are gone.
  m_viewSystemModule.release();
  m_dbModule.release();
  if (IkvnServices* app = IkvnServices::instance())
    app->unregisterService(QString::fromLatin1(KVN_IUNREALRENDER_IID), this);
  // Cleared last, so instance() still answers while the steps above run.
  g_instance = nullptr;
}

QWidget* kvnEngineRender::createViewWidget(OdDbDatabase* pDb)
{
  // The session is initialised with its drawing before the widget receives it, and is given the
  // widget only after the widget has been moved to its final thread.
  kvnDbUnrealRenderSessionPtr session = OdRxObjectImpl<kvnDbUnrealRenderSession>::createObject();
  session->initialize(pDb);
  QUnrealDbRenderWidget* widget = new QUnrealDbRenderWidget(session.get(), nullptr);
  // Widget events must be handled on the application's thread, whichever thread asked for the
  // view. Qt does not move an object that has a parent, so the widget has to be created without
  // one.
  if (QCoreApplication* app = QCoreApplication::instance())
    widget->moveToThread(app->thread());
  session->setWidget(widget);
  return widget;
}

kvnDbUnrealRenderSession* kvnEngineRender::activeSession()
{
  IkvnConsole* console = kvnFindService<IkvnConsole>();
  OdDbDatabase* db = console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
  if (!db)
    return nullptr;
  kvnDbUnrealRenderSession* session = kvnDbUnrealRenderSession::sessionForDatabase(db);
  // A session whose widget is gone counts as no session, so callers may use m_widget of the result
  // without testing it.
  return session && session->m_widget ? session : nullptr;
}

QWidget* kvnEngineRender::activeWidget()
{
  kvnDbUnrealRenderSession* session = activeSession();
  return session ? session->m_widget.data() : nullptr;
}

bool kvnEngineRender::isActive() { return activeWidget() != nullptr; }

QWidget* kvnEngineRender::createSettingsWidget(QWidget* parent)
{
  auto* panel = new kvnUnrealSettingsWidget(parent);
  // The panel is the context object of the connection, so Qt drops the connection when the panel
  // is destroyed and the lambda never runs on a dead pointer.
  connect(this, &kvnEngineRender::currentSettingsChange, panel, [panel]() { panel->refresh(QString(), QString()); });
  return panel;
}

void kvnEngineRender::suspendSessionDbReactors() { suspendSessions(); }
void kvnEngineRender::resumeSessionDbReactors() { resumeSessions(); }
void kvnEngineRender::suspendSessions() { ++g_suspended; }

void kvnEngineRender::resumeSessions()
{
  // The count drops before the refresh, so on the last resume, from 1 to 0, isReactorSuspended
  // already answers false while the session refreshes. Every resume needs an earlier suspend.
  --g_suspended;
  if (kvnDbUnrealRenderSession* session = activeSession())
    session->refresh(QString(), QString());
}

QString kvnEngineRender::assetsLibraryPath()
{
  // The material module's library contents and "/Viewer Assets", made when missing.
  IkvnPhysicsMaterialsModule* materials = kvnFindService<IkvnPhysicsMaterialsModule>();
  // A missing module and an empty library path both give an empty answer, for which scanAssetPacks
  // lists nothing.
  const QString library = materials ? materials->libraryContentsPath() : QString();
  if (library.isEmpty())
    return QString();
  const QString path = library + QStringLiteral("/Viewer Assets");
  QDir().mkpath(path);
  return path;
}


QMap<QString, QVariant>& kvnEngineRender::currentSceneSettings()
{
  // Hands out the session's own map: a write through the reference changes the scene's settings at
  // once, but neither applies nor saves them. The reference must not outlive the session.
  if (kvnDbUnrealRenderSession* session = activeSession())
    return session->m_sceneSettings;
  return IkvnEngineRender::currentSceneSettings();
}

void kvnEngineRender::setGameTimeSeconds(float seconds)
{
  // A time that arrives while the viewer is not ready is dropped, not kept for later.
  if (kvnDbUnrealRenderSession* session = activeSession())
    if (session->m_sender && session->m_sender->isServerRunning() && session->m_sender->isViewerStarted())
      session->setGameTime(seconds);
}

void kvnEngineRender::invalidateObject(OdDbObjectId id)
{
  // Uses the object's own drawing and not the console's current one, so a change in a background
  // drawing still reaches the right session.
  OdDbDatabase* db = id.database();
  kvnDbUnrealRenderSession* session = db ? kvnDbUnrealRenderSession::sessionForDatabase(db) : nullptr;
  if (!session)
    return;
  OdDbObjectPtr object = id.openObject();
  if (object.get())
    session->updateEntity(object.get(), true);
}

QString kvnEngineRender::viewerVersion()
{
  IkvnAppProps* props = getAppProps();
  const int version = props ? props->intValue(OD_T("Vars/UEVersion"), 4) : 4;
  // The stored number is a key and not the version itself: 51 gives "5.1D", while an unlisted
  // value such as 52 gives an empty text.
  switch (version)
  {
  case 4:
    return QStringLiteral("4.27");
  case 5:
    return QStringLiteral("5.0EA");
  case 51:
    return QStringLiteral("5.1D");
  default:
    return QString();
  }
}

bool kvnEngineRender::supportTessellation()
{
  IkvnAppProps* props = getAppProps();
  // Only 4 qualifies, which is also the value assumed without properties or variable; 5 and 51
  // answer false.
  return (props ? props->intValue(OD_T("Vars/UEVersion"), 4) : 4) == 4;
}

void kvnEngineRender::sendViewerConsoleCommand(const QString& command)
{
  kvnDbUnrealRenderSession* session = activeSession();
  RenderLinkSenderFlattener* sender = session ? session->m_sender : nullptr;
  if (sender && sender->isServerRunning() && sender->isViewerStarted())
    sender->sendConsoleCommand(command);
}

// Reaches every panel made by createSettingsWidget that still exists; each one refreshes itself.
void kvnEngineRender::updateSettingsDialog() { emit currentSettingsChange(); }

void kvnEngineRender::applyCurrentSceneSettings()
{
  if (kvnDbUnrealRenderSession* session = activeSession())
    session->applySceneSettings();
}

// Defines the entry point through which the dynamic linker obtains this module object.
ODRX_DEFINE_DYNAMIC_MODULE(kvnEngineRender);
