/*
 * Hands out numbers for layouts and keeps two maps in step, handle to layout and layout to handle,
 * until the layout dies or is unregistered.
 */
#include "kvnLiveLayouts.h"

#include <QHash>
#include <QLayout>
#include <QPointer>

namespace {

struct Registry
{
  QHash<quint64, QPointer<QLayout>> layouts;
  QHash<QLayout*, quint64> handles;
  quint64 next = 1;
};

Registry& registry()
{
  static Registry instance;
  return instance;
}

} // namespace

namespace kvnLiveLayouts {

quint64 registerLayout(QLayout* layout)
{
  if (!layout)
    return 0;
  Registry& r = registry();
  const auto found = r.handles.constFind(layout);
  // A new layout can reuse a dead one's address, so the stored handle must still lead to this
  // pointer.
  if (found != r.handles.constEnd() && r.layouts.value(found.value()) == layout)
    return found.value();
  const quint64 handle = r.next++;
  r.layouts.insert(handle, layout);
  r.handles.insert(layout, handle);
  // Captures only the number, as the layout is already being destroyed here.
  QObject::connect(layout, &QObject::destroyed, [handle]() { unregisterLayout(handle); });
  return handle;
}

void unregisterLayout(quint64 handle)
{
  Registry& r = registry();
  const auto found = r.layouts.find(handle);
  if (found == r.layouts.end())
    return;
  // Searched by value because the guarded pointer may already be null.
  for (auto it = r.handles.begin(); it != r.handles.end();)
  {
    if (it.value() == handle)
      it = r.handles.erase(it);
    else
      ++it;
  }
  r.layouts.erase(found);
}

QLayout* layoutOf(quint64 handle)
{
  return handle ? registry().layouts.value(handle).data() : nullptr;
}

} // namespace kvnLiveLayouts
