#ifndef KVN_IFC_BUILDING_PROXY_H
#define KVN_IFC_BUILDING_PROXY_H

// Site entities go to IFC as building element proxies: their node in the
// default IFC project's representation tree, their attributes and their
// geometry. The tree belongs to the project instance (IRepresentationTreeProject);
// a project without one answers eNullPtr (418). The proxy writers are in
// kvnIfcBuildingProxyWriters.h.
#include "kvnBimIfcInterfaces.h"
#include "kvnIfcBuildingProxyWriters.h"

#include "OdDbObjectId.h"
#include "OdResult.h"
#include "OdSmartPtr.h"
#include "OdString.h"

#include <memory>
#include <vector>

class kvnDbPolyMesh;
class kvnIBimIfcDefaultProjectRepresentation;
class OdDbObject;

namespace kvn
{
namespace ifc
{
// The representation tree of an IFC project instance, as the building-proxy
// functions reach it. Results as those functions give them.
// A node below an entity's own for one of its parts (a wall's coping): the
// part's sub-entity index, its name and its type.
struct PartNode
{
  unsigned long subentId;
  OdString name;
  OdString type;
};

class IRepresentationTreeProject
{
public:
  virtual ~IRepresentationTreeProject() = default;
  virtual bool hasRepresentationTree() const = 0;
  virtual bool hasBuildingProxyNode(const OdDbObjectId& entity) const = 0;
  // A node for the entity under the site node, carrying the two names, with
  // one node below it per part.
  virtual OdResult appendBuildingProxyNode(const OdDbObjectId& entity, const OdString& name,
                                           const OdString& secondName, const std::vector<PartNode>& parts) = 0;
  // eDictEntryNotAdded (399) when the tree holds no node for the entity.
  virtual OdResult removeBuildingProxyNode(const OdDbObjectId& entity) = 0;
  // The entity has a node but no IFC instance yet.
  virtual bool isAddedDwgIdButNoDaiId(const OdDbObjectId& entity) const = 0;
};

// The attribute rows of a drawing object exported as a building element
// proxy (kvnIfcAttribTrees.cpp): globalid, name, description, objecttype
// when it is not empty, tag and predefinedtype; false, with nothing added,
// for no node or version 0.
bool collectRepresentationNodeElementAttrsForIfcBuildingProxy(const std::shared_ptr<AttribDataNode>& node,
                                                              unsigned long index, Version version,
                                                              const OdAnsiString& guid, const OdString& name,
                                                              const OdString& description,
                                                              const OdString& objectType, const OdString& tag);
// eNullObjectId (21) for a null or erased project or a null entity id; eNullPtr
// (418) when the project keeps no representation tree; eOk and nothing added
// when the tree holds the entity already; else the tree's answer.
OdResult appendToRepresentationTreeIfcBuildingProxy(const OdDbObjectId& project, const OdDbObjectId& entity,
                                                    const OdString& name, const OdString& secondName,
                                                    const std::vector<PartNode>& parts = {});
// eNullObjectId for a null or erased id; eNullPtr without a tree; 399 when the
// tree holds no node for the entity.
OdResult removeToRepresentationTreeIfcBuildingProxy(const OdDbObjectId& project, const OdDbObjectId& entity);
// False for a null or erased id and for a project without a tree.
bool isAddedDwgIdButNoDaiId(const OdDbObjectId& project, const OdDbObjectId& entity);

// The entity side, shared by every site entity.
// The BIM module's current default IFC project when it is valid and not
// erased; null without the module or the project.
OdDbObjectId currentDefaultProjectId();
// The first checks of appendToProject and removeFromProject: eNullPtr for a
// null project, eNullObjectId for a null entity id, and for an erased one
// when refuseErased is set; eOk to go on.
OdResult checkProjectMember(OdDbStub* project, const OdDbObjectId& entity, bool refuseErased);
// appendToProject of a building proxy node with the two names (and its parts).
OdResult appendBuildingProxy(OdDbStub* project, const OdDbObjectId& entity, const OdString& name,
                             const OdString& secondName, bool refuseErased, const std::vector<PartNode>& parts = {});
OdResult removeBuildingProxy(OdDbStub* project, const OdDbObjectId& entity);
// Enters the entity in the default project when there is one and the owner
// lies in the project's drawing; the answer is only logged.
void appendToDefaultProject(kvnIBimIfcDefaultProjectRepresentation& entity, const OdDbObjectId& owner);
// After the entity's own erase succeeded: an erase takes it out of the
// default project, an unerase puts it back (both logged when they fail; an
// erase never fails for the project's bookkeeping).
void projectEraseBookkeeping(kvnIBimIfcDefaultProjectRepresentation& entity, const OdDbObject& object,
                             bool erasing);
} // namespace ifc
} // namespace kvn

#endif
