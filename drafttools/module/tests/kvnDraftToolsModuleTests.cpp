// The draft tools module as the program loads it: by name through the
// dynamic linker, with its prerequisites, service, refresh topics, classes,
// polyline extension and commands, and what a failed load leaves.
#include "kvnDraftToolsModule.h"

#include "IkvnAppProps.h"
#include "IkvnConsole.h"
#include "kvnConsoleService.h"
#include "kvnFakeConsole.h"
#include "kvnDraftPropsTest.h"
#include "kvnModuleEntryPoints.h"

#include "OdDbPolyline.h"
#include "OdDbRegAppTable.h"
#include "OdEdCommandStack.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"
#include "OdRxObjectImpl.h"

#include <QMap>
#include <QObject>

#include <dlfcn.h>

namespace {

// Loads and unloads the draft tools module and compares the traces it leaves in the running
// program: registered classes, commands in its group, the published service, the grip extension on
// the polyline class and the locks on other modules. This list and the helpers of the fixture turn
// those traces into numbers and pointers that can be compared before and after. Further tests make
// a load or an unload fail halfway, send refresh broadcasts through a fake console and go through
// the command table. Smart pointers to the module are dropped before it is unloaded.
const char* const kClasses[] = {"OdDbPolylineGripAppData",
                                "OdDbPolylineGripPointsPE",
                                "kvn::utils::tracker::kvnFilteredSelectionSetTrackerBase",
                                "kvn::utils::tracker::DimBreakTrackerDrawableBase",
                                "kvn::utils::tracker::DimBreakSSetTrackerBase",
                                "kvn::utils::tracker::AlignedDimBreakTrackerDrawableBase",
                                "kvn::utils::tracker::RotatedDimBreakTrackerDrawableBase",
                                "kvn::utils::tracker::DimBreakTrackerBase",
                                "kvnDbHelpCurve",
                                "kvnDbHelpLine",
                                "kvnDbHelpRay",
                                "kvnDbHelpSegment",
                                "kvnDbHelpCircle",
                                "kvnDbHelpEntity",
                                "kvnDbHelpPoint",
                                "kvnDbHelpArc",
                                "kvnDbHelpCompositeEntity",
                                "kvnHLLinearPointTrackerBase",
                                "kvnHLDrawableBase",
                                "kvnHLLinearDrawableBase",
                                "kvnHLLinearSetDrawableBase",
                                "kvnRectDrawableBase"};

const OdChar* const kDraftTools = OD_T("kvnDraftTools_24.1_16");

// SetUp loads no draft module, so a test can first prepare the state it needs, such as a class
// name already taken or a core module already there.
class DraftToolsModuleTest : public kvnDraftPropsTest
{
protected:
  void SetUp() override { startWithProps(OD_T("kvnDraftToolsModuleTests")); }
  void TearDown() override { stopWithProps(); }
  // Gives -1 for a module that is not loaded. Otherwise two references are taken off: the smart
  // pointer in this function and the one a loaded module has with nobody locking it. With three
  // references the answer is 1. A smart pointer the test itself holds to that module counts as a
  // lock too.
  static long locksOf(const OdChar* name)
  {
    OdRxModulePtr module = odrxDynamicLinker()->getModule(name);
    return module.isNull() ? -1 : module->numRefs() - 2;
  }
  // How many of the module's command names the stack resolves in the group.
  static int commandsInGroup()
  {
    // The names come from the module's own command table: the macro turns the first argument of an
    // entry into a string and drops the body. A command added to the table is thus looked up here
    // too, but the 107 expected by the tests has to be changed by hand.
    static const char* const names[] = {
#define KVN_NAME(Name, Body) #Name,
        KVN_DRAFTTOOLS_COMMANDS(KVN_NAME)
#undef KVN_NAME
    };
    int n = 0;
    for (const char* name : names)
      n += odedRegCmds()->lookupCmd(OdString(name), OdEdCommandStack::kGlobalNames, OdString(KVN_DRAFTTOOLS_COMMAND_GROUP)).isNull() ? 0 : 1;
    return n;
  }
  // Looks the classes up by name, so a class that a test registers under one of these names counts
  // as well.
  static int registeredClasses()
  {
    int n = 0;
    for (const char* name : kClasses)
      n += odrxGetClass(OdString(name)) ? 1 : 0;
    return n;
  }
  // getX looks at the polyline class itself, not at its parents. The raw pointer owns nothing and
  // is meant for comparing.
  static OdRxObject* polylineGrips() { return OdDbPolyline::desc()->getX(OdDbGripPointsPE::desc()).get(); }
  // Null when no such service is published. The pointer is good until the module is unloaded.
  static kvnDraftToolsModule* module() { return dynamic_cast<kvnDraftToolsModule*>(app()->findService(QStringLiteral("kvn.IBaseCadModule"))); }

  // Creates the databases of the tests. As a member it outlives them, since they are locals of the
  // test bodies.
  OdStaticRxObject<ExHostAppServices> m_runtimeServices;
};

TEST_F(DraftToolsModuleTest, LoadsWithItsPrerequisitesPublishesItsServiceAndLeavesNothingBehind)
{
  // The lock count of 1 expected below proves something only if the core module was not there
  // before.
  ASSERT_TRUE(odrxDynamicLinker()->getModule(OD_T("kvnDbCore")).isNull());
  // The group may hold commands of these names already, so the load is measured by the difference.
  const int groupBefore = commandsInGroup();
  // Starts as false so that the true found after the load must have been set by it.
  m_props.values[QStringLiteral("Vars/DoGroupSelection")] = false;

  OdRxModulePtr loaded = loadModule(OD_T("kvnDraftTools_24.1_16.tx"));
  ASSERT_FALSE(loaded.isNull());
  EXPECT_EQ(loadModule(kDraftTools).get(), loaded.get()) << "one module under both names";
  EXPECT_EQ(locksOf(OD_T("kvnDbCore")), 1) << "loaded and locked once";
  EXPECT_EQ(locksOf(OD_T("DbConstraints")), 2) << "the core module's lock and this one";
  EXPECT_TRUE(m_props.values.value(QStringLiteral("Vars/DoGroupSelection")));

  // The service, cast by class name, by id and to the module base.
  QObject* service = app()->findService(QStringLiteral("kvn.IBaseCadModule"));
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(QString::fromLatin1(service->metaObject()->className()), QStringLiteral("kvnDraftToolsModule"));
  kvnIBaseCadModule* base = qobject_cast<kvnIBaseCadModule*>(service);
  ASSERT_NE(base, nullptr);
  // The service has several base classes, and a base may lie at another address than the object
  // itself. The pointers are therefore compared after a cast to the very base that the name asks
  // for.
  EXPECT_EQ(service->qt_metacast("kvnIBaseCadModule"), static_cast<void*>(base));
  EXPECT_EQ(service->qt_metacast("kvn.IBaseCadModule"), static_cast<void*>(base));
  EXPECT_EQ(service->qt_metacast("OdRxModule"), static_cast<void*>(loaded.get()));
  EXPECT_EQ(getBaseCadModule(), base);
  EXPECT_FALSE(base->didBlank(nullptr));

  // Classes in their order, the polyline extension, the 107 commands.
  EXPECT_EQ(registeredClasses(), 22);
  ASSERT_NE(odrxGetClass(OD_T("kvnDbHelpLine")), nullptr);
  EXPECT_EQ(odrxGetClass(OD_T("kvnDbHelpLine"))->myParent(), odrxGetClass(OD_T("kvnDbHelpCurve")))
      << "no class stands between a help line and the help curve";
  EXPECT_EQ(odrxGetClass(OD_T("kvnDbHelpPoint"))->dxfName(), OdString(OD_T("kvnDbHelpPoint")));
  EXPECT_EQ(polylineGrips(), module()->gripPointsExtension());
  EXPECT_EQ(commandsInGroup() - groupBefore, 107);

  // The test's own reference goes first, so that it neither counts during the unload nor is
  // released after it.
  loaded = nullptr;
  unloadModules();
  EXPECT_EQ(app()->findService(QStringLiteral("kvn.IBaseCadModule")), nullptr);
  EXPECT_TRUE(app()->findServices(QStringLiteral("<event-refresh:database_changed>")).isEmpty());
  EXPECT_TRUE(app()->findServices(QStringLiteral("<event-refresh:database_closed>")).isEmpty());
  EXPECT_EQ(commandsInGroup(), groupBefore);
  EXPECT_EQ(registeredClasses(), 0);
  EXPECT_EQ(polylineGrips(), nullptr);
  // Zero and not -1: the core module itself stays loaded, and so does its own lock on
  // DbConstraints, checked next.
  EXPECT_EQ(locksOf(OD_T("kvnDbCore")), 0) << "its lock was released";
  EXPECT_EQ(locksOf(OD_T("DbConstraints")), 1);
}

TEST_F(DraftToolsModuleTest, LoadedBesideACoreModuleThatIsLoadedAlready)
{
  // This pointer is held to the end of the test and counts as one lock in each reading, which is
  // why they are compared with the first one and not with fixed numbers.
  OdRxModulePtr core = loadModule(OD_T("kvnDbCore"));
  ASSERT_FALSE(core.isNull());
  const long before = locksOf(OD_T("kvnDbCore"));
  ASSERT_FALSE(loadModule(kDraftTools).isNull());
  EXPECT_EQ(locksOf(OD_T("kvnDbCore")), before + 1);
  odrxDynamicLinker()->unloadModule(kDraftTools);
  EXPECT_TRUE(odrxDynamicLinker()->getModule(kDraftTools).isNull());
  EXPECT_EQ(locksOf(OD_T("kvnDbCore")), before);
}

TEST_F(DraftToolsModuleTest, AFailedLoadTakesBackItsStepsAndTheNextLoadWorks)
{
  // With the core module loaded beforehand, the locks left after the failure can be told apart: 1
  // on DbConstraints from the core module, 0 on the core module itself. The pointer returned here
  // is temporary and doesn't count.
  ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
  // A tracker class of the same name is there already: 314 at that step.
  OdRxClass* taken = newOdRxClass(OD_T("kvn::utils::tracker::DimBreakSSetTrackerBase"), OdRxObject::desc());
  OdResult code = eOk;
  try
  {
    // The false turns silent mode off, so a failed load throws and its code can be checked. Were
    // the load to succeed, the code would stay eOk and the comparison below would fail.
    odrxDynamicLinker()->loadModule(kDraftTools, false);
  }
  catch (const OdError& e)
  {
    code = e.code();
  }
  EXPECT_EQ(code, eExtendedError);
  EXPECT_TRUE(odrxDynamicLinker()->getModule(kDraftTools).isNull());
  EXPECT_EQ(app()->findService(QStringLiteral("kvn.IBaseCadModule")), nullptr);
  EXPECT_EQ(commandsInGroup(), 0);
  // The taken name is the fifth in kClasses, and the lookup by name finds the test's class under
  // it, which gives the 1. A class left over from the steps before would raise the count.
  EXPECT_EQ(registeredClasses(), 1) << "only the test's own: the grip and earlier tracker classes went again";
  EXPECT_EQ(polylineGrips(), nullptr);
  EXPECT_EQ(locksOf(OD_T("DbConstraints")), 1) << "the core module's";
  EXPECT_EQ(locksOf(OD_T("kvnDbCore")), 0);
  // Frees the name; otherwise the next load would stop at the same step.
  deleteOdRxClass(taken);

  // A class, command or service left over from the failed attempt could get in the way here, so
  // the full counts also confirm the cleanup.
  OdRxModulePtr loaded = loadModule(kDraftTools);
  ASSERT_FALSE(loaded.isNull());
  EXPECT_EQ(registeredClasses(), 22);
  EXPECT_NE(module(), nullptr);
  EXPECT_EQ(commandsInGroup(), 107);
}

TEST_F(DraftToolsModuleTest, UnloadingTakesEverythingBackPastARemovalThatFails)
{
  OdRxModulePtr loaded = loadModule(kDraftTools);
  ASSERT_FALSE(loaded.isNull());
  // The grip points class went behind the module's back: its removal fails.
  OdDbPolylineGripPointsPE::rxUninit();
  loaded = nullptr;
  OdResult code = eOk;
  try
  {
    // The error comes out of the unload as an exception although the module goes on with its other
    // removals, so the state is checked after the catch.
    odrxDynamicLinker()->unloadModule(kDraftTools);
  }
  catch (const OdError& e)
  {
    code = e.code();
  }
  EXPECT_EQ(code, eNotInitializedYet) << "the first error, once everything was tried";
  EXPECT_EQ(app()->findService(QStringLiteral("kvn.IBaseCadModule")), nullptr);
  EXPECT_EQ(commandsInGroup(), 0);
  // unregisterPolylineGripClasses on its own stops at the missing class and leaves
  // OdDbPolylineGripAppData registered, as the next test shows. The unload has to get past that.
  EXPECT_EQ(registeredClasses(), 0) << "the tracker classes and the grip data too";
  EXPECT_EQ(polylineGrips(), nullptr);
  EXPECT_EQ(locksOf(OD_T("kvnDbCore")), 0);
}

TEST_F(DraftToolsModuleTest, GripClassesRegisterInOrderAndStopAtTheFirstDuplicateOrMissing)
{
  // Turns a thrown OdError into its code, and a normal return into eOk, so that both outcomes can
  // be compared in one line.
  const auto codeOf = [](void (*fn)()) {
    try
    {
      fn();
    }
    catch (const OdError& e)
    {
      return e.code();
    }
    return eOk;
  };
  // Takes the name of the second of the two classes: registering adds OdDbPolylineGripAppData and
  // then fails. Unregistering begins with the second class, which was not registered by its own
  // code, and so doesn't reach the first.
  OdRxClass* taken = newOdRxClass(OD_T("OdDbPolylineGripPointsPE"), OdRxObject::desc());
  EXPECT_EQ(codeOf(&registerPolylineGripClasses), eExtendedError);
  EXPECT_NE(OdDbPolylineGripAppData::desc(), nullptr) << "the one before stays";
  EXPECT_EQ(codeOf(&unregisterPolylineGripClasses), eNotInitializedYet);
  EXPECT_NE(OdDbPolylineGripAppData::desc(), nullptr) << "stopped at the first missing";
  deleteOdRxClass(taken);
  // The first class is still registered from the failed attempt and would count as a duplicate in
  // the clean run that follows.
  OdDbPolylineGripAppData::rxUninit();
  EXPECT_EQ(codeOf(&registerPolylineGripClasses), eOk);
  EXPECT_TRUE(OdDbPolylineGripPointsPE::desc()->isDerivedFrom(OdDbGripPointsPE::desc()));
  EXPECT_EQ(codeOf(&unregisterPolylineGripClasses), eOk);
  EXPECT_EQ(registeredClasses(), 0);
}

TEST_F(DraftToolsModuleTest, EntryPointsGiveOneObjectAndTheApiVersion)
{
  OdRxModulePtr loaded = loadModule(kDraftTools);
  ASSERT_FALSE(loaded.isNull());
  kvnExpectModuleEntryPoints(loaded.get());
}

TEST_F(DraftToolsModuleTest, AssureDbAppInitializedAddsTheNameOnce)
{
  // A null database has to be accepted quietly; there is no result to compare, the call just has
  // to return.
  kvnDraftToolsModule::assureDbAppInitialized(nullptr, OD_T("KVN_TEST"));
  OdDbDatabasePtr pDb = m_runtimeServices.createDatabase(true, OdDb::kMetric);
  // Opens the table anew at each call and closes it on return. A table left open for reading would
  // keep the function under test from opening it for writing.
  const auto count = [&pDb]() {
    OdDbRegAppTablePtr table = pDb->getRegAppTableId().safeOpenObject();
    int n = 0;
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
      ++n;
    return n;
  };
  const int before = count();
  // A new drawing has ACAD in this table from the start, so nothing may be added.
  kvnDraftToolsModule::assureDbAppInitialized(pDb, OD_T("ACAD"));
  EXPECT_EQ(count(), before) << "a known name";
  kvnDraftToolsModule::assureDbAppInitialized(pDb, OD_T("KVN_TEST"));
  // The second call with the same name must find the record of the first: from n names the table
  // goes to n + 1, not n + 2.
  kvnDraftToolsModule::assureDbAppInitialized(pDb, OD_T("KVN_TEST"));
  EXPECT_EQ(count(), before + 1);
  // The count alone doesn't tell which name was added.
  OdDbRegAppTablePtr table = pDb->getRegAppTableId().safeOpenObject();
  EXPECT_TRUE(table->has(OD_T("KVN_TEST")));
}

TEST_F(DraftToolsModuleTest, RefreshFollowsTheConsolesCurrentDrawingOnlyWhileLoaded)
{
  OdRxModulePtr loaded = loadModule(kDraftTools);
  ASSERT_FALSE(loaded.isNull());
  // Points into the module and must not be used after the unload at the end.
  kvnDraftToolsModule* draft = module();
  ASSERT_NE(draft, nullptr);
  const QString changed = QStringLiteral("<event-refresh:database_changed>");
  const QString closed = QStringLiteral("<event-refresh:database_closed>");

  // No console: nothing changes.
  app()->broadcastRefresh(changed, QString());
  app()->broadcastRefresh(closed, QString());
  EXPECT_EQ(draft->currentDatabase(), nullptr);

  // Lives on the stack while the application holds its address, so it has to be unregistered
  // before the test returns. From here on the checks are EXPECT and not ASSERT, which would return
  // early and skip that.
  kvnFakeConsole console;
  app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  OdDbDatabasePtr first = m_runtimeServices.createDatabase(true, OdDb::kMetric);
  OdDbDatabasePtr second = m_runtimeServices.createDatabase(true, OdDb::kMetric);
  console.current = first.get();
  app()->broadcastRefresh(changed, QString());
  EXPECT_EQ(draft->currentDatabase(), first.get());
  // Null and an object of another class are different cases: null keeps the last drawing, while
  // the other object, further down, clears it.
  console.current = nullptr;
  app()->broadcastRefresh(changed, QString());
  EXPECT_EQ(draft->currentDatabase(), first.get()) << "no current drawing: kept";
  console.current = second.get();
  app()->broadcastRefresh(changed, QString());
  EXPECT_EQ(draft->currentDatabase(), second.get());
  // Not a drawing: the reference becomes empty.
  OdRxObjectPtr other = OdRxObjectImpl<OdRxObject>::createObject();
  console.current = other.get();
  app()->broadcastRefresh(changed, QString());
  EXPECT_EQ(draft->currentDatabase(), nullptr);
  app()->broadcastRefresh(closed, QString());

  // Unloaded, the module hears nothing.
  console.current = first.get();
  loaded = nullptr;
  unloadModules();
  // draft points to an object that is gone by now, so nothing is read from it. The broadcast just
  // has to pass without reaching the module.
  app()->broadcastRefresh(changed, QString());
  app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
}

TEST_F(DraftToolsModuleTest, TheCommandTableInItsOrderAndCaseAndTheBodiesNotBuiltYet)
{
  // The real console is needed here, not the fake one, because the commands are run at the end and
  // judged by its history and idle state.
  ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
  kvnConsoleService* console = dynamic_cast<kvnConsoleService*>(getConsole());
  ASSERT_NE(console, nullptr);
  OdRxModulePtr loaded = loadModule(kDraftTools);
  ASSERT_FALSE(loaded.isNull());
  // A reference to the module's own list of plain pointers; loaded keeps the module there while
  // they are used.
  const std::vector<OdEdCommand*>& all = module()->commands().all();
  // Has to be an ASSERT: the rows below index up to 106 without a check of their own.
  ASSERT_EQ(all.size(), 107u);
  // Samples from the first entry to the last. A command inserted, missing or moved shifts the
  // entries after it and shows up at the next sample.
  const std::vector<std::pair<int, const char*>> rows = {
      {0, "StretchVec"}, {1, "StretchVecInd"}, {2, "Stretch"}, {3, "xScale"}, {6, "hldele"}, {42, "hlc2ep"},
      {43, "blank_selected"}, {47, "blank_reverse"}, {48, "select_inverse"}, {61, "select_smart"},
      {62, "unselect_all"}, {73, "dimension_style_manager"}, {83, "pline"}, {84, "pline_cont"}, {85, "dist"},
      {96, "draworder_under"}, {101, "group_rename"}, {102, "corner"}, {105, "trim"}, {106, "extend"}};
  for (const auto& row : rows)
    EXPECT_EQ(all[row.first]->globalName().toQString(), QString::fromLatin1(row.second)) << row.first;
  for (OdEdCommand* command : all)
  {
    EXPECT_EQ(command->groupName(), OD_T("vIraz"));
    EXPECT_EQ(command->localName(), command->globalName());
    // A command that only changes the selection is no undo step of its own.
    const QString name = command->globalName().toQString();
    // The start of the name decides: select_inverse and unselect_all expect kNoUndoMarker.
    // blank_selected doesn't start that way and expects 0, and so does select_delete, the one
    // exception among the select_ names.
    const bool selectsOnly = (name.startsWith(QLatin1String("select_")) || name.startsWith(QLatin1String("unselect_"))) &&
                             name != QLatin1String("select_delete");
    EXPECT_EQ(command->flags(), selectsOnly ? OdEdCommand::kNoUndoMarker : 0) << name.toStdString();
    // Comparing the pointers shows that the stack resolves the name to this very command and not
    // to another of the same name in the group.
    EXPECT_EQ(odedRegCmds()->lookupCmd(command->globalName(), OdEdCommandStack::kGlobalNames, OD_T("vIraz")).get(),
              command)
        << command->globalName().toQString();
  }

  // Typed, with and without the leading "_", every command runs its own body
  // (none says it is not available) and ends when its input runs out.
  ASSERT_TRUE(console->runScript({QStringLiteral("qnew")}));
  for (const char* typed : {"select_smart", "_dimension_join", "hlx", "_dimension_rad_dia", "pointsize"})
  {
    const int before = console->history().size();
    console->executeCommand(QString::fromLatin1(typed));
    const QStringList lines = console->history().mid(before);
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("is not available yet"))) << typed << ": " << lines.join(QLatin1Char('|'));
    // A command still waiting would take the next typed name as its input, and the following round
    // would test nothing.
    EXPECT_TRUE(console->isIdle()) << typed;
  }
}

} // namespace

