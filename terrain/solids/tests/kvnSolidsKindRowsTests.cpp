// The rows of the parametric solids checked in the loaded module.
#include "kvnSolidsKindRows.h"
#include "kvnSolidsKinds.h"

namespace {

KVN_KIND_ROWS_TESTS(Solids, nullptr)

} // namespace
