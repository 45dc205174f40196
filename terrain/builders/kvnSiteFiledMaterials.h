#ifndef KVN_SITE_FILED_MATERIALS_H
#define KVN_SITE_FILED_MATERIALS_H

// The material manager of a record an entity read and takes: the entity's own
// manager (made when it has none) is emptied and takes the read one's slots,
// and the material tab follows it; with none read, the entity keeps none.
#include "kvnSiteScaffold.h"

template <class Entity>
void kvnTakeFiledMaterials(Entity& entity, const std::shared_ptr<kvnOCMaterialManager>& filed)
{
  std::shared_ptr<kvnOCMaterialManager>& own = kvnSiteAccess::materials(entity);
  if (!filed)
  {
    own.reset();
    return;
  }
  if (!own)
    own = std::make_shared<kvnOCMaterialManager>();
  own->Clear();
  own->Assign(filed.get());
  kvnSiteAccess::materialTab(entity).setMaterialManager(own, entity.objectId());
}

#endif
