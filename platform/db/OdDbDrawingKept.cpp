// What a drawing read from DXF keeps for the DXF files written from it, in
// the drawing file: after the header variables, only when there is any,
//
//   String "DXFKEPT1"
//   UInt32 count, per ACDSDATA record: Bool names an entity, [SoftPointerId
//          entity], UInt32 count, per item: Int32 group code, UInt32 length,
//          Bytes its text (UTF-8, as kept)
//   UInt32 count, per entity with proxy graphics: SoftPointerId entity,
//          UInt32 length, Bytes the graphics
//
// "DXFKEPT2" (only when the file named a current multiline style) adds
//   String the style's name ($CMLSTYLE)
//
// Only what belongs to objects written goes in (an erased solid's records
// stay out, and all of them when none names a solid left, as in DXF).
#include "OdDbDrawingFormat.h"

#include "OdDbDatabaseImpl.h"
#include "OdDbObjectImpl.h"

#include <algorithm>
#include <unordered_map>

namespace OdDbDrawingFormat
{
namespace
{
const OdChar kKeptMark[] = L"DXFKEPT1";
const OdChar kKeptWithStyleMark[] = L"DXFKEPT2";

OdDbObjectId idOf(const OdDbStub* pStub) { return OdDbObjectId(const_cast<OdDbStub*>(pStub)); }

void writeBytes(OdDbTaggedFiler* pFiler, const void* p, size_t n)
{
  pFiler->wrUInt32(static_cast<OdUInt32>(n));
  pFiler->wrBytes(p, static_cast<OdUInt32>(n));
}

// A count of things of at least minBytes each, never more than the data left holds.
OdUInt32 readCount(OdDbTaggedFiler* pFiler, size_t minBytes, Reader& r)
{
  const OdUInt32 n = pFiler->rdUInt32();
  if (n > pFiler->bytesLeft() / minBytes)
    r.fail(eInvalidDrawing, L"the DXF data kept with the header variables is damaged");
  return n;
}

template <class T> void readBytes(OdDbTaggedFiler* pFiler, T& out, Reader& r)
{
  const OdUInt32 n = readCount(pFiler, 1, r);
  out.resize(n);
  pFiler->rdBytes(out.data(), n);
}

// The entity an item of the kept data names, which the drawing must hold.
const OdDbStub* readEntity(OdDbTaggedFiler* pFiler, Reader& r)
{
  const OdDbObjectId id = pFiler->rdSoftPointerId();
  if (id.isNull())
    r.fail(eInvalidDrawing, L"the DXF data kept with the header variables names an object the drawing does not hold");
  return id.stub();
}
} // namespace

void writeKeptDxf(OdDbDatabaseImpl* pImpl, OdDbTaggedFiler* pFiler, const std::vector<OdDbObject*>& written)
{
  const auto& records = pImpl->m_dsRecords;
  const auto& graphics = pImpl->m_keptProxyGraphics;
  const bool style = !pImpl->m_dxfCmlStyle.isEmpty();
  if (records.empty() && graphics.empty() && !style)
    return;
  std::vector<OdUInt8> isWritten(pImpl->numStubs());
  for (const OdDbObject* pObj : written)
    isWritten[OdDbObjectOpener::stub(pObj)->m_index] = 1;
  auto kept = [&](const OdDbStub* p) {
    return p->m_index < isWritten.size() && isWritten[p->m_index] && pImpl->stubAt(p->m_index) == p;
  };
  const std::vector<const OdDbDatabaseImpl::KeptDsRecord*> dsRecords = pImpl->dsRecordsWith(kept);
  std::vector<std::pair<const OdDbStub*, const std::vector<OdUInt8>*>> withGraphics;
  for (const auto& g : graphics)
    if (kept(g.first))
      withGraphics.emplace_back(g.first, &g.second);
  if (dsRecords.empty() && withGraphics.empty() && !style)
    return;
  // In the order of the handles: a drawing saved twice gives the same bytes.
  std::sort(withGraphics.begin(), withGraphics.end(),
            [](const auto& a, const auto& b) { return a.first->m_handle < b.first->m_handle; });

  pFiler->wrString(style ? kKeptWithStyleMark : kKeptMark);
  pFiler->wrUInt32(static_cast<OdUInt32>(dsRecords.size()));
  for (const OdDbDatabaseImpl::KeptDsRecord* pRecord : dsRecords)
  {
    pFiler->wrBool(pRecord->pEntity != nullptr);
    if (pRecord->pEntity)
      pFiler->wrSoftPointerId(idOf(pRecord->pEntity));
    pFiler->wrUInt32(static_cast<OdUInt32>(pRecord->items.size()));
    for (const auto& item : pRecord->items)
    {
      pFiler->wrInt32(item.first);
      writeBytes(pFiler, item.second.data(), item.second.size());
    }
  }
  pFiler->wrUInt32(static_cast<OdUInt32>(withGraphics.size()));
  for (const auto& g : withGraphics)
  {
    pFiler->wrSoftPointerId(idOf(g.first));
    writeBytes(pFiler, g.second->data(), g.second->size());
  }
  if (style)
    pFiler->wrString(pImpl->m_dxfCmlStyle);
}

// Whether the kept data holds the multiline style (its second form).
bool checkKeptDxfMark(OdDbTaggedFiler* pFiler, Reader& r)
{
  if (pFiler->atEnd())
    return false;
  const OdString mark = pFiler->nextKind() == OdDbTaggedFiler::kString ? pFiler->rdString() : OdString();
  if (mark != kKeptMark && mark != kKeptWithStyleMark)
    r.fail(eInvalidDrawing, L"the header variables do not match this program's");
  return mark == kKeptWithStyleMark;
}

void readKeptDxf(OdDbDatabase* pDb, const OdUInt8* p, size_t n, Reader& r)
{
  if (!n)
    return;
  OdDbTaggedFilerPtr pFiler = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  pFiler->openForRead(p, n);
  pFiler->setContext(L"DXF data kept with the header variables");
  const bool style = checkKeptDxfMark(pFiler, r);
  // The smallest record, item and entity's graphics as filed.
  const size_t kRecordBytes = 2 + 5, kItemBytes = 5 + 5 + 5, kGraphicsBytes = 9 + 5 + 5;
  std::vector<OdDbDatabaseImpl::KeptDsRecord> records(readCount(pFiler, kRecordBytes, r));
  for (OdDbDatabaseImpl::KeptDsRecord& record : records)
  {
    if (pFiler->rdBool())
      record.pEntity = readEntity(pFiler, r);
    record.items.resize(readCount(pFiler, kItemBytes, r));
    for (auto& item : record.items)
    {
      item.first = pFiler->rdInt32();
      readBytes(pFiler, item.second, r);
    }
  }
  std::unordered_map<const OdDbStub*, std::vector<OdUInt8>> graphics;
  for (OdUInt32 i = readCount(pFiler, kGraphicsBytes, r); i > 0; --i)
  {
    const OdDbStub* pEntity = readEntity(pFiler, r);
    readBytes(pFiler, graphics[pEntity], r);
  }
  const OdString cmlStyle = style ? pFiler->rdString() : OdString();
  if (!pFiler->atEnd())
    r.fail(eInvalidDrawing, L"the header variables do not match this program's");
  OdDbDatabaseImpl* pImpl = pDb->impl();
  pImpl->m_dsRecords.swap(records);
  pImpl->m_keptProxyGraphics.swap(graphics);
  pImpl->m_dxfCmlStyle = cmlStyle;
}
} // namespace OdDbDrawingFormat
