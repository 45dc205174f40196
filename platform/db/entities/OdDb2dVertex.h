#include "OdDb2dPolyline.h"
