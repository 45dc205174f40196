#ifndef T_FILER_BOUNDS_H
#define T_FILER_BOUNDS_H

// Counts read from a record are checked against what the record still holds
// before anything is allocated for them.
#include "OdDbFiler.h"

// Least bytes of one filed value: the tagged filers' kind byte and the value.
constexpr OdUInt64 kFiledPointBytes = 25;
constexpr OdUInt64 kFiledDoubleBytes = 9;
constexpr OdUInt64 kFiledInt32Bytes = 5;

inline bool filerHoldsCount(OdDbDwgFiler* filer, OdInt64 count, OdUInt64 bytesPerEntry)
{
  return count >= 0 && (bytesPerEntry == 0 || OdUInt64(count) <= filer->bytesLeft() / bytesPerEntry);
}

#endif
