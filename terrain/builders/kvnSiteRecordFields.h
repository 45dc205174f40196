#ifndef KVN_SITE_RECORD_FIELDS_H
#define KVN_SITE_RECORD_FIELDS_H

// Fields that the site objects' records file alike, read and taken.
#include "kvnSiteScaffold.h"

// The material manager of a record an entity read and takes: the entity's own
// manager (made when it has none) is emptied and takes the read one's slots,
// and the material tab follows it; with none read, the entity keeps none.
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

// The unit a record's lengths are in, filed from version 3 (an older record
// takes the unit of the drawing db), then its bill of materials, filed from
// version 4.
inline OdResult kvnDwgInUnitsAndBom(OdDbDwgFiler* filer, int version, OdDbDatabase* db,
                                    kvnFieldEntityUnitTransform& units, CBillOfMaterials& bom)
{
  if (version > 2 && !units.dwgInFields(filer))
    return eInvalidInput;
  if (version <= 2)
    units.Reset(db);
  if (version > 3)
    return bom.dwgInFields(filer);
  return eOk;
}

#endif
