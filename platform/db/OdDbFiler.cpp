#include "OdDbFiler.h"

#include "OdRxClass.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbFiler, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbDwgFiler, OdDbFiler)

OdResult OdDbFiler::filerStatus() const { return m_status; }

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
