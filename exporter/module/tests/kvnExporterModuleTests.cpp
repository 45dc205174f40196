// The export module loaded by name as the program loads it: the device
// class, the six commands of "Export" and the exporter service while it is
// initialised, none of them after, and its entry points.
#include "kvnExportGeometryDevice.h"

#include "DatasmithExporterManager.h"
#include "IkvnConsole.h"
#include "kvnConsoleService.h"
#include "kvnIExporter.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"

#include "OdEdCommandContext.h"
#include "OdEdCommandStack.h"
#include "OdEdInitialize.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxDictionary.h"
#include "OdRxDynamicLinker.h"

#include <QLibrary>

namespace {

const char* const kCommands[] = {"exportdatasmith", "exportifctopdf3d", "exporttesttable",
                                 "exportlayoutstopdf", "exportpdf",       "exportpdf3d"};

OdString od(const char* text) { return OdString::fromQString(QString::fromLatin1(text)); }

class ExporterModuleTest : public kvnModuleTest
{
protected:
  void TearDown() override { stopPlatform(); }
  static bool deviceClassRegistered() { return kvnExportGeometryDevice::desc() != nullptr; }
  static int commandsOnStack()
  {
    int found = 0;
    for (const char* name : kCommands)
      found += odedRegCmds()->lookupCmd(od(name)).isNull() ? 0 : 1;
    return found;
  }
};

// The names of the commands added and removed, in their order.
class CommandOrder : public OdEdCommandStackReactor
{
public:
  QStringList added, removed;
  void commandAdded(OdEdCommand* pCmd) override { added << pCmd->globalName().toQString(); }
  void commandWillBeRemoved(OdEdCommand* pCmd) override { removed << pCmd->globalName().toQString(); }
};

// A command context that is not a drawing's.
class PlainContext : public OdEdCommandContext
{
public:
  OdEdUserIO* userIO() override { return nullptr; }
  OdRxObject* baseDatabase() override { return nullptr; }
  void setArbitraryData(const OdString&, OdRxObject*) override {}
  OdRxObjectPtr arbitraryData(const OdString&) const override { return OdRxObjectPtr(); }
};

TEST_F(ExporterModuleTest, InitialisationRegistersTheDeviceTheCommandsAndTheServiceAndTheEndTakesThemBack)
{
  startPlatform();
  startEditor(OD_T("kvnExporterModuleTests"));
  EXPECT_FALSE(deviceClassRegistered());
  OdStaticRxObject<CommandOrder> order;
  odedRegCmds()->addReactor(&order);
  OdRxModulePtr module = loadModule(OD_T("kvnExporter"));
  ASSERT_FALSE(module.isNull());
  EXPECT_TRUE(deviceClassRegistered());
  EXPECT_EQ(kvnExportGeometryDevice::desc()->myParent(), OdGsBaseVectorizeDevice::desc());
  EXPECT_TRUE(FDatasmithExporterManager::IsInitialized());
  for (const char* name : kCommands)
  {
    OdEdCommandPtr command = odedRegCmds()->lookupCmd(od(name));
    ASSERT_FALSE(command.isNull()) << name;
    EXPECT_EQ(command->groupName(), OdString(OD_T("Export")));
  }
  EXPECT_EQ(order.added, (QStringList{"exportdatasmith", "exportifctopdf3d", "exporttesttable",
                                      "exportlayoutstopdf", "exportpdf", "exportpdf3d"}));
  kvnIExporter* exporter = service<kvnIExporter>();
  ASSERT_NE(exporter, nullptr);
  EXPECT_EQ(app()->findService("kvn.kvnIExporter")->metaObject()->className(), QByteArray("kvnExportInterface"));

  // A second initialisation stops at the class registration.
  try
  {
    module->initApp();
    ADD_FAILURE() << "a second initApp went through";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eExtendedError);
  }
  EXPECT_EQ(commandsOnStack(), 6);

  module.release();
  unloadModules();
  odedRegCmds()->removeReactor(&order);
  EXPECT_EQ(order.removed, (QStringList{"exportpdf", "exportpdf3d", "exportlayoutstopdf", "exportifctopdf3d",
                                        "exportdatasmith", "exporttesttable"}));
  EXPECT_FALSE(deviceClassRegistered());
  EXPECT_EQ(commandsOnStack(), 0);
  EXPECT_EQ(app()->findService("kvn.kvnIExporter"), nullptr);
  EXPECT_FALSE(FDatasmithExporterManager::IsInitialized());
}

TEST_F(ExporterModuleTest, BeforeTheDrawingClassesNothingIsRegistered)
{
  startPlatform(false);
  startEditor(OD_T("kvnExporterModuleTests"));
  try
  {
    OdRxModulePtr module = odrxDynamicLinker()->loadModule(OD_T("kvnExporter"), false);
    EXPECT_TRUE(module.isNull());
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  EXPECT_FALSE(deviceClassRegistered());
  EXPECT_EQ(commandsOnStack(), 0);
  EXPECT_EQ(app()->findService("kvn.kvnIExporter"), nullptr);
}

TEST_F(ExporterModuleTest, TheEntryPointsGiveOneObjectAndTheVersion)
{
  QLibrary library(kvn::testing::binDir() + QStringLiteral("/kvnExporter.tx"));
  ASSERT_TRUE(library.load()) << library.errorString().toStdString();
  using Create = OdRxModule* (*)();
  using Version = int (*)(int&, int&, int&, int&);
  auto create = reinterpret_cast<Create>(library.resolve("odrxCreateModuleObject"));
  auto version = reinterpret_cast<Version>(library.resolve("odrxGetAPIVersion"));
  ASSERT_TRUE(create && version);
  EXPECT_EQ(create(), create());
  int major = 0, minor = 0, majorBuild = -1, minorBuild = -1;
  EXPECT_EQ(version(major, minor, majorBuild, minorBuild), 0);
  EXPECT_EQ(QString("%1.%2.%3.%4").arg(major).arg(minor).arg(majorBuild).arg(minorBuild), QString("24.1.0.0"));
}

TEST_F(ExporterModuleTest, TheCommandsRunAsTheyAreBuiltSoFar)
{
  startPlatform();
  startEditor(OD_T("kvnExporterModuleTests"));
  ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
  ASSERT_FALSE(loadModule(OD_T("kvnExporter")).isNull());
  auto* console = dynamic_cast<kvnConsoleService*>(getConsole());
  ASSERT_NE(console, nullptr);
  const int before = console->history().size();
  console->executeCommand(QStringLiteral("exportifctopdf3d"));
  const QStringList quiet = console->history().mid(before);
  EXPECT_FALSE(quiet.join('\n').contains("not available")) << quiet.join('\n').toStdString();
  for (const char* name : {"exportdatasmith", "exportpdf", "exportpdf3d", "exportlayoutstopdf", "exporttesttable"})
  {
    console->executeCommand(QString::fromLatin1(name));
    EXPECT_TRUE(console->history().join('\n').contains(QStringLiteral("The command \"%1\" is not available yet.")
                                                           .arg(QLatin1String(name))))
        << name;
  }
  EXPECT_TRUE(console->toolPanels(nullptr).isEmpty());
  // Another kind of context is refused.
  OdStaticRxObject<PlainContext> plain;
  OdEdCommandPtr command = odedRegCmds()->lookupCmd(OD_T("exportifctopdf3d"));
  ASSERT_FALSE(command.isNull());
  EXPECT_THROW(command->execute(&plain), OdError_NotThatKindOfClass);
}

} // namespace
