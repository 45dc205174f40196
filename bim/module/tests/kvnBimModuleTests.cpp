// kvnBimKit as the program loads it: by name, beside the console and the
// property services; drawings made current through the console's document
// commands, the service reached through its interface.
#include "kvnBimKit.h"
#include "kvnDbBimSpatial.h"
#include "kvnDbIfcProjectInstance.h"
#include "kvnDbIfcRepresentationInstance.h"
#include "kvnDbPolyMesh.h"
#include "kvnFakeProjectManager.h"

#include "IkvnConsole.h"
#include "kvnConsoleService.h"
#include "OdPropServicesImpl.h"
#include "kvnModuleEntryPoints.h"
#include "kvnModuleTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbReferences.h"
#include "OdDbXrecord.h"
#include "OdRxClass.h"
#include "OdRxDictionary.h"
#include "OdRxDynamicLinker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTranslator>


namespace
{
// Keeps a path with blanks together as one argument on the console's command line.
QString quoted(const QString& path)
{
  return QLatin1Char('"') + path + QLatin1Char('"');
}

// The order counts: the list is compared as it stands with the class dictionary. A base class has
// to come before its derived one, as kvnDbBimAddress does before kvnDbBimPostalAddress.
const char* const kBimClasses[] = {
  "kvnDbBimActorRole", "kvnDbBimAddress", "kvnDbBimOrganization", "kvnDbBimApplication",
  "kvnDbBimPerson", "kvnDbBimPersonAndOrganization", "kvnDbBimOwnerHistory", "kvnDbBimPostalAddress",
  "kvnDbBimSite", "kvnDbBimBuilding", "kvnDbBimBuildingStorey", "kvnDbBimProject",
  "kvnDbIfcRepresentationInstance", "kvnDbIfcProjectInstance"};

// The module is registered under each of these topics as it is under its service id, so the same
// lookup finds it for both.
const char* const kTopics[] = {"<event-refresh:database_closed>", "<event-refresh:database_changed>",
                               "<event-refresh:selection_changed>"};

// Records the IFC commands as they come and go on the command stack.
class CommandJournal : public OdEdCommandStackReactor
{
public:
  // Each entry is "+" or "-" followed by the global command name, in order of arrival, so one list
  // proves both the registering and the removing order.
  QStringList events;
  void commandAdded(OdEdCommand* pCmd) override { note(QStringLiteral("+"), pCmd); }
  void commandWillBeRemoved(OdEdCommand* pCmd) override { note(QStringLiteral("-"), pCmd); }

private:
  void note(const QString& sign, OdEdCommand* pCmd)
  {
    // Commands of other groups pass through the same stack and would upset the comparison of the
    // whole list.
    if (pCmd->groupName() == OD_T("xBim"))
      events << sign + pCmd->globalName().toQString();
  }
};

class BimModuleTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    registerPropServices();
    // Attached before any module loads, because the commands are registered during loading and a
    // later reactor would miss them.
    odedRegCmds()->addReactor(&m_journal);
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    m_console = getConsole();
    ASSERT_NE(m_console, nullptr);
    ASSERT_FALSE(loadModule(OD_T("kvnBimKit.dll")).isNull());
    m_bim = dynamic_cast<kvnBimKit*>(service<IkvnBimModule>());
    ASSERT_NE(m_bim, nullptr);
  }
  void TearDown() override
  {
    // Both pointers refer to objects inside the modules and are dropped before these are unloaded.
    // The reactor stays until after the unloading, then leaves the stack before the journal is
    // destroyed.
    m_bim = nullptr;
    m_console = nullptr;
    unloadModules();
    odedRegCmds()->removeReactor(&m_journal);
    unregisterPropServices();
    stopPlatform();
  }

  // A borrowed pointer, null without a drawing. It holds no reference, so it must not be used
  // after the drawing has been closed.
  OdDbDatabase* current() const { return OdDbDatabase::cast(m_console->currentDatabase()).get(); }
  OdUInt32 bimEntries(OdDbDatabase* pDb)
  {
    // Asks with false, so that counting does not create the dictionary. A missing dictionary and
    // an empty one both count as 0.
    OdDbDictionaryPtr pDict = OdDbDictionary::cast(m_bim->getBimDictId(pDb, false).openObject());
    return pDict.isNull() ? 0 : pDict->numEntries();
  }
  OdString projectGuid(OdDbDatabase* pDb)
  {
    // A drawing without a project gives an empty string.
    kvnDbBimProjectPtr pProject = kvnDbBimProject::cast(m_bim->getBimProjectId(pDb).openObject());
    return pProject.isNull() ? OdString() : kvn::bim::getGloballyUniqueIdAsOdString(pProject->getGlobalId());
  }
  static bool inNamedObjects(OdDbDatabase* pDb, const OdChar* key)
  {
    // Reads the named objects directly. Asking the kit instead could make the very dictionary
    // whose absence is being tested.
    OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
    return nod->has(key);
  }
  // How often the module is registered under the id or topic.
  int registrations(const char* id) const
  {
    int n = 0;
    // Compared as QObject pointers, because the module has several base classes and each may lie
    // at a different address. An object that has since been destroyed reads as null and does not
    // count.
    for (const QPointer<QObject>& object : app()->findServices(QString::fromLatin1(id)))
      n += object.data() == static_cast<QObject*>(m_bim);
    return n;
  }
  // The BIM and IFC classes in the order the class dictionary holds them.
  static QStringList bimClassesInOrder()
  {
    QStringList found;
    // The dictionary is the outer loop, so the result follows its order and not that of the table.
    // Swapping the loops would make the order check pass whatever the registration order was.
    for (OdRxDictionaryIteratorPtr it = odrxClassDictionary()->newIterator(OdRx::kDictCollated); !it->done();
         it->next())
      for (const char* name : kBimClasses)
        if (it->getKey() == OdString(name))
          found << QString::fromLatin1(name);
    return found;
  }

  OdStaticRxObject<CommandJournal> m_journal;
  OdStaticRxObject<ExHostAppServices> m_services;
  IkvnConsole* m_console = nullptr;
  kvnBimKit* m_bim = nullptr;
};

QStringList expectedClasses()
{
  QStringList names;
  for (const char* name : kBimClasses)
    names << QString::fromLatin1(name);
  return names;
}
} // namespace

TEST_F(BimModuleTest, RegistersItsServiceClassesPagesAndCommandsAndTakesThemBack)
{
  EXPECT_EQ(app()->findService(QStringLiteral("kvn.IBimModule")), static_cast<QObject*>(m_bim));
  EXPECT_EQ(registrations("kvn.IBimModule"), 1);
  EXPECT_EQ(registrations("KVN.IBim Module"), 1) << "ids compared lower-cased without blanks";
  for (const char* topic : kTopics)
    EXPECT_EQ(registrations(topic), 1) << topic;

  EXPECT_EQ(bimClassesInOrder(), expectedClasses());
  EXPECT_EQ(odrxGetClass(OD_T("kvnDbBimPostalAddress"))->myParent(), odrxGetClass(OD_T("kvnDbBimAddress")));

  m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr);
  ASSERT_NE(current(), nullptr);
  const OdDbObjectId projectId = m_bim->getBimProjectId();
  ASSERT_FALSE(projectId.isNull());
  OdDbObjectId storeyId;
  {
    // The block closes the project again before its property pages are asked for and the drawing
    // is closed.
    kvnDbBimProjectPtr project = projectId.safeOpenObject();
    ASSERT_FALSE(project->getBuildingStoreys().empty());
    storeyId = project->getBuildingStoreys().front();
  }
  EXPECT_EQ(propServices()->createSources(projectId, OD_T("kvnDbBimProject")).size(), 1u);
  EXPECT_EQ(propServices()->createSources(storeyId, OD_T("kvnDbBimBuildingStorey")).size(), 1u);
  EXPECT_TRUE(propServices()->createSources(projectId, OD_T("AcDbBimProject")).empty()) << "no AcDb form";
  EXPECT_EQ(m_journal.events, (QStringList{QStringLiteral("+importIfcAdv"), QStringLiteral("+exportIfc"),
                                           QStringLiteral("+ifc_load"), QStringLiteral("+ifc_merge")}));
  // The drawing holds objects of the module's classes, so it is closed before the module that
  // implements them goes.
  m_console->runCommandNow(QStringLiteral("close"), true, nullptr);

  // The module object does not outlive the unloading, and TearDown must not find a stale pointer.
  m_bim = nullptr;
  odrxDynamicLinker()->unloadModule(OD_T("kvnBimKit"));
  EXPECT_EQ(app()->findService(QStringLiteral("kvn.IBimModule")), nullptr);
  // The module can no longer be compared by pointer, so its registrations are looked for by object
  // name.
  for (const char* topic : kTopics)
    for (const QPointer<QObject>& object : app()->findServices(QString::fromLatin1(topic)))
      EXPECT_NE(object->objectName(), QStringLiteral("kvnBimKit")) << topic;
  EXPECT_TRUE(bimClassesInOrder().isEmpty());
  EXPECT_TRUE(propServices()->createSources(OdDbObjectId(), OD_T("kvnDbBimProject")).empty());
  EXPECT_TRUE(propServices()->createSources(OdDbObjectId(), OD_T("kvnDbBimSite")).empty());
  // The first four events are the additions checked above. The removals must come in the reverse
  // order.
  EXPECT_EQ(m_journal.events.mid(4), (QStringList{QStringLiteral("-ifc_merge"), QStringLiteral("-ifc_load"),
                                                  QStringLiteral("-exportIfc"), QStringLiteral("-importIfcAdv")}));
  EXPECT_TRUE(odedRegCmds()->lookupCmd(OD_T("ifc_load")).isNull());
}

TEST_F(BimModuleTest, TheEntryPointsCastsAndVersion)
{
  OdRxModulePtr module = odrxDynamicLinker()->getModule(OD_T("kvnBimKit"));
  ASSERT_FALSE(module.isNull());
  kvnExpectModuleEntryPoints(module.get());

  QObject* object = m_bim;
  // Each expected address is cast to its base first, since a void pointer keeps no type and the
  // bases may differ in address. The interface is reached by class name and by service id; an
  // unknown name and null both give null.
  const struct
  {
    const char* name;
    void* expected;
  } casts[] = {{"kvnBimKit", static_cast<kvnBimKit*>(m_bim)},
               {"OdRxModule", static_cast<OdRxModule*>(m_bim)},
               {"IkvnBimModule", static_cast<IkvnBimModule*>(m_bim)},
               {"kvn.IBimModule", static_cast<IkvnBimModule*>(m_bim)},
               {"kvnIBimModuleX", nullptr},
               {nullptr, nullptr}};
  for (const auto& c : casts)
    EXPECT_EQ(object->qt_metacast(c.name), c.expected) << (c.name ? c.name : "null");
  EXPECT_EQ(static_cast<OdRxModule*>(m_bim), module.get());
  EXPECT_EQ(qobject_cast<IkvnBimModule*>(object), static_cast<IkvnBimModule*>(m_bim));
  // Valid only because no event has been processed since the module was loaded. Anything above
  // this line that runs the event loop would build the dock early.
  EXPECT_EQ(m_bim->getBimVisDockWidget(), nullptr) << "the dock is not built yet";
  // The queued call builds the "Bim Browser" once the event loop runs.
  QCoreApplication::processEvents();
  // An assertion, as the next line dereferences the widget.
  ASSERT_NE(m_bim->getBimVisDockWidget(), nullptr);
  EXPECT_EQ(m_bim->getBimVisDockWidget()->objectName(), "BimVisBrowser");
  EXPECT_EQ(m_bim->getBimDockWidget(), nullptr);
}

// The IFC commands not built yet are known at the console and say they are not there yet.
// The four IFC commands stand in "xBim" without a tool panel; each has its
// own tests (bim/commands, bim/ifcexport, bim/module).
TEST_F(BimModuleTest, TheIfcCommandsStandInTheirGroup)
{
  for (const char* name : {"importIfcAdv", "exportIfc", "ifc_load", "ifc_merge"})
  {
    SCOPED_TRACE(name);
    OdEdCommandPtr command = odedRegCmds()->lookupCmd(OdString(name));
    ASSERT_FALSE(command.isNull());
    EXPECT_EQ(command->groupName(), OdString(OD_T("xBim")));
    EXPECT_FALSE(static_cast<kvnOdEdCommand*>(command.get())->implementPropertiesSource());
  }
}

// Every operation through the interface: the ones whose features come later
// answer the failure of "nothing there yet".
TEST_F(BimModuleTest, ThePlaceholdersAnswerTheirFailures)
{
  // Called through the interface, so that the virtual functions other modules use are the ones
  // tested.
  IkvnBimModule* bim = m_bim;
  OdSmartPtr<OdDbDatabase> pDb = m_services.createDatabase(true, OdDb::kMetric);
  QTemporaryDir dir;
  const QString target = QDir(dir.path()).filePath(QStringLiteral("saved.ifc"));
  OdString uuid;
  bool removalRan = false;
  // With a null first argument the callback must not run; the flag is read after the calls that
  // follow.
  bim->removeFromProjectTreeModel(nullptr, [&]() { removalRan = true; });
  bim->resetIfcDataTree();
  bim->representationInstanceVisibilityChanged();
  EXPECT_FALSE(removalRan);
  EXPECT_THROW(bim->getCopyOfDefaultIfcProjectWithIfcEntities(), OdError) << "418 without a tree";
  EXPECT_EQ(bim->projectTreeModelChanged(nullptr, nullptr), eNullPtr);
  EXPECT_TRUE(bim->getCurrentDefaultIfcProjectId().isNull());
  EXPECT_TRUE(bim->selectVisibilityConfDialog().isEmpty());
  EXPECT_FALSE(bim->setVisibilityConf(pDb, OD_T("All"), false, nullptr, nullptr));
  EXPECT_TRUE(bim->getCurrentVisibilityConf().isEmpty());
  EXPECT_EQ(bim->getBimVisDockRepresentationTree(), nullptr);
  // The refusal must leave the uuid, which is an output argument, untouched as well as return a
  // null id.
  EXPECT_TRUE(bim->addIfcProjectInstance(pDb, OdString::fromQString(target), uuid).isNull());
  EXPECT_TRUE(uuid.isEmpty());
  EXPECT_EQ(bim->saveCurrentIfcProjectAs(OdString::fromQString(target)), eNotImplementedYet);
  EXPECT_FALSE(QFileInfo::exists(target));
  // Looks at the whole folder and not just the target, so that a temporary or partly written file
  // would be noticed too.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  EXPECT_EQ(bim->getBimDockWidget(), nullptr);
  // Null because this test does not run the event loop, which would build the dock.
  EXPECT_EQ(bim->getBimVisDockWidget(), nullptr);
  EXPECT_EQ(bim->getProjectTreeModel(), nullptr);
  bim->appendProductToTreeModel(nullptr, QStringLiteral("Wall"));
  EXPECT_FALSE(bim->refreshPropSources(nullptr, true)) << "no property dialog yet";
  EXPECT_EQ(bim->getBimProjectKey(), OdString(OD_T("KVN_BIM_PROJECT_KEY")));
  // This fixture registers no material service, so the request fails although the drawing is
  // valid.
  EXPECT_FALSE(bim->makeIfcMaterialIds(pDb)) << "no material service";
  EXPECT_TRUE(bim->getIfcDefaultMaterialId(pDb).isNull());
}

// A drawing that is not the console's: the dictionaries are made on first
// demand, once; the filer form reaches a drawing that is not current.
TEST_F(BimModuleTest, TheDictionariesAreMadeOnFirstDemand)
{
  IkvnBimModule* bim = m_bim;
  EXPECT_TRUE(bim->getBimDictId().isNull()) << "no current drawing";
  EXPECT_TRUE(bim->getBimProjectId().isNull());
  // The cast selects the overload that takes a filer; a filer without a drawing, below, must give
  // null as well.
  EXPECT_TRUE(bim->getBimDictId(static_cast<OdDbDwgFiler*>(nullptr)).isNull());
  OdStaticRxObject<OdDbWriteOnlyIdFiler> noDrawing;
  EXPECT_TRUE(bim->getBimDictId(&noDrawing).isNull());
  EXPECT_TRUE(bim->getIfcProjectInstancesDictId(nullptr).isNull());

  OdSmartPtr<OdDbDatabase> pDb = m_services.createDatabase(true, OdDb::kMetric);
  OdSmartPtr<OdDbDatabase> other = m_services.createDatabase(true, OdDb::kMetric);
  // The starting count is kept to show at the end that the module has given its reference back.
  const long refs = pDb->numRefs();
  bim->setCurrentDwgDb(pDb);
  // The module holds exactly one reference to its current drawing; setting the same drawing again
  // must not add a second.
  EXPECT_EQ(pDb->numRefs(), refs + 1);
  bim->setCurrentDwgDb(pDb);
  EXPECT_EQ(pDb->numRefs(), refs + 1) << "the drawing held is kept";
  EXPECT_EQ(bim->getCurrentDwgDb().get(), pDb.get());

  EXPECT_FALSE(inNamedObjects(pDb, OD_T("KVN_BIM_DICT")));
  EXPECT_TRUE(bim->getBimDictId(pDb, false).isNull()) << "the reading form makes nothing";
  const OdDbObjectId dictId = bim->getBimDictId();
  ASSERT_FALSE(dictId.isNull());
  EXPECT_TRUE(inNamedObjects(pDb, OD_T("KVN_BIM_DICT")));
  EXPECT_EQ(bim->getBimDictId(), dictId);
  EXPECT_EQ(bim->getBimDictId(pDb, false), dictId);
  // A null drawing stands for the current one, so this returns the dictionary made above.
  EXPECT_EQ(bim->getBimDictId(nullptr, true), dictId);
  EXPECT_TRUE(bim->getBimProjectId().isNull()) << "no project until one is stored";

  // The filer names the second drawing while the first is current. The dictionary has to be made
  // in the filer's drawing.
  OdStaticRxObject<OdDbWriteOnlyIdFiler> filer(OdDb::kFileFiler, other);
  const OdDbObjectId otherDict = bim->getBimDictId(&filer);
  ASSERT_FALSE(otherDict.isNull());
  EXPECT_EQ(otherDict.database(), other.get());
  EXPECT_EQ(bim->getBimDictId(other, true), otherDict);
  EXPECT_TRUE(bim->getBimProjectId(other).isNull());

  EXPECT_FALSE(inNamedObjects(pDb, OD_T("KVN_IFC_PROJECT_INSTANCES_DICT")));
  const OdDbObjectId instances = bim->getIfcProjectInstancesDictId(pDb);
  ASSERT_FALSE(instances.isNull());
  EXPECT_TRUE(inNamedObjects(pDb, OD_T("KVN_IFC_PROJECT_INSTANCES_DICT")));
  EXPECT_EQ(bim->getIfcProjectInstancesDictId(pDb), instances);

  // A project under the key is found; the name update changes it without the
  // project manager. The project manager, told of a change, echoes it back as
  // the program's does, which changes nothing while the project reports.
  class EchoingProjects : public kvnFakeProjectManager
  {
  public:
    using kvnFakeProjectManager::kvnFakeProjectManager;
    // Has to be set before the first reported change, because the override below uses it without a
    // check.
    IkvnBimModule* bim = nullptr;
    void setProjectInfoValue(const QString& key, const QVariant& value) override
    {
      // Stores the value first, then calls back into the module while its update is still running.
      // The echo passes false, so it is not reported in turn and cannot go round endlessly.
      kvnFakeProjectManager::setProjectInfoValue(key, value);
      if (key == QLatin1String("Name"))
        bim->updateProjectLongName(OD_T("Echo"), false);
      else
        bim->updateProjectDescription(OD_T("Echo"), false);
    }
  } projects(QStringLiteral("/nowhere"));
  projects.bim = bim;
  app()->registerService(QStringLiteral("kvn.IProjMan"), &projects);
  OdDbObjectId projectId;
  {
    // The block closes the dictionary, opened here for writing, before the module opens it to look
    // the project up.
    OdDbDictionaryPtr dict = dictId.safeOpenObject(OdDb::kForWrite);
    projectId = dict->setAt(OD_T("KVN_BIM_PROJECT_KEY"), kvnDbBimProject::createObject());
  }
  EXPECT_EQ(bim->getBimProjectId(), projectId);
  EXPECT_EQ(bim->getBimProjectId(pDb), projectId);
  // The second argument says whether the project manager is told. With false the project changes
  // and the manager's values stay empty.
  bim->updateProjectLongName(OD_T("Lindenhof"), false);
  bim->updateProjectDescription(OD_T("Front garden"), false);
  {
    kvnDbBimProjectPtr project = projectId.safeOpenObject();
    EXPECT_EQ(project->getLongName(), OdString(OD_T("Lindenhof")));
    EXPECT_EQ(project->getDescription(), OdString(OD_T("Front garden")));
  }
  EXPECT_TRUE(projects.info.isEmpty());
  bim->updateProjectLongName(OD_T("Lindenhof"), true);
  EXPECT_TRUE(projects.info.isEmpty()) << "the same name changes nothing";
  // The project takes "Eichenhof", the manager stores it and answers with "Echo". That answer has
  // to be ignored while the report runs, or the project would end up named "Echo".
  bim->updateProjectLongName(OD_T("Eichenhof"), true);
  bim->updateProjectDescription(OD_T("Back garden"), true);
  EXPECT_EQ(projects.info.value(QStringLiteral("Name")).toString(), QStringLiteral("Eichenhof"));
  EXPECT_EQ(projects.info.value(QStringLiteral("Description")).toString(), QStringLiteral("Back garden"));
  {
    kvnDbBimProjectPtr project = projectId.safeOpenObject();
    EXPECT_EQ(project->getLongName(), OdString(OD_T("Eichenhof"))) << "the echo changed nothing";
    EXPECT_EQ(project->getDescription(), OdString(OD_T("Back garden")));
  }
  // The manager is a local object, so its registration must end before the test does.
  app()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);

  // Entries of another class raise not-that-kind-of-class.
  {
    // Puts a record of a foreign class under the project key. The name update must throw on it
    // rather than treat it as a project or as missing.
    OdDbDictionaryPtr dict = dictId.safeOpenObject(OdDb::kForWrite);
    dict->setAt(OD_T("KVN_BIM_PROJECT_KEY"), OdDbXrecord::createObject());
  }
  EXPECT_THROW(bim->updateProjectLongName(OD_T("X"), false), OdError_NotThatKindOfClass);
  {
    // The same for the dictionary itself, in the second drawing: its key now leads to a record
    // that is not a dictionary.
    OdDbDictionaryPtr nod = other->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    nod->remove(OD_T("KVN_BIM_DICT"));
    nod->setAt(OD_T("KVN_BIM_DICT"), OdDbXrecord::createObject());
  }
  EXPECT_THROW(bim->getBimProjectId(other), OdError_NotThatKindOfClass);
  // Once current, the drawing has to raise the same error through the form without an argument.
  bim->setCurrentDwgDb(other);
  EXPECT_THROW(bim->getBimProjectId(), OdError_NotThatKindOfClass);
  bim->setCurrentDwgDb(nullptr);
  // Back at the starting count: the reference was given up when another drawing became current.
  EXPECT_EQ(pDb->numRefs(), refs);
}

namespace
{
class GermanTexts : public QTranslator
{
public:
  // No translation file is loaded here, so the base class would report the translator as empty.
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override
  {
    // A null string means "no translation here", and Qt then falls back to the source text. Texts
    // of other contexts stay as they are.
    if (QLatin1String(context) != QLatin1String("kvnBimKit"))
      return QString();
    // "Only" is listed without a trailing blank; the module adds the blank itself, which is why
    // "Nur " is expected below.
    static const QMap<QString, QString> texts{{QStringLiteral("All"), QStringLiteral("Alle")},
                                              {QStringLiteral("None"), QStringLiteral("Keine")},
                                              {QStringLiteral("Only"), QStringLiteral("Nur")},
                                              {QStringLiteral("Default"), QStringLiteral("Standard")},
                                              {QStringLiteral("OK"), QStringLiteral("Gut")},
                                              {QStringLiteral("Cancel"), QStringLiteral("Abbrechen")}};
    return texts.value(QString::fromLatin1(source));
  }
};
} // namespace

TEST_F(BimModuleTest, TheSharedTextsAreTranslatedInTheModulesContext)
{
  IkvnBimModule* bim = m_bim;
  EXPECT_EQ(bim->getTrIfcVisibilityOnlyPrefix(), OdString(OD_T("Only ")));
  EXPECT_EQ(m_bim->trProjects(), OdString(OD_T("Projects")));
  GermanTexts german;
  QCoreApplication::installTranslator(&german);
  // Collected while the translator is installed and compared after its removal. The module was
  // loaded earlier, so these texts have to be translated at each call.
  const QStringList texts{bim->getTrIfcVisibilityAllItemName().toQString(),
                          bim->getTrIfcVisibilityNoneItemName().toQString(),
                          bim->getTrIfcVisibilityOnlyPrefix().toQString(), bim->getTrDefault().toQString(),
                          bim->getTrOk().toQString(), bim->getTrCancel().toQString()};
  QCoreApplication::removeTranslator(&german);
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Alle"), QStringLiteral("Keine"), QStringLiteral("Nur "),
                                QStringLiteral("Standard"), QStringLiteral("Gut"), QStringLiteral("Abbrechen")}));
  EXPECT_EQ(m_bim->trProjects(), OdString(OD_T("Projects"))) << "made once, when the module loaded";
}

// A new drawing gets its structure once and stays unmodified; saved and opened
// again it finds its own structure and adds nothing.
TEST_F(BimModuleTest, ADrawingGetsItsStructureOnceAndKeepsIt)
{
  m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr);
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  EXPECT_EQ(m_bim->getCurrentDwgDb().get(), pDb) << "the current drawing follows the console";
  const OdDbObjectId projectId = m_bim->getBimProjectId(pDb);
  ASSERT_FALSE(projectId.isNull());
  EXPECT_EQ(m_bim->getBimProjectId(), projectId);
  // 19 actors and the owner history, project, site, building, storey and two
  // addresses; the project's entry is the project key (one entry per object).
  EXPECT_EQ(bimEntries(pDb), 25u);
  EXPECT_FALSE(m_console->isDatabaseModified(pDb));
  // Building the structure leaves no undo record either, so undoing in a new drawing cannot take
  // it away.
  EXPECT_FALSE(pDb->hasUndo());
  EXPECT_TRUE(inNamedObjects(pDb, OD_T("KVN_IFC_PROJECT_INSTANCES_DICT"))) << "made at the activation, no edit";
  const OdString guid = projectGuid(pDb);
  // An IFC GUID is 128 bits written with 6 bits a character, which takes 22 characters.
  EXPECT_EQ(guid.getLength(), 22);

  // A further refresh must find the structure and not build a second one; the count and the
  // project id both stay.
  app()->broadcastRefresh(QStringLiteral("database_changed"), QString());
  EXPECT_EQ(bimEntries(pDb), 25u);
  EXPECT_EQ(m_bim->getBimProjectId(pDb), projectId);

  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("garden.dwg"));
  m_console->runCommandNow(QStringLiteral("saveas ") + quoted(path), true, nullptr);
  ASSERT_TRUE(QFileInfo(path).isFile());
  m_console->runCommandNow(QStringLiteral("close"), true, nullptr);
  EXPECT_TRUE(m_bim->getCurrentDwgDb().isNull()) << "the closed drawing is let go";
  m_console->runCommandNow(QStringLiteral("open ") + quoted(path), true, nullptr);
  OdDbDatabase* opened = current();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(bimEntries(opened), 25u);
  // Object ids belong to one opened database, so the project is recognised by its GUID. A newly
  // built project would have another one.
  EXPECT_EQ(projectGuid(opened), guid);
  EXPECT_FALSE(m_console->isDatabaseModified(opened));

  // The project manager's rename reaches the current drawing's project.
  m_bim->updateProjectLongName(OD_T("Garden Keller"), false);
  kvnDbBimProjectPtr pProject = kvnDbBimProject::cast(m_bim->getBimProjectId(opened).openObject());
  ASSERT_FALSE(pProject.isNull());
  EXPECT_EQ(pProject->getLongName(), OdString(OD_T("Garden Keller")));
  // The long name's update sets the name along with it.
  EXPECT_EQ(pProject->getName(), OdString(OD_T("Garden Keller")));
  // Closes the project object before the refresh and the closing of its drawing.
  pProject.release();
  EXPECT_NE(m_bim->projectSource(), nullptr) << "the project's page";

  // Only the message is sent here and the drawing stays open, so the page has to go because of the
  // message itself.
  app()->broadcastRefresh(QStringLiteral("<event-refresh:database_closed>"), QString());
  EXPECT_EQ(m_bim->projectSource(), nullptr);
  EXPECT_TRUE(m_bim->dialogId().isEmpty());
  // The rename above was an edit. Clearing the flag lets the drawing close without its unsaved
  // change standing in the way.
  m_console->setDatabaseModified(opened, false);
  m_console->runCommandNow(QStringLiteral("close"), true, nullptr);
}

// No IFC project instance keeps a default project yet: the answer is null
// until one is recorded, and a closed drawing takes its project along.
TEST_F(BimModuleTest, TheDefaultIfcProjectIsNullUntilRecorded)
{
  IkvnBimModule* bim = m_bim;
  EXPECT_TRUE(bim->getCurrentDefaultIfcProjectId().isNull());
  m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr);
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  const OdDbObjectId project = m_bim->getBimProjectId(pDb);
  // Records the drawing's own BIM project as the default. The test needs only an id that belongs
  // to this drawing, so that closing it has something to clear.
  m_bim->setCurrentDefaultIfcProjectId(project);
  EXPECT_EQ(bim->getCurrentDefaultIfcProjectId(), project);
  m_console->runCommandNow(QStringLiteral("close"), true, nullptr);
  EXPECT_TRUE(bim->getCurrentDefaultIfcProjectId().isNull());
}

// A drawing with the IFC objects of a linked file, through the console as a
// user works: the instances keep their meshes and visibility, the project
// instance every field, also after its IFC file has gone.
TEST_F(BimModuleTest, LinkedIfcObjectsSurviveSaveAndOpenAlsoWithoutTheirFile)
{
  // Needed besides the two modules the fixture loads, and before the drawing is made.
  ASSERT_FALSE(loadModule(OD_T("kvnDbCore.dll")).isNull());
  QTemporaryDir dir;
  kvnFakeProjectManager projects(QDir(dir.path()).filePath(QStringLiteral("project")));
  app()->registerService(QStringLiteral("kvn.IProjMan"), &projects);
  m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr);
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  // Handles are kept instead of object ids, because handles are written to the file and stay the
  // same after reopening, while ids hold for one opened database.
  OdDbHandle shown, hidden;
  {
    // The block closes every object opened for writing before the drawing is saved.
    OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < 2; ++i)
    {
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
      OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
      // The face list gives a count and then that many point indices: 3, 0, 1, 2 is one triangle
      // over the three points.
      ASSERT_TRUE(mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2}, 30.0));
      mesh->setupVisualization(1, false, true, false);
      kvnDbIfcRepresentationInstancePtr entity = kvnDbIfcRepresentationInstance::createObject();
      entity->setDatabaseDefaults(pDb);
      entity->appendPolyMesh(mesh);
      entity->setTransformation(OdGeMatrix3d::translation(OdGeVector3d(5.0 * i, 0, 0)));
      // The two entities differ in visibility and position, the second being moved by 5 and
      // hidden, so a mix-up or a lost value shows after reading.
      if (i == 1)
        entity->setVisibility(OdDb::kInvisible);
      (i == 0 ? shown : hidden) = ms->appendOdDbEntity(entity).getHandle();
    }
    kvnDbIfcProjectInstancePtr project = kvnDbIfcProjectInstance::createObject();
    project->setUuid(OD_T("{7e57}"));
    project->setFilepath(OD_T("/IFC/gone.ifc"));
    project->setIfcVersion(kvn::ifc::kIfc4);
    // Each configuration name leads to a shared set of ids and a flag. The set holds the shown
    // entity's id, which reading has to turn into the id valid in the reopened drawing.
    kvnDbIfcProjectInstance::Configurations confs;
    confs[L"Only gone.ifc"] = {std::make_shared<kvnDbIfcProjectInstance::IdSet>(), true};
    confs[L"Only gone.ifc"].first->insert(pDb->getOdDbObjectId(shown, false));
    project->setVisibleConfIds(confs);
    OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    // Stored directly among the named objects under a key of the test's own, not in the module's
    // dictionary of instances.
    nod->setAt(OD_T("KVN_IFC_PROJECT_INSTANCE"), project);
  }
  const QString path = QDir(dir.path()).filePath(QStringLiteral("linked.dwg"));
  m_console->runCommandNow(QStringLiteral("saveas ") + quoted(path), true, nullptr);
  // The first round reads what "saveas" wrote. The second reads what "qsave" wrote from a drawing
  // opened without its IFC file, so anything lost in rewriting shows there.
  for (int round = 0; round < 2; ++round)
  {
    SCOPED_TRACE(round);
    m_console->runCommandNow(QStringLiteral("close"), true, nullptr);
    m_console->runCommandNow(QStringLiteral("open ") + quoted(path), true, nullptr);
    OdDbDatabase* opened = current();
    ASSERT_NE(opened, nullptr);
    // The argument false keeps an unknown handle from being given a new id. A lost entity comes
    // back null and stops the test below.
    kvnDbIfcRepresentationInstancePtr a =
      kvnDbIfcRepresentationInstance::cast(opened->getOdDbObjectId(shown, false).openObject());
    kvnDbIfcRepresentationInstancePtr b =
      kvnDbIfcRepresentationInstance::cast(opened->getOdDbObjectId(hidden, false).openObject());
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(a->polyMeshes().size(), 1u);
    EXPECT_EQ(a->visibility(), OdDb::kVisible);
    EXPECT_EQ(b->visibility(), OdDb::kInvisible);
    EXPECT_EQ(b->getTransformation(), OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0)));
    OdDbDictionaryPtr nod = opened->getNamedObjectsDictionaryId().safeOpenObject();
    kvnDbIfcProjectInstancePtr project =
      kvnDbIfcProjectInstance::cast(nod->getAt(OD_T("KVN_IFC_PROJECT_INSTANCE")).openObject());
    ASSERT_FALSE(project.isNull());
    // The missing file is reported as a state, and the checks below show that the stored fields do
    // not depend on it.
    EXPECT_EQ(project->fileState(), kvnDbIfcProjectInstance::kFileMissing);
    EXPECT_EQ(project->getUuid(), OdString(OD_T("{7e57}")));
    EXPECT_EQ(project->getFilepath(), OdString(OD_T("/IFC/gone.ifc")));
    EXPECT_EQ(project->getIfcVersion(), kvn::ifc::kIfc4);
    // An assertion, because the next line dereferences the first element.
    ASSERT_EQ(project->getVisibleConfIds().size(), 1u);
    EXPECT_EQ(project->getVisibleConfIds().begin()->second.first->count(opened->getOdDbObjectId(shown, false)), 1u);
    // The entities, the project and the dictionary are let go before the drawing is saved and, in
    // the next round or at the end, closed.
    a.release();
    b.release();
    project.release();
    nod.release();
    m_console->runCommandNow(QStringLiteral("qsave"), true, nullptr);
  }
  m_console->runCommandNow(QStringLiteral("close"), true, nullptr);
  app()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
}
