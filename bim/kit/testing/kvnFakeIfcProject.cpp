#include "kvnFakeIfcProject.h"

#include "IkvnApplication.h"

#include "OdDbDatabase.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDictionary.h"
#include "OdRxClass.h"

#include <algorithm>

ODRX_DEFINE_MEMBERS_EX(kvnFakeIfcProject, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNFAKEIFCPROJECT"), OD_T("kvnTest"))

bool kvnFakeIfcProject::holds(const OdDbObjectId& entity) const
{
  return std::any_of(nodes.begin(), nodes.end(), [&](const Node& n) { return n.entity == entity; });
}

OdResult kvnFakeIfcProject::appendBuildingProxyNode(const OdDbObjectId& entity, const OdString& name,
                                                    const OdString& secondName)
{
  nodes.push_back(Node{ entity, name, secondName });
  return eOk;
}

OdResult kvnFakeIfcProject::removeBuildingProxyNode(const OdDbObjectId& entity)
{
  auto it = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.entity == entity; });
  if (it == nodes.end())
    return eDictEntryNotAdded;
  nodes.erase(it);
  withoutIfcInstance.erase(std::remove(withoutIfcInstance.begin(), withoutIfcInstance.end(), entity),
                           withoutIfcInstance.end());
  return eOk;
}

bool kvnFakeIfcProject::isAddedDwgIdButNoDaiId(const OdDbObjectId& entity) const
{
  return std::find(withoutIfcInstance.begin(), withoutIfcInstance.end(), entity) != withoutIfcInstance.end();
}

kvnIfcProjectScope::kvnIfcProjectScope(OdDbDatabase* pDb) : m_module(new kvnFakeBimModule)
{
  if (!kvnFakeIfcProject::desc())
    kvnFakeIfcProject::rxInit();
  if (IkvnApplication* app = getApplication())
    m_registered = app->registerService(QString::fromLatin1(kvnIBimModule::serviceId()), m_module.get());
  if (pDb)
  {
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    m_module->defaultProject = pNod->setAt(OD_T("KVN_TEST_IFC_PROJECT"), kvnFakeIfcProject::createObject());
  }
}

kvnIfcProjectScope::~kvnIfcProjectScope()
{
  if (m_registered)
    if (IkvnApplication* app = getApplication())
      app->unregisterService(QString::fromLatin1(kvnIBimModule::serviceId()), m_module.get());
}

kvnFakeIfcProjectPtr kvnIfcProjectScope::project(bool forWrite) const
{
  return m_module->defaultProject.safeOpenObject(forWrite ? OdDb::kForWrite : OdDb::kForRead);
}

void kvnCloseAsUndone(const OdDbObjectId& id)
{
  OdDbObjectPtr p = id.safeOpenObject(OdDb::kForWrite);
  OdDbObjectOpener::setOpenFlags(p.get(), 0x0200, 0);
  p = nullptr;
  OdDbObjectOpener::setOpenFlags(odDbObjectOf(id), 0, 0x0200);
}
