// Modules and the dynamic linker: loading by name, the built-in table, broken
// and missing files, locks, prerequisites, unloading.
#include "OdRxClass.h"
#include "OdRxDictionary.h"
#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"
#include "OdStreamBuf.h"
#include "modules/kvnTestJournal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <functional>
#include <string>
#include <vector>

namespace {

QString modulesDir() { return QCoreApplication::applicationDirPath() + QStringLiteral("/modules"); }

OdString modulePath(const char* baseName)
{
  return OdString::fromQString(QFileInfo(modulesDir() + QLatin1Char('/') + QLatin1String(baseName) +
                                         QStringLiteral(".tx"))
                                 .absoluteFilePath());
}

class RecordingServices : public ExSystemServices
{
public:
  OdRxModulePtr loadModule(const OdString& moduleFileName, bool silent) override
  {
    hookNames.push_back(moduleFileName.toUtf8());
    if (reenter)  // a careless hook that asks the linker again
      return odrxDynamicLinker()->loadModule(moduleFileName, silent);
    return ExSystemServices::loadModule(moduleFileName, silent);
  }
  void warning(const char*, const OdString& message) override { warnings.push_back(message.toUtf8()); }

  std::vector<std::string> hookNames;
  std::vector<std::string> warnings;
  bool reenter = false;
};

// Built-in modules that note their life under their own name.
class kvnTestBuiltIn : public OdRxModule
{
public:
  void initApp() override { kvnTestJournal(moduleName() + OD_T(":init")); }
  void uninitApp() override { kvnTestJournal(moduleName() + OD_T(":uninit")); }
};

// Loads itself while initialising: gets itself, not a second initialisation.
class kvnTestSelfLoader : public OdRxModule
{
public:
  void initApp() override
  {
    OdRxModulePtr pSelf = odrxDynamicLinker()->loadModule(moduleName(), false);
    kvnTestJournal(pSelf.get() == this ? OD_T("self:same") : OD_T("self:other"));
  }
  void uninitApp() override {}
};

ODRX_DEFINE_STATIC_MODULE(kvnTestBuiltIn);

// A module that keeps a module loaded after it, until its own uninitApp.
OdRxModulePtr g_heldByHolder;
class kvnTestHolder : public kvnTestBuiltIn
{
public:
  void uninitApp() override
  {
    kvnTestBuiltIn::uninitApp();
    g_heldByHolder.release();
  }
};
ODRX_DEFINE_STATIC_MODULE(kvnTestHolder);

// Notes whether the run time still answers while the module unloads.
class kvnTestRunTimeProbe : public OdRxModule
{
public:
  void initApp() override {}
  void uninitApp() override { kvnTestJournal(odrxIsInitialized() ? OD_T("probe:running") : OD_T("probe:stopped")); }
};
ODRX_DEFINE_STATIC_MODULE(kvnTestRunTimeProbe);
ODRX_DEFINE_STATIC_MODULE(kvnTestSelfLoader);

OdResult codeOf(const std::function<void()>& f, OdString* pDescription = nullptr)
{
  try
  {
    f();
  }
  catch (const OdError& e)
  {
    if (pDescription)
      *pDescription = e.description();
    return e.code();
  }
  return eOk;
}

class RxModuleTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    odrxInitialize(&m_services);
    m_journal = odrxCreateRxDictionary();
    odrxSysRegistry()->putAt(OD_T("kvnTestJournal"), m_journal);
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(modulesDir()));
  }
  void TearDown() override
  {
    odrxUninitialize();
    for (const char* name : {"kvnTestBuiltInA", "kvnTestBuiltInB", "kvnTestBuiltInC", "kvnTestGoodModule",
                             "kvnTestSelfLoader", "TD_TestEmpty", "kvnTestRunTimeProbe"})
      odrxUnregisterBuiltInModule(OdString(name));
  }

  std::vector<std::string> events() const
  {
    std::vector<std::string> result;
    for (OdRxDictionaryIteratorPtr it = m_journal->newIterator(); !it->done(); it->next())
      result.push_back(it->getKey().mid(5).toUtf8());
    return result;
  }

  OdStaticRxObject<RecordingServices> m_services;
  OdRxDictionaryPtr m_journal;
};

typedef std::vector<std::string> Events;

} // namespace

TEST_F(RxModuleTest, LoadsByNameWithOrWithoutSuffixAndOnlyOnce)
{
  OdRxDynamicLinker* pLinker = odrxDynamicLinker();
  OdRxModulePtr pFirst = pLinker->loadModule(OD_T("kvnTestGoodModule"), false);
  ASSERT_FALSE(pFirst.isNull());
  const OdString names[] = {OD_T("kvnTestGoodModule.tx"), OD_T("kvnTestGoodModule.dll"),
                            OD_T("kvnTestGoodModule.DLL"), OD_T("kvnTestGoodModule.drx"),
                            modulePath("kvnTestGoodModule"), OdString(OD_T("some/folder/kvnTestGoodModule.dll"))};
  for (const OdString& name : names)
  {
    SCOPED_TRACE(name.toUtf8());
    EXPECT_EQ(pLinker->loadModule(name, false).get(), pFirst.get());
    EXPECT_EQ(pLinker->getModule(name).get(), pFirst.get());
    EXPECT_TRUE(pLinker->isModuleLoaded(name));
  }
  EXPECT_EQ(events(), (Events{"good:init"}));
  EXPECT_EQ(m_services.hookNames, (std::vector<std::string>{"kvnTestGoodModule"}));
  EXPECT_EQ(pLinker->numModules(), 1u);

  // The module is the library's: full path and loader handle; its classes know it.
  EXPECT_EQ(pFirst->moduleName(), modulePath("kvnTestGoodModule"));
  EXPECT_NE(pFirst->sysData(), nullptr);
  OdRxClass* pClass = odrxGetClass(OD_T("kvnTestGoodObject"));
  ASSERT_NE(pClass, nullptr);
  EXPECT_EQ(pClass->module(), pFirst.get());
  EXPECT_EQ(pClass->dwgVersion(), 33);
  EXPECT_EQ(pClass->maintVersion(), 55);
  EXPECT_EQ(pClass->proxyFlags(), 0xBFFu);
  OdRxObjectPtr pObject = odrxCreateObject(OD_T("kvnTestGoodObject"));
  ASSERT_FALSE(pObject.isNull());
  EXPECT_EQ(pObject->isA(), pClass);
}

TEST_F(RxModuleTest, MissingModuleIsNullWhenSilentAndAnErrorOtherwise)
{
  OdRxDynamicLinker* pLinker = odrxDynamicLinker();
  EXPECT_TRUE(pLinker->loadModule(OD_T("kvnTestNoSuchModule"), true).isNull());
  EXPECT_TRUE(pLinker->loadModule(OD_T("kvnTestNoSuchModule.dll")).isNull());  // silent by default
  EXPECT_TRUE(m_services.warnings.empty());

  OdString description;
  EXPECT_EQ(codeOf([&] { pLinker->loadModule(OD_T("kvnTestNoSuchModule.dll"), false); }, &description),
            eFileNotFound);
  EXPECT_NE(description.find(OD_T("kvnTestNoSuchModule")), -1) << description.toUtf8();
  EXPECT_EQ(pLinker->numModules(), 0u);
  EXPECT_FALSE(pLinker->unloadModule(OD_T("kvnTestNoSuchModule")));
}

TEST_F(RxModuleTest, FileThatIsNoLibraryRaisesLoadFailedEvenWhenSilent)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile file(dir.filePath(QStringLiteral("kvnTestBroken.tx")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("this is a text file, not a module\n");
  file.close();

  OdRxDynamicLinker* pLinker = odrxDynamicLinker();
  const OdString byPath = OdString::fromQString(file.fileName());
  for (bool silent : {true, false})
  {
    SCOPED_TRACE(silent ? "silent" : "not silent");
    OdString description;
    EXPECT_EQ(codeOf([&] { pLinker->loadModule(byPath, silent); }, &description), eLoadFailed);
    EXPECT_EQ(description.left(11), OD_T("Load failed"));
    // The loader's own text names the file.
    EXPECT_NE(description.find(OD_T("kvnTestBroken.tx")), -1) << description.toUtf8();
  }
  // Found through a module folder by its bare name, the same.
  pLinker->addModuleFolder(OdString::fromQString(dir.path()));
  EXPECT_EQ(codeOf([&] { pLinker->loadModule(OD_T("kvnTestBroken"), true); }), eLoadFailed);
  EXPECT_EQ(pLinker->numModules(), 0u);
}

TEST_F(RxModuleTest, ModuleOfAnotherApiVersionOrWithoutEntryPointsIsRefused)
{
  OdRxDynamicLinker* pLinker = odrxDynamicLinker();
  OdString description;
  EXPECT_EQ(codeOf([&] { pLinker->loadModule(OD_T("kvnTestWrongApi"), true); }, &description), eLoadFailed);
  EXPECT_NE(description.find(OD_T("23.0")), -1) << description.toUtf8();
  EXPECT_NE(description.find(OD_T("kvnTestWrongApi.tx")), -1) << description.toUtf8();

  EXPECT_EQ(codeOf([&] { pLinker->loadModule(OD_T("kvnTestNoEntry"), true); }, &description), eLoadFailed);
  EXPECT_NE(description.find(OD_T("odrxCreateModuleObject")), -1) << description.toUtf8();

  EXPECT_EQ(pLinker->numModules(), 0u);
  EXPECT_TRUE(events().empty());  // no initApp ran
}

TEST_F(RxModuleTest, ReturnedReferencesAreLocks)
{
  OdRxDynamicLinker* pLinker = odrxDynamicLinker();
  OdRxModulePtr pLoaded = pLinker->loadModule(OD_T("kvnTestGoodModule"));
  EXPECT_EQ(pLoaded->numRefs(), 2);  // the linker's and ours
  OdRxModulePtr pLookedUp = pLinker->getModule(OD_T("kvnTestGoodModule.dll"));
  EXPECT_EQ(pLoaded->numRefs(), 3);

  EXPECT_FALSE(pLinker->unloadModule(OD_T("kvnTestGoodModule")));
  pLoaded.release();
  EXPECT_FALSE(pLinker->unloadModule(OD_T("kvnTestGoodModule")));
  EXPECT_EQ(events(), (Events{"good:init"}));
  pLookedUp.release();

  EXPECT_TRUE(pLinker->unloadModule(OD_T("kvnTestGoodModule.tx")));
  EXPECT_EQ(events(), (Events{"good:init", "good:uninit"}));
  EXPECT_TRUE(pLinker->getModule(OD_T("kvnTestGoodModule")).isNull());
  EXPECT_EQ(odrxGetClass(OD_T("kvnTestGoodObject")), nullptr);
  EXPECT_FALSE(pLinker->unloadModule(OD_T("kvnTestGoodModule")));

  // Loaded again: a fresh module, initialised again.
  EXPECT_FALSE(pLinker->loadModule(OD_T("kvnTestGoodModule")).isNull());
  EXPECT_EQ(events(), (Events{"good:init", "good:uninit", "good:init"}));
  EXPECT_NE(odrxGetClass(OD_T("kvnTestGoodObject")), nullptr);
}

TEST_F(RxModuleTest, ErrorOfInitAppUnloadsTheModuleAndReachesTheCaller)
{
  OdRxDynamicLinker* pLinker = odrxDynamicLinker();
  for (bool silent : {true, false})
  {
    SCOPED_TRACE(silent ? "silent" : "not silent");
    OdString description;
    EXPECT_EQ(codeOf([&] { pLinker->loadModule(OD_T("kvnTestInitThrows"), silent); }, &description),
              eExtendedError);
    EXPECT_EQ(description, OD_T("Extended error"));
    EXPECT_FALSE(pLinker->isModuleLoaded(OD_T("kvnTestInitThrows")));
    EXPECT_EQ(pLinker->numModules(), 0u);
    // The class registered before the failure stays, without its module.
    OdRxClass* pClass = odrxGetClass(OD_T("kvnTestThrowsFirst"));
    ASSERT_NE(pClass, nullptr);
    EXPECT_EQ(pClass->module(), nullptr);
    deleteOdRxClass(pClass);
  }
  EXPECT_EQ(events(), (Events{"throws:init", "throws:init"}));  // never uninitialised
}

TEST_F(RxModuleTest, PrerequisiteStaysLockedUntilUninitApp)
{
  OdRxDynamicLinker* pLinker = odrxDynamicLinker();
  OdRxModulePtr pDependent = pLinker->loadModule(OD_T("kvnTestNeedsPrereq"), false);
  ASSERT_FALSE(pDependent.isNull());
  ASSERT_EQ(pLinker->numModules(), 2u);
  // Load order is the order initApp finished: the prerequisite first.
  EXPECT_EQ(pLinker->getModuleAt(0)->moduleName(), modulePath("kvnTestGoodModule"));
  EXPECT_EQ(pLinker->getModuleAt(1).get(), pDependent.get());
  EXPECT_EQ(pLinker->getModule(OD_T("kvnTestGoodModule"))->numRefs(), 3);  // linker, lock, this look-up
  EXPECT_EQ(m_services.hookNames,
            (std::vector<std::string>{"kvnTestNeedsPrereq", "kvnTestGoodModule.dll"}));

  EXPECT_FALSE(pLinker->unloadModule(OD_T("kvnTestGoodModule")));
  pDependent.release();
  EXPECT_FALSE(pLinker->unloadModule(OD_T("kvnTestGoodModule")));  // still locked by the dependent

  EXPECT_TRUE(pLinker->unloadUnreferenced());
  EXPECT_EQ(events(), (Events{"good:init", "prereq:init", "prereq:uninit", "good:uninit"}));
  EXPECT_EQ(pLinker->numModules(), 0u);
  EXPECT_FALSE(pLinker->unloadUnreferenced());
}

TEST_F(RxModuleTest, SweepLeavesModulesThatAreStillReferenced)
{
  OdRxDynamicLinker* pLinker = odrxDynamicLinker();
  pLinker->loadModule(OD_T("kvnTestGoodModule"));
  odrxRegisterBuiltInModule(OD_T("kvnTestBuiltInA"), &odrxCreateModuleObject_kvnTestBuiltIn);
  pLinker->loadModule(OD_T("kvnTestBuiltInA"));
  OdRxModulePtr pHeld = pLinker->getModule(OD_T("kvnTestGoodModule.dll"));

  EXPECT_TRUE(pLinker->unloadUnreferenced());
  EXPECT_TRUE(pLinker->isModuleLoaded(OD_T("kvnTestGoodModule")));
  EXPECT_FALSE(pLinker->isModuleLoaded(OD_T("kvnTestBuiltInA")));
  pHeld.release();
  EXPECT_TRUE(pLinker->unloadUnreferenced());
  EXPECT_EQ(events(), (Events{"good:init", "kvnTestBuiltInA:init", "kvnTestBuiltInA:uninit", "good:uninit"}));
}

TEST_F(RxModuleTest, UninitializeUnloadsEveryModuleInReverseLoadOrder)
{
  OdRxDynamicLinker* pLinker = odrxDynamicLinker();
  odrxRegisterBuiltInModule(OD_T("kvnTestBuiltInA"), &odrxCreateModuleObject_kvnTestBuiltIn);
  odrxRegisterBuiltInModule(OD_T("kvnTestBuiltInB"), &odrxCreateModuleObject_kvnTestBuiltIn);
  pLinker->loadModule(OD_T("kvnTestBuiltInA"));
  OdRxModulePtr pHeld = pLinker->loadModule(OD_T("kvnTestGoodModule"));
  pLinker->loadApp(OD_T("kvnTestBuiltInB"));
  pHeld.release();

  odrxUninitialize();
  EXPECT_EQ(events(), (Events{"kvnTestBuiltInA:init", "good:init", "kvnTestBuiltInB:init",
                              "kvnTestBuiltInB:uninit", "good:uninit", "kvnTestBuiltInA:uninit"}));
  EXPECT_EQ(odrxDynamicLinker(), nullptr);
}

// Modules still unloading (removing their commands, say) find the run time up.
TEST_F(RxModuleTest, ModulesUnloadedByUninitializeFindTheRunTimeRunning)
{
  odrxRegisterBuiltInModule(OD_T("kvnTestRunTimeProbe"), &odrxCreateModuleObject_kvnTestRunTimeProbe);
  odrxDynamicLinker()->loadApp(OD_T("kvnTestRunTimeProbe"));
  odrxUninitialize();
  EXPECT_EQ(events(), (Events{"probe:running"}));
  EXPECT_FALSE(odrxIsInitialized());
}

TEST_F(RxModuleTest, AModuleHeldByAnEarlierOneIsUnloadedAfterItsHolder)
{
  OdRxDynamicLinker* pLinker = odrxDynamicLinker();
  odrxRegisterBuiltInModule(OD_T("kvnTestHolder"), &odrxCreateModuleObject_kvnTestHolder);
  odrxRegisterBuiltInModule(OD_T("kvnTestBuiltInB"), &odrxCreateModuleObject_kvnTestBuiltIn);
  pLinker->loadModule(OD_T("kvnTestHolder"));
  g_heldByHolder = pLinker->loadModule(OD_T("kvnTestBuiltInB"));  // loaded later, kept by the holder

  odrxUninitialize();
  EXPECT_EQ(events(), (Events{"kvnTestHolder:init", "kvnTestBuiltInB:init", "kvnTestHolder:uninit",
                              "kvnTestBuiltInB:uninit"}));
  EXPECT_TRUE(g_heldByHolder.isNull());
}

TEST_F(RxModuleTest, BuiltInTableComesBeforeFiles)
{
  OdRxDynamicLinker* pLinker = odrxDynamicLinker();
  odrxRegisterBuiltInModule(OD_T("TD_TestEmpty.dll"));  // an empty module under its base name
  EXPECT_TRUE(odrxIsBuiltInModule(OD_T("TD_TestEmpty")));
  OdRxModulePtr pEmpty = pLinker->loadModule(OD_T("TD_TestEmpty.dll"), false);
  ASSERT_FALSE(pEmpty.isNull());
  EXPECT_EQ(pEmpty->moduleName(), OD_T("TD_TestEmpty"));
  EXPECT_EQ(pEmpty->sysData(), nullptr);
  EXPECT_EQ(pLinker->loadModule(OD_T("/any/folder/TD_TestEmpty.tx")).get(), pEmpty.get());

  // A built-in module shadows a file of the same name.
  odrxRegisterBuiltInModule(OD_T("kvnTestGoodModule"), &odrxCreateModuleObject_kvnTestBuiltIn);
  pLinker->loadModule(OD_T("kvnTestGoodModule.dll"), false);
  EXPECT_EQ(events(), (Events{"kvnTestGoodModule:init"}));
  EXPECT_EQ(odrxGetClass(OD_T("kvnTestGoodObject")), nullptr);

  odrxUnregisterBuiltInModule(OD_T("TD_TestEmpty"));
  EXPECT_FALSE(odrxIsBuiltInModule(OD_T("TD_TestEmpty")));
}

TEST_F(RxModuleTest, ModuleLoadingItselfInInitAppGetsItself)
{
  odrxRegisterBuiltInModule(OD_T("kvnTestSelfLoader"), &odrxCreateModuleObject_kvnTestSelfLoader);
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("kvnTestSelfLoader"), false);
  EXPECT_EQ(events(), (Events{"self:same"}));
  EXPECT_EQ(odrxDynamicLinker()->numModules(), 1u);
}

TEST_F(RxModuleTest, HookThatAsksTheLinkerAgainGetsTheDirectLoad)
{
  m_services.reenter = true;
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("kvnTestGoodModule"), false);
  ASSERT_FALSE(pModule.isNull());
  EXPECT_EQ(events(), (Events{"good:init"}));
  EXPECT_EQ(m_services.hookNames, (std::vector<std::string>{"kvnTestGoodModule"}));
}

TEST_F(RxModuleTest, ApplicationStaysUntilUnloadApp)
{
  OdRxDynamicLinker* pLinker = odrxDynamicLinker();
  EXPECT_FALSE(pLinker->loadApp(OD_T("kvnTestGoodModule"), true).isNull());
  EXPECT_FALSE(pLinker->unloadUnreferenced());
  EXPECT_FALSE(pLinker->unloadModule(OD_T("kvnTestGoodModule")));
  EXPECT_TRUE(pLinker->isModuleLoaded(OD_T("kvnTestGoodModule")));
  EXPECT_TRUE(pLinker->unloadApp(OD_T("kvnTestGoodModule.dll")));
  EXPECT_FALSE(pLinker->isModuleLoaded(OD_T("kvnTestGoodModule")));
  EXPECT_EQ(events(), (Events{"good:init", "good:uninit"}));
  EXPECT_TRUE(pLinker->loadApp(OD_T("kvnTestNoSuchModule"), true).isNull());
}

TEST_F(RxModuleTest, ReactorsHearLoadsAndUnloads)
{
  struct Reactor : OdStaticRxObject<OdRxDLinkerReactor>
  {
    void rxAppWillBeLoaded(const OdString& name) override { log.push_back("will load " + name.toUtf8()); }
    void rxAppLoaded(OdRxModule*) override { log.push_back("loaded"); }
    void rxAppLoadAborted(const OdString& name) override { log.push_back("aborted " + name.toUtf8()); }
    void rxAppWillBeUnloaded(OdRxModule*) override { log.push_back("will unload"); }
    void rxAppUnloaded(const OdString& name) override { log.push_back("unloaded " + name.toUtf8()); }
    std::vector<std::string> log;
  } reactor;
  OdRxDynamicLinker* pLinker = odrxDynamicLinker();
  pLinker->addReactor(&reactor);
  pLinker->loadModule(OD_T("kvnTestGoodModule"));
  pLinker->unloadModule(OD_T("kvnTestGoodModule"));
  codeOf([&] { pLinker->loadModule(OD_T("kvnTestWrongApi")); });
  pLinker->removeReactor(&reactor);
  pLinker->loadModule(OD_T("kvnTestGoodModule"));
  EXPECT_EQ(reactor.log, (std::vector<std::string>{"will load kvnTestGoodModule", "loaded", "will unload",
                                                   "unloaded kvnTestGoodModule", "will load kvnTestWrongApi",
                                                   "aborted kvnTestWrongApi"}));
}

TEST_F(RxModuleTest, ModuleEntryPointsMakeOneModuleObject)
{
  const QByteArray path = modulePath("kvnTestGoodModule").toQString().toUtf8();
  void* hLibrary = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(hLibrary, nullptr) << dlerror();
  auto getVersion = reinterpret_cast<OdRxGetAPIVersionFn>(dlsym(hLibrary, "odrxGetAPIVersion"));
  auto createModule = reinterpret_cast<OdRxCreateModuleObjectFn>(dlsym(hLibrary, "odrxCreateModuleObject"));
  ASSERT_NE(getVersion, nullptr);
  ASSERT_NE(createModule, nullptr);

  int v[4] = {-1, -1, -1, -1};
  EXPECT_EQ(getVersion(v[0], v[1], v[2], v[3]), 0);
  EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{24, 1, 0, 0}));

  void* hArgument = hLibrary;
  OdRxModule* pModule = createModule(hArgument);
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(hArgument, nullptr);  // taken over
  EXPECT_EQ(pModule->sysData(), hLibrary);
  EXPECT_EQ(pModule->moduleName(), modulePath("kvnTestGoodModule"));
  // The wrapper's lock count starts at 0; addRef and release only count.
  EXPECT_EQ(pModule->numRefs(), 0);
  pModule->addRef();
  pModule->addRef();
  EXPECT_EQ(pModule->numRefs(), 2);
  pModule->release();
  pModule->release();
  EXPECT_EQ(pModule->numRefs(), 0);

  void* hSecond = hLibrary;
  EXPECT_EQ(createModule(hSecond), pModule);
  EXPECT_EQ(hSecond, hLibrary);  // a later call leaves its argument alone

  // Deleting the module clears the singleton: the next call makes a new one.
  pModule->deleteModuleObject();
  void* hThird = hLibrary;
  OdRxModule* pNew = createModule(hThird);
  EXPECT_EQ(hThird, nullptr);
  pNew->deleteModuleObject();
  dlclose(hLibrary);
}

TEST_F(RxModuleTest, ModuleBaseNames)
{
  const std::pair<const char*, const char*> cases[] = {
    {"TD_Db.dll", "TD_Db"},
    {"/opt/app/bin/kvnDbCore.tx", "kvnDbCore"},
    {"kvnDraftTools_24.1_16.tx", "kvnDraftTools_24.1_16"},
    {"kvnDraftTools_24.1_16", "kvnDraftTools_24.1_16"},
    {"ExCustObjs.DRX", "ExCustObjs"},
    {"plain", "plain"},
    {"lib.so", "lib.so"},
    {".tx", ".tx"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(odrxModuleBaseName(OdString(c.first)), OdString(c.second)) << c.first;
}

TEST_F(RxModuleTest, SystemServicesReachFilesAndFindModules)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const OdString path = OdString::fromQString(dir.filePath(QStringLiteral("data.bin")));
  EXPECT_FALSE(m_services.accessFile(path, Oda::kFileRead));
  EXPECT_EQ(m_services.getFileSize(path), -1);
  {
    OdStreamBufPtr pOut = m_services.createFile(path, Oda::kFileWrite, Oda::kShareDenyNo, Oda::kCreateAlways);
    pOut->putBytes("abc", 3);
  }
  EXPECT_TRUE(m_services.accessFile(path, Oda::kFileRead | Oda::kFileWrite));
  EXPECT_EQ(m_services.getFileSize(path), 3);
  EXPECT_GT(m_services.getFileMTime(path), 0);
  EXPECT_EQ(m_services.createFile(path)->length(), 3u);
  EXPECT_THROW(m_services.createFile(path + OD_T(".missing")), OdError);

  // Module search: the program's folder, then the added folders; a path names its own folder.
  const OdStringArray folders = m_services.moduleFolders();
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0], OdString::fromQString(QCoreApplication::applicationDirPath()));
  EXPECT_EQ(m_services.findModuleFile(OD_T("kvnTestGoodModule.dll")), modulePath("kvnTestGoodModule"));
  EXPECT_TRUE(m_services.findModuleFile(OD_T("kvnTestNoSuchModule")).isEmpty());
  EXPECT_TRUE(m_services.findModuleFile(OdString::fromQString(dir.path()) + OD_T("/kvnTestGoodModule")).isEmpty());

  EXPECT_EQ(m_services.systemCodePage(), CP_UNDEFINED);
  m_services.setSystemCodePage(CP_ANSI_1252);
  EXPECT_EQ(m_services.systemCodePage(), CP_ANSI_1252);
  qputenv("KVN_TEST_VARIABLE", "value \xc3\xa9");
  EXPECT_EQ(m_services.getEnvVar(OD_T("KVN_TEST_VARIABLE")), OdString(OD_T("value \x00e9")));
  EXPECT_TRUE(m_services.getEnvVar(OD_T("KVN_TEST_UNSET_VARIABLE")).isEmpty());
}
