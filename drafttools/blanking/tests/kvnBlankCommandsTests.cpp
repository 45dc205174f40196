// The hide and show commands typed at the console.
#include "kvnModuleTest.h"
