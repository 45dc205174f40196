#include "OdDbMText.h"
