/*
 * Counts references by making the drawing file itself: the header and then each live resident
 * object write their fields into a PurgeFiler, which drops the values and raises a counter for
 * each pointer id it is handed. The counters are indexed by stub index, so one pass answers every
 * later count() by a plain lookup. The result is a snapshot that does not follow later changes to
 * the drawing; purge() builds a new one on each call.
 */
#include "OdDbReferences.h"

#include "OdDbDatabase.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbObject.h"
#include "OdDbStub.h"
#include "OdStaticRxObject.h"

namespace
{
// Being noreturn lets the value-returning rd functions below consist of this call alone, with no
// return statement to invent a value for.
[[noreturn]] void refuseRead()
{
  throw OdError(eNotApplicable, OD_T("a write-only filer is not read"));
}

// Counts the pointers it is given, by stub.
class PurgeFiler : public OdDbWriteOnlyIdFiler
{
public:
  PurgeFiler(OdDbDatabase* pDb, std::vector<OdUInt32>& counts)
    : OdDbWriteOnlyIdFiler(OdDb::kPurgeFiler, pDb), m_pDb(pDb), m_counts(counts)
  {
  }
  void notePointer(const OdDbObjectId& id) override
  {
    // Null ids and ids of another drawing are passed over, since a foreign stub's index would hit
    // an unrelated counter here. The size test covers a stub whose index lies past the count taken
    // before the walk.
    OdDbStub* pStub = id.stub();
    if (pStub && pStub->m_pDb == m_pDb && pStub->m_index < m_counts.size())
      ++m_counts[pStub->m_index];
  }

private:
  OdDbDatabase* m_pDb;
  std::vector<OdUInt32>& m_counts;
};
} // namespace

bool OdDbWriteOnlyIdFiler::rdBool() { refuseRead(); }
OdInt8 OdDbWriteOnlyIdFiler::rdInt8() { refuseRead(); }
OdUInt8 OdDbWriteOnlyIdFiler::rdUInt8() { refuseRead(); }
OdInt16 OdDbWriteOnlyIdFiler::rdInt16() { refuseRead(); }
OdUInt16 OdDbWriteOnlyIdFiler::rdUInt16() { refuseRead(); }
OdInt32 OdDbWriteOnlyIdFiler::rdInt32() { refuseRead(); }
OdUInt32 OdDbWriteOnlyIdFiler::rdUInt32() { refuseRead(); }
OdInt64 OdDbWriteOnlyIdFiler::rdInt64() { refuseRead(); }
OdUInt64 OdDbWriteOnlyIdFiler::rdUInt64() { refuseRead(); }
double OdDbWriteOnlyIdFiler::rdDouble() { refuseRead(); }
OdString OdDbWriteOnlyIdFiler::rdString() { refuseRead(); }
void OdDbWriteOnlyIdFiler::rdBytes(void*, OdUInt32) { refuseRead(); }
void* OdDbWriteOnlyIdFiler::rdAddress() { refuseRead(); }
OdGePoint2d OdDbWriteOnlyIdFiler::rdPoint2d() { refuseRead(); }
OdGePoint3d OdDbWriteOnlyIdFiler::rdPoint3d() { refuseRead(); }
OdGeVector2d OdDbWriteOnlyIdFiler::rdVector2d() { refuseRead(); }
OdGeVector3d OdDbWriteOnlyIdFiler::rdVector3d() { refuseRead(); }
OdGeScale3d OdDbWriteOnlyIdFiler::rdScale3d() { refuseRead(); }
double OdDbWriteOnlyIdFiler::rdThickness() { refuseRead(); }
OdGeVector3d OdDbWriteOnlyIdFiler::rdExtrusion() { refuseRead(); }
OdDbHandle OdDbWriteOnlyIdFiler::rdDbHandle() { refuseRead(); }
OdDbObjectId OdDbWriteOnlyIdFiler::rdSoftOwnershipId() { refuseRead(); }
OdDbObjectId OdDbWriteOnlyIdFiler::rdHardOwnershipId() { refuseRead(); }
OdDbObjectId OdDbWriteOnlyIdFiler::rdSoftPointerId() { refuseRead(); }
OdDbObjectId OdDbWriteOnlyIdFiler::rdHardPointerId() { refuseRead(); }

OdDbReferenceCounts::OdDbReferenceCounts(OdDbDatabase* pDb, const Visitor& visit) : m_pDb(pDb)
{
  OdDbDatabaseImpl* pImpl = OdDbDatabaseImpl::of(pDb);
  if (!pImpl)
    return;
  const OdUInt32 n = pImpl->numStubs();
  m_counts.assign(n, 0);
  OdStaticRxObject<PurgeFiler> filer(pDb, m_counts);
  pImpl->writeHeader(&filer);
  for (OdUInt32 i = 0; i < n; ++i)
  {
    OdDbStub* pStub = pImpl->stubAt(i);
    // A stub may have no resident object, and an erased one must not keep what it points at in
    // use.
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
  // References from other candidates count too. If B points at A and nothing points at B, the
  // counts are A 1 and B 0, so {A, B} becomes {B}; A can pass only in a later call, once B is
  // erased.
  const OdDbReferenceCounts refs(const_cast<OdDbDatabase*>(this));
  OdDbObjectIdArray kept;
  for (const OdDbObjectId& id : ids)
    if (refs.count(id) == 0)
      kept.append(id);
  ids = kept;
}
