// The engine render module loaded by name as the program loads it: its
// service, variable and commands while it is initialised, none after; the
// version answers, the suspension counter and the active widget.
#include "kvnEngineRender.h"

#include "kvnFakeConsole.h"
#include "kvnModuleTest.h"
#include "kvnRecordingAppProps.h"

#include "OdPropBase.h"
#include "OdPropServicesImpl.h"

#include "OdEdCommandContext.h"
#include "OdEdCommandStack.h"
#include "OdRxDictionary.h"
#include "OdRxDynamicLinker.h"

#include <gtest/gtest.h>

namespace {

// Looked up both while the module is loaded and after it is gone. The registration test also
// spells the names out in order, so a new command belongs in both places.
const char* const kCommands[] = {"unrealcommand", "unrealoutliner", "unrealpostprocess", "unrealcameramode",
                                 "fountain_create"};

// Application properties that keep integers too.
class IntAppProps : public kvnRecordingAppProps
{
  Q_OBJECT
public:
  // A log of integer writes as "key=value type", such as "Vars/UEVersion=4 int". It tells a value
  // the module defined from one a test put straight into the map.
  QStringList defined;
  bool setValue(const OdString& key, const OdVariant& value, const OdString& typeName) override
  {
    // Integers are kept here and do not reach the base class; values of another type take its path
    // unchanged.
    if (typeName == OD_T("int"))
    {
      ints[key.toQString()] = value.getInt32();
      defined << key.toQString() + QLatin1Char('=') + QString::number(value.getInt32()) + QLatin1Char(' ') +
                     typeName.toQString();
      return true;
    }
    return kvnRecordingAppProps::setValue(key, value, typeName);
  }
};

// Notes the names in the order in which the command stack reports them. The group test keeps out
// commands registered by others, such as those of the editor itself.
class CommandOrder : public OdEdCommandStackReactor
{
public:
  QStringList added, removed;
  void commandAdded(OdEdCommand* pCmd) override
  {
    if (pCmd->groupName() == OD_T("UnrealViewer"))
      added << pCmd->globalName().toQString();
  }
  void commandWillBeRemoved(OdEdCommand* pCmd) override
  {
    if (pCmd->groupName() == OD_T("UnrealViewer"))
      removed << pCmd->globalName().toQString();
  }
};

class EngineModuleTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    // Registered before a test starts the platform, because the module looks at the stored version
    // while it initialises.
    app()->registerService(QStringLiteral("kvn.IAppProps"), &props);
    app()->registerService(QStringLiteral("kvn.IConsole"), &console);
  }
  void TearDown() override
  {
    // The platform stops while both services are still registered, so the module can reach them
    // during its own shutdown.
    stopPlatform();
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &console);
    app()->unregisterService(QStringLiteral("kvn.IAppProps"), &props);
  }
  IkvnEngineRender* engine() { return kvnFindService<IkvnEngineRender>(); }

  IntAppProps props;
  kvnFakeConsole console;
};

} // namespace

TEST_F(EngineModuleTest, InitialisationRegistersTheVariableServiceAndCommandsAndTheEndTakesThemBack)
{
  startPlatform();
  startEditor(OD_T("kvnEngineRenderModuleTests"));
  OdStaticRxObject<CommandOrder> order;
  odedRegCmds()->addReactor(&order);
  {
    // The smart pointers to the module and its commands are confined to this block, so the test
    // holds no reference into the module when it is unloaded.
    OdRxModulePtr module = loadModule(OD_T("kvnEngineRender"));
    ASSERT_FALSE(module.isNull());
    // Nothing was stored, so the module defines the default 4, which is answered as "4.27" further
    // down.
    EXPECT_EQ(props.defined, QStringList{QStringLiteral("Vars/UEVersion=4 int")});
    ASSERT_NE(engine(), nullptr);
    // The service found by interface and the static instance have to be one and the same object.
    EXPECT_EQ(kvnEngineRender::instance(), dynamic_cast<kvnEngineRender*>(engine()));
    EXPECT_EQ(order.added, (QStringList{"unrealcommand", "unrealoutliner", "unrealpostprocess", "unrealcameramode",
                                        "fountain_create"}));
    for (const char* name : kCommands)
    {
      OdEdCommandPtr command = odedRegCmds()->lookupCmd(OdString::fromQString(QString::fromLatin1(name)));
      ASSERT_FALSE(command.isNull()) << name;
      EXPECT_EQ(command->groupName(), OdString(OD_T("UnrealViewer")));
    }
    EXPECT_EQ(engine()->viewerVersion(), QStringLiteral("4.27"));
    EXPECT_TRUE(engine()->supportTessellation());
    // The creation entry answers the same object every time.
    OdRxModulePtr again = odrxDynamicLinker()->loadModule(OD_T("kvnEngineRender"), false);
    EXPECT_EQ(again.get(), module.get());
  }
  unloadModules();
  EXPECT_EQ(engine(), nullptr);
  EXPECT_EQ(kvnEngineRender::instance(), nullptr);
  // Commands are taken off in the order they were added, not in reverse.
  EXPECT_EQ(order.removed, order.added);
  for (const char* name : kCommands)
    EXPECT_TRUE(odedRegCmds()->lookupCmd(OdString::fromQString(QString::fromLatin1(name))).isNull()) << name;
  // The reactor is a local object, so the command stack must let go of it before the test returns.
  odedRegCmds()->removeReactor(&order);
}

TEST_F(EngineModuleTest, AStoredVersionIsKeptAndAnsweredAsItsText)
{
  struct Case
  {
    int stored;
    const char* text;
    bool tessellation;
  };
  // Only 4 supports tessellation among these; the unknown 7 gives an empty text and no
  // tessellation instead of falling back to the default.
  const Case cases[] = {{4, "4.27", true}, {5, "5.0EA", false}, {51, "5.1D", false}, {7, "", false}};
  startPlatform();
  OdRxModulePtr module = loadModule(OD_T("kvnEngineRender"));
  ASSERT_FALSE(module.isNull());
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.stored);
    // Changed while the module runs: the answers follow at once, so the version is read on each
    // query and not remembered from loading.
    props.ints[QStringLiteral("Vars/UEVersion")] = c.stored;
    EXPECT_EQ(engine()->viewerVersion(), QString::fromLatin1(c.text));
    EXPECT_EQ(engine()->supportTessellation(), c.tessellation);
  }
  // The test's own reference goes first, so that it does not outlive the platform.
  module.release();
  stopPlatform();
  // The second start begins with an empty log and 51 already stored, so a write found afterwards
  // can only come from the module.
  props.defined.clear();
  props.ints[QStringLiteral("Vars/UEVersion")] = 51;
  startPlatform();
  module = loadModule(OD_T("kvnEngineRender"));
  EXPECT_TRUE(props.defined.isEmpty()) << "a stored version is not defined again";
}

TEST_F(EngineModuleTest, SuspensionsNestAndWithoutADrawingNothingIsActive)
{
  startPlatform();
  OdRxModulePtr module = loadModule(OD_T("kvnEngineRender"));
  ASSERT_FALSE(module.isNull());
  IkvnEngineRender* e = engine();
  EXPECT_FALSE(kvnEngineRender::isReactorSuspended());
  // Two suspensions and one resumption leave the count at 1, which still counts as suspended; the
  // second resumption brings it to 0.
  e->suspendSessionDbReactors();
  e->suspendSessionDbReactors();
  e->resumeSessionDbReactors();
  EXPECT_TRUE(kvnEngineRender::isReactorSuspended());
  e->resumeSessionDbReactors();
  EXPECT_FALSE(kvnEngineRender::isReactorSuspended());
  EXPECT_EQ(e->activeWidget(), nullptr);
  EXPECT_FALSE(e->isActive());
  // With no drawing there is no viewer to send to, so these two calls merely have to return.
  e->sendViewerConsoleCommand(QStringLiteral("stat fps"));
  e->setGameTimeSeconds(2.5f);
  int changes = 0;
  // A lambda connected without a receiver runs directly inside the emitting call, so the count can
  // be read on the next line.
  QObject::connect(kvnEngineRender::instance(), &kvnEngineRender::currentSettingsChange, [&] { ++changes; });
  e->updateSettingsDialog();
  EXPECT_EQ(changes, 1);
}

TEST_F(EngineModuleTest, TheFountainClassAndItsPaletteSourceLiveWhileTheModuleRuns)
{
  startPlatform();
  startEditor(OD_T("kvnEngineRenderModuleTests"));
  registerPropServices();
  // Lambdas, so that the dictionary and the sources are asked anew before loading, while loaded
  // and after unloading.
  const auto fountainClass = [] { return odrxClassDictionary()->getAt(OD_T("kvnDbWaterFountain")); };
  const auto sources = [] { return propServices()->createSources(OdDbObjectId(), OD_T("kvnDbWaterFountain")).size(); };
  EXPECT_TRUE(fountainClass().isNull());
  {
    OdRxModulePtr module = loadModule(OD_T("kvnEngineRender"));
    ASSERT_FALSE(module.isNull());
    EXPECT_FALSE(fountainClass().isNull());
    EXPECT_EQ(sources(), 1u);
  }
  unloadModules();
  EXPECT_TRUE(fountainClass().isNull());
  EXPECT_EQ(sources(), 0u);
  unregisterPropServices();
}

#include "kvnEngineRenderModuleTests.moc"
