/*
 * Gives the current drawing a BIM project object and shows that project's properties in a dialog.
 * A database_changed notice enters through refresh, which lets ensureStructure find or make the
 * project and then passes its id to buildProjectDialog. The dialog id and property source left in
 * the members are what refreshPropSources and closeProjectDialog work on later; an empty dialog id
 * means that no dialog is open. The two update methods look the project up afresh in the current
 * drawing and do nothing when there is none.
 */
#include "kvnBimModuleService.h"

#include "kvnDbBimActors.h"
#include "kvnDbBimSpatial.h"

#include "IkvnConsole.h"
#include "OdPropServices.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdError.h"

namespace
{
const OdChar* const kDictName = OD_T("KVN_BIM_DICT");
const OdChar* const kProjectKey = OD_T("KVN_BIM_PROJECT_KEY");

// Brings a topic to the form refresh compares with: "<event-refresh: Database_Closed>" becomes
// "<event-refresh:database_closed>".
QString topicName(const QString& topic)
{
  QString t = topic.toLower();
  t.remove(QLatin1Char(' '));
  return t;
}
} // namespace

const char* kvnBimModuleService::registration()
{
  return "kvn.IBimModule|<event-refresh:database_changed>|<event-refresh:database_closed>|"
         "<event-refresh:selection_changed>";
}

OdDbDatabase* kvnBimModuleService::currentDatabase() const
{
  IkvnConsole* console = getConsole();
  return console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
}

// A null pDb stands for the current drawing. The result is a null id when there is no drawing, or
// when the dictionary is missing and create is false.
OdDbObjectId kvnBimModuleService::getBimDictId(OdDbDatabase* pDb, bool create)
{
  if (!pDb)
    pDb = currentDatabase();
  if (!pDb)
    return OdDbObjectId();
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
  OdDbObjectId id = pNod->getAt(kDictName);
  if (id.isNull() && create)
  {
    // The named objects dictionary is open for reading up to here, so a mere lookup writes nothing
    // to the drawing.
    pNod->upgradeOpen();
    id = pNod->setAt(kDictName, OdDbDictionary::createObject());
  }
  return id;
}

OdString kvnBimModuleService::getBimProjectKey() const
{
  return OdString(kProjectKey);
}

OdDbObjectId kvnBimModuleService::getBimProjectId(OdDbDatabase* pDb)
{
  const OdDbObjectId dictId = getBimDictId(pDb, false);
  if (dictId.isNull())
    return OdDbObjectId();
  // openObject and cast turn a failed open or a foreign class into a null pointer, so this lookup
  // answers with a null id where safeOpenObject would throw.
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(dictId.openObject());
  return pDict.isNull() ? OdDbObjectId() : pDict->getAt(kProjectKey);
}

OdDbObjectId kvnBimModuleService::ensureStructure(OdDbDatabase* pDb)
{
  if (!pDb)
    return OdDbObjectId();
  OdDbUpkeepScope upkeep(pDb);
  OdDbDictionaryPtr pDict = getBimDictId(pDb, true).safeOpenObject();
  const OdDbObjectId existing = pDict->getAt(kProjectKey);
  if (!existing.isNull())
  {
    OdDbObjectPtr pObj = existing.safeOpenObject();
    // An object of another class under the project key is neither replaced nor used: the throw
    // reaches refresh, which prints it on the console.
    if (kvnDbBimProject::cast(pObj).isNull())
      throw OdError_NotThatKindOfClass(pObj->isA(), kvnDbBimProject::desc());
    return existing;
  }
  pDict->upgradeOpen();
  // The owner history comes first because the project's setup takes its id.
  const OdDbObjectId historyId = kvnDbBimOwnerHistory::createObject()->getDefaultSetup(pDict, boost::none);
  kvnDbBimProjectPtr pProject = kvnDbBimProject::createObject();
  const OdDbObjectId projectId = pProject->getDefaultSetup(pDict, historyId);
  // Reached only when both setups returned without throwing. Once the key is set, later calls for
  // this drawing leave by the early return above.
  pDict->setAt(kProjectKey, pProject);
  return projectId;
}

void kvnBimModuleService::buildProjectDialog(const OdDbObjectId& projectId)
{
  // Closing comes before the checks, so a null project id or missing services still take the
  // previous drawing's dialog away.
  closeProjectDialog();
  OdPropServices* services = getPropServices();
  if (!services || projectId.isNull())
    return;
  std::vector<OdPropBasePtr> sources = services->createSources(projectId, OD_T("kvnDbBimProject"));
  if (sources.empty())
    return;
  m_projectSource = sources.front();
  OdString title;
  title.format(OD_T("%ls Property Dialog"), OD_T("Project"));
  services->createDialog(m_dialogId, title, nullptr, nullptr);
  // createDialog reports through m_dialogId; if it is still empty, there is no dialog to add the
  // source to.
  if (!m_dialogId.isEmpty())
    services->addSourceToDialog(m_dialogId, m_projectSource, OdString(), OD_T("Properties"), nullptr, L';');
}

void kvnBimModuleService::closeProjectDialog()
{
  if (!m_dialogId.isEmpty())
    if (OdPropServices* services = getPropServices())
      services->closeDialog(m_dialogId);
  // OdString::empty() clears the string, it does not test it. With the id cleared, a second call
  // closes nothing.
  m_dialogId.empty();
  m_projectSource.release();
}

void kvnBimModuleService::refresh(const QString& topic, const QString&)
{
  const QString t = topicName(topic);
  // Topics arrive bare or wrapped in "<event-refresh:...>"; both forms count.
  if (t == QLatin1String("<event-refresh:database_closed>") || t == QLatin1String("database_closed"))
  {
    m_defaultIfcProjectId = OdDbObjectId();
    closeProjectDialog();
    return;
  }
  if (t != QLatin1String("<event-refresh:database_changed>") && t != QLatin1String("database_changed"))
    return;
  OdDbDatabase* pDb = currentDatabase();
  if (!pDb)
    return;
  IkvnConsole* console = getConsole();
  // Read before ensureStructure, which may write to the drawing. Only a flag that was clear is
  // cleared again below, so a drawing with unsaved edits stays marked as modified.
  const bool wasModified = console && console->isDatabaseModified(pDb);
  try
  {
    const OdDbObjectId projectId = ensureStructure(pDb);
    if (console && !wasModified)
      console->setDatabaseModified(pDb, false);
    buildProjectDialog(projectId);
  }
  catch (const OdError& e)
  {
    if (IkvnConsole* console = getConsole())
      console->printMessage(QObject::tr("The BIM structure of the drawing cannot be set up: %1")
                              .arg(e.description().toQString()));
  }
}

void kvnBimModuleService::updateProjectLongName(const OdString& name, bool notify)
{
  const OdDbObjectId id = getBimProjectId(nullptr);
  if (id.isNull())
    return;
  kvnDbBimProjectPtr pProject = kvnDbBimProject::cast(id.safeOpenObject(OdDb::kForWrite));
  // While the project reports that it is updating, the new name is dropped, which keeps an update
  // from setting the name again from within itself.
  if (!pProject.isNull() && !pProject->isUpdating())
    pProject->setLongName(name, notify);
}

void kvnBimModuleService::updateProjectDescription(const OdString& description, bool notify)
{
  const OdDbObjectId id = getBimProjectId(nullptr);
  if (id.isNull())
    return;
  kvnDbBimProjectPtr pProject = kvnDbBimProject::cast(id.safeOpenObject(OdDb::kForWrite));
  if (!pProject.isNull() && !pProject->isUpdating())
    pProject->setDescription(description, notify);
}

bool kvnBimModuleService::refreshPropSources(OdPropBase* source, bool flag)
{
  OdPropServices* services = getPropServices();
  if (m_dialogId.isEmpty() || !services)
    return false;
  return services->refreshSources(m_dialogId, source, flag);
}

void kvnBimModuleService::appendProductToTreeModel(kvnADbBimProduct*, const OdString&)
{
  // The project tree model comes with its own step; without one there is nothing to tell.
}
