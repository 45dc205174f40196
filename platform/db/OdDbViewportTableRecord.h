#include "OdDbViewportTable.h"
