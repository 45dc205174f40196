/*
 * Answers questions about a database object through the stub its id points at, and opens that
 * object. A null id gets a default answer (false, null or a default handle) instead of being
 * followed. Both opens that return a pointer go through the one that returns a result code, so its
 * checks decide for them too; they differ in how a failure reaches the caller.
 */
#include "OdDbObjectId.h"

#include "OdDbDatabase.h"
#include "OdDbObject.h"
#include "OdDbOpenRecording.h"
#include "OdDbStub.h"

const OdDbObjectId OdDbObjectId::kNull;

bool OdDbObjectId::isValid() const { return m_pStub && m_pStub->m_pDb && m_pStub->m_pObject; }

// The stub carries the erase state of its object.
bool OdDbObjectId::isErased() const { return m_pStub && m_pStub->isErased(); }

bool OdDbObjectId::isEffectivelyErased() const
{
  OdDbObjectId id = *this;
  // Looks at the id itself and up to 63 owners above it; the bound ends the walk should owners
  // form a ring.
  for (int depth = 0; !id.isNull() && depth < 64; ++depth)
  {
    if (id.isErased())
      return true;
    OdDbObject* pObj = id.m_pStub->m_pObject;
    if (!pObj)
      return false;
    id = pObj->ownerId();
  }
  return false;
}

OdDbHandle OdDbObjectId::getHandle() const { return m_pStub ? m_pStub->m_handle : OdDbHandle(); }

OdDbDatabase* OdDbObjectId::database() const { return m_pStub ? m_pStub->m_pDb : nullptr; }

OdDbDatabase* OdDbObjectId::originalDatabase() const { return database(); }

void OdDbObjectId::convertToRedirectedId() {}

bool OdDbObjectId::operator<(const OdDbObjectId& other) const
{
  // A null id sorts as handle 0. Two ids tie only when they share a stub, which agrees with
  // operator==.
  OdUInt64 a = m_pStub ? m_pStub->m_handle.value() : 0;
  OdUInt64 b = other.m_pStub ? other.m_pStub->m_handle.value() : 0;
  if (a != b)
    return a < b;
  return m_pStub < other.m_pStub;
}

OdResult OdDbObjectId::openObject(OdDbObjectPtr& pObj, OdDb::OpenMode openMode, bool openErasedOne) const
{
  pObj.release();
  if (!m_pStub)
    return eNullObjectId;
  // odDbOpenObject tells an open recording of the opens it makes; the others are told here.
  OdDbObject* pObject = m_pStub->m_pObject;
  // A missing object is tested first: it gives eKeyNotFound even on an erased stub, and pObject is
  // not dereferenced while null.
  const OdResult refused = !pObject || !m_pStub->m_pDb                                          ? eKeyNotFound
                           : (m_pStub->isErased() || pObject->isErased()) && !openErasedOne ? eWasErased
                                                                                              : eOk;
  if (refused != eOk)
  {
    OdDbOpenRecording::note(m_pStub);
    return refused;
  }
  return odDbOpenObject(pObject, openMode, pObj);
}

OdDbObjectPtr OdDbObjectId::openObject(OdDb::OpenMode openMode, bool openErasedOne) const
{
  OdDbObjectPtr pObj;
  openObject(pObj, openMode, openErasedOne);
  return pObj;
}

OdDbObjectPtr OdDbObjectId::safeOpenObject(OdDb::OpenMode openMode, bool openErasedOne) const
{
  OdDbObjectPtr pObj;
  OdResult res = openObject(pObj, openMode, openErasedOne);
  if (res != eOk)
  {
    if (m_pStub)
      throw OdError_WithId(res, getHandle().ascii());
    throw OdError(res);
  }
  return pObj;
}
