#include "OdDbTextStyleTable.h"
