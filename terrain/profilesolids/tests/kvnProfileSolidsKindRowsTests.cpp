// The rows of the profile solids and cutting shapes checked in the loaded module.
#include "kvnProfileSolidsKindRows.h"
#include "kvnProfileSolidsKinds.h"

namespace {

KVN_KIND_ROWS_TESTS(ProfileSolids, nullptr)

} // namespace
