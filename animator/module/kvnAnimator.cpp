/*
 * Brings the animation module up and down inside the host program: it registers the database
 * classes, the Qt meta types and the commands, and builds the editor dock. initApp keeps a counted
 * reference to the database module and leaves the commands registered, and uninitApp gives both
 * back. The play, production and editing state lives in function-local statics returned by
 * reference, so callers write as well as read it.
 */
#include "kvnAnimator.h"

#include "AnimationGripAppData.h"
#include "kvnAnimationEditing.h"
#include "kvnAnimationEditorWidget.h"
#include "kvnDbAnimation.h"
#include "kvnEncodingSettingsWidget.h"

#include "IkvnMainWindow.h"

#include "OdDbEntity.h"
#include "OdEdCommandStack.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"

#include <QAction>
#include <QDockWidget>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QThread>

#include <exception>
#include <functional>

namespace
{
kvnAnimator* g_instance = nullptr;
const OdChar* const kTdDb = OD_T("TD_Db.dll");
} // namespace

// uninitApp removes commands by these names, so each must equal the globalName of its command
// class; a name missing here would leave its command registered.
const OdChar* const kvnAnimator::kCommandNames[7] = {OD_T("animationeditor"),  OD_T("createanimation"),
                                                     OD_T("createcameraanimation"), OD_T("dumpblockcontent"),
                                                     OD_T("animationcreate"),   OD_T("animationcameracreate"),
                                                     OD_T("produceanimation")};

kvnAnimator::kvnAnimator() { g_instance = this; }

kvnAnimator::~kvnAnimator()
{
  // The check keeps the destruction of an older object from clearing a newer one's registration.
  if (g_instance == this)
    g_instance = nullptr;
}

kvnAnimator* kvnAnimator::instance() { return g_instance; }

bool& kvnAnimator::isPlaying()
{
  static bool playing = false;
  return playing;
}

bool& kvnAnimator::isProducing()
{
  static bool producing = false;
  return producing;
}

OdDbObjectId& kvnAnimator::globalEditingAnimationId()
{
  static OdDbObjectId id;
  return id;
}

void kvnAnimator::initApp()
{
  // desc() is null until the database classes are registered, and the rxInit calls below build on
  // those classes.
  if (!OdDbEntity::desc())
    throw OdError(eNotInitializedYet);
  OdRxModulePtr tdDb = odrxDynamicLinker()->loadModule(kTdDb, false);
  // This extra reference outlives the local smart pointer and is held through the raw m_tdDb until
  // uninitApp releases it.
  tdDb->addRef();
  m_tdDb = tdDb.get();
  tdDb.release();
  // uninitApp undoes these four initialisations in reverse order, so a new one needs its
  // counterpart at the matching place there.
  kvnDbTempBlockReference::rxInit();
  kvnDbAnimation::rxInit();
  AnimationGripAppData::rxInit();
  kvnDbAnimation::initializeGlobalObjects();
  registerAnimationEditorTypes();
  OdEdCommandStackPtr commands = odedRegCmds();
  // The commands are members of this object, not heap objects, so they have to leave the command
  // stack before the module is destroyed.
  OdEdCommand* const owned[] = {&m_animationEditorCmd, &m_createAnimationCmd, &m_createCameraAnimationCmd,
                                &m_dumpBlockContentCmd, &m_animationCreateCmd, &m_animationCameraCreateCmd,
                                &m_produceAnimationCmd};
  for (OdEdCommand* command : owned)
    commands->addCommand(command);
  createAnimationEditor();
}

QDockWidget* kvnAnimator::dockWidget()
{
  // m_dock is a QPointer: if the main window has deleted the dock, it reads null and the dock is
  // built again. Without a main window the result stays null.
  if (!m_dock)
    createAnimationEditor();
  return m_dock;
}

void kvnAnimator::createAnimationEditor()
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  QMainWindow* window = app ? app->mainWindow() : nullptr;
  if (m_dock || !window)
    return;
  // Also called by initApp; registering a type again just yields the same id.
  registerAnimationEditorTypes();
  QDockWidget* dock = new QDockWidget(QObject::tr("Animation Editor"), window, Qt::WindowFlags());
  m_dock = dock;
  // Closing only hides the dock, so m_dock and the editor's state survive.
  dock->setAttribute(Qt::WA_DeleteOnClose, false);
  // QMainWindow identifies docks by object name when it saves and restores a layout, so changing
  // this loses the saved position.
  dock->setObjectName(QStringLiteral("AnimationEditor"));
  dock->setAllowedAreas(Qt::AllDockWidgetAreas);
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
  dock->setWidget(new kvnAnimationEditorWidget(dock));
  app->watchDockWidget(QStringLiteral("animation_editor"), dock);
  if (window->thread() != QThread::currentThread())
    dock->moveToThread(window->thread());
  app->addDockWidget(QStringLiteral("animation_editor"), dock, Qt::BottomDockWidgetArea, QSize(500, 250));
  if (QLayout* layout = window->layout())
    layout->activate();
}

void registerAnimationEditorTypes()
{
  // Registration lets these types travel in queued signal connections and be found by name at run
  // time.
  qRegisterMetaType<QLineEdit*>();
  qRegisterMetaType<QAction*>();
  qRegisterMetaType<kvnEncodingSettingsWidget*>();
  qRegisterMetaType<kvnAnimationTrack*>();
  qRegisterMetaType<const kvnAnimationTrack*>();
  qRegisterMetaType<const kvnCameraCut*>();
  qRegisterMetaType<QList<double>>();
  qRegisterMetaType<OdDbObjectId>();
  qRegisterMetaType<kvnAnimationItem::AnimationType>();
  qRegisterMetaType<kvnAnimationItem::ParameterType>();
}

void kvnAnimator::uninitApp()
{
  const std::function<void()> steps[] = {
    []() {
      OdEdCommandStackPtr commands = odedRegCmds();
      for (const OdChar* name : kCommandNames)
        commands->removeCmd(OD_T("kvnAnimation"), name);
    },
    [this]() {
      // Null when initApp threw before it loaded the module.
      if (m_tdDb)
        m_tdDb->release();
      m_tdDb = nullptr;
    },
    []() { kvnDbAnimation::uninitializeGlobalObjects(); },
    []() { AnimationGripAppData::rxUninit(); },
    []() { kvnDbAnimation::rxUninit(); },
    []() { kvnDbTempBlockReference::rxUninit(); },
  };
  // Every step is tried; the first error goes to the loader afterwards.
  std::exception_ptr first;
  for (const std::function<void()>& step : steps)
  {
    try
    {
      step();
    }
    catch (...)
    {
      // Later errors are dropped. If the second step throws, the remaining four still run and its
      // exception is rethrown at the end.
      if (!first)
        first = std::current_exception();
    }
  }
  if (first)
    std::rethrow_exception(first);
}
