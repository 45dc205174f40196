// The features whose classes are not built yet register nothing here; a
// feature that is built moves its pair to where it lives.
#include "kvnDraftToolsRegistrations.h"

#include "kvnDimensionProp.h"

void registerDimensionPropertySource() { registerDimensionPropSource(); }
void unregisterDimensionPropertySource() { unregisterDimensionPropSource(); }
