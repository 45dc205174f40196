// The rows of the roads and road junctions checked in the loaded module.
#include "kvnRoadsKindRows.h"
#include "kvnRoadsKinds.h"

namespace {

KVN_KIND_ROWS_TESTS(Roads, nullptr)

} // namespace
