/*
 * Keeps a project's representation tree as a plain list of nodes and lets tests check how entities
 * enter and leave it. A scope object registers a BIM module with the application's services and,
 * given a database, stores a project there and makes its id the module's default. Entity code
 * under test reaches the project through that id, and the module records the material and tree
 * requests it receives. The membership check then drives one entity through erase, unerase and
 * undo, counting its nodes after each step.
 */
#include "kvnFakeIfcProject.h"

#include "kvnServices.h"

#include "OdDbDatabase.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDictionary.h"
#include "OdRxClass.h"

#include <gtest/gtest.h>

#include <algorithm>

ODRX_DEFINE_MEMBERS_EX(kvnFakeIfcProject, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNFAKEIFCPROJECT"), OD_T("kvnTest"))

bool kvnFakeIfcProject::holds(const OdDbObjectId& entity) const
{
  return std::any_of(nodes.begin(), nodes.end(), [&](const Node& n) { return n.entity == entity; });
}

OdResult kvnFakeIfcProject::appendBuildingProxyNode(const OdDbObjectId& entity, const OdString& name,
                                                    const OdString& secondName,
                                                    const std::vector<kvn::ifc::PartNode>& parts)
{
  // Duplicates are not refused here, so an entity appended twice shows up as a count of 2 in
  // kvnExpectProjectMembership.
  nodes.push_back(Node{ entity, name, secondName, parts });
  return eOk;
}

OdResult kvnFakeIfcProject::removeBuildingProxyNode(const OdDbObjectId& entity)
{
  auto it = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.entity == entity; });
  if (it == nodes.end())
    return eDictEntryNotAdded;
  nodes.erase(it);
  // Reached only when a node was found; an entity listed here without a node stays listed and the
  // caller gets eDictEntryNotAdded.
  withoutIfcInstance.erase(std::remove(withoutIfcInstance.begin(), withoutIfcInstance.end(), entity),
                           withoutIfcInstance.end());
  return eOk;
}

bool kvnFakeIfcProject::isAddedDwgIdButNoDaiId(const OdDbObjectId& entity) const
{
  return std::find(withoutIfcInstance.begin(), withoutIfcInstance.end(), entity) != withoutIfcInstance.end();
}

OdDbObjectId kvnFakeBimModule::getIfcMaterialId(OdDbDatabase* pDb, const OdString& ifcClassName, bool)
{
  // Recorded before the answer is chosen, so requests answered with a null id are listed too.
  materialRequests.append(ifcClassName.toQString());
  return givesMaterials && pDb ? pDb->globalMaterialId() : OdDbObjectId();
}

OdResult kvnFakeBimModule::projectTreeModelChanged(std::shared_ptr<kvnIBimRepresentationNode> parent,
                                                   std::shared_ptr<kvnIBimRepresentationNode> child)
{
  // Refused changes are recorded as well, including those with a null parent or child.
  treeChanges.emplace_back(parent, child);
  return takesTreeChanges && parent && child ? eOk : eNullPtr;
}

kvnIfcProjectScope::kvnIfcProjectScope(OdDbDatabase* pDb) : m_module(new kvnFakeBimModule)
{
  // The class must be registered before createObject() below; desc() is null until then, so later
  // scopes skip this.
  if (!kvnFakeIfcProject::desc())
    kvnFakeIfcProject::rxInit();
  if (IkvnServices* app = IkvnServices::instance())
    m_registered = app->registerService(QString::fromLatin1(IkvnBimModule::serviceId()), m_module.get());
  if (pDb)
  {
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    m_module->defaultProject = pNod->setAt(OD_T("KVN_TEST_IFC_PROJECT"), kvnFakeIfcProject::createObject());
  }
}

kvnIfcProjectScope::~kvnIfcProjectScope()
{
  // The services were given a bare pointer, so the module is withdrawn here, before m_module is
  // destroyed after this body.
  if (m_registered)
    if (IkvnServices* app = IkvnServices::instance())
      app->unregisterService(QString::fromLatin1(IkvnBimModule::serviceId()), m_module.get());
}

kvnFakeIfcProjectPtr kvnIfcProjectScope::project(bool forWrite) const
{
  // Needs a scope built with a database: otherwise the id is null and safeOpenObject throws.
  return m_module->defaultProject.safeOpenObject(forWrite ? OdDb::kForWrite : OdDb::kForRead);
}

void kvnCloseAsUndone(const OdDbObjectId& id)
{
  OdDbObjectPtr p = id.safeOpenObject(OdDb::kForWrite);
  OdDbObjectOpener::setOpenFlags(p.get(), 0x0200, 0);
  // Releasing the last reference closes the object, so the flag has to be set before this and can
  // be cleared only afterwards, through the id.
  p = nullptr;
  OdDbObjectOpener::setOpenFlags(odDbObjectOf(id), 0, 0x0200);
}

void kvnExpectProjectMembership(kvnIfcProjectScope& scope, const OdDbObjectId& id, const OdString& name,
                                const OdString& type, bool unerasePutsBack)
{
  // Opens the project afresh and releases it on return, so it is not held open while the entity's
  // hooks change it.
  auto count = [&]() {
    kvnFakeIfcProjectPtr p = scope.project();
    return std::count_if(p->nodes.begin(), p->nodes.end(), [&](const kvnFakeIfcProject::Node& n) {
      return n.entity == id;
    });
  };
  // Leaves the function on failure; the lookup below dereferences its result unchecked and relies
  // on this.
  ASSERT_EQ(count(), 1) << "appended with its owner";
  {
    kvnFakeIfcProjectPtr p = scope.project();
    auto it = std::find_if(p->nodes.begin(), p->nodes.end(), [&](const kvnFakeIfcProject::Node& n) {
      return n.entity == id;
    });
    EXPECT_EQ(it->name, name);
    EXPECT_EQ(it->secondName, type);
  }
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite)->erase(true), eOk);
  EXPECT_EQ(count(), 0) << "taken out when erased";
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite, true)->erase(false), eOk);
  EXPECT_EQ(count(), unerasePutsBack ? 1 : 0) << "after an unerase";
  kvnCloseAsUndone(id);
  // The second close must find the node present and add nothing. With unerasePutsBack false the
  // counts run 1, 0, 0, 1.
  kvnCloseAsUndone(id);
  EXPECT_EQ(count(), 1) << "back, once, at the close of an undo";
  {
    OdDbObjectPtr entity = id.safeOpenObject(OdDb::kForWrite);
    entity->setOwnerId(entity->ownerId());
  }
  EXPECT_EQ(count(), 1) << "the same owner again";

  // Without a tree, or without a project, the erase is never refused.
  scope.project(true)->hasTree = false;
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite)->erase(true), eOk);
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite, true)->erase(false), eOk);
  scope.project(true)->hasTree = true;
  // Saved and put back at the end, since scope.project() opens the project through this same id.
  const OdDbObjectId project = scope.module().defaultProject;
  scope.module().defaultProject = OdDbObjectId();
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite)->erase(true), eOk);
  EXPECT_EQ(id.safeOpenObject(OdDb::kForWrite, true)->erase(false), eOk);
  scope.module().defaultProject = project;
}
