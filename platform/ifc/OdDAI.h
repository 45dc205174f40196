#ifndef OD_DAI_H
#define OD_DAI_H

// IFC data access: compressed GUIDs, the text encoding, the schema dictionary,
// the data model and the early-bound classes of IFC 4.3.
#include "OdDAIGuid.h"
#include "OdDAIModel.h"
#include "OdIfc4x3_rc4.h"

#endif
