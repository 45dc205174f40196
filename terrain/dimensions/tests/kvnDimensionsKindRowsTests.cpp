// The rows of the dimensions checked in the loaded module.
#include "kvnDimensionsKindRows.h"

namespace {

KVN_COMMAND_ROWS_TESTS(Dimensions)

} // namespace
