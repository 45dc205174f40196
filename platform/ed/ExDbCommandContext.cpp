/*
 * Builds command contexts around a user input and a drawing, and hands both out as their database
 * types. The context holds counted references, so the typed pointers it returns are plain ones
 * that callers must not release.
 */
#include "ExDbCommandContext.h"

#include "ExDbUserIO.h"
#include "OdDbDatabase.h"
#include "OdEdInitialize.h"
#include "OdRxObjectImpl.h"

namespace
{
// The object as pClass with the reference queryX added given back: the
// context keeps the object alive.
template <class T>
T* castKept(OdRxObject* pObject)
{
  if (!pObject)
    return nullptr;
  // A null object gives null, but one of another class throws, so a context over a foreign
  // database fails here on first use.
  OdRxObject* pX = pObject->queryX(T::desc());
  if (!pX)
    throw OdError_NotThatKindOfClass(pObject->isA(), T::desc());
  pX->release();
  return static_cast<T*>(pX);
}
} // namespace

OdDbDatabase* OdDbCommandContext::database()
{
  return castKept<OdDbDatabase>(baseDatabase());
}

OdDbUserIO* OdDbCommandContext::dbUserIO()
{
  return castKept<OdDbUserIO>(userIO());
}

ExDbCommandContextPtr ExDbCommandContext::createObject(OdEdUserIO* pIO, OdRxObject* pDb)
{
  odedInitialize();
  ExDbCommandContextPtr p = OdRxObjectImpl<ExDbCommandContext>::createObject();
  p->m_pIO = pIO;
  p->m_pDb = pDb;
  return p;
}

ExDbCommandContextPtr ExDbCommandContext::createObject(OdEdInputSource* pSource, OdDbDatabase* pDb)
{
  odedInitialize();
  ExDbUserIOPtr pIO = ExDbUserIO::createObject(pSource, pDb);
  // The context takes its own reference before the local pointer goes.
  return createObject(pIO.get(), pDb);
}

void ExDbCommandContext::setArbitraryData(const OdString& key, OdRxObject* pData)
{
  // Null removes the key, so reading it later gives null, as for a key never set.
  if (pData)
    m_data[key] = pData;
  else
    m_data.erase(key);
}

OdRxObjectPtr ExDbCommandContext::arbitraryData(const OdString& key) const
{
  const auto it = m_data.find(key);
  return it == m_data.end() ? OdRxObjectPtr() : it->second;
}
