// Edits of the dimension property source: values, reverts, the grid and the
// kind of a linear dimension.
#include "kvnDimOverrideData.h"
#include "kvnDimensionPropFixture.h"

namespace {
} // namespace
