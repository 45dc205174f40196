#include "OdAlloc.h"

#include "OdError.h"

#include <cstdlib>

void* odrxAlloc(size_t nBytes)
{
  void* p = std::malloc(nBytes ? nBytes : 1);
  if (!p)
    throw OdError(eOutOfMemory);
  return p;
}

void* odrxRealloc(void* pMemBlock, size_t newSize, size_t /*oldSize*/)
{
  void* p = std::realloc(pMemBlock, newSize ? newSize : 1);
  if (!p)
    throw OdError(eOutOfMemory);
  return p;
}

void odrxFree(void* pMemBlock) { std::free(pMemBlock); }
