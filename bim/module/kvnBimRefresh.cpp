// The module following the drawing the console works on: a drawing closed,
// another made current, the selection changed.
#include "kvnBimKit.h"

#include "kvnBimConsoleOps.h"
#include "kvnBimProjectTreeModel.h"
#include "kvnBimRepresentationDataOf.h"
#include "kvnBimVisibilityConfs.h"
#include "kvnDbBimSpatial.h"
#include "kvnDbIfcProjectInstance.h"
#include "kvnDbIfcRepresentationInstance.h"

#include "ConfigurablePropBase.h"
#include "IkvnGraphics.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "OdPropServices.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdError.h"

#include <QDebug>

#include <unordered_set>
#include <vector>

namespace
{
// Only the topic is normalised, so name has to be given in lower case and without spaces.
bool isTopic(const QString& topic, const char* name)
{
  QString t = topic.toLower();
  t.remove(QLatin1Char(' '));
  return t == QLatin1String(name) || t == QStringLiteral("<event-refresh:%1>").arg(QLatin1String(name));
}

bool isLive(const OdDbObjectId& id) { return id.isValid() && !id.isErased(); }

// One step of the slot: a platform error ends the step with one console line
// and the slot goes on with the steps that do not need it.
template <class F> bool step(const char* what, F f)
{
  // Only OdError ends here; other exceptions pass through to the caller. The text in what
  // completes the sentence "The BIM module could not ...", so it starts with a verb.
  try
  {
    f();
    return true;
  }
  catch (const OdError& e)
  {
    if (IkvnConsole* console = getConsole())
      console->printMessage(QObject::tr("The BIM module could not %1: %2")
                              .arg(QObject::tr(what), e.description().toQString()));
    return false;
  }
}

// Throws for an object of another class, so callers get an open, writable instance or none at all;
// it is meant to run inside a step.
kvnDbIfcProjectInstancePtr openInstance(const OdDbObjectId& id)
{
  OdDbObjectPtr pObj = id.safeOpenObject(OdDb::kForWrite);
  kvnDbIfcProjectInstancePtr pInstance = kvnDbIfcProjectInstance::cast(pObj);
  if (pInstance.isNull())
    throw OdError_NotThatKindOfClass(pObj->isA(), kvnDbIfcProjectInstance::desc());
  return pInstance;
}
} // namespace

// Topics other than these three are ignored.
void kvnBimKit::refresh(const QString& topic, const QString&)
{
  if (isTopic(topic, "database_closed"))
    drawingClosed();
  else if (isTopic(topic, "database_changed"))
    drawingChanged();
  else if (isTopic(topic, "selection_changed"))
    selectionChanged();
}

void kvnBimKit::drawingClosed()
{
  setCurrentDwgDb(OdDbDatabasePtr());
  step("close the project's properties", [this]() { closeProjectDialog(); });
  m_confs->cutBack();
  // The ids may lie in the drawing that closed: nothing keeps them past it.
  m_instanceIds.clear();
  m_defaultIfcProjectId = OdDbObjectId();
  // Drops the remembered selections of all drawings, whereas drawingChanged does not clear them
  // itself.
  m_selection.clear();
  if (m_dock)
    m_dock->dropModels();
  // The pointer is withdrawn before the model it refers to is destroyed.
  setProjectTreeModel(nullptr);
  m_ownTreeModel.reset();
}

void kvnBimKit::drawingChanged()
{
  IkvnConsole* console = getConsole();
  if (!console)
    return;
  OdDbDatabasePtr pDb = OdDbDatabase::cast(console->currentDatabase());
  // A repeated notice for the same drawing must not rebuild the dock, the dialog and the tree
  // model. Two null pointers also count as the same.
  if (pDb.get() == m_currentDb.get())
    return;
  setCurrentDwgDb(pDb);
  m_instanceIds.clear();
  m_defaultIfcProjectId = OdDbObjectId();
  if (m_dock)
    m_dock->dropModels();
  m_confs->cutBack();
  // What the activation adds to the drawing is no edit of the user's, nor a
  // step that undo would take back.
  const bool wasModified = !pDb.isNull() && console->isDatabaseModified(pDb);
  OdDbUpkeepScope upkeep(pDb.get());
  if (!pDb.isNull())
  {
    // The order counts: this step sets m_defaultIfcProjectId, which appendSiteEntities reads. If
    // it stays null, the second step adds nothing.
    step("show the drawing's IFC projects", [&]() { showDrawingProjects(pDb); });
    step("add the site entities to the default IFC project", [&]() { appendSiteEntities(pDb); });
  }
  // Runs without a drawing too, so the dialog of the previous one does not stay open.
  step("close the project's properties", [this]() { closeProjectDialog(); });
  if (!pDb.isNull())
    step("set up the drawing's BIM project", [&]() {
      const OdDbObjectId projectId = ensureStructure(pDb);
      buildProjectDialog(projectId);
      std::unique_ptr<kvnBimProjectTreeModel> model(new kvnBimProjectTreeModel(projectId, nullptr));
      // The new model is announced before the move below destroys the one owned so far, so the
      // announced pointer never refers to a dead model. Should a call before the move throw, the
      // local unique_ptr frees the new model.
      setProjectTreeModel(model.get());
      m_ownTreeModel = std::move(model);
    });
  // Because step swallows platform errors, this line is reached even if one of the steps failed
  // halfway.
  if (!pDb.isNull() && !wasModified)
    console->setDatabaseModified(pDb, false);
}

void kvnBimKit::showDrawingProjects(OdDbDatabase* pDb)
{
  const OdDbObjectId dictId = getIfcProjectInstancesDictId(pDb);
  if (!isLive(dictId))
    return;
  OdDbObjectPtr pDictObj = dictId.safeOpenObject();
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(pDictObj);
  if (pDict.isNull())
    throw OdError_NotThatKindOfClass(pDictObj->isA(), OdDbDictionary::desc());
  // Reads an instance's model, lists it in the dock and m_instanceIds, and offers its saved
  // visibility configurations by name.
  auto show = [this, pDb](kvnDbIfcProjectInstance* instance) {
    instance->updateModel(false, pDb);
    addIfcProjectInstanceHelper(instance);
    std::vector<std::wstring> names;
    instance->getVisibilityConfNames(names);
    for (const std::wstring& name : names)
      m_confs->appendEntry(QString::fromStdWString(name));
  };
  m_defaultIfcProjectId = pDict->getAt(OD_T("Default"));
  // The default project is made when the dictionary is empty, when it has no "Default" entry, and
  // when that entry's object is erased.
  if (pDict->numEntries() == 0 || !isLive(m_defaultIfcProjectId))
  {
    // Both pointers keep the dictionary open for reading, while addIfcProjectInstance further down
    // needs it open for writing.
    pDict.release();
    pDictObj.release();
    bool made = false;
    // A step inside a step: if making the default fails, that is reported and the drawing's other
    // projects are still shown.
    step("make the drawing's default IFC project", [&]() { made = createDefaultIfcProject(pDb, OD_T("Default")); });
    // The drawing is remembered so that activating it again does not log the same line twice.
    if (!made && !m_toldNoProject.count(pDb))
    {
      m_toldNoProject.insert(pDb);
      qInfo("The drawing lies in no project: it gets no default IFC project.");
    }
    pDictObj = dictId.safeOpenObject();
    pDict = OdDbDictionary::cast(pDictObj);
    // A project just made does not go through show: addIfcProjectInstance has already listed it
    // and added its configuration.
    m_defaultIfcProjectId = made ? pDict->getAt(OD_T("Default")) : OdDbObjectId();
  }
  else
    show(openInstance(m_defaultIfcProjectId));
  for (OdDbDictionaryIteratorPtr it = pDict->newIterator(); !it->done(); it->next())
  {
    const OdDbObjectId id = it->objectId();
    // The default project is dealt with above, and showing it again would list it twice.
    if (id == m_defaultIfcProjectId || !isLive(id))
      continue;
    // An entry of another class is passed over here, whereas under the "Default" key it throws.
    kvnDbIfcProjectInstancePtr pInstance = kvnDbIfcProjectInstance::cast(id.openObject(OdDb::kForWrite));
    if (!pInstance.isNull())
      show(pInstance);
  }
  m_confs->separateIfMore();
  // Comes after the loop, when the configurations of all shown projects have been added to the
  // list.
  m_confs->restoreRemembered(pDb);
}

void kvnBimKit::appendSiteEntities(OdDbDatabase* pDb)
{
  const OdDbObjectId project = m_defaultIfcProjectId;
  if (!isLive(project))
    return;
  // Model space and the blocks it references, each definition walked once:
  // it is marked when first met, and appending is idempotent.
  std::vector<OdDbObjectId> stack{pDb->getModelSpaceId()};
  // Holds the definitions already pushed. A block inserted fifty times is walked once, and
  // references that lead back to a block already met cannot keep the loop running.
  std::unordered_set<OdDbStub*> met{pDb->getModelSpaceId()};
  pDb->startTransaction();
  try
  {
    while (!stack.empty())
    {
      const OdDbObjectId recordId = stack.back();
      stack.pop_back();
      OdDbObjectPtr pRecObj = recordId.safeOpenObject();
      OdDbBlockTableRecordPtr pRecord = OdDbBlockTableRecord::cast(pRecObj);
      if (pRecord.isNull())
        throw OdError_NotThatKindOfClass(pRecObj->isA(), OdDbBlockTableRecord::desc());
      for (OdDbObjectIteratorPtr it = pRecord->newIterator(); !it->done(); it->step())
      {
        OdDbEntityPtr pEnt = it->entity();
        if (pEnt.isNull())
          continue;
        // An entity with this interface is appended itself; the branch for block references is
        // then skipped, so its definition is not followed from here.
        if (kvnIBimIfcDefaultProjectRepresentation* member =
              dynamic_cast<kvnIBimIfcDefaultProjectRepresentation*>(pEnt.get()))
          member->appendToProject(project);
        else if (OdDbBlockReference* ref = OdDbBlockReference::cast(pEnt).get())
        {
          const OdDbObjectId def = ref->blockTableRecord();
          // insert(...).second is true only for an id not met before, so this both tests and marks
          // in one call.
          if (!def.isNull() && met.insert(def).second)
            stack.push_back(def);
        }
      }
    }
  }
  catch (...)
  {
    // The transaction must not stay open when the walk throws. It is ended, not aborted, so what
    // was appended so far stays; the error goes on to the step that reports it.
    pDb->endTransaction();
    throw;
  }
  pDb->endTransaction();
}

void kvnBimKit::buildProjectDialog(const OdDbObjectId& projectId)
{
  OdPropServices* services = getPropServices();
  if (!services || projectId.isNull())
    return;
  std::vector<OdPropBasePtr> sources = services->createSources(projectId, OD_T("kvnDbBimProject"));
  // Without a source the dialog is still made; its callbacks then answer false.
  m_projectSource = sources.empty() ? OdPropBasePtr() : sources.front();
  // The dialog's source forwards to the project's source of the moment.
  OdSmartPtr<ConfigurablePropBase> forward = ConfigurablePropBase::create(
    OdString(),
    [this](OdPropContext& root) { return !m_projectSource.isNull() && m_projectSource->getPropertyValues(root); },
    [this](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
      // The callbacks read m_projectSource at the time of the call, so releasing or replacing that
      // member takes effect without touching the dialog's own source.
      return !m_projectSource.isNull() && m_projectSource->setPropertyValue(path, value, action);
    },
    [this](const OdString& path, OdStringArray& values, OdStringArray& icons) {
      return !m_projectSource.isNull() && m_projectSource->getPropertyPossibleValues(path, values, icons);
    },
    OdString());
  services->createDialog(m_dialogId, OdString::fromQString(tr("%ls Property Dialog")), nullptr, nullptr);
  if (m_dialogId.isEmpty())
    return;
  services->addSourceToDialog(m_dialogId, forward, OdString(), OD_T("Properties"), nullptr, L':');
  m_dialogSource = forward;
}

void kvnBimKit::closeProjectDialog()
{
  // Released before the dialog closes, so that a callback arriving during the closing finds no
  // source and answers false.
  m_projectSource.release();
  m_dialogSource.release();
  if (!m_dialogId.isEmpty())
    if (OdPropServices* services = getPropServices())
      services->closeDialog(m_dialogId);
  m_dialogId.empty();
}

// Null means that nothing has been recorded for this drawing. The pointer leads into m_selection,
// so it must not be kept past drawingClosed, which clears the map.
const std::unordered_set<OdDbStub*>* kvnBimKit::rememberedSelection(OdDbDatabase* pDb) const
{
  const auto it = m_selection.find(pDb);
  return it == m_selection.end() ? nullptr : &it->second;
}

void kvnBimKit::selectionChanged()
{
  if (!getConsole() || !m_dock || !m_dock->hasRepresentationModel() || m_currentDb.isNull())
    return;
  OdDbDatabase* pDb = m_currentDb.get();
  OdDbSelectionSetPtr selection = kvn::bim::ops::workingSelectionSet(pDb);
  if (selection.isNull())
    return;
  // Passed to the dock with each newly selected node, and it decides below whether a refusal by
  // the dock ends the handling.
  const bool single = selection->numEntities() == 1;
  // Opened once and held for the whole call, so nodeOf does not reopen the projects for each
  // object.
  std::vector<kvnDbIfcProjectInstancePtr> instances;
  for (const OdDbObjectId& id : m_instanceIds)
    if (isLive(id))
    {
      kvnDbIfcProjectInstancePtr pInstance = kvnDbIfcProjectInstance::cast(id.openObject());
      if (!pInstance.isNull())
        instances.push_back(pInstance);
    }
  // The node of a representation instance through its project, of another
  // IFC-drawn object through the default project.
  auto nodeOf = [&](const OdDbObjectId& id, bool reprInstance) -> std::shared_ptr<kvnIBimRepresentationNode> {
    if (reprInstance)
    {
      // The first project that claims the object decides. If its IFC id is null or erased, the
      // answer is null and no further project is asked.
      for (const kvnDbIfcProjectInstancePtr& pInstance : instances)
        if (pInstance->isRepresentationMember(id))
        {
          const OdDAIObjectId daiId = pInstance->getDaiIdFrom(id);
          if (daiId.isNull() || daiId.isErased())
            return nullptr;
          return pInstance->getNode(daiId);
        }
      return nullptr;
    }
    if (!isLive(m_defaultIfcProjectId))
      return nullptr;
    kvnDbIfcProjectInstancePtr pDefault = kvnDbIfcProjectInstance::cast(m_defaultIfcProjectId.openObject());
    return pDefault.isNull() ? nullptr : pDefault->getNodeWithDwgIdButNoDaiId(id);
  };
  std::unordered_set<OdDbStub*> now;
  for (OdDbSelectionSetIteratorPtr it = selection->newIterator(); !it->done(); it->next())
  {
    const OdDbObjectId id = it->objectId();
    // Open for writing because setIsSelected may follow; an object that cannot be opened is left
    // out.
    OdDbObjectPtr pObj = id.openObject(OdDb::kForWrite);
    if (pObj.isNull())
      continue;
    kvnIBimIfcRepresentationData* data = kvnRepresentationDataOf(pObj.get());
    const bool reprInstance = kvnDbIfcRepresentationInstance::cast(pObj).get() != nullptr;
    // Objects that carry no IFC representation data and are no representation instance are not
    // tracked, so they never enter now.
    if (!data && !reprInstance)
      continue;
    now.insert(id);
    // A representation instance already marked as selected was handled earlier, so the dock is not
    // told again. It has been put into now first, otherwise it would count as deselected below.
    if (data && data->isSelected() && reprInstance)
      continue;
    if (data && !data->isSelected())
      data->setIsSelected(true);
    // The object is closed before the node lookup and the dock run, so they do not meet it open
    // for writing.
    pObj.release();
    const std::shared_ptr<kvnIBimRepresentationNode> node = nodeOf(id, reprInstance);
    // With one object selected, a false answer from the dock ends the handling before the
    // deselection pass and the repaint.
    if (node && !m_dock->nodeSelectionChanged(node.get(), single) && single)
      return;
  }
  std::vector<OdDbStub*> gone;
  // With A, B and C remembered and B and D selected now, gone becomes A and C.
  for (OdDbStub* id : m_selection[pDb])
    if (!now.count(id))
      gone.push_back(id);
  if (!gone.empty())
  {
    // Rendering pauses while the marks are removed, and the resume below must match this call. The
    // service may be missing; the marks are then removed all the same.
    IkvnGraphics* app = kvnFindService<IkvnGraphics>();
    if (app)
      app->suspendRenderSessions();
    pDb->startTransaction();
    for (OdDbStub* stub : gone)
    {
      const OdDbObjectId id(stub);
      // An object erased since the last selection is not opened. Only stubs are remembered, so its
      // state has to be asked for anew.
      OdDbObjectPtr pObj = isLive(id) ? id.openObject(OdDb::kForWrite) : OdDbObjectPtr();
      kvnIBimIfcRepresentationData* data = kvnRepresentationDataOf(pObj.get());
      const bool reprInstance = kvnDbIfcRepresentationInstance::cast(pObj).get() != nullptr;
      if (!data && !reprInstance)
        continue;
      if (data)
        data->setIsSelected(false);
      pObj.release();
      // Looked up after the object is closed, as in the first loop. The dock's answer does not
      // matter for a deselection.
      if (const std::shared_ptr<kvnIBimRepresentationNode> node = nodeOf(id, reprInstance))
        m_dock->nodeSelectionChanged(node.get(), false);
    }
    pDb->endTransaction();
    if (app)
      app->resumeRenderSessions();
  }
  // Stored last, since the comparison above needs the previous set; now is not used after the
  // move.
  m_selection[pDb] = std::move(now);
  m_dock->repaintRepresentation();
}
