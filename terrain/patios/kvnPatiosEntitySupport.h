#ifndef KVN_PATIOS_ENTITY_SUPPORT_H
#define KVN_PATIOS_ENTITY_SUPPORT_H

// What patios and stairs answer alike through their mesh cache: materials by
// GS marker (slot-wide), the point sub-entity of a picked part, and the copy
// into another drawing through a wblock-clone filer.
#include "CEntityMeshManager.h"
#include "kvnCloneIntoOtherDrawing.h"
#include "kvnOCMaterialManager.h"
#include "kvnSiteScaffold.h"

#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"

#include <memory>

class OdDbFullSubentPath;
class OdDbSpline;

namespace kvnPatiosEntity {

// The point the picked mesh places on its part; null for anything else.
OdDbEntityPtr subentPoint(const CEntityMeshManager& meshes, const OdDbFullSubentPath& path);

// "InvalidateEntity " and the object's reference, queued on the console.
void postInvalidate(const OdDbObject* object);

// A copy of the entity into the mapping's other drawing, read back from what
// the entity writes. Null when it was copied already.
template <class T>
OdSmartPtr<T> cloneIntoOtherDrawing(const T* source, OdDbIdMapping& idMap, OdDbObject* owner, bool primary)
{
  OdDbObjectPtr copy;
  kvnCloneObjectIntoOtherDrawing(source, idMap, owner, primary, copy);
  return T::cast(copy);
}

// The entity's wblock clone: sameDrawing's answer within one drawing, else
// the copy read back into the other drawing with its meshes and material ids
// moved there.
template <class T, class SameDrawing>
OdDbObjectPtr wblockClone(const T* source, OdDbIdMapping& idMap, OdDbObject* owner, bool primary,
                          SameDrawing sameDrawing)
{
  source->assertReadEnabled();
  OdDbDatabase* dest = idMap.destDb();
  if (!dest)
    throw OdError(static_cast<OdResult>(122));
  if (dest == source->database())
    return sameDrawing();
  OdSmartPtr<T> copy = cloneIntoOtherDrawing(source, idMap, owner, primary);
  if (copy.isNull())
    return OdDbObjectPtr();
  kvnSiteAccess::meshes(*copy).SetDataBase(dest);
  if (const std::shared_ptr<kvnOCMaterialManager>& materials = kvnSiteAccess::materials(*copy))
    materials->remapMaterialIds(idMap, primary);
  return copy;
}

} // namespace kvnPatiosEntity

#endif
