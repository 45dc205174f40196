#ifndef KVN_SITE_TR_IFC_COPY_H
#define KVN_SITE_TR_IFC_COPY_H

// The IFC identity of a site object's copy.
#include "OdDbObject.h"

#include <type_traits>

// A copy made by the base's deep clone, kept in clone: when it is an Entity
// it gets the GUID a new IFC record of its own has, as a copy inside one
// drawing is a new IFC object. ifcData is the entity's pointer to its record.
template <class Entity, class IfcPtr>
OdDbObjectPtr kvnDeepCloneAsNewIfcObject(OdDbObjectPtr clone, IfcPtr Entity::*ifcData)
{
  Entity* copy = clone.isNull() ? nullptr : Entity::cast(clone.get()).get();
  if (copy)
  {
    auto& data = *(copy->*ifcData);
    data.guid = std::decay_t<decltype(data)>().guid;
  }
  return clone;
}

#endif
