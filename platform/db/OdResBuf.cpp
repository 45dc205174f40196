#include "OdResBuf.h"

#include "OdDbDatabase.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <limits>

ODRX_NO_CONS_DEFINE_MEMBERS(OdResBuf, OdRxObject);

OdResBuf::OdResBuf() : m_int(0) {}

OdResBuf::~OdResBuf()
{
  // Long chains are released one buffer at a time, not by recursion.
  OdResBufPtr pNext = std::move(m_pNext);
  while (!pNext.isNull() && pNext->numRefs() == 1)
  {
    OdResBufPtr pAfter = std::move(pNext->m_pNext);
    pNext = std::move(pAfter);
  }
}

static OdResBufPtr makeRb(int restype)
{
  OdResBufPtr pRb = OdRxObjectImpl<OdResBuf>::createObject();
  pRb->setRestype(restype);
  return pRb;
}

// A new item of the group code holding the value, set by the setter of its kind.
template <class Setter, class T> static OdResBufPtr makeRb(int restype, Setter setValue, const T& value)
{
  OdResBufPtr pRb = makeRb(restype);
  (pRb.get()->*setValue)(value);
  return pRb;
}

OdResBufPtr OdResBuf::newRb(int restype) { return makeRb(restype); }

OdResBufPtr OdResBuf::newRb(int restype, const OdString& value) { return makeRb(restype, &OdResBuf::setString, value); }
OdResBufPtr OdResBuf::newRb(int restype, const OdChar* value) { return newRb(restype, OdString(value)); }
OdResBufPtr OdResBuf::newRb(int restype, const char* value) { return newRb(restype, OdString(value)); }

OdResBufPtr OdResBuf::newRb(int restype, bool value) { return makeRb(restype, &OdResBuf::setBool, value); }
OdResBufPtr OdResBuf::newRb(int restype, OdInt8 value) { return makeRb(restype, &OdResBuf::setInt8, value); }
OdResBufPtr OdResBuf::newRb(int restype, OdInt16 value) { return makeRb(restype, &OdResBuf::setInt16, value); }
OdResBufPtr OdResBuf::newRb(int restype, OdInt32 value) { return makeRb(restype, &OdResBuf::setInt32, value); }
OdResBufPtr OdResBuf::newRb(int restype, OdInt64 value) { return makeRb(restype, &OdResBuf::setInt64, value); }
OdResBufPtr OdResBuf::newRb(int restype, double value) { return makeRb(restype, &OdResBuf::setDouble, value); }
OdResBufPtr OdResBuf::newRb(int restype, const OdGePoint2d& value)
{
  return makeRb(restype, &OdResBuf::setPoint2d, value);
}
OdResBufPtr OdResBuf::newRb(int restype, const OdGePoint3d& value)
{
  return makeRb(restype, &OdResBuf::setPoint3d, value);
}
OdResBufPtr OdResBuf::newRb(int restype, const OdGeVector3d& value)
{
  return makeRb(restype, &OdResBuf::setVector3d, value);
}
OdResBufPtr OdResBuf::newRb(int restype, const OdDbObjectId& value)
{
  return makeRb(restype, &OdResBuf::setObjectId, value);
}
OdResBufPtr OdResBuf::newRb(int restype, const OdBinaryData& value)
{
  return makeRb(restype, &OdResBuf::setBinaryChunk, value);
}

OdResBufPtr OdResBuf::copyRb() const
{
  OdResBufPtr pRb = makeRb(m_restype);
  pRb->m_kind = m_kind;
  pRb->m_int = m_int;
  pRb->m_point = m_point;
  pRb->m_string = m_string;
  pRb->m_binary = m_binary;
  pRb->m_id = m_id;
  pRb->m_handle = m_handle;
  return pRb;
}

OdResBufPtr OdResBuf::copyChain(const OdResBuf* pFirst)
{
  OdResBufPtr pHead;
  OdResBuf* pTail = nullptr;
  for (const OdResBuf* p = pFirst; p; p = p->nextPtr())
    appendToChain(pHead, pTail, p->copyRb());
  return pHead;
}

void OdResBuf::appendToChain(OdResBufPtr& pHead, OdResBuf*& pTail, const OdResBufPtr& pItem)
{
  if (pTail)
    pTail = pTail->setNext(pItem);
  else
  {
    pHead = pItem;
    pTail = pHead.get();
  }
}

OdResBuf* OdResBuf::setNext(OdResBuf* pNext)
{
  m_pNext = pNext;
  return pNext;
}

OdResBuf* OdResBuf::last()
{
  OdResBuf* p = this;
  while (p->m_pNext.get())
    p = p->m_pNext.get();
  return p;
}

OdResBuf* OdResBuf::insert(OdResBuf* pRb)
{
  if (!pRb)
    return nullptr;
  OdResBufPtr pRest = m_pNext;
  m_pNext = pRb;
  pRb->last()->m_pNext = pRest;
  return pRb;
}

OdResBuf* OdResBuf::find(int restype)
{
  for (OdResBuf* p = this; p; p = p->nextPtr())
    if (p->restype() == restype)
      return p;
  return nullptr;
}

OdUInt32 OdResBuf::chainLength() const
{
  OdUInt32 n = 0;
  for (const OdResBuf* p = this; p; p = p->nextPtr())
    ++n;
  return n;
}

void OdResBuf::clearValue()
{
  m_kind = kNoValue;
  m_int = 0;
  m_string.empty();
  m_binary.clear();
  m_id.setNull();
  m_handle.setNull();
}

void OdResBuf::throwWrongKind() const
{
  OdString text;
  text.format(OD_T("Result buffer of group %d holds no value of the kind asked for"), m_restype);
  throw OdError(eInvalidResBuf, text);
}

// Setters.
void OdResBuf::setString(const OdString& value)
{
  clearValue();
  m_kind = kStringValue;
  m_string = value;
}

void OdResBuf::setIntegerValue(DataKind kind, OdInt64 value)
{
  clearValue();
  m_kind = kind;
  m_int = value;
}

void OdResBuf::setBool(bool value) { setIntegerValue(kBoolValue, value ? 1 : 0); }
void OdResBuf::setInt8(OdInt8 value) { setIntegerValue(kInt8Value, value); }
void OdResBuf::setInt16(OdInt16 value) { setIntegerValue(kInt16Value, value); }
void OdResBuf::setInt32(OdInt32 value) { setIntegerValue(kInt32Value, value); }
void OdResBuf::setInt64(OdInt64 value) { setIntegerValue(kInt64Value, value); }

void OdResBuf::setDouble(double value)
{
  clearValue();
  m_kind = kDoubleValue;
  m_double = value;
}

void OdResBuf::setPoint3d(const OdGePoint3d& value)
{
  clearValue();
  m_kind = kPointValue;
  m_point = value;
}

void OdResBuf::setPoint2d(const OdGePoint2d& value) { setPoint3d(OdGePoint3d(value.x, value.y, 0.0)); }
void OdResBuf::setVector3d(const OdGeVector3d& value) { setPoint3d(OdGePoint3d(value.x, value.y, value.z)); }
void OdResBuf::setVector2d(const OdGeVector2d& value) { setPoint3d(OdGePoint3d(value.x, value.y, 0.0)); }

void OdResBuf::setBinaryChunk(const OdBinaryData& value)
{
  clearValue();
  m_kind = kBinaryValue;
  m_binary = value;
}

void OdResBuf::setHandle(const OdDbHandle& value)
{
  if (OdDxfCode::isObjectId(dxfType()))
  {
    clearValue();
    m_kind = kObjectIdValue;
    m_handle = value;
    return;
  }
  setString(value.ascii());
}

void OdResBuf::setObjectId(const OdDbObjectId& value)
{
  clearValue();
  m_kind = kObjectIdValue;
  m_id = value;
  m_handle = value.isNull() ? OdDbHandle() : value.getHandle();
}

// Getters.
const OdString& OdResBuf::getString() const
{
  if (m_kind != kStringValue)
    throwWrongKind();
  return m_string;
}

// Booleans and integers of every width read as one another.
OdInt64 OdResBuf::getInt64() const
{
  if (isIntegerKind() || m_kind == kBoolValue)
    return m_int;
  throwWrongKind();
}

bool OdResBuf::getBool() const { return getInt64() != 0; }
OdInt8 OdResBuf::getInt8() const { return static_cast<OdInt8>(getInt64()); }
OdInt16 OdResBuf::getInt16() const { return static_cast<OdInt16>(getInt64()); }
OdInt32 OdResBuf::getInt32() const { return static_cast<OdInt32>(getInt64()); }

double OdResBuf::getDouble() const
{
  if (m_kind == kDoubleValue)
    return m_double;
  if (isIntegerKind())
    return static_cast<double>(m_int);
  throwWrongKind();
}

const OdGePoint3d& OdResBuf::getPoint3d() const
{
  if (m_kind != kPointValue)
    throwWrongKind();
  return m_point;
}

OdGePoint2d OdResBuf::getPoint2d() const
{
  const OdGePoint3d& p = getPoint3d();
  return OdGePoint2d(p.x, p.y);
}

OdGeVector3d OdResBuf::getVector3d() const
{
  const OdGePoint3d& p = getPoint3d();
  return OdGeVector3d(p.x, p.y, p.z);
}

OdGeVector2d OdResBuf::getVector2d() const
{
  const OdGePoint3d& p = getPoint3d();
  return OdGeVector2d(p.x, p.y);
}

const OdBinaryData& OdResBuf::getBinaryChunk() const
{
  if (m_kind != kBinaryValue)
    throwWrongKind();
  return m_binary;
}

OdDbHandle OdResBuf::getHandle() const
{
  if (m_kind == kObjectIdValue)
    return m_id.isNull() ? m_handle : m_id.getHandle();
  if (m_kind == kStringValue)
    return OdDbHandle(m_string);
  if (isIntegerKind())
    return OdDbHandle(static_cast<OdUInt64>(m_int));
  throwWrongKind();
}

OdDbObjectId OdResBuf::getObjectId(OdDbDatabase* pDb) const
{
  if (m_kind == kObjectIdValue)
  {
    if (!m_id.isNull() || m_handle.isNull())
      return m_id;
    return pDb ? pDb->getOdDbObjectId(m_handle, false) : OdDbObjectId();
  }
  if (m_kind == kStringValue)
  {
    OdDbHandle h(m_string);
    return (pDb && !h.isNull()) ? pDb->getOdDbObjectId(h, false) : OdDbObjectId();
  }
  throwWrongKind();
}

bool OdResBuf::isValueOfCodeKind() const
{
  switch (dxfType())
  {
  case OdDxfCode::Unknown:
    return true;
  case OdDxfCode::Name:
  case OdDxfCode::String:
  case OdDxfCode::LayerName:
  case OdDxfCode::Handle:
    return m_kind == kStringValue;
  case OdDxfCode::Bool:
    return m_kind == kBoolValue || (isIntegerKind() && (m_int == 0 || m_int == 1));
  case OdDxfCode::Integer8:
    return (isIntegerKind() || m_kind == kBoolValue) && m_int >= std::numeric_limits<OdInt8>::min() &&
           m_int <= std::numeric_limits<OdUInt8>::max();
  case OdDxfCode::Integer16:
    return (isIntegerKind() || m_kind == kBoolValue) && m_int >= std::numeric_limits<OdInt16>::min() &&
           m_int <= std::numeric_limits<OdUInt16>::max();
  case OdDxfCode::Integer32:
    return (isIntegerKind() || m_kind == kBoolValue) && m_int >= std::numeric_limits<OdInt32>::min() &&
           m_int <= std::numeric_limits<OdUInt32>::max();
  case OdDxfCode::Integer64:
    return isIntegerKind() || m_kind == kBoolValue;
  case OdDxfCode::Double:
  case OdDxfCode::Angle:
    return m_kind == kDoubleValue || isIntegerKind();
  case OdDxfCode::Point:
    return m_kind == kPointValue;
  case OdDxfCode::BinaryChunk:
    return m_kind == kBinaryValue;
  case OdDxfCode::ObjectId:
  case OdDxfCode::SoftPointerId:
  case OdDxfCode::HardPointerId:
  case OdDxfCode::SoftOwnershipId:
  case OdDxfCode::HardOwnershipId:
    return m_kind == kObjectIdValue;
  }
  return false;
}

static OdString doubleText(double value)
{
  OdString s;
  s.format(OD_T("%.16g"), value);
  return s;
}

OdString OdResBuf::valueText() const
{
  OdString s;
  switch (m_kind)
  {
  case kNoValue:
    return s;
  case kStringValue:
    return m_string;
  case kBoolValue:
    return m_int ? OdString(OD_T("true")) : OdString(OD_T("false"));
  case kInt8Value:
  case kInt16Value:
  case kInt32Value:
  case kInt64Value:
    s.format(OD_T("%lld"), static_cast<long long>(m_int));
    return s;
  case kDoubleValue:
    return doubleText(m_double);
  case kPointValue:
    return doubleText(m_point.x) + OD_T(",") + doubleText(m_point.y) + OD_T(",") + doubleText(m_point.z);
  case kBinaryValue:
    for (OdUInt32 i = 0; i < m_binary.size(); ++i)
    {
      OdString b;
      b.format(OD_T("%02X"), static_cast<unsigned>(m_binary[i]));
      s += b;
    }
    return s;
  case kObjectIdValue:
    return getHandle().ascii();
  }
  return s;
}

bool OdResBuf::isEqualValue(const OdResBuf* pOther) const
{
  if (!pOther || pOther->m_restype != m_restype || pOther->m_kind != m_kind)
    return false;
  switch (m_kind)
  {
  case kNoValue:
    return true;
  case kStringValue:
    return m_string == pOther->m_string;
  case kDoubleValue:
    return m_double == pOther->m_double;
  case kPointValue:
    return m_point.x == pOther->m_point.x && m_point.y == pOther->m_point.y && m_point.z == pOther->m_point.z;
  case kBinaryValue:
    return m_binary == pOther->m_binary;
  case kObjectIdValue:
    return m_id == pOther->m_id && getHandle() == pOther->getHandle();
  default:
    return m_int == pOther->m_int;
  }
}
