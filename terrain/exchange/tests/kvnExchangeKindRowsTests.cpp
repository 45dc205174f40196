// The rows of the legend and the exports checked in the loaded module.
#include "kvnExchangeKindRows.h"
#include "kvnExchangeKinds.h"

namespace {

KVN_KIND_ROWS_TESTS(Exchange, nullptr)

} // namespace
