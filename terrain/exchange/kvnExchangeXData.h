#ifndef KVN_EXCHANGE_XDATA_H
#define KVN_EXCHANGE_XDATA_H

// A site entity's parameters written into the "KVN" extended data of the
// plain entity that stands for it in an exchange drawing.
#include "kvnKeyValueXData.h"

class OdDbObject;

// With a source entity that has a parameter dictionary, the target's "KVN"
// section is replaced by the dictionary's entries in key order. A curve
// target also takes the source's layer, colour, linetype and lineweight.
void writeParametersToXData(OdDbObject* source, OdDbObject* target);

#endif
