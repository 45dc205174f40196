/*
 * Keeps the paths in one process-wide map behind a mutex, with an atomic flag beside it that lets
 * a look-up return without the lock while nothing is kept.
 */
#include "kvnInstancePath.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

struct Paths
{
  std::mutex mutex;
  std::unordered_map<const OdDbStub*, std::shared_ptr<const kvnInstancePath>> byEntity;
  std::atomic<bool> any{false};
};

Paths& paths()
{
  static Paths kept;
  return kept;
}

} // namespace

std::shared_ptr<const kvnInstancePath> kvnInstancePath::of(OdDbStub* entity)
{
  Paths& kept = paths();
  if (!entity || !kept.any.load())
    return nullptr;
  std::lock_guard<std::mutex> lock(kept.mutex);
  const auto it = kept.byEntity.find(entity);
  // The caller gets its own share of the path, so the path outlives a clearAll that runs
  // meanwhile.
  return it == kept.byEntity.end() ? nullptr : it->second;
}

void kvnInstancePath::put(OdDbStub* entity, std::shared_ptr<const kvnInstancePath> path)
{
  Paths& kept = paths();
  std::lock_guard<std::mutex> lock(kept.mutex);
  // emplace leaves an existing entry alone, which is what makes the first path stay.
  kept.byEntity.emplace(entity, std::move(path));
  kept.any.store(true);
}

bool kvnInstancePath::anyKept() { return paths().any.load(); }

void kvnInstancePath::clearAll()
{
  Paths& kept = paths();
  std::lock_guard<std::mutex> lock(kept.mutex);
  kept.byEntity.clear();
  kept.any.store(false);
}
