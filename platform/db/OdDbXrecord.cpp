/*
 * Stores an xrecord's data as a result-buffer chain and files it in DWG and DXF form. Callers only
 * exchange copies of the chain, so the record stays sole owner of its own. For DWG, the two free
 * functions write and read the chain item by item and must mirror each other exactly, because the
 * stream carries no field names to resynchronise on. Both input methods collect everything in
 * locals and assign the members last, so input that fails halfway leaves the record's own data as
 * it was.
 */
#include "OdDbXrecord.h"

#include "OdDbAccessors.h"
#include "OdDbDatabase.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"
#include "OdResBuf.h"
#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(OdDbXrecord, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("XRECORD"), ODDB_STANDARD_APP_NAME)

// ---------------------------------------------------------------------------
void odDbWriteResBufChain(OdDbDwgFiler* pFiler, const OdResBuf* pRb)
{
  // The count goes out first because the reader has no end marker to look for. A null chain is
  // written as a plain 0 and comes back as a null pointer.
  OdInt32 n = 0;
  for (const OdResBuf* p = pRb; p; p = p->nextPtr())
    ++n;
  pFiler->wrInt32(n);
  for (const OdResBuf* p = pRb; p; p = p->nextPtr())
  {
    pFiler->wrInt16(static_cast<OdInt16>(p->restype()));
    // The kind is stored beside the group code so that the reader picks its read call from what
    // was really written, not from what the code would suggest.
    const OdUInt8 kind = static_cast<OdUInt8>(p->dataKind());
    pFiler->wrUInt8(kind);
    switch (p->dataKind())
    {
    case OdResBuf::kNoValue:
      break;
    case OdResBuf::kStringValue:
      pFiler->wrString(p->getString());
      break;
    case OdResBuf::kBoolValue:
      pFiler->wrBool(p->getBool());
      break;
    case OdResBuf::kInt8Value:
      pFiler->wrInt8(p->getInt8());
      break;
    case OdResBuf::kInt16Value:
      pFiler->wrInt16(p->getInt16());
      break;
    case OdResBuf::kInt32Value:
      pFiler->wrInt32(p->getInt32());
      break;
    case OdResBuf::kInt64Value:
      pFiler->wrInt64(p->getInt64());
      break;
    case OdResBuf::kDoubleValue:
      pFiler->wrDouble(p->getDouble());
      break;
    case OdResBuf::kPointValue:
      pFiler->wrPoint3d(p->getPoint3d());
      break;
    case OdResBuf::kBinaryValue:
    {
      const OdBinaryData& data = p->getBinaryChunk();
      // The length must precede the bytes, since the reader checks it against the remaining data
      // before it allocates.
      pFiler->wrUInt32(data.size());
      pFiler->wrBytes(data.getPtr(), data.size());
      break;
    }
    case OdResBuf::kObjectIdValue:
    {
      OdDbObjectId id = p->getObjectId(pFiler->database());
      // The reference type follows the group code: 340 is filed as a hard pointer, 350 as soft
      // ownership, 360 as hard ownership. Whatever is left, such as 330, goes out as a soft
      // pointer. The reader makes the same choice from the code alone, so a new case has to be
      // added on both sides.
      switch (p->dxfType())
      {
      case OdDxfCode::HardPointerId:
        pFiler->wrHardPointerId(id);
        break;
      case OdDxfCode::SoftOwnershipId:
        pFiler->wrSoftOwnershipId(id);
        break;
      case OdDxfCode::HardOwnershipId:
        pFiler->wrHardOwnershipId(id);
        break;
      default:
        pFiler->wrSoftPointerId(id);
        break;
      }
      break;
    }
    }
  }
}

// Rebuilds a chain written by odDbWriteResBufChain. It throws OdError on a negative count, an
// oversized binary item or an unknown kind, and the partly built chain is then released by its
// smart pointer.
OdResBufPtr odDbReadResBufChain(OdDbDwgFiler* pFiler)
{
  OdInt32 n = pFiler->rdInt32();
  if (n < 0)
    throw OdError(eInvalidDrawing, L"negative item count of a result-buffer chain");
  OdResBufPtr pHead;
  // The tail is a plain pointer kept only for appending; pHead holds the ownership.
  OdResBuf* pTail = nullptr;
  for (OdInt32 i = 0; i < n; ++i)
  {
    int code = pFiler->rdInt16();
    OdUInt8 kind = pFiler->rdUInt8();
    OdResBufPtr p;
    switch (kind)
    {
    case OdResBuf::kNoValue:
      p = OdResBuf::newRb(code);
      break;
    case OdResBuf::kStringValue:
      p = OdResBuf::newRb(code, pFiler->rdString());
      break;
    case OdResBuf::kBoolValue:
      p = OdResBuf::newRb(code, pFiler->rdBool());
      break;
    case OdResBuf::kInt8Value:
      p = OdResBuf::newRb(code, pFiler->rdInt8());
      break;
    case OdResBuf::kInt16Value:
      p = OdResBuf::newRb(code, pFiler->rdInt16());
      break;
    case OdResBuf::kInt32Value:
      p = OdResBuf::newRb(code, pFiler->rdInt32());
      break;
    case OdResBuf::kInt64Value:
      p = OdResBuf::newRb(code, pFiler->rdInt64());
      break;
    case OdResBuf::kDoubleValue:
      p = OdResBuf::newRb(code, pFiler->rdDouble());
      break;
    case OdResBuf::kPointValue:
      p = OdResBuf::newRb(code, pFiler->rdPoint3d());
      break;
    case OdResBuf::kBinaryValue:
    {
      OdUInt32 len = pFiler->rdUInt32();
      // Checked before resize, so a damaged length cannot lead to a huge allocation.
      if (len > pFiler->bytesLeft())
        throw OdError(eInvalidDrawing, L"binary item larger than the data that follows");
      OdBinaryData data;
      data.resize(len);
      pFiler->rdBytes(len ? data.asArrayPtr() : nullptr, len);
      p = OdResBuf::newRb(code, data);
      break;
    }
    case OdResBuf::kObjectIdValue:
    {
      OdDbObjectId id;
      // Only the code is known at this point, so the type comes from the range table: 345 lies in
      // 340..349 and is read as a hard pointer.
      switch (OdDxfCode::_getType(code))
      {
      case OdDxfCode::HardPointerId:
        id = pFiler->rdHardPointerId();
        break;
      case OdDxfCode::SoftOwnershipId:
        id = pFiler->rdSoftOwnershipId();
        break;
      case OdDxfCode::HardOwnershipId:
        id = pFiler->rdHardOwnershipId();
        break;
      default:
        id = pFiler->rdSoftPointerId();
        break;
      }
      p = OdResBuf::newRb(code, id);
      break;
    }
    default:
      throw OdError(eInvalidDrawing, OdString().format(L"result buffer of unknown value kind %u", kind));
    }
    OdResBuf::appendToChain(pHead, pTail, p);
  }
  return pHead;
}

// ---------------------------------------------------------------------------
OdDbXrecord::OdDbXrecord() {}

// The caller gets its own chain and may change or keep it without touching the record. The
// database argument is not used.
OdResBufPtr OdDbXrecord::rbChain(OdDbDatabase*, OdResult* pStatus) const
{
  assertReadEnabled();
  if (pStatus)
    *pStatus = eOk;
  return OdResBuf::copyChain(m_pData);
}

OdResult OdDbXrecord::setFromRbChain(const OdResBuf* pRb, OdDbDatabase*)
{
  // The whole chain is checked before the object is touched, so a rejected chain neither needs
  // write access nor alters anything. A null chain passes and empties the record.
  for (const OdResBuf* p = pRb; p; p = p->nextPtr())
    if (!p->isValueOfCodeKind())
      return eInvalidResBuf;
  assertWriteEnabled();
  m_pData = OdResBuf::copyChain(pRb);
  return eOk;
}

bool OdDbXrecord::isXlateReferences() const { return m_xlate; }
ODDB_SET(OdDbXrecord, bool, setXlateReferences, m_xlate)
OdDb::DuplicateRecordCloning OdDbXrecord::mergeStyle() const
{
  return static_cast<OdDb::DuplicateRecordCloning>(m_mergeStyle);
}
void OdDbXrecord::setMergeStyle(OdDb::DuplicateRecordCloning mergeStyle)
{
  assertWriteEnabled();
  m_mergeStyle = static_cast<OdUInt8>(mergeStyle);
}

void OdDbXrecord::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrUInt8(m_mergeStyle);
  pFiler->wrBool(m_xlate);
  odDbWriteResBufChain(pFiler, m_pData);
}

OdResult OdDbXrecord::dwgInFields(OdDbDwgFiler* pFiler)
{
  return oddbReadOwnDwgFields(OdDbObject::dwgInFields(pFiler), pFiler, [&] {
    // The order of these reads must match dwgOutFields. A throw from the style check or from the
    // chain reader happens before the first assignment below.
    const OdUInt8 merge = odDbCheckedMergeStyle(pFiler->rdUInt8());
    bool xlate = pFiler->rdBool();
    OdResBufPtr data = odDbReadResBufChain(pFiler);
    m_mergeStyle = merge;
    m_xlate = xlate;
    m_pData = data;
  });
}

void OdDbXrecord::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(L"AcDbXrecord");
  // Written even when the data is empty. The reader takes a leading 280 as the merge style, so
  // this item also protects data that itself starts with a 280.
  pFiler->wrInt16(280, m_mergeStyle);
  for (const OdResBuf* p = m_pData; p; p = p->nextPtr())
    pFiler->wrItem(p);
}

OdResult OdDbXrecord::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = oddbStartDxfSection(OdDbObject::dxfInFields(pFiler), pFiler, L"AcDbXrecord");
  if (res != eOk)
    return res;
  // Starts from the current style, which therefore survives when the section has no leading 280.
  OdUInt8 merge = m_mergeStyle;
  OdResBufPtr pHead;
  OdResBuf* pTail = nullptr;
  bool first = true;
  while (!pFiler->atEOF())
  {
    OdResBufPtr p = pFiler->nextRb();
    if (p.isNull())
      break;
    // Only the very first item can be the merge style. With 280=1, 280=5, 1="a" the style becomes
    // 1 and the data keeps two items, the second 280 and the string.
    if (first && p->restype() == 280)
    {
      merge = odDbCheckedMergeStyle(p->getInt16());
      first = false;
      continue;
    }
    first = false;
    if (!p->isValueOfCodeKind())
      return eInvalidResBuf;
    OdResBuf::appendToChain(pHead, pTail, p);
  }
  m_mergeStyle = merge;
  m_pData = pHead;
  return eOk;
}
