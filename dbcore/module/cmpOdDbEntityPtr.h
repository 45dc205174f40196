#ifndef CMP_OD_DB_ENTITY_PTR_H
#define CMP_OD_DB_ENTITY_PTR_H

// Orders sets and maps of entity pointers by the entity's identity.
#include "OdDbEntity.h"

#include <functional>

struct cmpOdDbEntityPtr
{
  bool operator()(const OdSmartPtr<OdDbEntity>& a, const OdSmartPtr<OdDbEntity>& b) const
  {
    return std::less<const OdDbEntity*>()(a.get(), b.get());
  }
};

#endif
