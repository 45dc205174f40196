/*
 * Enters drawing entities in the representation tree of an IFC project, takes them out and tells
 * whether one still lacks its IFC instance. The default-project functions find the project and
 * call the entity's own appendToProject or removeFromProject. The building proxy functions check
 * the ids and pass them to the tree functions, which open the project and ask it through
 * IRepresentationTreeProject. Results travel back as codes, which the default-project functions
 * log and do not return.
 */
#include "kvnIfcBuildingProxy.h"

#include "kvnIBimModule.h"

#include "OdDbObject.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcIfcProject, "kvn.bim.ifcproject")

namespace kvn
{
namespace ifc
{
namespace
{
bool isLive(const OdDbObjectId& id) { return id.isValid() && !id.isErased(); }

// The project's tree, or null when the project keeps none.
IRepresentationTreeProject* treeOf(const OdDbObjectPtr& project)
{
  // Casting a null pointer gives null, so an object of another class and no object at all both end
  // as "no tree".
  IRepresentationTreeProject* tree = dynamic_cast<IRepresentationTreeProject*>(project.get());
  return tree && tree->hasRepresentationTree() ? tree : nullptr;
}
} // namespace

OdResult appendToRepresentationTreeIfcBuildingProxy(const OdDbObjectId& project, const OdDbObjectId& entity,
                                                    const OdString& name, const OdString& secondName,
                                                    const std::vector<PartNode>& parts)
{
  // An erased entity passes here, unlike in the removal below; a caller that minds sets
  // refuseErased.
  if (!isLive(project) || entity.isNull())
    return eNullObjectId;
  IRepresentationTreeProject* tree = treeOf(project.openObject());
  if (!tree)
    return eNullPtr;
  // An undo closes the entity again: one node per entity.
  return tree->hasBuildingProxyNode(entity) ? eOk : tree->appendBuildingProxyNode(entity, name, secondName, parts);
}

OdResult removeToRepresentationTreeIfcBuildingProxy(const OdDbObjectId& project, const OdDbObjectId& entity)
{
  if (!isLive(project) || entity.isNull() || entity.isErased())
    return eNullObjectId;
  IRepresentationTreeProject* tree = treeOf(project.openObject());
  return tree ? tree->removeBuildingProxyNode(entity) : eNullPtr;
}

bool isAddedDwgIdButNoDaiId(const OdDbObjectId& project, const OdDbObjectId& entity)
{
  if (!isLive(project) || !isLive(entity))
    return false;
  IRepresentationTreeProject* tree = treeOf(project.openObject());
  return tree && tree->isAddedDwgIdButNoDaiId(entity);
}

OdDbObjectId currentDefaultProjectId()
{
  IkvnBimModule* bim = getBimModule();
  const OdDbObjectId project = bim ? bim->getCurrentDefaultIfcProjectId() : OdDbObjectId();
  return isLive(project) ? project : OdDbObjectId();
}

OdResult checkProjectMember(OdDbStub* project, const OdDbObjectId& entity, bool refuseErased)
{
  // Tested first, so with both the project and the entity null the answer is eNullPtr.
  if (!project)
    return eNullPtr;
  if (entity.isNull() || (refuseErased && entity.isErased()))
    return eNullObjectId;
  return eOk;
}

OdResult appendBuildingProxy(OdDbStub* project, const OdDbObjectId& entity, const OdString& name,
                             const OdString& secondName, bool refuseErased, const std::vector<PartNode>& parts)
{
  const OdResult res = checkProjectMember(project, entity, refuseErased);
  return res != eOk ? res
                    : appendToRepresentationTreeIfcBuildingProxy(OdDbObjectId(project), entity, name, secondName, parts);
}

OdResult removeBuildingProxy(OdDbStub* project, const OdDbObjectId& entity)
{
  const OdResult res = checkProjectMember(project, entity, true);
  return res != eOk ? res : removeToRepresentationTreeIfcBuildingProxy(OdDbObjectId(project), entity);
}

void appendToDefaultProject(kvnIBimIfcDefaultProjectRepresentation& entity, const OdDbObjectId& owner)
{
  const OdDbObjectId project = currentDefaultProjectId();
  // An entity whose owner is null or erased is skipped without a log line, and so is one in
  // another drawing than the project's.
  if (project.isNull() || !isLive(owner) || owner.database() != project.database())
    return;
  const OdResult res = entity.appendToProject(project);
  if (res != eOk)
    qCInfo(lcIfcProject) << "not entered in the IFC project tree, result" << int(res);
}

void projectEraseBookkeeping(kvnIBimIfcDefaultProjectRepresentation& entity, const OdDbObject& object, bool erasing)
{
  if (!erasing)
  {
    // An object without a valid id is in no database and has nothing to enter in a tree.
    if (object.objectId().isValid())
      appendToDefaultProject(entity, object.ownerId());
    return;
  }
  const OdDbObjectId project = currentDefaultProjectId();
  if (project.isNull())
    return;
  // A code such as 399, for an entity that had no node, ends in the log, so the erase itself goes
  // on.
  const OdResult res = entity.removeFromProject(project);
  if (res != eOk)
    qCInfo(lcIfcProject) << "not taken out of the IFC project tree, result" << int(res);
}
} // namespace ifc
} // namespace kvn
