#ifndef OD_DB_PROXY_OBJECT_H
#define OD_DB_PROXY_OBJECT_H

// Stand-ins for objects of classes that are not loaded when a drawing is
// read: they keep the class names and the object's filed data and write it
// back unchanged. A proxy entity reads and writes its common entity
// properties (so layer, colour, ... can be shown and changed) and keeps
// the rest as it was.
#include "OdDbEntity.h"

#include <string>
#include <utility>
#include <vector>

class OdDbProxyData
{
public:
  OdString originalClassName;
  OdString originalDxfName;
  OdString applicationDescription;
  // The filed fields after the base part that the proxy reads itself.
  OdBinaryData data;
  // Read from DXF: the class's flags and application as CLASSES gave them,
  // and the record's items after its common part (group code and value as
  // the file spelled them, handles those of this drawing), written back
  // unchanged under the class's DXF name.
  OdUInt32 dxfProxyFlags = 0;
  bool fromDxf = false;
  std::vector<std::pair<int, std::string>> dxfItems;
  // The objects the items' handles name (kept item references), as read by
  // an in-memory filer: a clone's name the source's objects until its ids
  // are translated. Empty when the handles are this drawing's.
  std::vector<OdDbObjectId> dxfReferences;
};

// The kind of reference a kept item of the group code is (OdDbTaggedFiler's
// id kinds), 0 when its value names no object.
int odDbKeptReferenceKind(int code);
// The handle a kept item's value spells (hexadecimal), 0 when it spells none.
OdUInt64 odDbKeptHandle(const std::string& value);

// What a proxy object and a proxy entity share: the names of the class they
// stand for, and the filed data after the base's own part kept as bytes.
template <class Base> class OdDbProxyOf : public Base
{
public:
  OdString originalClassName() const { return m_proxy.originalClassName; }
  OdString originalDxfName() const { return m_proxy.originalDxfName; }
  OdString applicationDescription() const { return m_proxy.applicationDescription; }
  const OdDbProxyData& proxyData() const { return m_proxy; }
  OdDbProxyData& proxyData() { return m_proxy; }
  int proxyFlags() const { return 0; }

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdDbProxyOf();

private:
  OdDbProxyData m_proxy;
};
extern template class OdDbProxyOf<OdDbObject>;
extern template class OdDbProxyOf<OdDbEntity>;

class OdDbProxyObject : public OdDbProxyOf<OdDbObject>
{
public:
  ODDB_DECLARE_MEMBERS(OdDbProxyObject);

protected:
  OdDbProxyObject();
  OdResult subErase(bool erasing) override;
};
typedef OdSmartPtr<OdDbProxyObject> OdDbProxyObjectPtr;

class OdDbProxyEntity : public OdDbProxyOf<OdDbEntity>
{
public:
  ODDB_DECLARE_MEMBERS(OdDbProxyEntity);

protected:
  OdDbProxyEntity();
  // Kept DXF items of kinds whose items say what they show are drawn from
  // them (OdDbEntityDraw2.cpp): a multileader's leader lines, arrowheads and
  // text or block, a helix's curve, a table's block. Others draw nothing.
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
};
typedef OdSmartPtr<OdDbProxyEntity> OdDbProxyEntityPtr;

// The class name under which the drawing file files the proxy: a proxy of
// DXF items goes under its class' name with "|DXF" after it (never a class's
// name), its items in place of the class' fields, and is read back so.
OdString odDbProxyFiledClassName(const OdDbProxyData& d);

// A new proxy entity (or proxy object) in pObj; its proxy data to fill.
OdDbProxyData& odDbNewProxy(bool entity, OdDbObjectPtr& pObj);

#endif
