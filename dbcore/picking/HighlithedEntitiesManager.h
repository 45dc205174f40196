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
#include <memory>
#include <vector>

class IkvnConsole;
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
    bool contains(const void* key) const;
    // False when the key is in the set already.
    bool insert(const void* key);
    void erase(const void* key);
    void clear();

  private:
    size_t slotOf(const void* key) const;
    std::vector<const void*> m_slots;
    size_t m_size = 0;
  };

  const KeptNode* keep(const OdGiPathNode& path);
  void highlight(const KeptNode& path, bool on);
  IkvnConsole* console() const { return m_consoleObject ? m_pConsole : nullptr; }
  IkvnViewSystem* viewSystem() const { return m_viewsObject ? m_pViews : nullptr; }

  std::vector<const OdGiPathNode*> m_nodes;
  std::vector<const KeptNode*> m_copies;
  std::vector<OdDbObjectId> m_ids;
  // Copies of removed paths stay until clear: nodes never move once made.
  KeptPool m_pool;
  KeySet m_keys;
  // The last class found to be an entity's (most lists are of a few classes).
  const OdRxClass* m_pEntityClass = nullptr;
  OdGsView* m_pView;
  // The services, found once per list; the pointers guard against their going.
  QPointer<QObject> m_consoleObject;
  IkvnConsole* m_pConsole = nullptr;
  QPointer<QObject> m_viewsObject;
  IkvnViewSystem* m_pViews = nullptr;
};

#endif
