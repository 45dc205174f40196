// The features whose classes are not built yet register nothing here; a
// feature that is built moves its pair to where it lives.
#include "kvnDraftToolsRegistrations.h"

void registerDimensionPropertySource() {}
void unregisterDimensionPropertySource() {}
