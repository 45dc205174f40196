#include "kvnAnimator.h"

#include "AnimationGripAppData.h"
#include "kvnDbAnimation.h"

#include "OdDbEntity.h"
#include "OdEdCommandStack.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"

#include <exception>
#include <functional>

namespace
{
kvnAnimator* g_instance = nullptr;
const OdChar* const kTdDb = OD_T("TD_Db.dll");
} // namespace

const OdChar* const kvnAnimator::kCommandNames[6] = {OD_T("animationeditor"),  OD_T("createanimation"),
                                                     OD_T("createcameraanimation"), OD_T("dumpblockcontent"),
                                                     OD_T("animationcreate"),   OD_T("animationcameracreate")};

kvnAnimator::kvnAnimator() { g_instance = this; }

kvnAnimator::~kvnAnimator()
{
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
  if (!OdDbEntity::desc())
    throw OdError(eNotInitializedYet);
  OdRxModulePtr tdDb = odrxDynamicLinker()->loadModule(kTdDb, false);
  tdDb->addRef();
  m_tdDb = tdDb.get();
  tdDb.release();
  kvnDbTempBlockReference::rxInit();
  kvnDbAnimation::rxInit();
  AnimationGripAppData::rxInit();
  kvnDbAnimation::initializeGlobalObjects();
  qRegisterMetaType<OdDbObjectId>();
  OdEdCommandStackPtr commands = odedRegCmds();
  OdEdCommand* const owned[] = {&m_animationEditorCmd, &m_createAnimationCmd, &m_createCameraAnimationCmd,
                                &m_dumpBlockContentCmd, &m_animationCreateCmd, &m_animationCameraCreateCmd};
  for (OdEdCommand* command : owned)
    commands->addCommand(command);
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
      if (!first)
        first = std::current_exception();
    }
  }
  if (first)
    std::rethrow_exception(first);
}
