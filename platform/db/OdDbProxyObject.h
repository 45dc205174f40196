#ifndef OD_DB_PROXY_OBJECT_H
#define OD_DB_PROXY_OBJECT_H

// Stand-ins for objects of classes that are not loaded when a drawing is
// read: they keep the class names and the object's filed data and write it
// back unchanged. A proxy entity reads and writes its common entity
// properties (so layer, colour, ... can be shown and changed) and keeps
// the rest as it was.
#include "OdDbEntity.h"

class OdDbProxyData
{
public:
  OdString originalClassName;
  OdString originalDxfName;
  OdString applicationDescription;
  // The filed fields after the base part that the proxy reads itself.
  OdBinaryData data;
};

class OdDbProxyObject : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbProxyObject);

  OdString originalClassName() const { return m_proxy.originalClassName; }
  OdString originalDxfName() const { return m_proxy.originalDxfName; }
  OdString applicationDescription() const { return m_proxy.applicationDescription; }
  const OdDbProxyData& proxyData() const { return m_proxy; }
  OdDbProxyData& proxyData() { return m_proxy; }
  int proxyFlags() const { return 0; }

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdDbProxyObject();
  OdResult subErase(bool erasing) override;

private:
  OdDbProxyData m_proxy;
};
typedef OdSmartPtr<OdDbProxyObject> OdDbProxyObjectPtr;

class OdDbProxyEntity : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbProxyEntity);

  OdString originalClassName() const { return m_proxy.originalClassName; }
  OdString originalDxfName() const { return m_proxy.originalDxfName; }
  OdString applicationDescription() const { return m_proxy.applicationDescription; }
  const OdDbProxyData& proxyData() const { return m_proxy; }
  OdDbProxyData& proxyData() { return m_proxy; }
  int proxyFlags() const { return 0; }

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdDbProxyEntity();

private:
  OdDbProxyData m_proxy;
};
typedef OdSmartPtr<OdDbProxyEntity> OdDbProxyEntityPtr;

#endif
