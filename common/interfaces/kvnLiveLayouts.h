#ifndef KVN_LIVE_LAYOUTS_H
#define KVN_LIVE_LAYOUTS_H

// Layouts that a property description may name ("qlayoutaddr") by a handle
// of this registry, never by an address. A handle resolves only while its
// layout lives; any other number resolves to nothing.
#include <QtGlobal>

class QLayout;

namespace kvnLiveLayouts {

// The layout's handle (the same one when it is registered again); 0 for none.
quint64 registerLayout(QLayout* layout);
void unregisterLayout(quint64 handle);
// The live layout of the handle, or null.
QLayout* layoutOf(quint64 handle);

} // namespace kvnLiveLayouts

#endif
