#ifndef KVN_CONFIGURABLE_PANEL_H
#define KVN_CONFIGURABLE_PANEL_H

// A new panel source of the module's tool panels: no page name, page size
// 100, no callbacks until its owner binds them.
#include "ConfigurablePropBase.h"

namespace kvn {
namespace drafttools {

ConfigurablePropBasePtr createConfigurablePanel();

} // namespace drafttools
} // namespace kvn

#endif
