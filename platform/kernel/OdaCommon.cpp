#include "OdaCommon.h"
