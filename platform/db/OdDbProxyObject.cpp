#include "OdDbProxyObject.h"

#include "OdDbDatabaseImpl.h"
#include "OdDbTaggedFiler.h"
#include "OdDxfCode.h"
#include "OdRxClass.h"

#include <charconv>

#include <cstring>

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

namespace
{
// A proxy read from DXF files its items in place of the bytes of its
// class' fields: this mark, its class flags, the count, then each item's
// code, length and text in UTF-8 (little-endian words). Under the first
// mark, texts were as the file spelled them (a code page's bytes).
const char kDxfItemsMark[8] = {'D', 'X', 'F', 'I', 'T', 'E', 'M', '2'};
const char kDxfRawItemsMark[8] = {'D', 'X', 'F', 'I', 'T', 'E', 'M', '1'};

bool isUtf8(const std::string& s)
{
  for (size_t i = 0; i < s.size();)
  {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (!n || i + n > s.size())
      return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2)
        return false;
    i += n;
  }
  return true;
}

void putWord(std::string& out, OdUInt32 v)
{
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool takeWord(const OdUInt8*& p, const OdUInt8* end, OdUInt32& v)
{
  if (end - p < 4)
    return false;
  v = OdUInt32(p[0]) | OdUInt32(p[1]) << 8 | OdUInt32(p[2]) << 16 | OdUInt32(p[3]) << 24;
  p += 4;
  return true;
}

std::string dxfItemsBytes(const OdDbProxyData& d)
{
  std::string out(kDxfItemsMark, sizeof(kDxfItemsMark));
  putWord(out, d.dxfProxyFlags);
  putWord(out, static_cast<OdUInt32>(d.dxfItems.size()));
  for (const auto& item : d.dxfItems)
  {
    putWord(out, static_cast<OdUInt32>(item.first));
    putWord(out, static_cast<OdUInt32>(item.second.size()));
    out += item.second;
  }
  return out;
}

// The items of such bytes into d; false (d unchanged) for other bytes.
bool readDxfItems(const OdBinaryData& data, OdDbProxyData& d)
{
  const OdUInt8* p = data.getPtr();
  const OdUInt8* end = p + data.size();
  if (data.size() < sizeof(kDxfItemsMark))
    return false;
  const bool raw = std::memcmp(p, kDxfRawItemsMark, sizeof(kDxfRawItemsMark)) == 0;
  if (!raw && std::memcmp(p, kDxfItemsMark, sizeof(kDxfItemsMark)) != 0)
    return false;
  p += sizeof(kDxfItemsMark);
  OdUInt32 flags = 0, count = 0;
  if (!takeWord(p, end, flags) || !takeWord(p, end, count) || count > OdUInt32(end - p) / 8)
    return false;
  std::vector<std::pair<int, std::string>> items;
  items.reserve(count);
  for (OdUInt32 i = 0; i < count; ++i)
  {
    OdUInt32 code = 0, length = 0;
    if (!takeWord(p, end, code) || !takeWord(p, end, length) || length > OdUInt32(end - p))
      return false;
    items.emplace_back(static_cast<int>(static_cast<OdInt32>(code)), std::string(reinterpret_cast<const char*>(p), length));
    p += length;
    // Bytes of a code page (the reader's default one) in UTF-8.
    std::string& value = items.back().second;
    if (raw && !isUtf8(value))
      value = OdString(value.c_str(), static_cast<int>(value.size()), CP_ANSI_1252).toUtf8();
  }
  if (p != end)
    return false;
  d.dxfProxyFlags = flags;
  d.dxfItems.swap(items);
  d.fromDxf = true;
  return true;
}
} // namespace

OdString odDbProxyFiledClassName(const OdDbProxyData& d)
{
  return d.fromDxf ? d.originalClassName + OD_T("|DXF") : d.originalClassName;
}

OdUInt64 odDbKeptHandle(const std::string& value)
{
  OdUInt64 handle = 0;
  const auto r = std::from_chars(value.data(), value.data() + value.size(), handle, 16);
  return r.ec == std::errc() ? handle : 0;
}

namespace
{

// The objects the kept items' references name, as ids: one for each
// reference item, in order (null where it names none).
void writeReferences(OdDbDwgFiler* pFiler, const OdDbProxyData& d, OdDbDatabase* pDb)
{
  OdDbObjectIdArray ids;
  for (const auto& item : d.dxfItems)
    if (odDbKeptReferenceKind(item.first))
    {
      const OdUInt64 handle = odDbKeptHandle(item.second);
      if (ids.size() < d.dxfReferences.size())
        ids.append(d.dxfReferences[ids.size()]);
      else
        ids.append(handle && pDb ? pDb->getOdDbObjectId(OdDbHandle(handle), false) : OdDbObjectId());
    }
  pFiler->wrUInt32(static_cast<OdUInt32>(ids.size()));
  size_t i = 0;
  for (const auto& item : d.dxfItems)
    switch (odDbKeptReferenceKind(item.first))
    {
    case OdDbTaggedFiler::kSoftOwnershipId: pFiler->wrSoftOwnershipId(ids[i++]); break;
    case OdDbTaggedFiler::kHardOwnershipId: pFiler->wrHardOwnershipId(ids[i++]); break;
    case OdDbTaggedFiler::kHardPointerId: pFiler->wrHardPointerId(ids[i++]); break;
    case OdDbTaggedFiler::kSoftPointerId: pFiler->wrSoftPointerId(ids[i++]); break;
    default: break;
    }
}

std::vector<OdDbObjectId> readReferences(OdDbTaggedFiler* pFiler)
{
  const OdUInt32 count = pFiler->rdUInt32();
  if (count > pFiler->bytesLeft() / 9)
    throw OdError(eInvalidDrawing, L"a kept record gives more references than its data holds");
  std::vector<OdDbObjectId> ids;
  ids.reserve(count);
  for (OdUInt32 i = 0; i < count; ++i)
    switch (pFiler->nextKind())
    {
    case OdDbTaggedFiler::kSoftOwnershipId: ids.push_back(pFiler->rdSoftOwnershipId()); break;
    case OdDbTaggedFiler::kHardOwnershipId: ids.push_back(pFiler->rdHardOwnershipId()); break;
    case OdDbTaggedFiler::kHardPointerId: ids.push_back(pFiler->rdHardPointerId()); break;
    default: ids.push_back(pFiler->rdSoftPointerId()); break;
    }
  return ids;
}

// The items' handles those of the objects read: of this drawing spelled as
// its handles (none for a reference to nothing); the source's, of a clone
// not translated yet, kept as ids beside the source's handles.
void takeReferences(OdDbProxyData& d, std::vector<OdDbObjectId> ids, OdDbDatabase* pDb)
{
  size_t i = 0;
  bool foreign = false;
  for (auto& item : d.dxfItems)
  {
    if (!odDbKeptReferenceKind(item.first) || i >= ids.size())
      continue;
    const OdDbObjectId id = ids[i++];
    if (id.isNull())
    {
      if (odDbKeptHandle(item.second))
        item.second = "0";
    }
    else if (id.database() == pDb)
      item.second = id.getHandle().ascii().toUtf8();
    else
      foreign = true;
  }
  if (foreign)
    d.dxfReferences.swap(ids);
  else
    d.dxfReferences.clear();
}
} // namespace

int odDbKeptReferenceKind(int code)
{
  switch (OdDxfCode::_getType(code))
  {
  case OdDxfCode::SoftOwnershipId:
    return OdDbTaggedFiler::kSoftOwnershipId;
  case OdDxfCode::HardOwnershipId:
    return OdDbTaggedFiler::kHardOwnershipId;
  case OdDxfCode::HardPointerId:
    return OdDbTaggedFiler::kHardPointerId;
  case OdDxfCode::SoftPointerId:
    return OdDbTaggedFiler::kSoftPointerId;
  default:
    return code >= 320 && code <= 329 ? OdDbTaggedFiler::kSoftPointerId : 0;
  }
}

// The drawing file names the class of a proxy with its record; in-memory
// filers (undo, copy, clone) carry the names themselves, and the kept items'
// references as ids, which a clone's map translates like any other.
template <class Base> void OdDbProxyOf<Base>::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  Base::dwgOutFields(pFiler);
  OdDbTaggedFiler* pTagged = taggedFiler(pFiler);
  if (!pTagged->idsAsHandles())
  {
    pFiler->wrString(m_proxy.originalClassName);
    pFiler->wrString(m_proxy.originalDxfName);
    pFiler->wrString(m_proxy.applicationDescription);
    pFiler->wrUInt32(m_proxy.dxfProxyFlags);
    pFiler->wrBool(m_proxy.fromDxf);
    if (m_proxy.fromDxf)
      writeReferences(pFiler, m_proxy, this->database());
  }
  if (m_proxy.fromDxf)
  {
    const std::string bytes = dxfItemsBytes(m_proxy);
    pTagged->wrRawData(bytes.data(), bytes.size());
  }
  else
    pTagged->wrRawData(m_proxy.data.getPtr(), m_proxy.data.size());
}

template <class Base> OdResult OdDbProxyOf<Base>::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = Base::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdDbTaggedFiler* pTagged = taggedFiler(pFiler);
  if (!pTagged->idsAsHandles())
  {
    m_proxy.originalClassName = pFiler->rdString();
    m_proxy.originalDxfName = pFiler->rdString();
    m_proxy.applicationDescription = pFiler->rdString();
    m_proxy.dxfProxyFlags = pFiler->rdUInt32();
    m_proxy.fromDxf = pFiler->rdBool();
    std::vector<OdDbObjectId> ids;
    if (m_proxy.fromDxf)
      ids = readReferences(pTagged);
    OdBinaryData data = pTagged->rdRawRest();
    if (m_proxy.fromDxf && readDxfItems(data, m_proxy))
      takeReferences(m_proxy, std::move(ids), this->database());
    else
    {
      m_proxy.fromDxf = false;
      m_proxy.data = data;
    }
    return eOk;
  }
  m_proxy.dxfReferences.clear();
  OdBinaryData data = pTagged->rdRawRest();
  const OdString suffix(OD_T("|DXF"));
  if (m_proxy.originalClassName.right(suffix.getLength()) == suffix && readDxfItems(data, m_proxy))
    m_proxy.originalClassName = m_proxy.originalClassName.left(m_proxy.originalClassName.getLength() - suffix.getLength());
  else
    m_proxy.data = data;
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
