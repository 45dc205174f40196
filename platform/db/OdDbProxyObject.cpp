#include "OdDbProxyObject.h"

#include "OdDbDatabaseImpl.h"
#include "OdDbTaggedFiler.h"
#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(OdDbProxyObject, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("ACAD_PROXY_OBJECT"), ODDB_STANDARD_APP_NAME)
ODRX_DEFINE_MEMBERS_EX(OdDbProxyEntity, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("ACAD_PROXY_ENTITY"), ODDB_STANDARD_APP_NAME)

namespace
{
// Proxies keep the bytes of the fields they do not know; only the database's
// own filers can hand them over.
OdDbTaggedFiler* taggedFiler(OdDbDwgFiler* pFiler)
{
  OdDbTaggedFiler* pTagged = dynamic_cast<OdDbTaggedFiler*>(pFiler);
  if (!pTagged)
    throw OdError(eNotAllowedForThisProxy, L"a proxy is filed only through the database's filers");
  return pTagged;
}
}

template <class Base> OdDbProxyOf<Base>::OdDbProxyOf()
{
  OdDbObjectOpener::setOpenFlags(this, Base::kProxyFlag, 0);
}

template <class Base> void OdDbProxyOf<Base>::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  Base::dwgOutFields(pFiler);
  taggedFiler(pFiler)->wrRawData(m_proxy.data.getPtr(), m_proxy.data.size());
}

template <class Base> OdResult OdDbProxyOf<Base>::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = Base::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  m_proxy.data = taggedFiler(pFiler)->rdRawRest();
  return eOk;
}

template class OdDbProxyOf<OdDbObject>;
template class OdDbProxyOf<OdDbEntity>;

OdDbProxyObject::OdDbProxyObject() = default;

OdResult OdDbProxyObject::subErase(bool erasing) { return OdDbObject::subErase(erasing); }

OdDbProxyEntity::OdDbProxyEntity() = default;

OdDbProxyData& odDbNewProxy(bool entity, OdDbObjectPtr& pObj)
{
  if (entity)
  {
    OdDbProxyEntityPtr p = OdDbProxyEntity::createObject();
    pObj = p;
    return p->proxyData();
  }
  OdDbProxyObjectPtr p = OdDbProxyObject::createObject();
  pObj = p;
  return p->proxyData();
}
