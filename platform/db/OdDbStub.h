#ifndef OD_DB_STUB_H
#define OD_DB_STUB_H

// The record behind an object id. Stubs live in pools of their database and
// are never freed before it, so an id stays valid as long as the database.
// The stub holds one reference to the resident object. Code outside the
// database treats a stub as opaque and goes through OdDbObjectId.
#include "OdDbHandle.h"

class OdDbDatabase;
class OdDbObject;
class OdGsCache;

class OdDbStub
{
public:
  enum Flags
  {
    kErased = 0x1,           // the object is erased
    kUnappended = 0x2,       // its append was undone: it reads as erased and is not filed
    kFromFile = 0x4,         // created for a handle found in a drawing
    kObjectLoaded = 0x8,     // an object was attached at some time
    kEntity = 0x10,          // the resident object is an entity (kept by setObject)
    // Undo: the object's state (or its append) is recorded in the open undo
    // group, in the outermost transaction (each log records an object once).
    kInUndoGroup = 0x20,
    kInTransaction = 0x40
  };

  OdDbHandle m_handle;
  OdDbDatabase* m_pDb = nullptr;
  OdDbObject* m_pObject = nullptr;
  OdUInt32 m_flags = 0;
  // Index of the stub in its database's pools (gives the filing order).
  OdUInt32 m_index = 0;

  bool isErased() const { return (m_flags & (kErased | kUnappended)) != 0; }

  // The graphics cache of the resident object (its gsNode), kept beside it so
  // that the graphics system finds an object's node without reading the
  // object: always the object's own (null without an object).
  OdGsCache* m_pGsNode = nullptr;
  // Makes the object the resident one (or none), and its cache and whether
  // it is an entity the stub's.
  void setObject(OdDbObject* pObject);
};

#endif
