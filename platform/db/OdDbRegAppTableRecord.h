#include "OdDbRegAppTable.h"
