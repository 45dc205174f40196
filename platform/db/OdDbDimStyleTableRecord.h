#include "OdDbDimStyleTable.h"
