#include "OdGiContextForDbDatabase.h"

#include "OdDbObject.h"
#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS(OdGiContextForDbDatabase, OdGiContext)

OdGiContextForDbDatabase::OdGiContextForDbDatabase() = default;
OdGiContextForDbDatabase::~OdGiContextForDbDatabase() = default;

void OdGiContextForDbDatabase::setDatabase(OdDbDatabase* pDb, bool bHoldDatabase)
{
  m_pDb = pDb;
  m_pHeld = bHoldDatabase ? OdDbDatabasePtr(pDb) : OdDbDatabasePtr();
}

OdGiDrawablePtr OdGiContextForDbDatabase::openDrawable(OdDbStub* drawableId)
{
  if (!drawableId)
    return OdGiDrawablePtr();
  OdDbObjectPtr pObj = OdDbObjectId(drawableId).openObject(OdDb::kForRead);
  return OdGiDrawablePtr(pObj.get());
}

bool OdGiContextForDbDatabase::fillMode() const { return m_pDb ? m_pDb->getFILLMODE() : true; }

bool OdGiContextForDbDatabase::isLineWeightDisplay() const
{
  if (m_lwDisplay >= 0)
    return m_lwDisplay != 0;
  return m_pDb ? m_pDb->getLWDISPLAY() : false;
}
