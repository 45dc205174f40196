// The rows of the buildings checked in the loaded module.
#include "kvnBuildingsKindRows.h"
#include "kvnBuildingsKinds.h"

namespace {

KVN_KIND_ROWS_TESTS(Buildings, nullptr)

} // namespace
