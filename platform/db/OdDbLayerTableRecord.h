#include "OdDbLayerTable.h"
