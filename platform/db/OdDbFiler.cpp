#include "OdDbFiler.h"

#include "OdDbTaggedFiler.h"
#include "OdRxClass.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbFiler, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbDwgFiler, OdDbFiler)

void OdDbFiler::resetFilerStatus()
{
  if (m_status == eOk)
    return;
  m_status = eOk;
  m_errorText.empty();
}

void OdDbFiler::setError(OdResult status, const OdString& text)
{
  if (m_status != eOk)
    return;
  m_status = status;
  m_errorText = text;
}

OdString OdDbFiler::errorText() const { return m_errorText; }

OdDb::DwgVersion OdDbFiler::dwgVersion(OdDb::MaintReleaseVer* pMaintReleaseVer) const
{
  if (pMaintReleaseVer)
    *pMaintReleaseVer = OdDb::kMReleaseCurrent;
  return OdDb::kDHL_CURRENT;
}

void OdDbDwgFiler::addReference(OdDbObjectId, OdDb::ReferenceType) {}
void OdDbDwgFiler::objectWritten(const OdDbObject*) {}
void OdDbDwgFiler::objectRead(OdDbObject*) {}

void odDbWriteOwnedIds(OdDbDwgFiler* pFiler, const OdDbObjectIdArray& ids)
{
  const bool skipErased = pFiler->filerType() == OdDb::kFileFiler;
  OdInt32 n = 0;
  for (const OdDbObjectId& id : ids)
    if (!skipErased || !id.isErased())
      ++n;
  pFiler->wrInt32(n);
  for (const OdDbObjectId& id : ids)
    if (!skipErased || !id.isErased())
      pFiler->wrHardOwnershipId(id);
}

bool odDbReadOwnedIds(OdDbDwgFiler* pFiler, OdDbObjectIdArray& ids)
{
  const OdInt32 n = pFiler->rdInt32();
  if (n < 0)
    return false;
  // Every id takes at least a byte of what is left of a record: a count
  // within that is reserved whole (a block of a million entities then grows
  // no list by doubling); where the filer cannot tell, a bounded start.
  const OdUInt64 left = pFiler->bytesLeft();
  const bool bounded = left != ~static_cast<OdUInt64>(0) && static_cast<OdUInt64>(n) <= left;
  ids.reserve(bounded ? static_cast<unsigned int>(n) : odDbReserveForCount(n));
  // The database's own filer reads the ids in one pass, as far as they are
  // there; the rest are read one by one (and a fault reported as always).
  OdInt32 i = 0;
  if (OdDbTaggedFiler* pPlain = pFiler->plainTaggedFiler())
    i = static_cast<OdInt32>(pPlain->readIds(OdDbTaggedFiler::kHardOwnershipId, static_cast<OdUInt32>(n), ids));
  for (; i < n; ++i)
  {
    OdDbObjectId id = pFiler->rdHardOwnershipId();
    if (!id.isNull())
      ids.append(id);
  }
  return true;
}
