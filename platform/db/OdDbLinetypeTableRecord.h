#include "OdDbLinetypeTable.h"
