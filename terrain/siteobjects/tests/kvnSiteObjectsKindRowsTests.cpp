// The rows of the curbs, hedges, waterfalls and mazes checked in the loaded module.
#include "kvnSiteObjectsKindRows.h"
#include "kvnSiteObjectsKinds.h"

namespace {

KVN_KIND_ROWS_TESTS(SiteObjects, nullptr)

} // namespace
