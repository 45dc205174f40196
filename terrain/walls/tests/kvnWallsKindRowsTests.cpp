// The rows of the walls checked in the loaded module.
#include "kvnWallsKindRows.h"
#include "kvnWallsKinds.h"
#include "OdDbXmlPropWall.h"

namespace {

KVN_KIND_ROWS_TESTS(Walls, &kvnPageIdOfPrimary<OdDbXmlPropWall>)

} // namespace
