#ifndef KVN_BIM_REPRESENTATION_DATA_OF_H
#define KVN_BIM_REPRESENTATION_DATA_OF_H

// The representation data of a drawing object, found by a cross cast whose
// answer is kept for the last dynamic type.
#include "kvnBimIfcInterfaces.h"

#include "OdRxObject.h"

#include <cstddef>
#include <typeinfo>

// The object's representation data, or null. The cross cast compares type
// names along the class tree when the classes come from several libraries:
// the answer for the last dynamic type is kept (per thread), as the place of
// the data in an object of one type does not change.
inline kvnIBimIfcRepresentationData* kvnRepresentationDataOf(OdRxObject* object)
{
  struct Last
  {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool found = false;
  };
  static thread_local Last last;
  if (!object)
    return nullptr;
  const std::type_info* type = &typeid(*object);
  if (type != last.type)
  {
    kvnIBimIfcRepresentationData* data = dynamic_cast<kvnIBimIfcRepresentationData*>(object);
    last.type = type;
    last.found = data != nullptr;
    last.offset = data ? reinterpret_cast<char*>(data) - reinterpret_cast<char*>(object) : 0;
    return data;
  }
  return last.found ? reinterpret_cast<kvnIBimIfcRepresentationData*>(reinterpret_cast<char*>(object) + last.offset)
                    : nullptr;
}

inline const kvnIBimIfcRepresentationData* kvnRepresentationDataOf(const OdRxObject* object)
{
  return kvnRepresentationDataOf(const_cast<OdRxObject*>(object));
}

#endif
