#ifndef KVN_MATERIAL_UI_COLLECTOR_H
#define KVN_MATERIAL_UI_COLLECTOR_H

// Backs the Materials tab of entity pages and command panels: the material
// manager whose slots it shows, the object that owns them and the slot shown
// expanded (-1: none).
#include "OdDbObjectId.h"

#include <memory>

class kvnOCMaterialManager;

class kvnMaterialUICollector
{
public:
  kvnMaterialUICollector() = default;
  explicit kvnMaterialUICollector(std::shared_ptr<kvnOCMaterialManager> manager);

  // The expanded slot stays as it is.
  void setMaterialManager(std::shared_ptr<kvnOCMaterialManager> manager, const OdDbObjectId& owner);

  const std::shared_ptr<kvnOCMaterialManager>& materialManager() const { return m_pManager; }
  const OdDbObjectId& ownerId() const { return m_ownerId; }
  int expandedSlot() const { return m_expandedSlot; }
  void setExpandedSlot(int slot) { m_expandedSlot = slot; }

private:
  std::shared_ptr<kvnOCMaterialManager> m_pManager;
  OdDbObjectId m_ownerId;
  int m_expandedSlot = -1;
};

#endif
