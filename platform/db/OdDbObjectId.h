#ifndef OD_DB_OBJECT_ID_H
#define OD_DB_OBJECT_ID_H

// The run-time name of a database object: a pointer to the object's stub in
// its database. Ids stay valid for the life of the database, also when the
// object is erased; the null id (kNull) names nothing.
//
//   OdDbObjectPtr p = id.openObject(OdDb::kForWrite);   // null when it cannot be opened
//   OdDbObjectPtr q = id.safeOpenObject();              // throws OdError instead
//
// An object opened through an id stays open until the last smart pointer of
// that open goes away; then it is closed (modified notifications go out).
#include "OdArray.h"
#include "OdDb.h"
#include "OdDbHandle.h"
#include "OdSmartPtr.h"

#include <functional>

class OdDbStub;
class OdDbDatabase;
class OdDbObject;
typedef OdSmartPtr<OdDbObject> OdDbObjectPtr;

class OdDbObjectId
{
public:
  OdDbObjectId() : m_pStub(nullptr) {}
  OdDbObjectId(OdDbStub* pStub) : m_pStub(pStub) {}

  static const OdDbObjectId kNull;

  bool isNull() const { return m_pStub == nullptr; }
  void setNull() { m_pStub = nullptr; }
  // Not null, and the stub belongs to a database that has (or had) an object there.
  bool isValid() const;
  bool isErased() const;
  // Erased, or owned (directly or further up) by an erased object.
  bool isEffectivelyErased() const;

  OdDbHandle getHandle() const;
  OdDbDatabase* database() const;
  // The database the object came from (the same as database() here: this
  // platform has no external references in memory).
  OdDbDatabase* originalDatabase() const;
  // Sets the id to the object of handle in pDb (null when unknown).
  void convertToRedirectedId();

  // Null on failure (null id, erased without openErasedOne, no object).
  OdDbObjectPtr openObject(OdDb::OpenMode openMode = OdDb::kForRead, bool openErasedOne = false) const;
  OdResult openObject(OdDbObjectPtr& pObj, OdDb::OpenMode openMode = OdDb::kForRead,
                      bool openErasedOne = false) const;
  // Throws OdError: eNullObjectId, eWasErased, eKeyNotFound (no object), or the open error.
  OdDbObjectPtr safeOpenObject(OdDb::OpenMode openMode = OdDb::kForRead, bool openErasedOne = false) const;

  bool operator==(const OdDbObjectId& other) const { return m_pStub == other.m_pStub; }
  bool operator!=(const OdDbObjectId& other) const { return m_pStub != other.m_pStub; }
  bool operator==(const OdDbStub* pStub) const { return m_pStub == pStub; }
  bool operator!=(const OdDbStub* pStub) const { return m_pStub != pStub; }
  // By handle; ids of different databases with the same handle by stub address.
  bool operator<(const OdDbObjectId& other) const;
  bool operator>(const OdDbObjectId& other) const { return other < *this; }
  bool operator<=(const OdDbObjectId& other) const { return !(other < *this); }
  bool operator>=(const OdDbObjectId& other) const { return !(*this < other); }
  bool operator!() const { return isNull(); }

  operator OdDbStub*() const { return m_pStub; }
  OdDbObjectId& operator=(OdDbStub* pStub) { m_pStub = pStub; return *this; }
  OdDbStub* stub() const { return m_pStub; }

private:
  OdDbStub* m_pStub;
};

typedef OdArray<OdDbObjectId> OdDbObjectIdArray;

namespace std
{
template <> struct hash<OdDbObjectId>
{
  size_t operator()(const OdDbObjectId& id) const noexcept { return std::hash<const void*>()(id.stub()); }
};
}

#endif
