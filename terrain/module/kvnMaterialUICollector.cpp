/*
 * Stores a shared material manager, either alone at construction or later together with the id of
 * its owning object.
 */
#include "kvnMaterialUICollector.h"

kvnMaterialUICollector::kvnMaterialUICollector(std::shared_ptr<kvnOCMaterialManager> manager)
  : m_pManager(std::move(manager))
{
}

void kvnMaterialUICollector::setMaterialManager(std::shared_ptr<kvnOCMaterialManager> manager,
                                                const OdDbObjectId& owner)
{
  m_pManager = std::move(manager);
  m_ownerId = owner;
}
