/*
 * Starts and stops the BIM module in the host program and answers its service calls, many of them
 * by handing over to the browser dock, the visibility configurations or the material records.
 * uninitApp undoes what initApp set up, using the command stack and the module lock that initApp
 * kept in members. setCurrentDwgDb holds the drawing that calls without a drawing argument work
 * on, such as getBimProjectId and the project text updates. BIM data hangs below a drawing's named
 * objects dictionary, where namedDictionary makes the container and ensureStructure the project.
 */
#include "kvnBimKit.h"

#include "kvnBimProjectTreeModel.h"
#include "kvnBimVisibilityConfs.h"

#include "kvnBimTypes.h"
#include "kvnDbBimActors.h"
#include "kvnDbBimSpatial.h"
#include "kvnDbBimSpatialProps.h"
#include "kvnDbIfcProjectInstance.h"
#include "kvnDbIfcRepresentationInstance.h"
#include "kvnIfcDataTree.h"

#include "kvnServices.h"
#include "IkvnConsole.h"
#include "OdPropServices.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbEntity.h"
#include "OdDbFiler.h"
#include "OdDbObjectIterator.h"
#include "OdEdCommandStack.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>
#include <functional>

namespace
{
// Ties a class name to the factory of its property page. initApp and uninitApp walk the same
// table, so a page added here is both registered and unregistered.
struct PageFactory
{
  const OdChar* className;
  OdPropSourceFactory factory;
};

const PageFactory kPages[] = {
  {OD_T("kvnDbBimProject"), &kvnDbBimProjectXmlPropFactory},
  {OD_T("kvnDbBimSite"), &kvnDbBimSiteXmlPropFactory},
  {OD_T("kvnDbBimBuilding"), &kvnDbBimBuildingXmlPropFactory},
  {OD_T("kvnDbBimBuildingStorey"), &kvnDbBimBuildingStoreyXmlPropFactory},
};

const OdChar* const kTdDb = OD_T("TD_Db.dll");

} // namespace

const char* kvnBimKit::constructionRegistration()
{
  return "kvn.IBimModule|<event-refresh:database_changed>";
}

const char* kvnBimKit::registration()
{
  return "kvn.IBimModule|<event-refresh:database_closed>|<event-refresh:database_changed>|"
         "<event-refresh:selection_changed>";
}

kvnBimKit::kvnBimKit()
  : m_trProjects(OdString::fromQString(QObject::tr("Projects"))), m_confs(new kvnBimVisibilityConfs(*this))
{
  setObjectName(QStringLiteral("kvnBimKit"));
  if (IkvnServices* app = IkvnServices::instance())
    app->registerService(QString::fromLatin1(constructionRegistration()), this);
  // The dock is built by the event loop once start-up is through; a module
  // deleted before that drops the call.
  QMetaObject::invokeMethod(this, [this]() { buildVisibilityDock(); }, Qt::QueuedConnection);
}

kvnBimKit::~kvnBimKit()
{
  // The dock takes itself off the module while the module still stands.
  delete m_browser;
}

void kvnBimKit::initApp()
{
  // Tested before anything else, so a call that comes too early throws with nothing registered by
  // initApp.
  if (!OdDbEntity::desc())
    throw OdError(eNotInitializedYet);
  OdRxModulePtr tdDb = odrxDynamicLinker()->loadModule(kTdDb, false);
  // This extra reference outlives the local smart pointer, which lets go of its own below. It is
  // the lock that uninitApp gives back through m_tdDb.
  tdDb->addRef();
  m_tdDb = tdDb.get();
  tdDb.release();

  kvn::bim::trNotAvailable();
  kvn::ifc::DisplayTexts::get();
  kvnDbBimSpatialRxInit();
  kvnDbIfcRepresentationInstance::rxInit();
  kvnDbIfcProjectInstance::rxInit();
  if (OdPropServices* services = getPropServices())
    for (const PageFactory& page : kPages)
      services->registerSourceFactory(page.className, page.factory, -1);
  if (IkvnServices* app = IkvnServices::instance())
    app->registerService(QString::fromLatin1(registration()), this);
  m_commandStack = odedRegCmds();
  m_commandStack->addCommand(&m_cmdImportIfcAdv);
  m_commandStack->addCommand(&m_cmdExportIfc);
  m_commandStack->addCommand(&m_cmdIfcLoad);
  m_commandStack->addCommand(&m_cmdIfcMerge);
}

void kvnBimKit::uninitApp()
{
  // Every step is tried, so a failing one leaves nothing else behind; the
  // first error goes to the loader afterwards.
  std::exception_ptr first;
  auto attempt = [&first](const std::function<void()>& step) {
    try
    {
      step();
    }
    catch (...)
    {
      // Only the first error is kept: if the second and the fifth step throw, the loader sees that
      // of the second.
      if (!first)
        first = std::current_exception();
    }
  };
  // Released through the module the lock was taken on: late in a shutdown
  // the linker may not load it again.
  attempt([this]() {
    if (m_tdDb)
      m_tdDb->release();
    m_tdDb = nullptr;
  });
  attempt([this]() {
    if (IkvnServices* app = IkvnServices::instance())
      app->unregisterService(QString::fromLatin1(registration()), this);
  });
  // The stack initApp added to: the editor may have gone first.
  OdEdCommandStackPtr commands = m_commandStack;
  // The member lets go of the stack here, while the local pointer keeps it alive for the removals
  // below.
  m_commandStack.release();
  // Commands go in the reverse of the order initApp added them, each in its own attempt, so one
  // that fails to go does not keep the others registered.
  if (!commands.isNull())
    for (OdEdCommand* command : {static_cast<OdEdCommand*>(&m_cmdIfcMerge), static_cast<OdEdCommand*>(&m_cmdIfcLoad),
                                 static_cast<OdEdCommand*>(&m_cmdExportIfc),
                                 static_cast<OdEdCommand*>(&m_cmdImportIfcAdv)})
      attempt([&]() { commands->removeCmd(command->groupName(), command->globalName()); });
  // Each class has its own attempt as well. The two instance classes come first, in the reverse of
  // their order in initApp.
  for (void (*uninit)() : {&kvnDbIfcProjectInstance::rxUninit, &kvnDbIfcRepresentationInstance::rxUninit,
                           &kvnDbBimActorRole::rxUninit, &kvnDbBimAddress::rxUninit, &kvnDbBimOrganization::rxUninit,
                           &kvnDbBimApplication::rxUninit, &kvnDbBimPerson::rxUninit,
                           &kvnDbBimPersonAndOrganization::rxUninit, &kvnDbBimOwnerHistory::rxUninit,
                           &kvnDbBimPostalAddress::rxUninit, &kvnDbBimSite::rxUninit, &kvnDbBimBuilding::rxUninit,
                           &kvnDbBimBuildingStorey::rxUninit, &kvnDbBimProject::rxUninit})
    attempt(uninit);
  attempt([]() {
    if (OdPropServices* services = getPropServices())
      for (const PageFactory& page : kPages)
        services->unregisterSourceFactory(page.className, page.factory);
  });
  if (first)
    std::rethrow_exception(first);
}

// ---- Operations whose features come with their own steps: the failure of
// "nothing there yet".

void kvnBimKit::buildVisibilityDock()
{
  // A second call keeps the existing dock.
  if (m_browser)
    return;
  m_browser = new kvnBimBrowserDock(this);
  // A drawing may have become current before the dock existed, when setCurrentDwgDb had no dock to
  // tell, so the dock gets it now.
  m_browser->setCurrentDatabase(m_currentDb.get());
  m_visDock = m_browser->build();
}

void kvnBimKit::removeFromProjectTreeModel(std::shared_ptr<kvnIBimRepresentationNode> node,
                                           std::function<void()> removal)
{
  // Until the dock is built the call has no effect, and removal is not run from here.
  if (m_browser)
    m_browser->removeFromProjectTreeModel(std::move(node), std::move(removal));
}

void kvnBimKit::resetIfcDataTree()
{
  if (m_browser)
    m_browser->resetIfcDataTree();
}

OdResult kvnBimKit::projectTreeModelChanged(std::shared_ptr<kvnIBimRepresentationNode> first,
                                            std::shared_ptr<kvnIBimRepresentationNode> second)
{
  // eNullPtr tells the caller that there is no dock yet.
  return m_browser ? m_browser->projectTreeModelChanged(std::move(first), std::move(second)) : eNullPtr;
}

// ---- Visibility configurations

OdString kvnBimKit::selectVisibilityConfDialog() { return m_confs->selectVisibilityConfDialog(); }

bool kvnBimKit::setVisibilityConf(OdDbDatabase* pDb, const OdString& name, bool keepEntities,
                                  std::shared_ptr<kvnIBimRepresentationTree> tree,
                                  OdSmartPtr<kvnDbIfcProjectInstance> instance)
{
  return m_confs->setVisibilityConf(pDb, name, keepEntities, tree, instance.get());
}

OdString kvnBimKit::getCurrentVisibilityConf() const { return m_confs->current(); }

void kvnBimKit::representationInstanceVisibilityChanged() { m_confs->representationInstanceVisibilityChanged(); }

std::shared_ptr<kvnIBimRepresentationTree> kvnBimKit::getBimVisDockRepresentationTree()
{
  // m_dock is what the dock installs through setVisDock, separate from m_browser; while it is null
  // the caller gets an empty pointer.
  return m_dock ? m_dock->representationTree() : std::shared_ptr<kvnIBimRepresentationTree>();
}

void kvnBimKit::appendProductToTreeModel(kvnADbBimProduct* product, const QString& name)
{
  if (m_treeModel)
    m_treeModel->appendProduct(product, name);
}

void kvnBimKit::showProps(const QModelIndex&) {}

// ---- Texts

OdString kvnBimKit::getTrIfcVisibilityAllItemName() const { return OdString::fromQString(tr("All")); }
OdString kvnBimKit::getTrIfcVisibilityNoneItemName() const { return OdString::fromQString(tr("None")); }
OdString kvnBimKit::getTrIfcVisibilityOnlyPrefix() const
{
  // The space that separates the prefix from what follows stays outside tr(), so a translation
  // cannot lose it.
  return OdString::fromQString(tr("Only") + QLatin1Char(' '));
}
OdString kvnBimKit::getTrDefault() const { return OdString::fromQString(tr("Default")); }
OdString kvnBimKit::getTrOk() const { return OdString::fromQString(tr("OK")); }
OdString kvnBimKit::getTrCancel() const { return OdString::fromQString(tr("Cancel")); }

// ---- IFC materials

bool kvnBimKit::makeIfcMaterialIds(OdDbDatabase* pDb) { return pDb && m_materials.createIfNeeded(pDb); }

// Looks for the class first and for the default second. With class materials recorded, "ifcwall"
// gives its own id; a class outside the table gives the default id when useDefault is true and
// null otherwise.
OdDbObjectId kvnBimKit::getIfcMaterialId(OdDbDatabase* pDb, const OdString& ifcClassName, bool useDefault)
{
  // Without any recorded class material the answer is null even when useDefault is true, so
  // makeIfcMaterialIds has to come first.
  if (!pDb || !m_materials.hasClassMaterials(pDb))
    return OdDbObjectId();
  const OdDbObjectId id = m_materials.classMaterial(pDb, ifcClassName);
  if (!id.isNull())
    return id;
  return useDefault ? static_cast<IkvnBimModule*>(this)->getIfcDefaultMaterialId(pDb) : OdDbObjectId();
}

OdDbObjectId kvnBimKit::getIfcDefaultMaterialId(OdDbDatabase* pDb)
{
  return pDb ? m_materials.defaultMaterial(pDb) : OdDbObjectId();
}

// ---- Dictionaries

OdDbObjectId kvnBimKit::namedDictionary(OdDbDatabase* pDb, const OdChar* key)
{
  if (!pDb)
    return OdDbObjectId();
  // Opened for write only to add the entry, so a drawing only looked at stays unmodified.
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
  // An existing entry is returned as it is, so repeated calls give the same dictionary.
  OdDbObjectId id = pNod->getAt(key);
  if (id.isNull())
  {
    pNod->upgradeOpen();
    id = pNod->setAt(key, OdDbDictionary::createObject());
  }
  return id;
}

// Not a pure query: the dictionary is added to the drawing when it is missing.
OdDbObjectId kvnBimKit::getIfcProjectInstancesDictId(OdDbDatabase* pDb)
{
  return namedDictionary(pDb, KVN_IFC_PROJECT_INSTANCES_DICT_KEY);
}

OdDbObjectId kvnBimKit::getBimDictId(OdDbDwgFiler* pFiler)
{
  // No filer, or a filer without a database, ends in a null id.
  return namedDictionary(pFiler ? pFiler->database() : nullptr, KVN_BIM_DICT_KEY);
}

OdDbObjectId kvnBimKit::getBimDictId() { return namedDictionary(m_currentDb.get(), KVN_BIM_DICT_KEY); }

OdString kvnBimKit::getBimProjectKey() { return OdString(KVN_BIM_PROJECT_KEY); }

OdDbObjectId kvnBimKit::getBimProjectId()
{
  // The dictionary is made on the way when missing, but the project is not: its id stays null
  // until ensureStructure has run for the drawing.
  const OdDbObjectId dictId = getBimDictId();
  if (dictId.isNull())
    return OdDbObjectId();
  OdDbDictionaryPtr pDict = dictId.safeOpenObject();
  return pDict->getAt(KVN_BIM_PROJECT_KEY);
}

void kvnBimKit::setCurrentDwgDb(OdSmartPtr<OdDbDatabase> pDb)
{
  // The smart pointer holds a reference, so the drawing stays alive at least until another one, or
  // null, is set here.
  if (pDb.get() != m_currentDb.get())
    m_currentDb = pDb;
  // The dock is told even when the drawing is the same as before.
  if (m_browser)
    m_browser->setCurrentDatabase(m_currentDb.get());
}

OdDbObjectId kvnBimKit::ensureStructure(OdDbDatabase* pDb)
{
  if (!pDb)
    return OdDbObjectId();
  // Opened ahead of namedDictionary, which may already write to the drawing, and in force until
  // the method returns, so the whole setup falls within it.
  OdDbUpkeepScope upkeep(pDb);
  OdDbDictionaryPtr pDict = namedDictionary(pDb, KVN_BIM_DICT_KEY).safeOpenObject();
  const OdDbObjectId existing = pDict->getAt(KVN_BIM_PROJECT_KEY);
  if (!existing.isNull())
  {
    OdDbObjectPtr pObj = existing.safeOpenObject();
    // An object of another class under the project key is reported by an exception and never
    // replaced.
    if (kvnDbBimProject::cast(pObj).isNull())
      throw OdError_NotThatKindOfClass(pObj->isA(), kvnDbBimProject::desc());
    return existing;
  }
  pDict->upgradeOpen();
  // The owner history comes first because the project's setup takes its id.
  const OdDbObjectId historyId = kvnDbBimOwnerHistory::createObject()->getDefaultSetup(pDict, boost::none);
  kvnDbBimProjectPtr pProject = kvnDbBimProject::createObject();
  const OdDbObjectId projectId = pProject->getDefaultSetup(pDict, historyId);
  // The key that the test above looks for is set after both setups, so an exception in either one
  // skips it.
  pDict->setAt(KVN_BIM_PROJECT_KEY, pProject);
  return projectId;
}

// ---- The project's name, description and property dialog

void kvnBimKit::updateProject(void (kvnDbBimProject::*set)(const OdString&, bool), const OdString& text,
                              bool propagate)
{
  // Both text updates come through here and differ only in the setter passed as a member pointer.
  // They act on the current drawing's project and do nothing when it has none.
  const OdDbObjectId id = getBimProjectId();
  if (!id.isValid())
    return;
  kvnDbBimProjectPtr pProject = id.safeOpenObject(OdDb::kForWrite);
  // While the project reports its own change, the project manager's echo changes nothing.
  if (!pProject->isUpdating())
    (pProject.get()->*set)(text, propagate);
}

void kvnBimKit::updateProjectLongName(const OdString& name, bool propagate)
{
  updateProject(&kvnDbBimProject::setLongName, name, propagate);
}

void kvnBimKit::updateProjectDescription(const OdString& description, bool propagate)
{
  updateProject(&kvnDbBimProject::setDescription, description, propagate);
}

bool kvnBimKit::refreshPropSources(OdPropSource* source, bool rebuildWidgets)
{
  OdPropServices* services = getPropServices();
  // An empty dialog id means there is no dialog to refresh.
  if (m_dialogId.isEmpty() || !services)
    return false;
  return services->refreshSources(m_dialogId, source, rebuildWidgets);
}

void kvnBimKit::scaleLengths(OdDbDatabase* pDb, double factor)
{
  // A factor of 1 would change no length, so it returns before any instance is opened for write.
  if (!pDb || factor == 1.0)
    return;
  const OdDbObjectId dictId = getBimDictId(pDb, false);
  if (!dictId.isNull())
    kvnScaleBimSpatialLengths(OdDbDictionary::cast(dictId.openObject().get()).get(), factor);
  // The products of linked IFC files take no transform (they stand where the
  // file places them): their placement in the drawing scales here.
  const OdGeMatrix3d scaling = OdGeMatrix3d::scaling(factor, OdGePoint3d::kOrigin);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  // Each entity is opened for read to test its class, and only the matching ones are opened again
  // for write. The read pointer is a temporary that is gone once the condition is evaluated,
  // before the write open. Only model space is walked.
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (it->objectId().openObject()->isKindOf(kvnDbIfcRepresentationInstance::desc()))
    {
      kvnDbIfcRepresentationInstancePtr instance = it->objectId().safeOpenObject(OdDb::kForWrite);
      // Multiplying from the left scales the position along with the size: with factor 1000 an
      // instance placed at (2, 3, 0) moves to (2000, 3000, 0) and its geometry grows by 1000. From
      // the right the position would stay at (2, 3, 0).
      instance->setTransformation(scaling * instance->getTransformation());
    }
}

// Defines the exported entry points through which the dynamic linker creates and deletes the
// module object.
ODRX_DEFINE_DYNAMIC_MODULE(kvnBimKit);
