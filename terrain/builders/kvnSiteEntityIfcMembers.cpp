/*
 * Answers the IFC side of a site entity from its meshes and texts, which the members reach through
 * virtual hooks, so an entity that overrides ifcMeshCount and ifcMeshAt needs no cache for them.
 * Project membership goes by the entity's object id through kvn::ifc. Owner changes arrive on two
 * paths, ifcSetOwner and the close, and m_ifcLastOwnerId joins them: the path that comes first
 * takes the owner and the other then finds nothing to do. An undo passes over that check.
 */
#include "kvnSiteEntityIfcMembers.h"

#include "CEntityMeshManager.h"
#include "kvnDbPolyMesh.h"
#include "kvnIfc4x3Geometry.h"
#include "kvnIfcBuildingProxy.h"
#include "kvnPolyMeshAlgorithms.h"
#include "kvnSiteEntityIfcData.h"

#include "OdDAI.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"

#include <vector>

namespace
{
std::vector<kvnDbPolyMeshPtr> meshesOf(const CEntityMeshManager& cache)
{
  std::vector<kvnDbPolyMeshPtr> meshes;
  for (int i = 0; i < cache.getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    // Null slots are dropped, so places in the result can differ from cache indexes: with slot 1
    // of three null, cache mesh 2 lands at place 1.
    if (cache.getMeshAt(i, mesh) && !mesh.isNull())
      meshes.push_back(mesh);
  }
  return meshes;
}
} // namespace

OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> kvnIfcSurfaceModelOf(OdDAI::Model* model,
                                                                       const CEntityMeshManager& meshes)
{
  return kvn::bim::v4x3::getFaceBasedSurfaceModel(model, meshesOf(meshes));
}

OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep> kvnIfcFacetedBrepOf(OdDAI::Model* model, const CEntityMeshManager& meshes)
{
  const std::vector<kvnDbPolyMeshPtr> all = meshesOf(meshes);
  // Tested after null slots are dropped, so a cache of only null meshes also ends here and the
  // merge gets at least one mesh.
  if (!model || all.empty())
    return OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep>();
  const kvnDbPolyMeshPtr merged = kvn::polymesh::algorithm::mergePolyMeshes(all);
  return kvn::bim::v4x3::getFacedBrep(model, merged.get());
}

OdResult kvnSiteEntityIfcMembers::appendToProject(OdDbStub* project)
{
  return kvn::ifc::appendBuildingProxy(project, ifcEntity()->objectId(), ifcTreeKey(), ifcTreeType(),
                                      ifcAppendRefusesErased());
}

OdResult kvnSiteEntityIfcMembers::removeFromProject(OdDbStub* project)
{
  return kvn::ifc::removeBuildingProxy(project, ifcEntity()->objectId());
}

void kvnSiteEntityIfcMembers::setTransformation(const OdGeMatrix3d& xform)
{
  const_cast<OdDbEntity*>(ifcEntity())->transformBy(xform);
}

int kvnSiteEntityIfcMembers::ifcMeshCount() const
{
  const CEntityMeshManager* cache = ifcMeshCache();
  return cache ? cache->getMeshCount() : 0;
}

kvnDbPolyMeshPtr kvnSiteEntityIfcMembers::ifcMeshAt(int index) const
{
  kvnDbPolyMeshPtr mesh;
  const CEntityMeshManager* cache = ifcMeshCache();
  if (cache)
    cache->getMeshAt(index, mesh);
  return mesh;
}

OdGeMatrix3d kvnSiteEntityIfcMembers::getTransformation() const
{
  kvnDbPolyMeshPtr mesh = ifcMeshCount() > 0 ? ifcMeshAt(0) : kvnDbPolyMeshPtr();
  return mesh.isNull() ? OdGeMatrix3d::kIdentity : mesh->getTransformationMatrix();
}

unsigned long kvnSiteEntityIfcMembers::getVisDataCount(unsigned long) const
{
  return static_cast<unsigned long>(ifcMeshCount());
}

const kvn::polymesh::VisualizationData* kvnSiteEntityIfcMembers::getVisDataAt(unsigned long index,
                                                                             unsigned long) const
{
  // Tested before the cast to int; with three meshes, index 3 is refused. The count can include
  // null slots, so an index in range may still give null below.
  if (index >= getVisDataCount(0))
    return nullptr;
  kvnDbPolyMeshPtr mesh = ifcMeshAt(int(index));
  if (mesh.isNull())
    return nullptr;
  // The mesh cache keeps the mesh alive after the local reference goes.
  return &mesh->getVisData();
}

bool kvnSiteEntityIfcMembers::collectElementAttrs(const std::shared_ptr<kvn::ifc::AttribDataNode>& node,
                                                  unsigned long index, kvn::ifc::Version version)
{
  const Texts t = ifcTexts();
  return kvn::ifc::collectRepresentationNodeElementAttrsForIfcBuildingProxy(node, index, version, t.guid, t.name,
                                                                            t.description, t.objectType, t.tag);
}

OdResult kvnSiteEntityIfcMembers::createIfcEntities(OdDAI::Model* model, kvn::ifc::Version version, unsigned long,
                                                    OdDAIObjectId& context)
{
  std::vector<OdSmartPtr<kvnDbPolyMesh>> meshes;
  // Goes through the hooks rather than meshesOf, so an entity without a cache is exported too.
  for (int i = 0; i < ifcMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh = ifcMeshAt(i);
    if (!mesh.isNull())
      meshes.push_back(mesh);
  }
  const Texts t = ifcTexts();
  OdDAIObjectId created;
  return kvn::ifc::getIfcBuildingProxy(model, version, meshes, created, context, t.guid, t.name, t.description,
                                       t.objectType, t.tag);
}

bool kvnSiteEntityIfcMembers::ifcTakeOwner(const OdDbObjectId& owner)
{
  // The remembered id starts out null, so a null owner on a new entity also counts as already
  // taken.
  if (owner == m_ifcLastOwnerId)
    return false;
  m_ifcLastOwnerId = owner;
  return true;
}

void kvnSiteEntityIfcMembers::ifcOwnerChanged(const OdDbObjectId& owner)
{
  kvn::ifc::appendToDefaultProject(*this, owner);
}

void kvnSiteEntityIfcMembers::ifcErased(bool erasing)
{
  kvn::ifc::projectEraseBookkeeping(*this, *ifcEntity(), erasing);
}

bool kvnSiteEntityIfcMembers::ifcClosedUpdating(bool whileLoading)
{
  const OdDbEntity* entity = ifcEntity();
  const OdDbDatabase* db = entity->database();
  if (!db)
    return false;
  // During a load ifcClosed is skipped in either case; whileLoading only decides whether the
  // update test below is reached.
  if (!db->isDatabaseLoading())
    ifcClosed(entity->isUndoing());
  else if (!whileLoading)
    return false;
  return entity->isModified() && entity->isWriteEnabled() && !entity->isUndoing() &&
         !entity->isOdDbObjectIdsInFlux();
}

OdResult kvnSiteEntityIfcMembers::ifcAfterErase(OdResult parentResult, bool erasing)
{
  // A refused erase leaves the entity as it was, so its project membership must not change either.
  if (parentResult == eOk)
    ifcErased(erasing);
  return parentResult;
}

kvnSiteEntityIfcMembers::Texts kvnSiteEntityIfcMembers::ifcTextsOf(const kvnSiteEntityIfcData& data)
{
  return Texts{data.guid, data.name, data.description, data.objectType, data.tag};
}

void kvnSiteEntityIfcMembers::ifcClosed(bool undoing)
{
  const OdDbEntity* entity = ifcEntity();
  const OdDbObjectId id = entity->objectId();
  // Returning before the owner is recorded lets a later close still take it and enter the entity
  // in the project.
  if (!id.isValid() || id.isErased() || entity->isOdDbObjectIdsInFlux())
    return;
  const OdDbObjectId owner = entity->ownerId();
  // Undoing an erase leaves the owner as it was, so ifcTakeOwner would answer false and the entity
  // would stay out of the project. The append is therefore unconditional here, and recording the
  // owner keeps the next ordinary close from appending again.
  if (undoing)
  {
    m_ifcLastOwnerId = owner;
    kvn::ifc::appendToDefaultProject(*this, owner);
  }
  else if (ifcTakeOwner(owner))
    kvn::ifc::appendToDefaultProject(*this, owner);
}
