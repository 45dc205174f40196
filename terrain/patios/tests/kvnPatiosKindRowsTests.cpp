// The rows of the patios and stairs checked in the loaded module.
#include "kvnPatiosKindRows.h"
#include "kvnPatiosKinds.h"

namespace {

KVN_KIND_ROWS_TESTS(Patios, nullptr)

} // namespace
