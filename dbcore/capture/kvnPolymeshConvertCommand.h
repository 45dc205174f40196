#ifndef KVN_POLYMESH_CONVERT_COMMAND_H
#define KVN_POLYMESH_CONVERT_COMMAND_H

// "polymesh_convert": the options kept from run to run, and the place where
// tests answer the options dialog in place of a user.
#include "kvnPolymeshConvertPanel.h"

#include <functional>

kvnPolymeshConvertOptions& kvnPolymeshConvertCurrentOptions();
// When set, runs in place of the modal options dialog.
std::function<void(gui::MagicPanel&)>& kvnPolymeshConvertOptionsAnswer();

#endif
