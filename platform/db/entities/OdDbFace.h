#include "OdDbSolid.h"
