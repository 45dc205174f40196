#ifndef KVN_SWIM_POOL_MESH_WRITER_H
#define KVN_SWIM_POOL_MESH_WRITER_H

// The texture managers one pool build fills, by slot (0 to 6 the pool's own
// parts, 7 the safety step, 8 the glass, 10 the wedge an edge kind left), and
// the managers meshed into the pool's meshes, in the order of their meshes.
#include <array>
#include <memory>
#include <vector>

class CEntityMeshManager;
class kvnOCMaterialManager;
class kvnOCTextureManager;

class kvnSwimPoolMeshWriter
{
public:
  static constexpr int kSlots = 11;

  // The pool's seven slots fresh over the materials; nothing meshed yet.
  void reset(const std::shared_ptr<kvnOCMaterialManager>& materials);
  // A fresh manager over the materials, left in the slot.
  std::shared_ptr<kvnOCTextureManager> fresh(int slot, const std::shared_ptr<kvnOCMaterialManager>& materials);
  // The manager in the slot; none outside the slots.
  std::shared_ptr<kvnOCTextureManager> slot(int slot) const;
  std::shared_ptr<kvnOCTextureManager>* managers() { return m_slots.data(); }
  // The manager's groups meshed into the meshes at the deflection, and kept in the list.
  void mesh(CEntityMeshManager& meshes, const std::shared_ptr<kvnOCTextureManager>& manager, double deflection);
  const std::vector<std::shared_ptr<kvnOCTextureManager>>& meshed() const { return m_meshed; }

private:
  std::array<std::shared_ptr<kvnOCTextureManager>, kSlots> m_slots;
  std::vector<std::shared_ptr<kvnOCTextureManager>> m_meshed;
};

#endif
