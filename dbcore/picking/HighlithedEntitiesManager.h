#ifndef KVN_HIGHLITHED_ENTITIES_MANAGER_H
#define KVN_HIGHLITHED_ENTITIES_MANAGER_H

// The entities a command has picked and highlighted, by their picked paths.
// Each appended path is copied: the caller's pointer is only the key that
// remove compares, so a caller may drop the reactor that owned it first.
// clear and the destructor leave the entities highlighted: they are in the
// console's working selection, which owns their highlight from then on.
#include "OdDbObjectId.h"
#include "OdGiPathNode.h"
#include "OdGsView.h"

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class IkvnConsole;
class OdGsModel;
class IkvnViewSystem;

class HighlithedEntitiesManager
{
public:
  explicit HighlithedEntitiesManager(OdGsView* pView);
  ~HighlithedEntitiesManager();
  HighlithedEntitiesManager(const HighlithedEntitiesManager&) = delete;
  HighlithedEntitiesManager& operator=(const HighlithedEntitiesManager&) = delete;

  // False for a null path, one without a valid id or one appended already.
  bool append(const OdGiPathNode* pNode);
  // False for a path that is not in the list or whose object cannot be opened.
  bool remove(const OdGiPathNode* pNode);
  void clear();

  const std::vector<const OdGiPathNode*>& getHighLighted() const { return m_nodes; }
  const std::vector<OdDbObjectId>& getHighLightedIds() const { return m_ids; }

private:
  // A node of a kept copy; the nodes of one copy lie in the pool leaf first.
  class KeptNode final : public OdGiPathNode
  {
  public:
    const KeptNode* parent() const override { return m_pParent; }
    OdDbStub* persistentDrawableId() const override { return m_id; }
    const OdGiDrawable* transientDrawable() const override { return nullptr; }
    OdGsMarker selectionMarker() const override { return m_marker; }
    KeptNode() = default;
    KeptNode(OdDbStub* id, OdGsMarker marker) : m_id(id), m_marker(marker) {}
    void set(OdDbStub* id, OdGsMarker marker)
    {
      m_pParent = nullptr;
      m_id = id;
      m_marker = marker;
    }
    void setParent(const KeptNode* pParent) { m_pParent = pParent; }

  private:
    const KeptNode* m_pParent = nullptr;
    OdDbStub* m_id = nullptr;
    OdGsMarker m_marker = 0;
  };

  // The nodes of the kept copies, in chunks that never move; clear keeps the
  // chunks for the next paths.
  class KeptPool
  {
  public:
    KeptNode* add(OdDbStub* id, OdGsMarker marker);
    size_t size() const { return m_used; }
    // Forgets the nodes from the count on.
    void shrink(size_t count) { m_used = count; }

  private:
    static const size_t kChunk = 256;
    std::vector<std::unique_ptr<KeptNode[]>> m_chunks;
    size_t m_used = 0;
  };

  // The appended keys, by open addressing: an append allocates nothing of its own.
  class KeySet
  {
  public:
    bool contains(const void* key) const { return m_size && m_slots[slotOf(key)] == key; }
    // False when the key is in the set already.
    bool insert(const void* key)
    {
      if ((m_size + 1) * 2 > m_slots.size())
        grow();
      const size_t i = slotOf(key);
      if (m_slots[i])
        return false;
      m_slots[i] = key;
      ++m_size;
      return true;
    }
    void erase(const void* key);
    void clear();

  private:
    // Multiplicative hashing, the product's high half taken first: the low
    // bits of aligned pointers are alike, and only high bits of the product
    // see every bit of the pointer.
    static size_t homeSlot(const void* key, size_t mask)
    {
      const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
      return size_t((h >> 32) | (h << 32)) & mask;
    }
    size_t slotOf(const void* key) const
    {
      const size_t mask = m_slots.size() - 1;
      size_t i = homeSlot(key, mask);
      while (m_slots[i] && m_slots[i] != key)
        i = (i + 1) & mask;
      return i;
    }
    void grow();
    std::vector<const void*> m_slots;
    size_t m_size = 0;
  };

  // Copies of the nodes from path up, in the pool; the first.
  const KeptNode* keepUpper(const OdGiPathNode& path);
  void highlight(const KeptNode& path, bool on);
  // Most paths are of one entity whose graphics node is in the model the
  // last path was found in: that model finds the node from its address.
  // False, changing nothing, for any other path.
  bool highlightInLastModel(const KeptNode& path, bool on);
  // The walk toward the root for the first entity with a graphics node.
  void highlightThroughNodes(const KeptNode& path, bool on);
  // With on, the working selection of the console's current drawing takes the id.
  void addToWorkingSet(const OdDbObjectId& id, OdDbDatabase* pDb);
  // The document view of the drawing redraws, or else this list's view.
  void refreshView(OdDbDatabase* pDb);
  IkvnConsole* console() const { return m_pConsole && m_consoleObject ? m_pConsole : nullptr; }
  IkvnViewSystem* viewSystem() const { return m_pViews && m_viewsObject ? m_pViews : nullptr; }

  std::vector<const OdGiPathNode*> m_nodes;
  // The copies' leaf nodes, in the order of m_nodes (they may move: nothing
  // points at a leaf); the nodes above them lie in the pool.
  std::vector<KeptNode> m_copies;
  std::vector<OdDbObjectId> m_ids;
  // Upper nodes of removed paths stay until clear: pool nodes never move once made.
  KeptPool m_pool;
  KeySet m_keys;
  // The model the last highlight found through a node, kept while no model
  // has been destroyed since, so that the next path's top node is found in
  // it from its address alone.
  OdGsModel* m_pLastModel = nullptr;
  OdUInt64 m_modelsDestroyed = 0;
  OdGsView* m_pView;
  // The services, found once per list; the pointers guard against their going.
  QPointer<QObject> m_consoleObject;
  IkvnConsole* m_pConsole = nullptr;
  QPointer<QObject> m_viewsObject;
  IkvnViewSystem* m_pViews = nullptr;
};

#endif
