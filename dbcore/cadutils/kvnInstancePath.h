#ifndef KVN_INSTANCE_PATH_H
#define KVN_INSTANCE_PATH_H

// The way the user reached an entity: object ids from the entity outwards
// through the block references that hold it. The application keeps one per
// entity among its shared objects, under the entity id's stub.
#include "IkvnApplication.h"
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

  // The path the application holds for an entity; null without an application or a path.
  static std::shared_ptr<const kvnInstancePath> of(OdDbStub* entity)
  {
    const IkvnSharedState* app = kvnFindService<IkvnSharedState>();
    if (!app || !entity || app->sharedObjectCount() == 0)
      return nullptr;
    return std::static_pointer_cast<const kvnInstancePath>(
      app->sharedObject(static_cast<quint64>(reinterpret_cast<quintptr>(entity))));
  }
  // Registers a path for an entity with the application.
  static void put(OdDbStub* entity, std::shared_ptr<const kvnInstancePath> path)
  {
    if (IkvnSharedState* app = kvnFindService<IkvnSharedState>())
      app->putSharedObject(static_cast<quint64>(reinterpret_cast<quintptr>(entity)),
                           std::const_pointer_cast<kvnInstancePath>(path));
  }

private:
  std::shared_ptr<const Node> m_first;
};

#endif
