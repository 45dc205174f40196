#include "OdDbReferences.h"

#include "OdDbDatabase.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbFiler.h"
#include "OdDbObject.h"
#include "OdDbStub.h"
#include "OdStaticRxObject.h"

namespace
{
// Files nothing but counts the pointers it is given.
class PurgeFiler : public OdDbDwgFiler
{
public:
  OdDbDatabase* m_pDb = nullptr;
  std::vector<OdUInt32>* m_pCounts = nullptr;

  OdDb::FilerType filerType() const override { return OdDb::kPurgeFiler; }
  OdDbDatabase* database() const override { return m_pDb; }
  void seek(OdInt64, OdDb::FilerSeekType) override {}
  OdUInt64 tell() const override { return 0; }

  bool rdBool() override { return refuse<bool>(); }
  OdInt8 rdInt8() override { return refuse<OdInt8>(); }
  OdUInt8 rdUInt8() override { return refuse<OdUInt8>(); }
  OdInt16 rdInt16() override { return refuse<OdInt16>(); }
  OdUInt16 rdUInt16() override { return refuse<OdUInt16>(); }
  OdInt32 rdInt32() override { return refuse<OdInt32>(); }
  OdUInt32 rdUInt32() override { return refuse<OdUInt32>(); }
  OdInt64 rdInt64() override { return refuse<OdInt64>(); }
  OdUInt64 rdUInt64() override { return refuse<OdUInt64>(); }
  double rdDouble() override { return refuse<double>(); }
  OdString rdString() override { return refuse<OdString>(); }
  void rdBytes(void*, OdUInt32) override { refuse<int>(); }
  void* rdAddress() override { return refuse<void*>(); }
  OdGePoint2d rdPoint2d() override { return refuse<OdGePoint2d>(); }
  OdGePoint3d rdPoint3d() override { return refuse<OdGePoint3d>(); }
  OdGeVector2d rdVector2d() override { return refuse<OdGeVector2d>(); }
  OdGeVector3d rdVector3d() override { return refuse<OdGeVector3d>(); }
  OdGeScale3d rdScale3d() override { return refuse<OdGeScale3d>(); }
  double rdThickness() override { return refuse<double>(); }
  OdGeVector3d rdExtrusion() override { return refuse<OdGeVector3d>(); }
  OdDbHandle rdDbHandle() override { return refuse<OdDbHandle>(); }
  OdDbObjectId rdSoftOwnershipId() override { return refuse<OdDbObjectId>(); }
  OdDbObjectId rdHardOwnershipId() override { return refuse<OdDbObjectId>(); }
  OdDbObjectId rdSoftPointerId() override { return refuse<OdDbObjectId>(); }
  OdDbObjectId rdHardPointerId() override { return refuse<OdDbObjectId>(); }

  void wrBool(bool) override {}
  void wrInt8(OdInt8) override {}
  void wrUInt8(OdUInt8) override {}
  void wrInt16(OdInt16) override {}
  void wrUInt16(OdUInt16) override {}
  void wrInt32(OdInt32) override {}
  void wrUInt32(OdUInt32) override {}
  void wrInt64(OdInt64) override {}
  void wrUInt64(OdUInt64) override {}
  void wrDouble(double) override {}
  void wrString(const OdString&) override {}
  void wrBytes(const void*, OdUInt32) override {}
  void wrAddress(const void*) override {}
  void wrPoint2d(const OdGePoint2d&) override {}
  void wrPoint3d(const OdGePoint3d&) override {}
  void wrVector2d(const OdGeVector2d&) override {}
  void wrVector3d(const OdGeVector3d&) override {}
  void wrScale3d(const OdGeScale3d&) override {}
  void wrThickness(double) override {}
  void wrExtrusion(const OdGeVector3d&) override {}
  void wrDbHandle(const OdDbHandle&) override {}
  void wrSoftOwnershipId(const OdDbObjectId&) override {}
  void wrHardOwnershipId(const OdDbObjectId&) override {}
  void wrSoftPointerId(const OdDbObjectId& id) override { note(id); }
  void wrHardPointerId(const OdDbObjectId& id) override { note(id); }

private:
  template <class T> T refuse() { throw OdError(eNotApplicable, OD_T("a purge filer is not read")); }
  void note(const OdDbObjectId& id)
  {
    OdDbStub* pStub = id.stub();
    if (pStub && pStub->m_pDb == m_pDb && pStub->m_index < m_pCounts->size())
      ++(*m_pCounts)[pStub->m_index];
  }
};
} // namespace

OdDbReferenceCounts::OdDbReferenceCounts(OdDbDatabase* pDb, const Visitor& visit) : m_pDb(pDb)
{
  OdDbDatabaseImpl* pImpl = OdDbDatabaseImpl::of(pDb);
  if (!pImpl)
    return;
  const OdUInt32 n = pImpl->numStubs();
  m_counts.assign(n, 0);
  OdStaticRxObject<PurgeFiler> filer;
  filer.m_pDb = pDb;
  filer.m_pCounts = &m_counts;
  pImpl->writeHeader(&filer);
  for (OdUInt32 i = 0; i < n; ++i)
  {
    OdDbStub* pStub = pImpl->stubAt(i);
    OdDbObject* pObj = pStub->m_pObject;
    if (!pObj || pStub->isErased())
      continue;
    OdDbObjectOpener::ReadScope scope(pObj);
    pObj->dwgOut(&filer);
    if (visit)
      visit(pObj);
  }
}

OdUInt32 OdDbReferenceCounts::count(const OdDbObjectId& id) const
{
  const OdDbStub* pStub = id.stub();
  if (!pStub || pStub->m_pDb != m_pDb || pStub->m_index >= m_counts.size())
    return 0;
  return m_counts[pStub->m_index];
}

void OdDbDatabase::purge(OdDbObjectIdArray& ids) const
{
  const OdDbReferenceCounts refs(const_cast<OdDbDatabase*>(this));
  OdDbObjectIdArray kept;
  for (const OdDbObjectId& id : ids)
    if (refs.count(id) == 0)
      kept.append(id);
  ids = kept;
}
