// The rows of the fences checked in the loaded module.
#include "kvnFencesKindRows.h"
#include "kvnFencesKinds.h"

namespace {

KVN_KIND_ROWS_TESTS(Fences, nullptr)

} // namespace
