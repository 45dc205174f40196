// The rows of the border, its contour lines and constraint curves checked in the loaded module.
#include "kvnBorderKindRows.h"
#include "kvnBorderKinds.h"

namespace {

KVN_KIND_ROWS_TESTS(Border, nullptr)

} // namespace
