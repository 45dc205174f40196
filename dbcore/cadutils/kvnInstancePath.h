#ifndef KVN_INSTANCE_PATH_H
#define KVN_INSTANCE_PATH_H

// The way the user reached an entity: object ids from the entity outwards
// through the block references that hold it. The run keeps one per entity,
// under the entity id's stub (put, of); the first path put for an entity
// stays. Any thread.
#include "OdDbObjectId.h"

#include <memory>
#include <vector>

class kvnInstancePath
{
public:
  struct Node
  {
    OdDbObjectId id;
    std::shared_ptr<const Node> next;  // null at the end
  };

  kvnInstancePath() = default;
  explicit kvnInstancePath(const std::vector<OdDbObjectId>& ids)
  {
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
      m_first = std::make_shared<const Node>(Node{*it, m_first});
  }
  explicit kvnInstancePath(std::shared_ptr<const Node> first) : m_first(std::move(first)) {}

  const std::shared_ptr<const Node>& firstNode() const { return m_first; }

  // The path kept for an entity; null without one.
  static std::shared_ptr<const kvnInstancePath> of(OdDbStub* entity);
  // Keeps a path for an entity, unless one is kept for it already.
  static void put(OdDbStub* entity, std::shared_ptr<const kvnInstancePath> path);
  // Whether any entity has a path (callers skip their look-ups without).
  static bool anyKept();
  // Forgets every path.
  static void clearAll();

private:
  std::shared_ptr<const Node> m_first;
};

#endif
