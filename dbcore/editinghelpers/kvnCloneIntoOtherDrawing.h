#ifndef KVN_CLONE_INTO_OTHER_DRAWING_H
#define KVN_CLONE_INTO_OTHER_DRAWING_H

// The copy of an object into another drawing that entities holding mesh
// caches, material managers or placed objects make in their subWblockClone:
// the object is written through a wblock-clone filer and read back into a new
// object of its class in the mapping's destination drawing, which then joins
// its owner and the mapping. `prepare` runs on the copy after that and before
// the references the copy holds are copied along, so that the copy can point
// its caches at the new drawing and remap its materials there.
#include "OdDbIdMapping.h"
#include "OdDbObject.h"

#include <functional>

// False when the mapping's destination is the object's own drawing: the caller
// clones as its base class does. Otherwise true, with `copy` the new object, or
// null when the object was copied already in this mapping. Throws eNoDatabase
// without a destination and the read's error when the copy cannot read back.
bool kvnCloneObjectIntoOtherDrawing(const OdDbObject* source, OdDbIdMapping& idMap, OdDbObject* owner, bool primary,
                                    OdDbObjectPtr& copy, const std::function<void(OdDbObject& copy)>& prepare = {});

// The same, handing `prepare` the copy as the source's own class.
template <class T, class Prepare>
bool kvnCloneIntoOtherDrawing(const T* source, OdDbIdMapping& idMap, OdDbObject* owner, bool primary,
                              OdDbObjectPtr& copy, Prepare prepare)
{
  return kvnCloneObjectIntoOtherDrawing(source, idMap, owner, primary, copy,
                                        [&prepare](OdDbObject& object) { prepare(static_cast<T&>(object)); });
}

#endif
