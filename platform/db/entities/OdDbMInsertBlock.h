#include "OdDbBlockReference.h"
