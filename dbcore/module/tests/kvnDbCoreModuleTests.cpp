// The core module as the program loads it: by name through the dynamic
// linker, its steps, prerequisites and commands; the commands driven through
// the console as a user types them.
#include "kvnDbCoreModule.h"
#include "kvnGripPointUtils.h"

#include "IkvnAppProps.h"
#include "IkvnConsole.h"
#include "kvnConsoleService.h"
#include "kvnDxfCheck.h"
#include "kvnModuleTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCurve.h"
#include "OdDbLayerTable.h"
#include "kvnOdDbSplineStaticEx.h"
#include "OdDbDatabase.h"
#include "OdDbSpline.h"
#include "OdDbGripData.h"
#include "OdDbGripMenu.h"
#include "OdStaticRxObject.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandStack.h"
#include "OdEdException.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"

#include <QJsonArray>
#include <QMap>
#include <QTemporaryDir>
#include <QObject>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace {

// Application properties that keep what is set.
class RecordingAppProps : public QObject, public IkvnAppProps
{
  Q_OBJECT
  Q_INTERFACES(IkvnAppProps)

public:
  // The last value set for each key, with the name of its type.
  QMap<QString, QPair<int, QString>> values;

  OdStringArray propertyNames(const OdString&, bool) override { return OdStringArray(); }
  int propertyType(const OdString&) override { return 5000; }
  bool isHidden(const OdString&) override { return false; }
  // The value is kept as a 16-bit integer, which is enough for the 0 the module is expected to
  // write to its two variables.
  bool setValue(const OdString& key, const OdVariant& value, const OdString& typeName) override
  {
    values[key.toQString()] = qMakePair(int(value.getInt16()), typeName.toQString());
    return true;
  }
  OdString stringValue(const OdString&, const OdString& d) override { return d; }
  bool boolValue(const OdString&, bool d) override { return d; }
  OdInt32 intValue(const OdString&, OdInt32 d) override { return d; }
  double doubleValue(const OdString&, double d) override { return d; }
  OdUInt32 unsignedValue(const OdString&, OdUInt32 d) override { return d; }
};

// What the command stack must report for one command: its global name, the group it is found under
// and its exact flags.
struct CommandRow
{
  const char* name;
  const char* group;
  OdInt32 flags;
};

// Rows of the command table that differ in kind: the first and last of each
// list, the one with its own flags and the text commands.
const CommandRow kSomeCommands[] = {
  {"showUcsPlane", "xUCS", 0},         {"ucs", "xUCS", 0x1000000},
  {"CameraViewPlaceholder_create", "xPrint", 0},
  {"text", "text", 0},                 {"textrtf", "text", 0},
  {"purgeemptyblocks", "xUtilities", 0}, {"modelstatistics", "xPolyMesh", 0},
  {"spline", "Draw", 0},               {"kvnFlatViewSaver", "xUtilities", 0},
  {"block_makeunique", "vIraz", 0},    {"placemodelex", "xImport", 0},
};

// Starts the platform, an editor and the real console for each test. The core module is left for
// the tests to load, because several of them check the state before it.
class DbCoreModuleTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    startEditor(OD_T("kvnDbCoreModuleTests"));
    // The property service must be in place before the core module loads, since one of the
    // module's steps writes the application variables through it.
    app()->registerService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    // The tests need the concrete service for its scripts, history and tool panels, hence the cast
    // from the interface.
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    ASSERT_NE(m_console, nullptr);
  }

  // The console pointer is cleared before the platform stops, so nothing here can reach the object
  // afterwards. The properties are withdrawn last, while m_props still exists.
  void TearDown() override
  {
    m_console = nullptr;
    stopPlatform();
    app()->unregisterService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
  }

  // The core module loaded and a new drawing made at the console: the
  // drawing, or null with the failure reported.
  OdDbDatabase* newCoreDrawing()
  {
    // EXPECT with an explicit return stands in for ASSERT, which cannot be used in a function that
    // returns a value.
    const bool loaded = !loadModule(OD_T("kvnDbCore")).isNull();
    EXPECT_TRUE(loaded);
    if (!loaded)
      return nullptr;
    const bool made = m_console->runScript({QStringLiteral("qnew")});
    EXPECT_TRUE(made) << m_console->history().join(QLatin1Char('\n')).toStdString();
    if (!made)
      return nullptr;
    return dynamic_cast<OdDbDatabase*>(m_console->currentDatabase());
  }

  // The locks on a module beyond the linker's own and this look-up's.
  static long locksOf(const OdChar* name)
  {
    // A module with three references has one lock: one reference is the linker's and one is held
    // by this local pointer. A module that is not loaded counts as 0.
    OdRxModulePtr module = odrxDynamicLinker()->getModule(name);
    return module.isNull() ? 0 : module->numRefs() - 2;
  }

  // Every global name of the module's commands that the stack resolves.
  static std::set<QString> resolvedNames()
  {
    // Commands of the test's own group and of the console's groups are left out, because they do
    // not come from the core module. A find result below zero means the text does not occur in the
    // group name.
    std::set<QString> names;
    for (OdEdCommandIteratorPtr it = odedRegCmds()->newIterator(); !it->done(); it->next())
      if (it->command()->groupName() != OD_T("kvnDbCoreModuleTests") && it->command()->groupName().find(OD_T("kvnConsole")) < 0)
        names.insert(it->command()->globalName().toQString());
    return names;
  }

  // Matches part of a line, so a caller can look for a value without knowing the wording around
  // it.
  bool historyHas(const QString& text) const
  {
    for (const QString& line : m_console->history())
      if (line.contains(text))
        return true;
    return false;
  }

  RecordingAppProps m_props;
  kvnConsoleService* m_console = nullptr;
};

TEST_F(DbCoreModuleTest, LoadsByNameWithItsStepsPrerequisitesAndCommands)
{
  // The names, the drawing library's locks and the variable are noted before loading. The checks
  // after loading and after unloading are measured against them.
  const std::set<QString> before = resolvedNames();
  const long dbLocks = locksOf(OD_T("TD_Db"));
  // Starts at 7, so the 0 found later proves that loading the module wrote the variable.
  // XCLIPFRAME starts out absent instead.
  m_props.values[QStringLiteral("Vars/XDWGFADECTL")] = qMakePair(7, QStringLiteral("int"));

  OdRxModulePtr module = loadModule(OD_T("kvnDbCore.dll"));
  ASSERT_FALSE(module.isNull());
  // The name with and without the file extension must lead to the same loaded module.
  EXPECT_EQ(loadModule(OD_T("kvnDbCore")).get(), module.get()) << "a second load gives the same object";
  ASSERT_NE(kvnDbCoreModule::instance(), nullptr);
  EXPECT_TRUE(module->moduleName().toQString().endsWith(QStringLiteral("/kvnDbCore.tx")));

  // Every step is in the table by name; the filled ones did their work.
  const std::vector<kvnDbCoreStep>& steps = kvnDbCoreModule::steps();
  // The count and the index used below depend on the table's layout. Inserting a step changes the
  // count, and inserting one ahead of index 30 also moves the entry checked there.
  EXPECT_EQ(steps.size(), 43u);
  EXPECT_EQ(QString::fromLatin1(steps.front().name), QStringLiteral("entity class check"));
  EXPECT_EQ(QString::fromLatin1(steps.back().name), QStringLiteral("commands"));
  EXPECT_TRUE(steps[30].filled()) << steps[30].name;
  EXPECT_NE(odrxGetClass(OD_T("GripAppDataWrapper")), nullptr);
  EXPECT_NE(odrxGetClass(OD_T("GenericGripData")), nullptr);
  EXPECT_NE(odrxGetClass(OD_T("kvnDragTracker")), nullptr);
  EXPECT_NE(odrxGetClass(OD_T("kvnDbPolyMesh")), nullptr);
  EXPECT_NE(odrxGetClass(OD_T("kvnOcShell")), nullptr);
  EXPECT_NE(odrxGetClass(OD_T("kvnDbFbxSceneDescriptor")), nullptr);
  EXPECT_NE(odrxGetClass(OD_T("kvnDbFbxSceneWrapper")), nullptr);
  EXPECT_NE(odrxGetClass(OD_T("kvnDbAssetsSpawner")), nullptr);
  EXPECT_NE(odrxGetClass(OD_T("kvnDbIfcReprProxy")), nullptr);
  // The drawing library may be held by others already, so one more lock than before is expected.
  // The other two modules go from no lock to one.
  EXPECT_EQ(locksOf(OD_T("TD_Db")), dbLocks + 1);
  EXPECT_EQ(locksOf(OD_T("DbConstraints")), 1);
  EXPECT_EQ(locksOf(OD_T("ExEntityIntersection")), 1);
  EXPECT_EQ(m_props.values.value(QStringLiteral("Vars/XDWGFADECTL")), qMakePair(0, QStringLiteral("int")));
  EXPECT_EQ(m_props.values.value(QStringLiteral("Vars/XCLIPFRAME")), qMakePair(0, QStringLiteral("int")));

  // The 83 commands in the order they were added, each under its group.
  const OdArray<OdEdCommand*>& all = kvnDbCoreModule::instance()->commands().all();
  // The indexes pin the places where one list of commands ends and the next begins: 21 is the last
  // of its list, 22 the first of the next, and 82 the last command.
  ASSERT_EQ(all.size(), 83u);
  EXPECT_EQ(all[0]->globalName(), OD_T("showUcsPlane"));
  EXPECT_EQ(all[21]->globalName(), OD_T("modelstatistics"));
  EXPECT_EQ(all[22]->globalName(), OD_T("spline"));
  EXPECT_EQ(all[82]->globalName(), OD_T("placemodelex"));
  std::set<QString> added = resolvedNames();
  // Removing the earlier names leaves what the module brought. As this is a set, a size of 83 also
  // shows that no two of its commands share a global name and that none repeats a name found
  // before.
  for (const QString& name : before)
    added.erase(name);
  EXPECT_EQ(added.size(), 83u);
  for (const CommandRow& row : kSomeCommands)
  {
    SCOPED_TRACE(row.name);
    // The look-up is confined to the row's group, so a command registered under a different group
    // would not be found.
    OdEdCommandPtr command = odedRegCmds()->lookupCmd(OdString::fromQString(QString::fromLatin1(row.name)), OdEdCommandStack::kGlobalNames,
                                       OdString::fromQString(QString::fromLatin1(row.group)));
    ASSERT_FALSE(command.isNull());
    EXPECT_EQ(command->localName(), command->globalName());
    EXPECT_EQ(command->flags(), row.flags);
    // The same name asked for in the test's own group must give nothing, which shows that the
    // group really limits the look-up above.
    EXPECT_TRUE(odedRegCmds()->lookupCmd(OdString::fromQString(QString::fromLatin1(row.name)), OdEdCommandStack::kGlobalNames,
                                         OD_T("kvnDbCoreModuleTests")).isNull());
  }

  // The test's own reference has to go first, so that unloading can bring the module's count down
  // to nothing.
  module = nullptr;
  unloadModules();
  EXPECT_EQ(kvnDbCoreModule::instance(), nullptr);
  // After unloading, names, classes and locks must all be back where they were. A leftover class
  // would keep its name taken, and a second load would then fail at that step, as the next test
  // shows.
  EXPECT_EQ(resolvedNames(), before);
  EXPECT_EQ(odrxGetClass(OD_T("GripAppDataWrapper")), nullptr);
  EXPECT_EQ(odrxGetClass(OD_T("GenericGripData")), nullptr);
  EXPECT_EQ(odrxGetClass(OD_T("kvnDragTracker")), nullptr);
  EXPECT_EQ(odrxGetClass(OD_T("kvnDbPolyMesh")), nullptr);
  EXPECT_EQ(odrxGetClass(OD_T("kvnOcShell")), nullptr);
  EXPECT_EQ(odrxGetClass(OD_T("kvnDbFbxSceneDescriptor")), nullptr);
  EXPECT_EQ(odrxGetClass(OD_T("kvnDbFbxSceneWrapper")), nullptr);
  EXPECT_EQ(odrxGetClass(OD_T("kvnDbAssetsSpawner")), nullptr);
  EXPECT_EQ(odrxGetClass(OD_T("kvnDbIfcReprProxy")), nullptr);
  EXPECT_EQ(locksOf(OD_T("TD_Db")), dbLocks);
  EXPECT_EQ(locksOf(OD_T("DbConstraints")), 0);
  EXPECT_EQ(locksOf(OD_T("ExEntityIntersection")), 0);
}

// The step made to fail registers a class, so the prerequisite modules are already locked when it
// throws. Their locks returning to the earlier counts shows that the rollback ran.
TEST_F(DbCoreModuleTest, AFailingStepTakesBackTheStepsBeforeIt)
{
  const long dbLocks = locksOf(OD_T("TD_Db"));
  const std::set<QString> before = resolvedNames();
  // A class of that name already registered makes its step fail.
  OdRxClass* squatter = newOdRxClass(OD_T("GripAppDataWrapper"), OdRxObject::desc());

  bool refused = false;
  try
  {
    // The linker is called directly, since the error has to arrive here as an exception and be
    // checked for its code.
    odrxDynamicLinker()->loadModule(OD_T("kvnDbCore"), false);
  }
  catch (const OdError& error)
  {
    refused = true;
    EXPECT_EQ(error.code(), eExtendedError);
  }
  EXPECT_TRUE(refused);
  EXPECT_FALSE(odrxDynamicLinker()->isModuleLoaded(OD_T("kvnDbCore")));
  EXPECT_EQ(kvnDbCoreModule::instance(), nullptr);
  // The lock taken by an earlier step has been released again, although the module never finished
  // loading.
  EXPECT_EQ(locksOf(OD_T("TD_Db")), dbLocks);
  EXPECT_EQ(locksOf(OD_T("DbConstraints")), 0);
  EXPECT_EQ(resolvedNames(), before);
  // The step that failed registered nothing, so taking it back would remove a class that belongs
  // to someone else.
  EXPECT_EQ(odrxGetClass(OD_T("GripAppDataWrapper")), squatter) << "the other owner's class stays";
  // Freeing the name removes the cause of the failure. The load that follows succeeds only if the
  // failed attempt left nothing behind that blocks a second one.
  deleteOdRxClass(squatter);

  // Once the name is free, the module loads.
  EXPECT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
  EXPECT_NE(odrxGetClass(OD_T("GripAppDataWrapper")), nullptr);
}

// Undo runs from the newest step to the oldest. The commands go before the failing class step is
// reached and the module locks after it, so checking both covers either side of the failure.
TEST_F(DbCoreModuleTest, AStepThatCannotBeUndoneDoesNotStopTheOthers)
{
  const long dbLocks = locksOf(OD_T("TD_Db"));
  ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
  // Someone took the module's class away: undoing that step fails.
  deleteOdRxClass(odrxGetClass(OD_T("GripAppDataWrapper")));
  unloadModules();
  EXPECT_FALSE(odrxDynamicLinker()->isModuleLoaded(OD_T("kvnDbCore")));
  // The prerequisite steps stand ahead of the class step in the table, so their undo comes after
  // the one that fails.
  EXPECT_EQ(locksOf(OD_T("TD_Db")), dbLocks) << "the steps before it were still undone";
  EXPECT_EQ(locksOf(OD_T("ExEntityIntersection")), 0);
  // The commands are the last step and therefore the first to be undone.
  EXPECT_TRUE(odedRegCmds()->lookupCmd(OD_T("ucs")).isNull());
}

// A command with a tool panel that records what it sees while it runs.
class PanelCommand : public kvnOdEdCommand
{
public:
  // Replaceable between runs, so one registered command can behave differently each time it is
  // called.
  std::function<void(PanelCommand&)> body;
  OdString groupName() const override { return OD_T("kvnDbCoreModuleTests"); }
  OdString globalName() const override { return OD_T("panelcommand"); }
  // Answering true makes the base class show the tool panel before it calls executeCommand.
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext*) override { body(*this); }
};

TEST_F(DbCoreModuleTest, CommandBaseHoldsTheDrawingAndShowsItsPanelOnlyWhenItHasOne)
{
  m_console->executeCommand(QStringLiteral("qnew"));
  OdRxObject* db = m_console->currentDatabase();
  ASSERT_NE(db, nullptr);

  // The object lives on the stack and is not deleted by reference counting. It has to be taken off
  // the command stack before this scope ends, as the last line does.
  OdStaticRxObject<PanelCommand> command;
  bool panelShown = false;
  OdDbDatabase* running = nullptr;
  // The drawing and the panel are looked at from inside the command, because both belong to the
  // time it runs.
  command.body = [&](PanelCommand& self) {
    running = self.getDatabase().get();
    panelShown = m_console->toolPanels(db).contains(static_cast<OdPropSource*>(&self));
    // Ends the first run the way a user's cancel does; the values to check have been stored by
    // then.
    throw OdEdCancel();
  };
  odedRegCmds()->addCommand(&command);
  m_console->executeCommand(QStringLiteral("panelcommand"));
  EXPECT_EQ(running, db);
  EXPECT_TRUE(panelShown);
  EXPECT_EQ(command.executionFlags(), command.flags());
  OdPropSource::Action_t action = 0;
  // The command does not override the property methods, so this is the base class's refusal.
  EXPECT_FALSE(command.setPropertyValue(OD_T("Any/Thing"), OD_T("1"), action));

  // A normal run lets go of the drawing.
  command.body = [&](PanelCommand&) {};
  m_console->executeCommand(QStringLiteral("panelcommand"));
  EXPECT_TRUE(command.getDatabase().isNull());
  odedRegCmds()->removeCmd(command.groupName(), command.globalName());
}

// A class that a module brings: the module is loaded by name on the way.
TEST_F(DbCoreModuleTest, CreateObjectByClassNameLoadsTheModuleThatBringsTheClass)
{
  // The class must be unknown at first, otherwise the creation below could succeed without loading
  // the module.
  ASSERT_EQ(odrxGetClass(OD_T("kvnDbPolyMesh")), nullptr);
  OdRxObjectPtr pMesh = kvnGripPointUtils::createObjectByClassName(OD_T("kvnDbPolyMesh"), OD_T("kvnDbCore"));
  ASSERT_FALSE(pMesh.isNull());
  EXPECT_EQ(pMesh->isA()->name(), OD_T("kvnDbPolyMesh"));
  EXPECT_TRUE(odrxDynamicLinker()->isModuleLoaded(OD_T("kvnDbCore")));
  // The object's code lives in the module, so the object has to go before the module is unloaded.
  pMesh = nullptr;
  odrxDynamicLinker()->unloadApp(OD_T("kvnDbCore"));
}

} // namespace

#include "kvnDbCoreModuleTests.moc"

TEST_F(DbCoreModuleTest, XsplineDrawsAnEditableSplineFromTypedPoints)
{
  OdDbDatabase* db = newCoreDrawing();
  ASSERT_NE(db, nullptr);
  // Four points, and then an empty answer that ends the input.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("xspline"), QStringLiteral("0,0"), QStringLiteral("20,0"),
                                    QStringLiteral("20,10"), QStringLiteral("30,15"), QString()}))
    << m_console->history().join(QLatin1Char('\n')).toStdString();
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
  int splines = 0;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdDbObjectPtr object = it->objectId().openObject();
    // Compared by class name, which spares the test the header of a class that the module brings
    // at run time.
    if (!object.isNull() && object->isA()->name() == OdString(OD_T("kvnDbXSpline")))
    {
      ++splines;
      // Ending the input with an empty answer must leave the curve open.
      EXPECT_EQ(OdDbCurve::cast(object)->isClosed(), false);
    }
  }
  EXPECT_EQ(splines, 1);
  // An idle console shows that the command ended and is not still waiting for an answer.
  EXPECT_TRUE(m_console->isIdle());
}

// Typed at the console, every point is a fit point, the first one included.
TEST_F(DbCoreModuleTest, SplineKeepsEveryTypedPointFromTheFirstOn)
{
  OdDbDatabase* db = newCoreDrawing();
  ASSERT_NE(db, nullptr);
  // This command is ended by its keyword, whereas xspline above ends on an empty answer.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("spline"), QStringLiteral("5,5"), QStringLiteral("15,5"),
                                    QStringLiteral("15,15"), QStringLiteral("25,10"), QStringLiteral("Finish")}))
    << m_console->history().join(QLatin1Char('\n')).toStdString();
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
  OdDbSplinePtr spline;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (OdDbSplinePtr found = OdDbSpline::cast(it->objectId().openObject()))
      spline = found;
  ASSERT_FALSE(spline.isNull());
  const OdGePoint3d typed[] = {OdGePoint3d(5, 5, 0), OdGePoint3d(15, 5, 0), OdGePoint3d(15, 15, 0),
                               OdGePoint3d(25, 10, 0)};
  // Exactly four: a lost first point would give three, and a point taken twice would give five.
  ASSERT_EQ(spline->numFitPoints(), 4);
  for (int i = 0; i < 4; ++i)
  {
    OdGePoint3d fit;
    ASSERT_EQ(spline->getFitPointAt(i, fit), eOk);
    EXPECT_TRUE(fit.isEqualTo(typed[i])) << i << ": " << fit.x << "," << fit.y;
  }
}

// The first spline is drawn with Walls as the current layer and the second after the old layer is
// current again. Finding Walls on both shows that the second took its layer from the first and not
// from the drawing.
TEST_F(DbCoreModuleTest, XsplineStartsWithTheTraitsOfTheLastSplineDrawn)
{
  OdDbDatabase* db = newCoreDrawing();
  ASSERT_NE(db, nullptr);
  kvnOdDbSplineStaticEx::createLayer(db, QStringLiteral("Walls"));
  // For a name that is already taken the helper returns null, so the id is read from the layer
  // table below.
  EXPECT_TRUE(kvnOdDbSplineStaticEx::createLayer(db, QStringLiteral("Walls")).isNull()) << "an existing layer stays";
  OdDbObjectId walls;
  {
    OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject();
    walls = layers->getAt(OD_T("Walls"));
  }
  const OdDbObjectId zero = db->getCLAYER();
  db->setCLAYER(walls);
  // The same script serves both runs, so the current layer is the one thing that differs between
  // them.
  const QStringList draw = {QStringLiteral("xspline"), QStringLiteral("0,0"), QStringLiteral("20,0"), QString()};
  ASSERT_TRUE(m_console->runScript(draw));
  db->setCLAYER(zero);
  ASSERT_TRUE(m_console->runScript(draw));
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
  std::vector<OdString> layers;
  // The iterator gives entities in the order they were added, so index 0 is the first spline and
  // index 1 the second.
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (OdDbEntityPtr e = OdDbEntity::cast(it->objectId().openObject()))
      layers.push_back(e->layer());
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].toQString().toStdString(), "Walls");
  EXPECT_EQ(layers[1].toQString().toStdString(), "Walls") << "the second spline remembers the first one's layer";
}

namespace
{
// The splines of model space, by colour index.
std::map<int, int> splinesByColour(OdDbDatabase* db, OdDbObjectId skip)
{
  std::map<int, int> found;
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    if (it->objectId() == skip)
      continue;
    OdDbEntityPtr entity = OdDbEntity::cast(it->objectId().openObject());
    if (!entity.isNull() && entity->isKindOf(OdDbSpline::desc()))
      ++found[entity->colorIndex()];
  }
  return found;
}
} // namespace

// Runs the command twice: first on a spline selected beforehand, then on one whose points are
// typed in answer to its prompt.
TEST_F(DbCoreModuleTest, SplitCurveOffsetAddsThreeSetsAndLeavesTheSelectedSplineAlone)
{
  OdDbDatabase* db = newCoreDrawing();
  ASSERT_NE(db, nullptr);
  OdGePoint3dArray pts;
  // A zigzag of control points: (0,0), (100,50), (200,0), (300,50), (400,0).
  for (int i = 0; i < 5; ++i)
    pts.append(OdGePoint3d(100.0 * i, (i % 2) ? 50.0 : 0.0, 0.0));
  OdDbSplinePtr spline = OdDbSpline::createObject();
  spline->setDatabaseDefaults(db);
  // Degree 3 with five control points needs 5 + 3 + 1 = 9 knots. The single inner knot at 0.5
  // divides the curve into two spans.
  ASSERT_EQ(spline->setNurbsData(3, false, false, false, pts, OdGeDoubleArray{0, 0, 0, 0, 0.5, 1, 1, 1, 1},
                                 OdGeDoubleArray(), 1e-10, 1e-10), eOk);
  OdDbObjectId id;
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    id = space->appendOdDbEntity(spline);
  }
  spline = nullptr;
  OdDbSelectionSetPtr selection = OdDbSelectionSet::createObject(db);
  selection->append(id);
  // With a selection already in place the script needs no answers after the command name.
  m_console->setWorkingSelectionSet(db, selection);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("splitcurveoffset")}))
    << m_console->history().join(QLatin1Char('\n')).toStdString();
  const std::map<int, int> added = splinesByColour(db, id);
  // Nine new splines, three in each of the colours 4, 1 and 3. The source spline is skipped by its
  // id, so it cannot make up for a missing one.
  EXPECT_EQ(added, (std::map<int, int>{{4, 3}, {1, 3}, {3, 3}})) << m_console->history().join(QLatin1Char('\n')).toStdString();
  OdDbSplinePtr after = id.safeOpenObject();
  OdGePoint3d start;
  after->getStartPoint(start);
  // The knots are clamped, so the curve starts at its first control point, and that must still be
  // the origin.
  EXPECT_TRUE(start.isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(m_console->isIdle());

  // With nothing selected the command asks for a spline to be drawn.
  m_console->clearSelection(db);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("splitcurveoffset"), QStringLiteral("0,0"), QStringLiteral("200,0"),
                                    QStringLiteral("200,100"), QStringLiteral("300,150"), QString()}))
    << m_console->history().join(QLatin1Char('\n')).toStdString();
  int offsets = 0;
  for (const auto& entry : splinesByColour(db, id))
    offsets += entry.second;
  // The first run's nine are still in the drawing and the second adds nine. The limit is a
  // minimum, because a typed source spline kept in model space is counted as well.
  EXPECT_GE(offsets, 9 + 9);
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(DbCoreModuleTest, ProjectToXYFlattensTheSelectedSplineAndApproxSplineReplacesALine)
{
  OdDbDatabase* db = newCoreDrawing();
  ASSERT_NE(db, nullptr);
  // The points rise from z = 0 to z = 9, so flattening shows clearly at the end of the curve.
  OdGePoint3dArray pts{OdGePoint3d(0, 0, 0), OdGePoint3d(10, 5, 3), OdGePoint3d(20, 0, 6), OdGePoint3d(30, 5, 9)};
  OdDbSplinePtr spline = OdDbSpline::createObject();
  spline->setDatabaseDefaults(db);
  // Four control points of degree 3 take 4 + 3 + 1 = 8 knots; with no inner knot the curve is a
  // single span.
  ASSERT_EQ(spline->setNurbsData(3, false, false, false, pts, OdGeDoubleArray{0, 0, 0, 0, 1, 1, 1, 1},
                                 OdGeDoubleArray(), 1e-10, 1e-10), eOk);
  OdDbObjectId id;
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    id = space->appendOdDbEntity(spline);
  }
  // The test's pointer is let go so that the command can open the spline for writing.
  spline = nullptr;
  m_console->pushSelection(OdDbObjectIdArray{id}, false);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("projecttoxy")}))
    << m_console->history().join(QLatin1Char('\n')).toStdString();
  OdDbSplinePtr flat = id.safeOpenObject();
  OdGePoint3d end;
  flat->getEndPoint(end);
  // The clamped curve ends at its last control point, (30,5,9). The projection takes away the
  // height and keeps x and y.
  EXPECT_EQ(end, OdGePoint3d(30, 5, 0)) << m_console->history().join(QLatin1Char('\n')).toStdString();
  flat = nullptr;
  EXPECT_TRUE(m_console->isIdle());

  // A line becomes a spline that keeps the line's handle and layer.
  OdDbLinePtr line = OdDbLine::createObject();
  line->setDatabaseDefaults(db);
  line->setEndPoint(OdGePoint3d(1, 0, 0));
  OdDbObjectId lineId;
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    lineId = space->appendOdDbEntity(line);
  }
  line = nullptr;
  // L answers the selection prompt with the last entity made, which is the line; the empty answer
  // after it closes the selection.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("approxspline"), QString(), QStringLiteral("L"), QString()}))
    << m_console->history().join(QLatin1Char('\n')).toStdString();
  // The id noted for the line now opens a spline, so the new object has taken the line's place in
  // the drawing and was not added beside it.
  OdDbObjectPtr replaced = lineId.safeOpenObject();
  EXPECT_TRUE(replaced->isKindOf(OdDbSpline::desc())) << m_console->history().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(m_console->isIdle());
}

// The three states build on each other: model space first, then the paper layout, then a viewport
// within that layout. Their order therefore matters.
TEST_F(DbCoreModuleTest, NewEntitiesGoToTheSpaceBeingDrawnIn)
{
  OdDbDatabase* db = newCoreDrawing();
  ASSERT_NE(db, nullptr);
  const OdDbObjectId model = db->getModelSpaceId();
  const OdDbObjectId paper = db->getPaperSpaceId();
  EXPECT_EQ(kvnDbCoreModule::activeBlockTableRecord(db), model);
  db->setCurrentLayout(paper);
  EXPECT_EQ(kvnDbCoreModule::activeBlockTableRecord(db), paper) << "the layout's own paper space";
  db->setCVPORT(2);
  EXPECT_EQ(kvnDbCoreModule::activeBlockTableRecord(db), model) << "one of its model viewports";
  // Without a drawing the answer is a null id and not an error.
  EXPECT_TRUE(kvnDbCoreModule::activeBlockTableRecord(nullptr).isNull());
}

namespace {

// Opens the vertex menu on the grip at a passing point of a spline and
// chooses an item, as the grip manager will once it exists.
class VertexMenuCommand : public kvnOdEdCommand
{
public:
  OdDbObjectId spline;
  OdGePoint3d at;
  unsigned item = 0;
  bool menuOpened = false;
  OdString groupName() const override { return OD_T("kvnDbCoreModuleTests"); }
  OdString globalName() const override { return OD_T("vertexmenutest"); }
  void executeCommand(OdEdCommandContext*) override
  {
    // Declared outside the block, because the callback is called after the grips and the entity
    // have been let go.
    ContextMenuItemIndexPtr callback = nullptr;
    {
      OdDbEntityPtr s = OdDbEntity::cast(spline.safeOpenObject());
      OdDbGripDataPtrArray grips;
      s->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0);
      // The entity is closed before the menu is built, so this command does not hold it open while
      // others work on it.
      s.release();
      for (const OdDbGripDataPtr& g : grips)
        if (!callback && g->gripPoint().isEqualTo(at) && g->rtClk())
        {
          OdDbGripDataArray hot;
          hot.append(*g);
          OdDbStubPtrArray ents;
          ents.append(spline);
          OdString name;
          ODHMENU menu = nullptr;
          // Opening the menu yields the callback that later receives the chosen item's index.
          menuOpened = g->rtClk()(hot, ents, name, menu, callback) == eOk;
          OdDbGripMenu::takeMenu(menu);
        }
      // Each grip that has a status function is told that the grip operation is over, as happens
      // when a user ends one.
      for (OdDbGripDataPtr& g : grips)
        if (g->gripOpStatFunc())
          g->gripOpStatFunc()(g.get(), nullptr, OdDbGripOperations::kGripEnd);
    }
    // Left to the end because the chosen item starts another command that edits the same spline,
    // so nothing of it may still be open here.
    if (callback)
      callback(item);
  }
};

} // namespace

// "Add Point" runs "pointoncurve" through the console: the point picked on
// the spline becomes a passing point of the span it lies in; a cancelled
// pick adds nothing.
TEST_F(DbCoreModuleTest, AddPointTakesThePointPickedOnTheCurve)
{
  OdDbDatabase* db = newCoreDrawing();
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("xspline"), QStringLiteral("0,0"), QStringLiteral("20,0"),
                                    QStringLiteral("20,20"), QString()}));
  OdStaticRxObject<VertexMenuCommand> command;
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (it->objectId().safeOpenObject()->isA()->name() == OdString(OD_T("kvnDbXSpline")))
        command.spline = it->objectId();
  }
  ASSERT_FALSE(command.spline.isNull());
  // Every third control point of this spline is a passing point and the two between are handles.
  // Three passing points therefore mean seven control points, at indexes 0, 3 and 6, and four mean
  // ten.
  auto passing = [&]() {
    OdDbSplinePtr s = command.spline.safeOpenObject();
    OdGePoint3dArray points;
    for (int i = 0; i < s->numControlPoints(); i += 3)
    {
      OdGePoint3d p;
      s->getControlPointAt(i, p);
      points.append(p);
    }
    return points;
  };
  ASSERT_EQ(passing().size(), 3u);
  OdGePoint3d nearest;
  // Worked out before the edit, so that the expected point lies on the curve the user would have
  // picked on.
  ASSERT_EQ(OdDbCurvePtr(command.spline.safeOpenObject())->getClosestPointTo(OdGePoint3d(10, 3, 0), nearest), eOk);
  // The grip at the middle passing point, which both spans share.
  command.at = OdGePoint3d(20, 0, 0);
  // The index that the menu's callback takes for "Add Point".
  command.item = 8;
  odedRegCmds()->addCommand(&command);

  // The coordinates searched for below must come from this run.
  m_console->clearHistory();
  // The second entry answers the pick that the menu item asks for. It lies off the curve, so the
  // command has to find the nearest point on it.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("vertexmenutest"), QStringLiteral("10,3")}))
    << m_console->history().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(command.menuOpened);
  const OdGePoint3dArray after = passing();
  ASSERT_EQ(after.size(), 4u) << m_console->history().join(QLatin1Char('\n')).toStdString();
  // The pick belongs to the span from (0,0) to (20,0), so the new point comes second and the old
  // middle point moves to index 2.
  const OdGePoint3d added = after[1];
  EXPECT_LT(added.distanceTo(nearest), 1e-6) << "the point of the curve nearest the pick";
  EXPECT_TRUE(after[0].isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(after[2].isEqualTo(OdGePoint3d(20, 0, 0)));
  // The %f format prints six decimals, and the history must contain the point written in just that
  // form.
  EXPECT_TRUE(historyHas(QString::asprintf("%f,%f,%f", added.x, added.y, added.z)))
    << m_console->history().join(QLatin1Char('\n')).toStdString();

  // A cancelled pick leaves the spline as it is.
  m_console->runScript({QStringLiteral("vertexmenutest")});
  EXPECT_EQ(passing().size(), 4u);
  // The command object is about to leave scope, so it is taken off the command stack first.
  odedRegCmds()->removeCmd(command.groupName(), command.globalName());
  EXPECT_TRUE(m_console->isIdle());
}

// The editing commands typed at the console as a user types them, each one
// taken back by "undo".
TEST_F(DbCoreModuleTest, EditingCommandsRunAtTheConsoleAndUndoTakesEachBack)
{
  OdDbDatabase* db = newCoreDrawing();
  ASSERT_NE(db, nullptr);
  // Class names of the entities in model space, erased ones left out, since undoing a creation may
  // leave the object behind as erased.
  auto classes = [db]() {
    QStringList names;
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased())
        names << it->objectId().safeOpenObject()->isA()->name().toQString();
    return names;
  };
  // Each row gives what is typed and the class of the one entity it must create.
  const struct
  {
    QStringList script;
    QString made;
  } runs[] = {
    {{QStringLiteral("comprect"), QStringLiteral("0,0"), QStringLiteral("4,3")}, QStringLiteral("kvnDbCompositeCurve")},
    {{QStringLiteral("sectionplane"), QStringLiteral("0,0"), QStringLiteral("10,0")}, QStringLiteral("OdDbSection")},
    {{QStringLiteral("addlight"), QStringLiteral("3,4"), QStringLiteral("6,8")}, QStringLiteral("OdDbLight")},
  };
  for (const auto& run : runs)
  {
    SCOPED_TRACE(run.made.toStdString());
    m_console->clearHistory();
    ASSERT_TRUE(m_console->runScript(run.script)) << m_console->history().join(QLatin1Char('\n')).toStdString();
    // The whole list is compared, so a stray extra entity fails as well. This relies on the undo
    // of the previous row having emptied model space.
    EXPECT_EQ(classes(), QStringList({run.made})) << m_console->history().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(m_console->runScript({QStringLiteral("undo")}));
    EXPECT_TRUE(classes().isEmpty());
  }
  EXPECT_TRUE(m_console->isIdle());
}

// Two shapes drawn at the console and combined: the saved shape, as ezdxf
// draws it, is the outline of the result, each arc only where it bounds it.
TEST_F(DbCoreModuleTest, ShapeBooleansOfCirclesSaveTheArcsThatBoundTheResult)
{
  using Box = std::array<double, 4>;  // x from, x to, y from, y to
  // Circle A has radius 10 about the origin and circle B the same radius about (12,0). They cross
  // halfway at x = 6, where y is 8 or -8, because 36 + 64 = 100.
  const QStringList circleB = {QStringLiteral("circle"), QStringLiteral("12,0"), QStringLiteral("10")};
  // The left side at x = 5 lies inside circle A, since 25 + 25 is below 100, and the right side at
  // x = 20 lies outside it.
  const QStringList rectangle = {QStringLiteral("comprect"), QStringLiteral("5,-5"), QStringLiteral("20,5")};
  // On y = 5 the circle gives x = sqrt(100 - 25), about 8.66.
  const double c = 5 * std::sqrt(3.0);  // where the rectangle's long sides cross the circle
  // Each box is the extent of one piece of the outline. In "circle minus circle", A keeps its arc
  // from x = -10 to 6, and B bounds the cut with the arc from x = 2 to 6 between y = -8 and 8. In
  // the union with the rectangle, the side at x = 5 disappears and the long sides start at c.
  const struct
  {
    const char* name;
    QStringList second;
    const char* command;
    std::vector<Box> pieces;  // ordered by their lower corner
  } cases[] = {
    {"circle and circle, union", circleB, "xunion", {{-10, 6, -10, 10}, {6, 22, -10, 10}}},
    {"circle minus circle", circleB, "xsubtract", {{-10, 6, -10, 10}, {2, 6, -8, 8}}},
    {"circle and circle, intersection", circleB, "xintersect", {{2, 6, -8, 8}, {6, 10, -8, 8}}},
    {"circle and rectangle, union", rectangle, "xunion",
     {{-10, c, -10, 10}, {c, 20, -5, -5}, {c, 20, 5, 5}, {20, 20, -5, 5}}},
    {"circle minus rectangle", rectangle, "xsubtract", {{-10, c, -10, 10}, {5, 5, -5, 5}, {5, c, -5, -5}, {5, c, 5, 5}}},
    {"circle and rectangle, intersection", rectangle, "xintersect",
     {{5, 5, -5, 5}, {5, c, -5, -5}, {5, c, 5, 5}, {c, 10, -5, 5}}},
  };
  ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
  QTemporaryDir dir;
  int n = 0;
  for (const auto& run : cases)
  {
    SCOPED_TRACE(run.name);
    m_console->clearHistory();
    // A new file name for each case (shape1.dxf, shape2.dxf and so on), so no case can read the
    // result of another.
    const QString path = dir.filePath(QStringLiteral("shape%1.dxf").arg(++n));
    QStringList script = {QStringLiteral("qnew"), QStringLiteral("circle"), QStringLiteral("0,0"), QStringLiteral("10")};
    // ALL selects both shapes and the empty answer ends the selection. The subtract cases expect
    // the shape drawn first to be the one that is cut.
    script << run.second << QString::fromLatin1(run.command) << QStringLiteral("ALL") << QString()
           << QStringLiteral("saveas") << path;
    ASSERT_TRUE(m_console->runScript(script)) << m_console->history().join(QLatin1Char('\n')).toStdString();
    const kvn::testing::DxfCheck check = kvn::testing::kvnDxfCheck(path);
    KVN_DXF_CHECK_REQUIRED(check);
    ASSERT_TRUE(check.ok) << check.error.toStdString();
    const QJsonArray entities = check.json.value(QStringLiteral("entities")).toArray();
    // A single entity must remain: the two shapes are used up by the operation, not kept beside
    // its result.
    ASSERT_EQ(entities.size(), 1) << m_console->history().join(QLatin1Char('\n')).toStdString();
    std::vector<Box> pieces;
    for (const QJsonValue& piece : entities.at(0).toObject().value(QStringLiteral("proxyPieceExtents")).toArray())
    {
      const QJsonArray lo = piece.toArray().at(0).toArray(), hi = piece.toArray().at(1).toArray();
      // Each piece arrives as a lower and an upper corner. The values are regrouped to match Box:
      // both x values first, then both y values.
      pieces.push_back({lo.at(0).toDouble(), hi.at(0).toDouble(), lo.at(1).toDouble(), hi.at(1).toDouble()});
    }
    // Arrays compare value by value, so pieces are ordered by x from, then x to, then y from. The
    // expected rows are listed in that order: {5, 5, ...} comes before {5, c, -5, -5}, which comes
    // before {5, c, 5, 5}.
    std::sort(pieces.begin(), pieces.end());
    // Must hold before the loop below, which indexes both lists together.
    ASSERT_EQ(pieces.size(), run.pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i)
      for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(pieces[i][k], run.pieces[i][k], 0.05) << "piece " << i << ", value " << k;
    // Closes the drawing, because the next case begins with a new one of its own.
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
  }
  EXPECT_TRUE(m_console->isIdle());
}
