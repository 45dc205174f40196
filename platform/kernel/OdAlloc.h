#ifndef OD_ALLOC_H
#define OD_ALLOC_H

#include "OdaCommon.h"

#include <cstddef>

// The platform's heap. odrxAlloc and odrxRealloc throw OdError(eOutOfMemory)
// when the memory is not there; odrxFree accepts null. From
// odrxKeepLargeBlocks on, the last few blocks freed from 8 MB on are kept for
// the next allocations of about their size, whose pages are then there
// already, until odrxReleaseKeptBlocks.
void* odrxAlloc(size_t nBytes);
void* odrxRealloc(void* pMemBlock, size_t newSize, size_t oldSize = 0);
void odrxFree(void* pMemBlock);
// Large blocks freed are kept from now on.
void odrxKeepLargeBlocks();
// Frees the kept blocks and keeps no more.
void odrxReleaseKeptBlocks();

#endif
