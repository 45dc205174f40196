/*
 * Brings the draft tools into the host application and takes them out again. Everything initApp
 * does is a named step in one table, run from top to bottom; m_stepsDone records how far it got.
 * If a step fails, the finished ones are undone in reverse, whereas uninitApp follows the separate
 * order in kUninitOrder. Between the two, refresh reacts to drawings being closed or changed by
 * dropping data kept for closed drawings and tracking the current one. Errors from undoing are
 * logged or held back until the remaining steps have had their turn.
 */
#include "kvnDraftToolsModule.h"

#include "kvnDimBreakTrackers.h"
#include "kvnDimensionProp.h"
#include "kvnDraftToolsRegistrations.h"

#include "IkvnAppProps.h"
#include "kvnServices.h"
#include "IkvnConsole.h"

#include "OdDbPolyline.h"
#include "OdDbRegAppTable.h"
#include "OdEdCommandStack.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"

#include <QtDebug>

#include <algorithm>
#include <exception>

namespace {

// The position in this array is the index that the step table passes to lockPrerequisite and
// releasePrerequisite, and also the slot in m_prerequisites, so reordering it means changing the
// table too.
const OdChar* const kPrerequisites[] = {OD_T("TD_Db.dll"), OD_T("DbConstraints"), OD_T("ExEntityIntersection"),
                                         OD_T("kvnDbCore.dll")};

using Module = kvnDraftToolsModule;

// A free registration as a step.
std::function<void(Module&)> call(void (*fn)())
{
  return [fn](Module&) { fn(); };
}

// The steps uninitApp takes back, in its order (by name in the step table):
// the service and the dimension source before the commands go.
const char* const kUninitOrder[] = {
    "service kvn.IBaseCadModule", "dimension property source", "commands", "tracker classes", "wipeout class",
    "polyline grip classes", "polyline property source", "help-line classes",
    "OdDbPolyline grip points extension", "prerequisite kvnDbCore.dll", "prerequisite ExEntityIntersection",
    "prerequisite DbConstraints", "prerequisite TD_Db.dll"};

// The class's removal, when it is registered.
template <class C>
void uninitIfRegistered()
{
  // desc is null for a class that is not registered, which lets a half-finished registration be
  // undone without knowing where it stopped.
  if (C::desc())
    C::rxUninit();
}

// A registration that fails half way takes back what it registered (the
// removals in their order), so the step is all or nothing.
void registerOrNone(void (*registration)(), std::initializer_list<void (*)()> removals)
{
  try
  {
    registration();
  }
  catch (...)
  {
    // The removals run inside the handler so that the bare throw below can pass the original error
    // on unchanged.
    for (void (*remove)() : removals)
      remove();
    throw;
  }
}

void registerTrackersOrNone()
{
  using namespace kvn::utils::tracker;
  registerOrNone(&registerTrackerClasses,
                 {&uninitIfRegistered<DimBreakTrackerBase>, &uninitIfRegistered<RotatedDimBreakTrackerDrawableBase>,
                  &uninitIfRegistered<AlignedDimBreakTrackerDrawableBase>, &uninitIfRegistered<DimBreakSSetTrackerBase>,
                  &uninitIfRegistered<DimBreakTrackerDrawableBase>,
                  &uninitIfRegistered<kvnFilteredSelectionSetTrackerBase>});
}

void registerGripClassesOrNone()
{
  // The removals run in the reverse of the order in which registerPolylineGripClasses registers.
  registerOrNone(&registerPolylineGripClasses,
                 {&uninitIfRegistered<OdDbPolylineGripPointsPE>, &uninitIfRegistered<OdDbPolylineGripAppData>});
}

// Each removal is tried; the first error follows once all were.
void removeEach(std::initializer_list<void (*)()> removals)
{
  std::exception_ptr first;
  for (void (*remove)() : removals)
  {
    try
    {
      remove();
    }
    catch (...)
    {
      // Later errors are dropped here; only the first can be passed on.
      if (!first)
        first = std::current_exception();
    }
  }
  if (first)
    std::rethrow_exception(first);
}

void unregisterTrackersEach()
{
  using namespace kvn::utils::tracker;
  // Unlike the clean-up after a failed registration, this calls rxUninit without asking whether
  // the class is registered, so a missing one can show up as an error.
  removeEach({&DimBreakTrackerBase::rxUninit, &RotatedDimBreakTrackerDrawableBase::rxUninit,
              &AlignedDimBreakTrackerDrawableBase::rxUninit, &DimBreakSSetTrackerBase::rxUninit,
              &DimBreakTrackerDrawableBase::rxUninit, &kvnFilteredSelectionSetTrackerBase::rxUninit});
}

void unregisterGripClassesEach()
{
  removeEach({&OdDbPolylineGripPointsPE::rxUninit, &OdDbPolylineGripAppData::rxUninit});
}

QString stepText(const char* name)
{
  return QStringLiteral("kvnDraftTools: step \"%1\"").arg(QString::fromLatin1(name));
}

QString errorText(const std::exception_ptr& error)
{
  try
  {
    // An exception_ptr cannot be inspected directly; throwing it again lets the handlers below
    // sort it by type.
    std::rethrow_exception(error);
  }
  catch (const OdError& e)
  {
    return e.description().toQString();
  }
  catch (const std::exception& e)
  {
    return QString::fromLocal8Bit(e.what());
  }
  catch (...)
  {
    return QStringLiteral("unknown error");
  }
}

} // namespace

const char* kvnDraftToolsModule::registration()
{
  // The parts between the bars are the service name and the two event keys; refresh compares
  // against the same two keys, so the spellings must agree.
  return "kvn.IBaseCadModule|<event-refresh:database_closed>|<event-refresh:database_changed>";
}

const std::vector<kvnDraftToolsModule::Step>& kvnDraftToolsModule::steps()
{
  // Built once, on the first call. The names are not just for messages: uninitApp finds steps by
  // them, so a name changed here but not in kUninitOrder would make that step be skipped without a
  // word. A null third entry means there is nothing to undo.
  static const std::vector<Step> s_steps = {
      {"entity class check",
       [](Module&) {
         if (!OdDbEntity::desc())
           throw OdError(eNotInitializedYet);
       },
       nullptr},
      {"prerequisite TD_Db.dll", [](Module& m) { m.lockPrerequisite(0); }, [](Module& m) { m.releasePrerequisite(0); }},
      {"prerequisite DbConstraints", [](Module& m) { m.lockPrerequisite(1); },
       [](Module& m) { m.releasePrerequisite(1); }},
      {"prerequisite ExEntityIntersection", [](Module& m) { m.lockPrerequisite(2); },
       [](Module& m) { m.releasePrerequisite(2); }},
      {"prerequisite kvnDbCore.dll", [](Module& m) { m.lockPrerequisite(3); },
       [](Module& m) { m.releasePrerequisite(3); }},
      {"OdDbPolyline grip points extension", [](Module& m) { m.attachGripPoints(); },
       [](Module& m) { m.detachGripPoints(); }},
      {"help-line classes", call(&registerHelpLineClasses), call(&unregisterHelpLineClasses)},
      {"polyline property source", call(&registerPolylinePropertySource), call(&unregisterPolylinePropertySource)},
      {"polyline grip classes", call(&registerGripClassesOrNone), call(&unregisterGripClassesEach)},
      {"wipeout class", call(&registerWipeoutClass), call(&unregisterWipeoutClass)},
      {"tracker classes", call(&registerTrackersOrNone), call(&unregisterTrackersEach)},
      {"dimension property source", call(&registerDimensionPropertySource),
       call(&unregisterDimensionPropertySource)},
      {"Vars/DoGroupSelection", [](Module& m) { m.setGroupSelection(); }, nullptr},
      {"service kvn.IBaseCadModule", [](Module& m) { m.publishService(); }, [](Module& m) { m.withdrawService(); }},
      {"commands", [](Module& m) { m.addCommands(); }, [](Module& m) { m.removeCommands(); }},
  };
  return s_steps;
}

kvnDraftToolsModule::kvnDraftToolsModule()
{
  setObjectName(QStringLiteral("kvnDraftToolsModule"));
}

kvnDraftToolsModule::~kvnDraftToolsModule() = default;

void kvnDraftToolsModule::initApp()
{
  const std::vector<Step>& all = steps();
  // Counts completed steps and doubles as the index of the step being run.
  m_stepsDone = 0;
  try
  {
    // The count rises only after a step returns. If the grip points extension (index 5) throws,
    // m_stepsDone is still 5: the handler names that step and undoes 4 down to 0. The failed
    // step's own uninit is not called, so each step must clean up after itself when it throws.
    for (; m_stepsDone < all.size(); ++m_stepsDone)
      if (all[m_stepsDone].init)
        all[m_stepsDone].init(*this);
  }
  catch (...)
  {
    const std::exception_ptr error = std::current_exception();
    qWarning("%s failed (%s); the steps before it are taken back", qPrintable(stepText(all[m_stepsDone].name)),
             qPrintable(errorText(error)));
    while (m_stepsDone > 0)
    {
      const Step& step = all[--m_stepsDone];
      if (!step.uninit)
        continue;
      try
      {
        step.uninit(*this);
      }
      catch (...)
      {
        // A failure while undoing is only logged, so that the remaining steps are still undone and
        // the loader gets the error that started it all.
        qWarning("%s could not be taken back: %s", qPrintable(stepText(step.name)),
                 qPrintable(errorText(std::current_exception())));
      }
    }
    std::rethrow_exception(error);
  }
}

// Every step done is taken back, also after one that fails; the first error
// goes to the loader once all were tried.
void kvnDraftToolsModule::uninitApp()
{
  const std::vector<Step>& all = steps();
  std::exception_ptr first;
  for (const char* name : kUninitOrder)
  {
    const auto it = std::find_if(all.begin(), all.end(), [name](const Step& s) { return qstrcmp(s.name, name) == 0; });
    // Steps at or beyond m_stepsDone were not completed. After a failed initApp the count is 0, so
    // nothing is undone twice.
    if (it == all.end() || static_cast<std::size_t>(it - all.begin()) >= m_stepsDone || !it->uninit)
      continue;
    try
    {
      it->uninit(*this);
    }
    catch (...)
    {
      qWarning("%s could not be taken back: %s", qPrintable(stepText(name)),
               qPrintable(errorText(std::current_exception())));
      if (!first)
        first = std::current_exception();
    }
  }
  m_stepsDone = 0;
  // Lets go of the drawing so that the module does not keep it alive after unloading.
  m_currentDb.release();
  if (first)
    std::rethrow_exception(first);
}

void kvnDraftToolsModule::lockPrerequisite(std::size_t index)
{
  OdRxModulePtr module = odrxDynamicLinker()->loadModule(kPrerequisites[index], false);
  if (module.isNull())
    throw OdError(eFileNotFound);
  // The array holds plain pointers, so this reference keeps the module loaded after the smart
  // pointer goes; releasePrerequisite gives it back.
  module->addRef();
  m_prerequisites[index] = module.get();
}

void kvnDraftToolsModule::releasePrerequisite(std::size_t index)
{
  OdRxModule* module = m_prerequisites[index];
  // The slot is emptied before the release, so a second call finds null and does nothing.
  m_prerequisites[index] = nullptr;
  if (module)
    module->release();
}

void kvnDraftToolsModule::attachGripPoints()
{
  // An extension attached before is dropped.
  OdDbPolyline::desc()->addX(OdDbGripPointsPE::desc(), &m_gripPoints);
}

void kvnDraftToolsModule::detachGripPoints()
{
  // The class description may already be gone at shutdown, and then there is nothing to detach
  // from.
  if (OdDbPolyline::desc())
    OdDbPolyline::desc()->delX(OdDbGripPointsPE::desc());
}

void kvnDraftToolsModule::setGroupSelection()
{
  IkvnAppProps* props = kvnFindService<IkvnAppProps>();
  if (!props)
  {
    // The missing service is not an error: the step counts as done and start-up goes on.
    qDebug("kvnDraftTools: no application properties; \"Vars/DoGroupSelection\" is not set");
    return;
  }
  props->setVariable(OD_T("Vars/DoGroupSelection"), OdVariant(true), OD_T("bool"));
}

void kvnDraftToolsModule::publishService()
{
  IkvnServices* app = IkvnServices::instance();
  if (!app)
  {
    qDebug("kvnDraftTools: no application interface; the service is not published");
    return;
  }
  // Registered under the full string and this object; withdrawService has to pass the same pair.
  app->registerService(QString::fromLatin1(registration()), this);
}

void kvnDraftToolsModule::withdrawService()
{
  if (IkvnServices* app = IkvnServices::instance())
    app->unregisterService(QString::fromLatin1(registration()), this);
}

void kvnDraftToolsModule::addCommands()
{
  OdEdCommandStackPtr stack = odedRegCmds();
  // Kept in a member because removeCommands works from this stack and does not ask for it again.
  m_commandStack = stack;
  const std::vector<OdEdCommand*>& all = m_commands.all();
  std::size_t added = 0;
  try
  {
    // added counts the commands the stack has accepted, so if the fourth addCommand throws,
    // exactly the first three are removed again.
    for (; added < all.size(); ++added)
      stack->addCommand(all[added]);
  }
  catch (...)
  {
    for (std::size_t i = 0; i < added; ++i)
      stack->removeCmd(all[i]->groupName(), all[i]->globalName());
    m_commandStack.release();
    throw;
  }
}

// From the stack kept at initApp: the module may be unloaded while the run
// time goes down and the registry no longer answers.
void kvnDraftToolsModule::removeCommands()
{
  OdEdCommandStackPtr stack = m_commandStack;
  // The member is cleared first, so a repeated call returns at the null test even if a removal
  // below throws.
  m_commandStack.release();
  if (stack.isNull())
    return;
  std::exception_ptr first;
  for (OdEdCommand* command : m_commands.all())
  {
    try
    {
      stack->removeCmd(command->groupName(), command->globalName());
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

bool kvnDraftToolsModule::didBlank(const OdDbDatabase* pDb) const
{
  // A null drawing counts as having nothing hidden. The cast only satisfies hasHiddenLevels, which
  // takes a non-const pointer.
  return pDb && m_blankManager.hasHiddenLevels(const_cast<OdDbDatabase*>(pDb));
}

void kvnDraftToolsModule::refresh(const QString& key, const QString& arg)
{
  (void)arg;
  if (key == QLatin1String("<event-refresh:database_closed>"))
  {
    IkvnConsole* console = getConsole();
    if (!console)
      return;
    QList<OdDbDatabase*> open;
    console->openDatabases(open);
    // The event's argument is not used; whatever is missing from the list of open drawings is
    // treated as closed.
    m_blankManager.forgetDrawingsExcept(std::vector<OdDbDatabase*>(open.begin(), open.end()));
    kvn::drafttools::dimensions::forgetDimensionPropDrawingsExcept(
        std::vector<OdDbDatabase*>(open.begin(), open.end()));
    // The closed drawing is not kept alive for a later database_changed.
    if (!m_currentDb.isNull() && !open.contains(m_currentDb.get()))
      m_currentDb.release();
    return;
  }
  if (key == QLatin1String("<event-refresh:database_changed>"))
  {
    IkvnConsole* console = getConsole();
    if (!console)
      return;
    OdRxObject* current = console->currentDatabase();
    // Without a current drawing the one remembered before is kept.
    if (!current)
      return;
    m_currentDb = OdDbDatabase::cast(current);
  }
}

void kvnDraftToolsModule::assureDbAppInitialized(OdDbDatabase* pDb, const OdString& appName)
{
  if (!pDb)
    return;
  // Opened for read first and upgraded only when the name is missing, so a drawing that already
  // has it is not modified.
  OdDbRegAppTablePtr table = pDb->getRegAppTableId().safeOpenObject(OdDb::kForRead);
  if (table->has(appName))
    return;
  table->upgradeOpen();
  OdDbRegAppTableRecordPtr record = OdDbRegAppTableRecord::createObject();
  record->setName(appName);
  table->add(record);
}

// Gives the library the entry through which the dynamic linker obtains the module object.
ODRX_DEFINE_DYNAMIC_MODULE(kvnDraftToolsModule);
