#include "OdDbCircle.h"
