#ifndef OD_DB_CHAIN_TEST_UTILS_H
#define OD_DB_CHAIN_TEST_UTILS_H

// Items of entity data chains.
#include "OdResBuf.h"

// The first item of the group code in the subclass section of the marker.
inline OdResBuf* findInSection(OdResBuf* pChain, const OdChar* marker, int code)
{
  bool inSection = false;
  for (OdResBuf* p = pChain; p; p = p->nextPtr())
  {
    if (p->restype() == 100)
      inSection = p->getString() == marker;
    else if (inSection && p->restype() == code)
      return p;
  }
  return nullptr;
}

#endif
