#ifndef OD_GI_COLOR_H
#define OD_GI_COLOR_H

// The entity colour, transparency and lineweight values that traits carry:
// values of the kernel, shared with the database.
#include "OdCmEntityColor.h"
#include "OdDbTraitEnums.h"

#endif
