#ifndef OD_GI_DRAWABLE_FWD_H
#define OD_GI_DRAWABLE_FWD_H

// The base of every database object: the graphics layer's drawable.
// OD_GI_DRAWABLE_EXTERNAL tells the registration that the graphics layer
// defines and registers it.
#define OD_GI_DRAWABLE_EXTERNAL
#include "OdGiDrawable.h"

#endif
