#ifndef KVN_SITE_COPIES_H
#define KVN_SITE_COPIES_H

// What a site object's copy takes on: a new IFC identity within one drawing,
// the new drawing's meshes and materials in another.
#include "OdDbIdMapping.h"
#include "OdDbObject.h"
#include "kvnCloneIntoOtherDrawing.h"
#include "kvnSiteScaffold.h"

#include <type_traits>

// A copy made by the base's deep clone, kept in clone: when it is an Entity
// it gets the GUID a new IFC record of its own has, as a copy inside one
// drawing is a new IFC object. ifcData is the entity's pointer to its record.
template <class Entity, class IfcPtr>
OdDbObjectPtr kvnDeepCloneAsNewIfcObject(OdDbObjectPtr clone, IfcPtr Entity::*ifcData)
{
  Entity* copy = clone.isNull() ? nullptr : Entity::cast(clone.get()).get();
  if (copy)
  {
    auto& data = *(copy->*ifcData);
    data.guid = std::decay_t<decltype(data)>().guid;
  }
  return clone;
}

// A copy made into another drawing: its meshes belong to the copy's drawing
// and its material manager points at the materials copied with it.
template <class Entity>
void kvnCopyMeshesAndMaterials(Entity& copy, OdDbIdMapping& idMap, bool primary)
{
  kvnSiteAccess::meshes(copy).SetDataBase(copy.database());
  if (const std::shared_ptr<kvnOCMaterialManager>& materials = kvnSiteAccess::materials(copy))
    materials->remapMaterialIds(idMap, primary);
}

// The entity's wblock clone: in another drawing the copy read back, with its
// meshes and materials as kvnCopyMeshesAndMaterials takes them; otherwise
// what the base's clone (base()) gives.
template <class Entity, class Base>
OdDbObjectPtr kvnWblockCloneWithMeshes(const Entity* entity, OdDbIdMapping& idMap, OdDbObject* owner, bool primary,
                                       Base base)
{
  OdDbObjectPtr copy;
  if (!kvnCloneIntoOtherDrawing(entity, idMap, owner, primary, copy,
                                [&](Entity& c) { kvnCopyMeshesAndMaterials(c, idMap, primary); }))
    return base();
  return copy;
}

#endif
