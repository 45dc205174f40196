#include "OdDbLine.h"
