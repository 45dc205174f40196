#include "OdDbUCSTable.h"
