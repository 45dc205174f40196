// The rows of the pools checked in the loaded module.
#include "kvnPoolsKindRows.h"
#include "kvnPoolsKinds.h"
#include "OdDbXmlPropSwimPool.h"

namespace {

KVN_KIND_ROWS_TESTS(Pools, &kvnPageIdOfPrimary<OdDbXmlPropSwimPool>)

} // namespace
