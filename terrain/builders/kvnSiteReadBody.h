#ifndef KVN_SITE_READ_BODY_H
#define KVN_SITE_READ_BODY_H

// What a site object's record read of its body, taken once the whole record
// has read.
#include "kvnSiteScaffold.h"

#include <memory>

// The material manager (the material tab follows it when there is one), the
// mesh cache and the unit transform as read, taken by the entity.
template <class Entity>
void kvnTakeReadBody(Entity& entity, const std::shared_ptr<kvnOCMaterialManager>& materials,
                     const CEntityMeshManager& meshes, const kvnFieldEntityUnitTransform& units)
{
  std::shared_ptr<kvnOCMaterialManager>& own = kvnSiteAccess::materials(entity);
  own = materials;
  if (own)
    kvnSiteAccess::materialTab(entity).setMaterialManager(own, entity.objectId());
  kvnSiteAccess::meshes(entity) = meshes;
  kvnSiteAccess::units(entity) = units;
}

#endif
