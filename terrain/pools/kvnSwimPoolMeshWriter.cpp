// The pool build's texture managers and their meshing.
#include "kvnSwimPoolMeshWriter.h"

#include "CEntityMeshManager.h"
#include "kvnOCTextureManager.h"

// Slots 7 to 10 are not touched here and keep their managers until fresh replaces them.
void kvnSwimPoolMeshWriter::reset(const std::shared_ptr<kvnOCMaterialManager>& materials)
{
  m_meshed.clear();
  for (int i = 0; i < 7; ++i)
    fresh(i, materials);
}

std::shared_ptr<kvnOCTextureManager>
kvnSwimPoolMeshWriter::fresh(int slot, const std::shared_ptr<kvnOCMaterialManager>& materials)
{
  // A new manager takes the slot instead of the old one being emptied: the old one may still stand
  // in the meshed list, which shares it.
  std::shared_ptr<kvnOCTextureManager> manager = std::make_shared<kvnOCTextureManager>();
  manager->Init(materials);
  m_slots[size_t(slot)] = manager;
  return manager;
}

std::shared_ptr<kvnOCTextureManager> kvnSwimPoolMeshWriter::slot(int slot) const
{
  // A slot inside the range that was never filled also gives a null pointer, so callers have to
  // test the result.
  if (slot < 0 || slot >= kSlots)
    return std::shared_ptr<kvnOCTextureManager>();
  return m_slots[size_t(slot)];
}

void kvnSwimPoolMeshWriter::mesh(CEntityMeshManager& meshes, const std::shared_ptr<kvnOCTextureManager>& manager,
                                 double deflection)
{
  meshes.addTextureManager(manager, deflection, 0.52, true, false, false, 0, 0, 0, 80);
  // Appended right after its mesh, so the list follows the order of the calls.
  m_meshed.push_back(manager);
}
