#include "OdDbViewTable.h"
