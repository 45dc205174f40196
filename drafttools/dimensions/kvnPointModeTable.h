#ifndef KVN_POINT_MODE_TABLE_H
#define KVN_POINT_MODE_TABLE_H

// The point display modes (the values of PDMODE) with their display names,
// 20 entries from 0 "dot" to 100 "pin _ circle _ square".
#include "OdString.h"

unsigned int pointModeTableSize();
// Index 0 to 19; other indexes give entry 0.
unsigned int pointModeAt(unsigned int index);
OdString pointModeNameAt(unsigned int index);
// The name of the mode's low 16 bits; "dot" for a value no entry has.
OdString pointModeName(unsigned int mode);
// The mode of the name (exact case); 0 for a name no entry has.
unsigned int pointModeValue(const OdString& name);

// The names the dimension property tools use.
inline unsigned int pointModesSize() { return pointModeTableSize(); }
inline unsigned int pointModeFromName(const OdString& name) { return pointModeValue(name); }

#endif
