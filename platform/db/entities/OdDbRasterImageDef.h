#include "OdDbRasterImage.h"
