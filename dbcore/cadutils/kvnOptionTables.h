#ifndef KVN_OPTION_TABLES_H
#define KVN_OPTION_TABLES_H

// The option table of the command repeater: its scope key and items, made on
// first use and kept for the run.
#include "kvnOptionKeys.h"

namespace kvn {
namespace utils {
namespace prop {

extern const char kCommandRepeaterScope[];

struct CommandRepeaterOptions
{
  OdString scopeKey = makeScopeKey(kCommandRepeaterScope);
  OptionItem kTraitsOptions{scopeKey, "kTraitsOptions", "General"};
  OptionItem kEntityStyleToolbar{scopeKey, "kEntityStyleToolbar"};
  OptionItem kColorTrait{scopeKey, "kColorTrait", {}, "", "Color"};
  OptionItem kLinetype{scopeKey, "kLinetype", {}, "", "Linetype"};
  OptionItem kLineWeightTrait{scopeKey, "kLineWeightTrait", {}, "", "Line weight"};
  OptionItem kLayerTrait{scopeKey, "kLayerTrait", {}, "", "Layer"};
  OptionItem kTransparencyTrait{scopeKey, "kTransparencyTrait", {}, "", "Transparency"};
  OptionItem kEditOptions{scopeKey, "kEditOptions", "Edit options"};
  OptionItem kToolbar{scopeKey, "kToolbar"};
  OptionItem kSingleInsert{scopeKey, "kSingleInsert", {}, ":/data/images/command_toolbars/single-insert.png",
                           "Single insert"};
  OptionItem kMultiInsert{scopeKey, "kMultiInsert", {}, ":/data/images/command_toolbars/multi-insert.png",
                          "Multi insert"};
  OptionItem kCancel{scopeKey, "kCancel", {}, ":/data/images/command_toolbars/Exit.png", "Cancel command"};
};
const CommandRepeaterOptions& commandRepeaterOptions();

} // namespace prop
} // namespace utils
} // namespace kvn

#endif
