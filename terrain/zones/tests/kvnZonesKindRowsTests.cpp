// The rows of the terrain zones and ponds checked in the loaded module.
#include "kvnZonesKindRows.h"
#include "kvnZonesKinds.h"
#include "OdDbXmlPropXZone.h"

namespace {

KVN_KIND_ROWS_TESTS(Zones, &kvnPageIdOfPrimary<OdDbXmlPropXZone>)

} // namespace
