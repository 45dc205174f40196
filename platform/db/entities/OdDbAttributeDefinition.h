#include "OdDbText.h"
