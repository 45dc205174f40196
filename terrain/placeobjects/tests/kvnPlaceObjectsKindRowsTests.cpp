// The rows of the objects placed on surfaces checked in the loaded module.
#include "kvnPlaceObjectsKindRows.h"
#include "kvnPlaceObjectsKinds.h"

namespace {

KVN_KIND_ROWS_TESTS(PlaceObjects, nullptr)

} // namespace
