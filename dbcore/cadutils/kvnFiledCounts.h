#ifndef KVN_FILED_COUNTS_H
#define KVN_FILED_COUNTS_H
// A guard on counts read from a file: whether n entries of at least
// bytesPerEntry bytes each (above zero) can still stand in what the filer has
// left, checked before anything is sized by n.
#include "OdDbFiler.h"

inline bool kvnFiledCountFits(OdDbDwgFiler* filer, OdInt64 n, OdUInt64 bytesPerEntry)
{
  return n >= 0 && OdUInt64(n) <= filer->bytesLeft() / bytesPerEntry;
}

#endif
