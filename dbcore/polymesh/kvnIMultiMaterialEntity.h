#ifndef KVN_I_MULTI_MATERIAL_ENTITY_H
#define KVN_I_MULTI_MATERIAL_ENTITY_H

// Mix-in of entities whose faces carry materials, reached from an OdDbEntity
// by a dynamic_cast. Faces are addressed by their selection markers, which
// start at 1; the slot forms count the same faces from 0.
#include "OdDbObjectId.h"
#include "OdGi.h"
#include "OdResult.h"

#include <memory>

class OdDbDatabase;
class OdPropContext;
class OdString;
class kvnMaterialUICollector;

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

  // The Materials tab of an entity's or a command's material collector, for
  // their property sources (implemented by the terrain modeller module, which
  // owns the collector). A null collector writes and handles nothing.
  static bool getMaterialTabProperties(const kvnMaterialUICollector* collector, OdPropContext& ctx,
                                       bool onEntityPage, bool expandAll);
  static bool setMaterialTabProperty(kvnMaterialUICollector* collector, OdDbDatabase* database,
                                     const OdString& path, const OdString& value, int& slot);
  static bool getMaterialTabProperties(const std::shared_ptr<kvnMaterialUICollector>& collector, OdPropContext& ctx,
                                       bool onEntityPage, bool expandAll)
  {
    return getMaterialTabProperties(collector.get(), ctx, onEntityPage, expandAll);
  }
  static bool setMaterialTabProperty(const std::shared_ptr<kvnMaterialUICollector>& collector,
                                     OdDbDatabase* database, const OdString& path, const OdString& value, int& slot)
  {
    return setMaterialTabProperty(collector.get(), database, path, value, slot);
  }
};

#endif
