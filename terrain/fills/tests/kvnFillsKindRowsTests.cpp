// The rows of the area and linear fills checked in the loaded module.
#include "kvnFillsKindRows.h"
#include "kvnFillsKinds.h"

namespace {

KVN_KIND_ROWS_TESTS(Fills, nullptr)

} // namespace
