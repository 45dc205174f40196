#ifndef KVN_I_MULTI_MATERIAL_ENTITY_H
#define KVN_I_MULTI_MATERIAL_ENTITY_H

// Mix-in of entities whose faces carry materials, reached from an OdDbEntity
// by a dynamic_cast. Faces are addressed by their selection markers, which
// start at 1; the slot forms count the same faces from 0.
#include "OdDbObjectId.h"
#include "OdGi.h"
#include "OdResult.h"

class kvnIMultiMaterialEntity
{
public:
  virtual ~kvnIMultiMaterialEntity() = default;
  virtual bool supportGsMarkerMaterial(OdGsMarker marker) const = 0;
  virtual OdDbObjectId getGsMarkerMaterial(OdGsMarker marker) const = 0;
  virtual OdResult setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId) = 0;

  bool hasMaterialSlot(int index) const { return index >= 0 && supportGsMarkerMaterial(OdGsMarker(index) + 1); }
  OdDbObjectId materialSlotId(int index) const
  {
    return hasMaterialSlot(index) ? getGsMarkerMaterial(OdGsMarker(index) + 1) : OdDbObjectId();
  }
};

#endif
